/*
 * Numbers document lines from the highest sequence stored under the document's key, and tests a
 * total by whether its formatted text still fits.
 */
#include "documents/linhas.h"

#include <algorithm>

#include "base/pictures.h"
#include "common/erros_tabela.h"
#include "engine/table.h"

namespace doc {

QString maiorSequencia(engine::Table& linhas, int ordem, const QString& chave, const QString& campo) {
    linhas.clearScope();
    linhas.setOrder(ordem);
    // The order is descending, so the scope opens at 999 and goTop lands on the highest sequence.
    linhas.setScope(chave + QStringLiteral("999"), chave + QStringLiteral("000"));
    linhas.goTop();
    const QString s = linhas.eof() ? QStringLiteral("000") : linhas.str(campo);
    linhas.clearScope();
    return s;
}

QString proximaSequencia(engine::Table& linhas, int ordem, const QString& chave, const QString& campo,
                         const QString& atual) {
    const int guardada = maiorSequencia(linhas, ordem, chave, campo).toInt();
    // Counter "004" with "006" stored gives "007"; with "002" stored it gives "005".
    return QString::number(std::max(atual.toInt(), guardada) + 1).rightJustified(3, u'0');
}

// TRANSFORM fills a picture too narrow for the number with asterisks.
bool totalCabe(double total) { return !base::TRANSFORM(total, PICTURE_TOTAL).contains(u'*'); }

QString totalNaoCabe(double total, const QString& campo, const QString& palavras) {
    if (totalCabe(total)) return QString();
    // Named in the user's words, as the same sentence names fields elsewhere.
    return palavras.isEmpty() ? valorGrandeDemais(campo) : valorGrandeDemaisPara(palavras);
}

}  // namespace doc
