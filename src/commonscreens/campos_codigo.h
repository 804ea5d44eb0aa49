// The code fields of the screens: proposals put into the dialog, uniqueness
// checks on leaving a code field, and the grid's quick searches. Field checks
// take the dialog and the ids of its fields: the code field's value is read
// from and written back to the dialog. The proposals themselves are
// common/numeracao.h's.
#pragma once

#include <QString>
#include <QVariant>

namespace kit {
class Dialog;
class Browse;
}  // namespace kit

// Puts the next code into the dialog's field `ctrl` and focuses it; true.
bool BUSCA_PROXCOD(kit::Dialog& d, const QString& alias, int width, const QString& ctrl, const QString& field,
                   int order = 1);
// Check on leaving a code field of a new record: zero-fills the typed code;
// when it is taken, warns, proposes the next code and fails.
bool EXISTECOD(kit::Dialog& d, const QString& ctrl, const QString& alias, int order, int width,
               const QString& field);
// The same for a product code: right-aligned in 10, never renumbered; a taken
// one empties the field.
bool EXISTECODPRO(kit::Dialog& d, const QString& ctrl, const QString& alias, int order);

bool BUSCA_PROXCODVBOS(kit::Dialog& d, const QString& alias, int width, const QString& ctrl,
                       const QString& field, const QString& kind);
bool EXISTECODVBOS(kit::Dialog& d, const QString& ctrl, const QString& alias, int order, int width,
                   const QString& field, const QString& kind);

bool BUSCAPROXCODNUMERICO(kit::Dialog& d, const QString& alias, const QString& ctrl, const QString& field,
                          int order);
bool EXISTECODNUMERICO(kit::Dialog& d, const QString& ctrl, const QString& alias, int order,
                       const QString& field);

// Grid positioning of the quick searches: soft seek of `value` in `order`
// (the last row when it runs past the end), then the grid is repainted.
void BUSCA(const QString& alias, int order, const QVariant& value, kit::Browse* grid);

// "Novo Código:" and the code, in an information box ("Aviso !" in most registers).
void AVISO_NOVOCODIGO(const QString& codigo, const QString& titulo = QStringLiteral("Aviso !"));
