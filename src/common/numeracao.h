// Record numbering: the next code of a register or document is the highest
// code in code order plus one, zero-filled to the field's width; number ids
// are the highest id plus one. Proposals read the shared table without a
// lock; the save-time routines draw the code under the table's next-code
// lock and append the row in the same step, so two workstations never store
// the same code.
//
// The code fields' checks in the screens are in commonscreens/campos_codigo.h.
#pragma once

#include <QString>

namespace engine {
class Table;
}

// Next text code of a series, the one proposal of every register, document
// and ledger: the last row of `order` of `t`, its `field` as a number plus
// one, zero-filled to `width` (1 for an empty series). With `kind` only the
// keys of that kind count (VB00's "V" sales, "S" service orders lead order 1
// with their letter). The table's order and row are kept: a screen may be
// browsing it.
QString PROXCOD(engine::Table& t, int width, const QString& field, int order = 1,
                const QString& kind = QString());
// The same on the work area `alias`.
QString PROXCOD(const QString& alias, int width, const QString& field, int order = 1,
                const QString& kind = QString());
// The code after `codigo` in its series: as a number plus one, zero-filled
// to `width`.
QString codigoSeguinte(const QString& codigo, int width);

// Number series (ids and the bank number): the highest id plus one; the
// table's order and row are kept.
double GETNEXTID(const QString& alias, const QString& field, int order);

// Save time ------------------------------------------------------------
// Appends the new row of a numbered series, with its code already set and
// committed, under the next-code lock. `codigo` is zero-filled; when it is
// blank or found taken in `ordemBusca` the next code (from `ordemProx`)
// replaces it and `trocou` is set. The row stays locked for the caller to
// fill, commit and unlock; once its log line is written the caller announces
// a changed code with AVISO_NOVOCODIGO (commonscreens/campos_codigo.h).
// False (nothing appended) when the append was refused.
bool APPENDCODIGO(const QString& alias, int width, const QString& field, QString& codigo, bool& trocou,
                  int ordemBusca = 1, int ordemProx = 1);
// Appends a row of a number-id series with the next id set and committed;
// returns the id, or 0 when the append was refused. The row stays locked.
double APPENDID(const QString& alias, const QString& idField, int order = 1);
// The warning after the commit when a planned instalment's code (`planejado`)
// was taken meanwhile and `dado` was drawn instead.
QString TEXTO_LANCAMENTO_TROCADO(const QString& planejado, const QString& dado);
