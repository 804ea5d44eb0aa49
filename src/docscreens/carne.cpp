/*
 * Prints instalment stubs line by line onto a report the caller owns, with bold lines going
 * through IDESTAQUE and plain ones through IDADOS. At 80 columns each row is a bold caption pair
 * overprinted with its two values, and the caller runs the page-break check before each block,
 * keeping the block count between calls. At the narrower widths the same data is printed twice,
 * one stub below the other.
 */
#include "docscreens/carne.h"

#include "base/pictures.h"
#include "docscreens/impressao.h"
#include "printing/pagina.h"

namespace tdoc {

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
}  // namespace

void parCarne80(Relatorio& R, const QString& legenda, const QString& esquerda, const QString& direita,
                int largura, int colDireita, const QString& legendaDireita) {
    IDESTAQUE(R, corta(legenda, 14 + largura) + QStringLiteral("| ") +
                     (legendaDireita.isEmpty() ? legenda : legendaDireita));
    // Steps back one line so that the values land on the row of the captions just printed; without
    // it they would fall on the row below.
    R.NLIN -= R.NFATOR;
    IDADOS(R,
           QString(14, u' ') + corta(esquerda, largura) + QString(colDireita - 14 - largura, u' ') + direita);
}

// With the note the limit is 3 blocks on page 1 and 4 on later pages. `blocos` must start at 0 and
// `nota` stay the same for the whole booklet, since the test is for equality.
void quebraCarne80(Relatorio& R, int& blocos, bool nota) {
    const int porPagina = (R.NPAG == 1 ? 4 : 5) - (nota ? 1 : 0);
    if (blocos == porPagina) {
        viraPagina(R);
        blocos = 0;
    }
    ++blocos;
}

void canhotos80(Relatorio& R, const Canhoto& c, const EstiloCanhoto& e) {
    // The gap of 16 is the "| " plus a 14-character caption: with a width of 25 the right values
    // start at column 55.
    const int col = 14 + e.largura80 + 16;
    auto par = [&](const QString& legenda, const QString& esquerda, const QString& direita, int coluna = 0,
                   const QString& legendaDireita = QString()) {
        parCarne80(R, legenda, esquerda, direita, e.largura80, coluna ? coluna : col, legendaDireita);
    };
    IDESTAQUE(R, c.empresa);
    par(QStringLiteral("Parcela......:"), c.posicao, c.posicao);
    par(S("Lançamento...:"), c.lancamento, c.lancamento, 55, e.legendaLancamento80);
    par(S("Cód.Cliente..:"), c.codCli, c.codCli);
    par(QStringLiteral("Nome Cliente.:"), c.nomeCli.left(e.largura80 - 1), c.nomeCli.left(24));
    par(QStringLiteral("Vencimento...:"), base::DTOC(c.venc), base::DTOC(c.venc));
    par(e.legendaCodigo, c.codigo, c.codigo);
    par(QStringLiteral("D.Pagamento..:"), QString(), QString());
    par(QStringLiteral("Valor........:"), c.valor, c.valor);
}

void canhotos(Relatorio& R, int w, const Canhoto& c, const EstiloCanhoto& e) {
    auto canhoto = [&](bool empresa) {
        if (empresa) IDADOS(R, c.empresa);
        IDADOS(R, QStringLiteral("Parcela......:") + c.posicao);
        IDADOS(R, S("Lançamento...:") + c.lancamento);
        IDADOS(R, S("Cód.Cliente..:") + c.codCli);
        // The 14-character caption and the cut name fill the line exactly: 14 + 34 = 48, or 14 +
        // 26 = 40.
        IDADOS(R, QStringLiteral("Nome Cliente.:") + c.nomeCli.left(w == 48 ? 34 : 26));
        IDADOS(R, QStringLiteral("Vencimento...:") + base::DTOC(c.venc));
        IDADOS(R, e.legendaCodigo + c.codigo);
        IDADOS(R, QStringLiteral("D.Pagamento..:"));
        IDADOS(R, QStringLiteral("Valor........:") + c.valor);
        if (c.rodape) {
            IDADOS(R, (w == 48 ? S("Observações..:") : e.legendaObs40) + c.obs1);
            IDADOS(R, c.obs2);
        }
    };
    auto regra = [&](char16_t ch) {
        if (e.regrasNegrito)
            IDESTAQUE(R, QString(w, ch));
        else
            IDADOS(R, QString(w, ch));
    };
    canhoto(true);
    regra(u'=');
    canhoto(false);
    regra(u'_');
}

}  // namespace tdoc
