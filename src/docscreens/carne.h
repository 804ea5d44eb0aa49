// The stubs of an instalment booklet (sales and service orders): at 80
// columns two stubs side by side, a caption pair at a time; at 48/40 columns
// the shop's stub above the customer's.
#pragma once

#include <QDate>
#include <QString>

struct Relatorio;

namespace tdoc {

// One caption of the two 80-column stubs in bold (the left one cut to
// 14 + `largura` columns, then "| " and `legendaDireita`, or the same
// caption), the values written over them: the left one cut to `largura`,
// the right one from column `colDireita`.
void parCarne80(Relatorio& R, const QString& legenda, const QString& esquerda, const QString& direita,
                int largura, int colDireita, const QString& legendaDireita = QString());

// One instalment at 48/40 columns.
struct Canhoto {
    QString posicao, lancamento, codCli, nomeCli, codigo;
    QDate venc;
    QString valor;    // as printed
    QString empresa;  // the shop's line
    bool rodape = false;
    QString obs1, obs2;
};
// What the kinds print apart.
struct EstiloCanhoto {
    QString legendaCodigo;  // "Cód.Venda....:"
    QString legendaObs40;   // the notes' caption at 40 columns
    bool regrasNegrito = false;
    // At 80 columns: the left stub's width of values (the right one starts
    // 16 columns after it, the instalment code at column 55) and the right
    // stub's instalment caption when it differs.
    int largura80 = 25;
    QString legendaLancamento80;
};
// The 80-column booklet's page break, before each instalment's block: 4
// blocks on the first page (under its header) and 5 on each following one,
// one fewer of each with the booklet note; a following page begins at its
// top, without a header. `blocos` counts the blocks of the current page.
void quebraCarne80(Relatorio& R, int& blocos, bool nota);
// The two 80-column stubs of one instalment: the shop's line, then the
// caption pairs up to the value.
void canhotos80(Relatorio& R, const Canhoto& c, const EstiloCanhoto& e);
// The shop's stub, a "=" rule, the customer's stub and a "_" rule.
void canhotos(Relatorio& R, int w, const Canhoto& c, const EstiloCanhoto& e);

}  // namespace tdoc
