// Service-order quotes (ORS00 / IOO00): header, product and service lines
// without cost or stock, notes, repricing from the registers, cancellation
// and the transformation into an open service order (the document
// component's transformer). No widgets: each write is one unit of work and
// hands back the refusal text; the screens show it.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "documents/transforma.h"
#include "ledger/livro.h"

namespace ors {

// Where a service-order quote keeps its fields, for the transformer.
const doc::Fonte& FONTE_ORS();

struct Cabecalho {
    QString codigo;  // desired; the code given comes back here
    QDate data, prazo, validade;
    QString codCli, codVen;
    QStringList campos;  // the five custom fields
};
// Next quote code: highest + 1, 10 digits.
QString proximoCodigo();
// "Novo": the header in "A" under the next-code lock; `trocou` when the
// desired code was taken meanwhile. Log line in `logs`.
Resultado novo(Cabecalho& c, bool& trocou, QStringList& logs);
// "Alterar_Cabec": only an open quote; a cleared salesperson keeps the stored one.
Resultado alteraCabecalho(const Cabecalho& c, QStringList& logs);

struct Linha {
    QString codigo;  // product (right-aligned in 10) or service (zero-filled)
    QString tipo;    // "P" or "S"
    double quant = 1, valor = 0;
};
// Appends a line and stores the new total in ORS_ValorT.
Resultado incluiLinha(const QString& quote, const Linha& l, QString& sequencia);
// Deletes the line at IOO00 record `registro` (it must be this quote's).
Resultado excluiLinha(const QString& quote, int registro);
Resultado gravaObs(const QString& quote, const QString& obs);
// Sum of price x quantity over the quote's lines.
double total(const QString& quote);
QString sequenciaAtual(const QString& quote);

// "Cancelar": "A" or "T" -> "C" (checked again under the lock).
Resultado cancela(const QString& quote, QStringList& logs);

// "Atualizar Preços": every line takes PRO_PVenda or SER_Valor. `mudancas`
// gets the report lines; `semMudanca` true when nothing differed. A missing
// product or service stops it (what was repriced before stays, with the
// total recomputed) and is the refusal.
Resultado atualizaPrecos(const QString& quote, QStringList& mudancas);

// "Transformar": an open service order from an open quote, in one unit.
Resultado transforma(const QString& quote, doc::Transformado& t);

QString RETORNASITUORS(const QString& situ);

}  // namespace ors
