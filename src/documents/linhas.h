// Rules for the lines of every document (sales, service orders, quotes,
// consigned sales, service-order quotes, purchase orders): their numbering,
// three digits within the document read through the lines table's order of
// document key + sequence, descending; and the largest total their screens
// show.
#pragma once

#include <QString>

namespace engine {
class Table;
}

namespace doc {

// The highest sequence stored under the document key `chave` in the
// descending order `ordem` of `linhas` ("000" when it has none). The
// table's scope is cleared afterwards.
QString maiorSequencia(engine::Table& linhas, int ordem, const QString& chave, const QString& campo);
// The sequence of a new line: past the highest stored one and past the
// screen's counter `atual` (a deleted line does not lower it). Called inside
// the unit that appends the line, once the document's header is locked in
// it, so a second workstation adding to the same document waits for this
// one and numbers past its line.
QString proximaSequencia(engine::Table& linhas, int ordem, const QString& chave, const QString& campo,
                         const QString& atual);

// The document screens' picture of a total ("Total", "Valor Total",
// "V.Total A Pagar:"), so its widest amount 999.999.999,99.
inline const QString PICTURE_TOTAL = QStringLiteral("@E 999,999,999.99");
// Whether `total` shows in PICTURE_TOTAL.
bool totalCabe(double total);
// Empty when `total` shows in PICTURE_TOTAL; else the sentence of values too
// large naming the header's total field `campo` in the user's words (or
// `palavras`, when given: "o total da ordem de serviço"). A line is refused
// with it when entered, before the document becomes one the screens cannot
// finalise in sight.
QString totalNaoCabe(double total, const QString& campo, const QString& palavras = QString());

}  // namespace doc
