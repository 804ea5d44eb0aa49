// Service-order quotes (ORS00 / IOO00) on the quote component
// (documents/orcamentos.h): product and service lines without cost or
// stock, five custom fields, a deadline and a validity date, turning into
// an open service order. `ors::` names the operations as the service area
// calls them, on its profile.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "documents/orcamentos.h"

namespace ors {

// The service-order quote's profile.
const orc::Tipo& ORCAMENTO_OS();
// Where a service-order quote keeps its fields, for the transformer.
const doc::Fonte& FONTE_ORS();

using Cabecalho = orc::Cabecalho;
inline QString proximoCodigo() { return orc::proximoCodigo(ORCAMENTO_OS()); }
// "Novo": the header in "A" under the next-code lock; `trocou` when the
// desired code was taken meanwhile. Log line in `rel.logs`.
inline Resultado novo(Cabecalho& c, bool& trocou, Relato& rel) {
    return orc::novoCabecalho(ORCAMENTO_OS(), c, trocou, rel);
}
// "Alterar_Cabec": only an open quote; a cleared salesperson keeps the stored one.
inline Resultado alteraCabecalho(const Cabecalho& c, Relato& rel) {
    return orc::alteraCabecalho(ORCAMENTO_OS(), c, rel);
}

struct Linha {
    QString codigo;  // product (right-aligned in 10) or service (zero-filled)
    QString tipo;    // "P" or "S"
    double quant = 1, valor = 0;
};
// Appends a line and stores the new total in ORS_ValorT.
inline Resultado incluiLinha(const QString& quote, const Linha& l, QString& sequencia) {
    return orc::incluiLinha(ORCAMENTO_OS(), quote, orc::Linha{l.codigo, l.quant, l.valor, l.tipo}, sequencia);
}
// Deletes the line at IOO00 record `registro` (it must be this quote's).
inline Resultado excluiLinha(const QString& quote, int registro) {
    return orc::excluiLinha(ORCAMENTO_OS(), quote, registro);
}
inline Resultado gravaObs(const QString& quote, const QString& obs) {
    return orc::gravaObs(ORCAMENTO_OS(), quote, obs);
}
// Sum of price x quantity over the quote's lines.
inline double total(const QString& quote) { return orc::total(ORCAMENTO_OS(), quote); }
inline QString sequenciaAtual(const QString& quote) { return orc::sequenciaAtual(ORCAMENTO_OS(), quote); }
// "Cancelar": "A" or "T" -> "C" (checked again under the lock).
Resultado cancela(const QString& quote, Relato& rel);
// "Atualizar Preços": every line takes PRO_PVenda or SER_Valor. `mudancas`
// gets the report lines. A missing product or service stops it (what was
// repriced before stays, with the total recomputed) and is the refusal.
Resultado atualizaPrecos(const QString& quote, QStringList& mudancas);
// "Transformar": an open service order from an open quote, in one unit.
inline Resultado transforma(const QString& quote, doc::Transformado& t) {
    return orc::transforma(ORCAMENTO_OS(), quote, QDate(), t);
}

QString RETORNASITUORS(const QString& situ);

}  // namespace ors
