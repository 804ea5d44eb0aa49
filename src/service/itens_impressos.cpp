/*
 * Formats service-order items as fixed-width text and prints the captions above them. linhaItem
 * returns one or two strings and leaves the printing to its caller; cabecalhoItens writes straight
 * to the report. Both choose a layout from the width and `duas`, so a changed column width in one
 * has to be matched in the other. Neither checks the width: in linhaItem whatever is not 48 gets
 * the 40-column layout.
 */
#include "service/itens_impressos.h"

#include "base/pictures.h"
#include "common/numeros.h"
#include "data/ambiente.h"
#include "docscreens/impressao.h"
#include "printing/pagina.h"

namespace impos {

namespace {
const QString kMoney = QStringLiteral("@E 999,999,999.99");
QString T(const QVariant& v, const QString& pic) { return base::TRANSFORM(v, pic); }
QString S(const char* s) { return QString::fromUtf8(s); }
using tdoc::corta;
}  // namespace

QStringList linhaItem(const Item& it, int w, bool duas, bool local, bool naLargura) {
    const Ambiente& a = AMB();
    // The total is rounded per line before it is formatted: 3 units at 2.50 give 7.50.
    const double tl = ARRED(it.quant * it.valor);
    const QString ps = it.servico ? QStringLiteral("S") : QStringLiteral("P");
    if (!duas) {
        const QString v = T(tl, QStringLiteral("@E 99,999.99"));
        const QString q = tdoc::quantidade(it.quant, a.AMB_PICTUREQ09, 9);
        // With a 10-character code both variants fill 48 columns: a product takes
        // 10+1+1+1+11+1+3+1+9+1+9. A service has no unit, so its description gains those four
        // columns (15 instead of 11).
        if (w == 48)
            return {it.servico ? it.codigo + u' ' + ps + u' ' + corta(it.desc, 15) + u' ' + q + u' ' + v
                               : it.codigo + u' ' + ps + u' ' + corta(it.desc, 11) + u' ' +
                                     corta(it.unid, 3) + u' ' + q + u' ' + v};
        // At 40 columns the code is dropped to make room; `local` and `naLargura` have no effect
        // on single lines.
        return {it.servico ? ps + u' ' + corta(it.desc, 18) + u' ' + q + u' ' + v
                           : ps + u' ' + corta(it.desc, 14) + u' ' + corta(it.unid, 3) + u' ' + q + u' ' + v};
    }
    QString primeira;
    if (it.servico)
        primeira = it.codigo + u' ' + ps + QStringLiteral(" [") + corta(it.desc, w == 48 ? 33 : 25) + u']';
    else if (local)
        primeira = it.codigo + u' ' + ps + QStringLiteral(" [") + corta(it.desc, w == 48 ? 18 : 10) +
                   QStringLiteral("] ") + corta(it.unid, 3) + u' ' + it.local.trimmed();
    else
        primeira = it.codigo + u' ' + ps + QStringLiteral(" [") + corta(it.desc, w == 48 ? 29 : 21) +
                   QStringLiteral("] ") + corta(it.unid, 3);
    // The column widths add up to the paper: 15+4+10+5+14 = 48, or 14+1+10+1+14 = 40.
    const QString segunda = w == 48 ? tdoc::quantidade(it.quant, a.AMB_PICTUREQ15, 15) + QString(4, u' ') +
                                          T(it.valor, QStringLiteral("@E 999,999.99")) + QString(5, u' ') +
                                          T(tl, kMoney)
                                    : tdoc::quantidade(it.quant, a.AMB_PICTUREQ14, 14) + u' ' +
                                          T(it.valor, QStringLiteral("@E 999,999.99")) + u' ' + T(tl, kMoney);
    // The location is appended at its own length, so one of more than 10 characters after a
    // 10-character code passes the width unless cut here.
    if (!naLargura) return {primeira, segunda};
    return {primeira.left(w), segunda.left(w)};
}

void cabecalhoItens(Relatorio& R, int w, bool duas, bool local, const QString& cab80,
                    const QString& valores40) {
    tdoc::regra(R, w);
    // At 80 columns `duas` and `local` are ignored and the caller's caption is used as it stands.
    if (w == 80) {
        IDESTAQUE(R, cab80);
    } else if (!duas) {
        IDESTAQUE(R, w == 48 ? S("Código   P/S Descrição  Unid.    Quant.  V.Total")
                             : S("P/S Descrição    Unid.   Quant.  V.Total"));
    } else if (w == 48) {
        IDESTAQUE(R, local ? S("Código    P/S Descrição           Un. Localiz.  ")
                           : S("Código    P/S Descrição                    Unid."));
        IDESTAQUE(R, S("     Quantidade    Valor Unitário    Valor Total"));
    } else {
        IDESTAQUE(R, local ? S("Código    P/S Descrição   Un. Localiz.  ")
                           : S("Código    P/S Descrição            Unid."));
        IDESTAQUE(R, valores40);
    }
    tdoc::regra(R, w);
}

}  // namespace impos
