// The 80-column document printouts of every kind (sale receipt, quote,
// consigned sale, service-order quote, service-order voucher) at lengths
// around a page, with every closing block on: nothing runs off the sheet,
// every block prints once, and a page that only carries closing blocks
// starts with the page header and the title, without the column heading.
// Payment lists (instalments, cheques) up to the 999 the forms allow go on
// on further pages under the header and their heading, and one that no
// sheet could hold starts right after the items; the notice never
// sits alone on the last sheet, also with every optional block after the
// totals switched off. The totals and the notes stay on the sheet of the
// line before them whenever they fit there, whatever closing blocks are on.
#include <QRegularExpression>
#include <cmath>

#include "common/numeros.h"
#include "common/pictures.h"
#include "kit/headless.h"
#include "sales/orcamentos.h"
#include "sales/orcamentos_telas.h"
#include "sales/vendas.h"
#include "service/comprovantes.h"
#include "service/fixture.h"
#include "service/orcamentos.h"
#include "support/quebras.h"
#include "support/sem_tela.h"

namespace {

// The notes: four slices of the 80 columns (the last one 60), each with its mark.
QString nota() {
    QString s;
    for (int i = 1; i <= 4; ++i) s += QStringLiteral("NOTA%1 ").arg(i).leftJustified(i == 4 ? 60 : 80, u'.');
    return s;
}

// Six footer lines "<texto> 1".."<texto> 6" in `campo`1..6 of a footer table.
QVariantMap rodape(const QString& campo, const QString& texto, QVariantMap r = {}) {
    for (int i = 1; i <= 6; ++i) r.insert(campo + QString::number(i), texto + u' ' + QString::number(i));
    return r;
}

class Paginas : public OrdensDeServico {
protected:
    void SetUp() override {
        OrdensDeServico::SetUp();
        Ambiente& a = AMB();
        // Sale receipt.
        a.AMB_OBSVB = "S";
        a.AMB_OBSFVB = "S";
        a.AMB_OBSFVBFORMAP = "S";
        a.AMB_VBASSINATURA = "S";
        a.AMB_TOTQUANTVB = "S";
        a.AMB_VBSONOME = "S";
        linha("VBF", rodape("OBSFP80", "RODAPE PRAZO", rodape("OBSF80", "RODAPE GERAL")));
        // Quote and consigned sale.
        a.AMB_OBSORC = "S";
        a.AMB_ORCOBSF = "S";
        a.AMB_TOTQUANTORC = "S";
        a.AMB_OBSVCO = "S";
        a.AMB_TOTQUANTVCO = "S";
        linha("ORF", rodape("OBSF80", "RODAPE ORCAMENTO"));
        // Service-order quote.
        a.AMB_OBSORS = "S";
        a.AMB_ORSOBSF = "S";
        a.AMB_TOTQUANTORS = "S";
        linha("OOF", rodape("OBSF80", "RODAPE ORS"));
        // Service-order voucher.
        a.AMB_OBSOS = "S";
        a.AMB_OBSFOS = "S";
        a.AMB_OBSFOSFORMAP = "S";
        a.AMB_OSASSINATURA = "S";
        a.AMB_TOTQUANTOS = "S";
        a.AMB_TOTROS = "S";
        a.AMB_OSSONOME = "S";
        linha("OSF", rodape("OBSFP80", "RODAPE OS PRAZO", rodape("OBSF80", "RODAPE OS")));
    }

    // `n` cheques good for one a day from 10 Feb 2016, together `valor`.
    static QList<doc::Cheque> cheques(int n, double valor) {
        const double cada = std::floor(valor * 100 / n) / 100;
        QList<doc::Cheque> r;
        for (int i = 0; i < n; ++i)
            r << doc::Cheque{"",
                             QDate(2016, 1, 10),
                             QDate(2016, 2, 10).addDays(i),
                             "B",
                             "A",
                             "C",
                             QString::number(i + 1),
                             "T",
                             i == 0 ? ARRED(valor - cada * (n - 1)) : cada};
        return r;
    }
    // The payment of form "P" on `n` instalments of the generated plan, or
    // of form "H" with `n` cheques.
    static void paga(doc::Pedido& p, int n) {
        p.parcelas = n;
        QString erro;
        if (p.forma == u"P")
            p.plano = doc::geraParcelas(p, erro);
        else
            p.cheques = cheques(n, doc::calcula(p).aPagar);
    }

    // A sale of `n` lines of product 1 (at 10.00, or `preco`) with the
    // notes `obs` (none when empty) finalised with 10 % off (or `desconto`)
    // on 3 instalments (or `pagamentos` of the form `forma`). Made once and
    // printed again by the cases that only change settings.
    QString venda(int n, const QString& forma = "P", int pagamentos = 3, double preco = 10,
                  double desconto = 10, const QString& obs = nota()) {
        const QString chave = QStringLiteral("V%1 %2 %3 %4 %5 %6")
                                  .arg(n)
                                  .arg(forma)
                                  .arg(pagamentos)
                                  .arg(preco)
                                  .arg(desconto)
                                  .arg(obs.isEmpty());
        if (feitos.contains(chave)) return feitos[chave];
        QList<std::tuple<QString, double, double>> itens;
        for (int i = 0; i < n; ++i) itens << std::tuple<QString, double, double>{"1", 1, preco};
        const QString v = Documentos::venda(itens);
        if (!obs.isEmpty()) {
            EXPECT_TRUE(doc::gravaObs(P(), v, obs, semTela).ok);
        }
        doc::Pedido p = pedido(forma, preco * n);
        p.desconto = desconto;
        p.percentual = true;
        paga(p, pagamentos);
        EXPECT_TRUE(finaliza(v, p).ok);
        CLOSE_ALL();
        return feitos[chave] = v;
    }
    // An open quote or consigned sale of `n` lines of product 1.
    QString orcamento(const orc::Tipo& t, int n) {
        orc::Cabecalho c{QString(), QDate(2016, 1, 10), QDate(2016, 1, 20), semTelaCli("000001"),
                         semTelaVen("0001")};
        bool trocou = false;
        Relato rel;
        EXPECT_TRUE(orc::novoCabecalho(t, c, trocou, rel).ok);
        QString seq = orc::sequenciaAtual(t, c.codigo);
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(orc::incluiLinha(t, c.codigo, orc::Linha{semTelaPro("1"), 1, 10}, seq, semTela).ok);
        EXPECT_TRUE(orc::gravaObs(t, c.codigo, nota(), semTela).ok);
        CLOSE_ALL();
        return c.codigo;
    }
    // A service-order quote of `n` lines: product 2, the last one a service.
    QString orcamentoOS(int n) {
        QList<LinhaOrc> linhas;
        for (int i = 0; i < n; ++i)
            linhas << (i + 1 < n ? LinhaOrc{"2", 1, 10, "P"} : LinhaOrc{"1", 1, 200, "S"});
        const QString q = OrdensDeServico::orcamentoOS(linhas);
        EXPECT_TRUE(orc::gravaObs(ors::ORCAMENTO_OS(), q, nota(), semTela).ok);
        CLOSE_ALL();
        return q;
    }
    // A service order of `n` lines (product 2, the last one a service)
    // finalised with 10.00 off the products (or `desconto`) on 3 instalments
    // (or `pagamentos` of the form `forma`).
    QString ordemServico(int n, const QString& forma = "P", int pagamentos = 3, double desconto = 10) {
        const QString chave = QStringLiteral("O%1 %2 %3 %4").arg(n).arg(forma).arg(pagamentos).arg(desconto);
        if (feitos.contains(chave)) return feitos[chave];
        QList<std::tuple<QString, QString, double, double>> itens;
        for (int i = 0; i + 1 < n; ++i)
            itens << std::tuple<QString, QString, double, double>{"P", "2", 1, 10};
        itens << std::tuple<QString, QString, double, double>{"S", "1", 1, 200};
        const QString o = ordem(itens);
        EXPECT_TRUE(doc::gravaObs(OS(), o, nota(), semTela).ok);
        doc::Pedido p = pedidoOS(forma, 10.0 * (n - 1), 200);
        p.dividido = true;
        p.desconto = desconto;
        paga(p, pagamentos);
        EXPECT_TRUE(finalizaOS(o, p).ok);
        CLOSE_ALL();
        return feitos[chave] = o;
    }
    QMap<QString, QString> feitos;  // sales and orders made, by their arguments
};

// Every optional closing block of the sale receipt and the voucher off:
// notes, both fixed footers and the signature.
void semFechos(Ambiente& a) {
    a.AMB_OBSVB = a.AMB_OBSFVB = a.AMB_OBSFVBFORMAP = a.AMB_VBASSINATURA = "N";
    a.AMB_OBSOS = a.AMB_OBSFOS = a.AMB_OBSFOSFORMAP = a.AMB_OSASSINATURA = "N";
}

// Only some closing blocks of the sale receipt and the voucher on, the
// others off: the notes `o`, the plain footer `f`, the payment form's
// footer `p`, the signature `a`.
std::function<void(Ambiente&)> soCom(bool o, bool f, bool p, bool a) {
    return [=](Ambiente& amb) {
        const auto sn = [](bool b) { return QString(b ? "S" : "N"); };
        amb.AMB_OBSVB = amb.AMB_OBSOS = sn(o);
        amb.AMB_OBSFVB = amb.AMB_OBSFOS = sn(f);
        amb.AMB_OBSFVBFORMAP = amb.AMB_OBSFOSFORMAP = sn(p);
        amb.AMB_VBASSINATURA = amb.AMB_OSASSINATURA = sn(a);
    };
}

// The settings of a first start, with the quantity total on.
void primeiroInicio(Ambiente& a) {
    AMB_PADROES(a);
    a.AMB_LOGINSN = "N";
    a.AMB_TOTQUANTVB = "S";
    DEFINEPICTURES();
}

// A closing block (its lines match `bloco`) starts on the sheet of the last
// line before it (matching `antes`) whenever it fits under that line: down
// to its own last line, or down to the notice when the notice follows it
// with no text between. Past line `passado` of that sheet (0: no such
// line) it may move anyway. Lines are those of the sheet's grid; the
// sheet's last is 66.
void confereNaFolha(const kit::RecordedPageJob& j, const QRegularExpression& antes,
                    const QRegularExpression& bloco, int passado = 0) {
    int pa = 0, pb = 0;
    double ultima = 0;
    for (int p = 1; p <= j.pages; ++p) {
        const QList<double> a = linhasDe(j, p, antes);
        if (!a.isEmpty()) {
            pa = p;
            ultima = a.last();
        }
        if (!pb && !linhasDe(j, p, bloco).isEmpty()) pb = p;
    }
    if (!pa || !pb) return;
    EXPECT_GE(pb, pa);
    if (pb <= pa) return;
    const QList<double> b = linhasDe(j, pb, bloco);
    const QStringList g = grade(j, pb);
    int ate = int(b.last());
    for (int i = ate + 1; i < g.size(); ++i) {
        if (g[i].isEmpty()) continue;
        if (g[i].contains(QStringLiteral("NÃO É VÁLIDO COMO DOCUMENTO FISCAL"))) ate = i;
        break;
    }
    const double precisa = ate - b.first() + 1;
    EXPECT_TRUE(ultima + precisa > 66 || (passado > 0 && ultima > passado))
        << bloco.pattern().toStdString() << " moved to sheet " << pb << " though its " << precisa
        << " lines fit under line " << ultima << " of sheet " << pa << "\n"
        << j.pageTexts(pa).join("\n").toStdString();
}

int conta(const kit::RecordedPageJob& j, const QString& marca) {
    int n = 0;
    for (const kit::PageItem& it : j.items)
        if (it.kind == kit::PageItem::Text && it.text.contains(marca)) ++n;
    return n;
}

int contaExata(const kit::RecordedPageJob& j, const QString& texto) {
    int n = 0;
    for (const kit::PageItem& it : j.items)
        if (it.kind == kit::PageItem::Text && it.text == texto) ++n;
    return n;
}

}  // namespace

TEST_F(Paginas, DocumentosLongosNaoPassamDaFolha) {
    const QString aviso = QString(13, ' ') + "**** ATENÇÃO - NÃO É VÁLIDO COMO DOCUMENTO FISCAL ****";
    const QString assinatura(41, '_');
    const QString asteriscos(80, '*');
    const QStringList notas = {"NOTA1", "NOTA2", "NOTA3", "NOTA4"};
    const QString valorTotal = "Valor Total......................................................:";
    const QList<int> emTornoDaPagina = {30, 40, 45, 46, 47, 70};
    const QString cabParcelas = "Lançamento       Parcela      Data do Vencimento            Valor";
    const QString cabCheques = "Cód.Cheque       Bom Para                  Valor";
    const QRegularExpression parcela("^\\d{10} {7}\\d{3}/\\d{3} {9}\\d\\d/\\d\\d/\\d{4} {8} +[\\d.,]+$");
    const QRegularExpression cheque("^\\d{10} {6}\\d\\d/\\d\\d/\\d{4} {8} +[\\d.,]+$");
    const QStringList rodapesVenda = {"RODAPE GERAL 1", "RODAPE GERAL 6"};
    const QStringList rodapesOS = {"Descontos nos Produtos", "RODAPE OS 1", "RODAPE OS 6"};
    const QStringList rodapesPrazo = {"RODAPE GERAL 1", "RODAPE GERAL 6", "RODAPE PRAZO 1", "RODAPE PRAZO 6"};
    const QString cabVenda =
        " Cód.Prod. Descrição do Produto           Unid. Quantidade    V.Unit.    V.Total";
    const QRegularExpression produto1("^ +1 PRODUTO 1 ");
    const QStringList aPrazo = {"Número de Parcelas:", "003/003", "Total em Quantidade"};
    const QRegularExpression itemOS("^ +2 PRODUTO 2 |^0000000001 MAO DE OBRA ");
    // A shop's five header lines over every page: a fresh sheet holds fewer
    // lines of a list.
    const auto comCabecalho = [](Ambiente& a) {
        for (QString* l :
             {&a.AMB_CABEC800, &a.AMB_CABEC801, &a.AMB_CABEC802, &a.AMB_CABEC803, &a.AMB_CABEC804})
            *l = "LOJA EXEMPLO";
    };
    const QString comDescontos = "Valor Total c/Descontos";
    struct Caso {
        const char* nome;
        // Items, or the list's lines: a list of 62 is the most a fresh page holds.
        QList<int> tamanhos;
        std::function<QString(int)> cria;
        std::function<void(const QString&)> imprime;
        QString titulo, cabecalho;              // the heading repeated with the counted lines
        QRegularExpression item;                // the counted lines: items, instalments or cheques
        QStringList marcas;                     // each printed once
        QList<std::pair<QString, int>> exatas;  // lines and how often they print
        // The line the counted lines of a full page run down to: 58 for the
        // items, the sheet's last for a payment list, 59 for the voucher's
        // cheque list, which goes on under the page header alone.
        double ultima = 58;
        std::function<void(Ambiente&)> ajuste = {};  // settings of the case (from all on)
        // Payment lists: the document's last line before the list (an
        // item). A list that runs over more than one sheet, since no sheet
        // could hold it, starts on the sheet of that line, right after it.
        QRegularExpression antes = {};
        QMap<int, int> folhas = {};  // sheets printed, by size, where the case says
    };
    const QList<Caso> casos = {
        {"venda",
         emTornoDaPagina + QList<int>{82},
         [&](int n) { return venda(n); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         " Cód.Prod. Descrição do Produto           Unid. Quantidade    V.Unit.    V.Total",
         QRegularExpression("^ +1 PRODUTO 1 "),
         notas + QStringList{"Número de Parcelas:", "Lançamento       Parcela", "003/003",
                             "Total em Quantidade", "Valor Total c/Descontos", "RODAPE GERAL 1",
                             "RODAPE GERAL 6", "RODAPE PRAZO 1", "RODAPE PRAZO 6"},
         {{asteriscos, 4}, {assinatura, 1}, {aviso, 1}}},
        {"orcamento",
         emTornoDaPagina,
         [&](int n) { return orcamento(orc::ORCAMENTO(), n); },
         [](const QString& c) { COMPROVANTE_ORCAMENTO(80, "T", c, 1); },
         "Orçamento",
         " Cód.Prod. Descrição do Produto           Unid.  Quantidade   V.Unit.    V.Total",
         QRegularExpression("^ +1 PRODUTO 1 "),
         notas + QStringList{"Total em Quantidade", valorTotal, "RODAPE ORCAMENTO 1", "RODAPE ORCAMENTO 6"},
         {{asteriscos, 2}, {assinatura, 1}, {"CLIENTE UM", 1}}},
        {"consignada",
         emTornoDaPagina,
         [&](int n) { return orcamento(orc::CONSIGNADA(), n); },
         [](const QString& c) { COMPROVANTEVCO(80, "T", c, 1); },
         "Venda Consignada",
         " Cód.Prod. Descrição do Produto           Unid. Quantidade    V.Unit.    V.Total",
         QRegularExpression("^ +1 PRODUTO 1 "),
         notas + QStringList{"Total em Quantidade", valorTotal},
         {{assinatura, 1}, {"CLIENTE UM", 1}}},
        {"orcamento de OS",
         emTornoDaPagina,
         [&](int n) { return orcamentoOS(n); },
         [](const QString& c) { COMPROVANTE_ORS(80, "T", c, 1); },
         "Orçamento de Ordem de Serviço",
         "Código     Descrição                    Und. P/S    Quant.    V.Unit.    V.Total",
         QRegularExpression("^ +2 PRODUTO 2 |^0000000001 MAO DE OBRA "),
         notas + QStringList{"Total em Quantidade de Produtos", "Total em Quantidade de Serviços",
                             "Valor Total de Produtos", "Valor Total de Serviços", valorTotal, "RODAPE ORS 1",
                             "RODAPE ORS 6"},
         {{asteriscos, 2}, {assinatura, 1}, {"CLIENTE UM", 1}}},
        {"ordem de servico",
         emTornoDaPagina + QList<int>{76, 77},
         [&](int n) { return ordemServico(n); },
         [](const QString& c) { COMPROVANTE_OS(80, "T", c, 1); },
         "Comprovante de Entrega de O.S. - NÃO FISCAL",
         " Código    Descrição                    Und. P/S    Quant.    V.Unit.    V.Total",
         QRegularExpression("^ +2 PRODUTO 2 |^0000000001 MAO DE OBRA "),
         notas + QStringList{"Número de Parcelas:", "003/003", "Total Quant.(Produtos)",
                             "Total em R$(Produtos)", "Descontos nos Produtos", "Valor Total c/Descontos",
                             "RODAPE OS 1", "RODAPE OS 6", "RODAPE OS PRAZO 1", "RODAPE OS PRAZO 6"},
         {{asteriscos, 4}, {assinatura, 1}, {aviso, 1}}},
        {"venda a prazo, parcelas",
         {60, 62, 63, 120, 999},
         [&](int n) { return venda(5, "P", n, 1000); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         cabParcelas,
         parcela,
         notas + rodapesVenda +
             QStringList{"Número de Parcelas:", "Valor Total c/Descontos", "RODAPE PRAZO 1"},
         {{asteriscos, 4}, {assinatura, 1}, {aviso, 1}},
         66,
         {},
         produto1,
         {{60, 2}}},
        {"venda com cheques",
         {60, 62, 63, 999},
         [&](int n) { return venda(5, "H", n, 1000); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         cabCheques,
         cheque,
         notas + rodapesVenda + QStringList{"Número de Cheques:", "Valor Total c/Descontos"},
         {{asteriscos, 2}, {assinatura, 1}, {aviso, 1}},
         66,
         {},
         produto1,
         {{60, 2}}},
        {"ordem de servico a prazo, parcelas",
         {60, 62, 63, 120, 999},
         [&](int n) { return ordemServico(5, "P", n); },
         [](const QString& c) { COMPROVANTE_OS(80, "T", c, 1); },
         "Comprovante de Entrega de O.S. - NÃO FISCAL",
         cabParcelas,
         parcela,
         notas + rodapesOS + QStringList{"Número de Parcelas:", "RODAPE OS PRAZO 1"},
         {{asteriscos, 4}, {assinatura, 1}, {aviso, 1}},
         66,
         {},
         itemOS,
         {{60, 2}}},
        {"ordem de servico com cheques",
         {60, 999},
         [&](int n) { return ordemServico(5, "H", n); },
         [](const QString& c) { COMPROVANTE_OS(80, "T", c, 1); },
         "Comprovante de Entrega de O.S. - NÃO FISCAL",
         QString(),
         cheque,
         notas + rodapesOS + QStringList{"Número de Cheques:"},
         {{asteriscos, 2}, {assinatura, 1}, {aviso, 1}},
         59,
         {},
         itemOS},
        // A sale of one item in 60 instalments, as a first start leaves the
        // settings: the list starts under the item, two sheets in all.
        {"venda de um item em 60 parcelas nas configuracoes do primeiro inicio",
         {60},
         [&](int n) { return venda(1, "P", n, 1000, 0, QString()); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         cabParcelas,
         parcela,
         {"Número de Parcelas:", "060/060", "Total em Quantidade", valorTotal},
         {{asteriscos, 0}, {aviso, 1}},
         66,
         primeiroInicio,
         produto1,
         {{60, 2}}},
        // Under the shop's header lines a fresh sheet holds fewer lines of
        // a list.
        {"venda a prazo, parcelas, com o cabecalho da loja",
         {50, 60, 999},
         [&](int n) { return venda(1, "P", n, 1000); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         cabParcelas,
         parcela,
         notas + rodapesVenda +
             QStringList{"Número de Parcelas:", "Valor Total c/Descontos", "RODAPE PRAZO 1"},
         {{asteriscos, 4}, {assinatura, 1}, {aviso, 1}},
         66,
         comCabecalho,
         produto1,
         {{60, 2}}},
        {"venda com cheques, com o cabecalho da loja",
         {50, 60, 999},
         [&](int n) { return venda(1, "H", n, 1000); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         cabCheques,
         cheque,
         notas + rodapesVenda + QStringList{"Número de Cheques:", "Valor Total c/Descontos"},
         {{asteriscos, 2}, {assinatura, 1}, {aviso, 1}},
         66,
         comCabecalho,
         produto1,
         {{60, 2}}},
        {"ordem de servico a prazo, parcelas, com o cabecalho da loja",
         {50, 60, 999},
         [&](int n) { return ordemServico(2, "P", n); },
         [](const QString& c) { COMPROVANTE_OS(80, "T", c, 1); },
         "Comprovante de Entrega de O.S. - NÃO FISCAL",
         cabParcelas,
         parcela,
         notas + rodapesOS + QStringList{"Número de Parcelas:", "RODAPE OS PRAZO 1"},
         {{asteriscos, 4}, {assinatura, 1}, {aviso, 1}},
         66,
         comCabecalho,
         itemOS},
        {"ordem de servico com cheques, com o cabecalho da loja",
         {60, 999},
         [&](int n) { return ordemServico(2, "H", n); },
         [](const QString& c) { COMPROVANTE_OS(80, "T", c, 1); },
         "Comprovante de Entrega de O.S. - NÃO FISCAL",
         QString(),
         cheque,
         notas + rodapesOS + QStringList{"Número de Cheques:"},
         {{asteriscos, 2}, {assinatura, 1}, {aviso, 1}},
         59,
         comCabecalho,
         itemOS},
        // Nothing optional after the totals: the notice goes with them.
        // The totals of these lengths end on lines 64 to 66.
        {"venda sem fechos opcionais",
         {50, 51, 52},
         [&](int n) { return venda(n); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         " Cód.Prod. Descrição do Produto           Unid. Quantidade    V.Unit.    V.Total",
         QRegularExpression("^ +1 PRODUTO 1 "),
         {"Número de Parcelas:", "003/003", "Total em Quantidade", "Valor Total c/Descontos"},
         {{asteriscos, 0}, {assinatura, 0}, {aviso, 1}},
         58,
         semFechos},
        {"ordem de servico sem desconto nem fechos opcionais",
         {47, 48, 49},
         [&](int n) { return ordemServico(n, "P", 3, 0); },
         [](const QString& c) { COMPROVANTE_OS(80, "T", c, 1); },
         "Comprovante de Entrega de O.S. - NÃO FISCAL",
         " Código    Descrição                    Und. P/S    Quant.    V.Unit.    V.Total",
         QRegularExpression("^ +2 PRODUTO 2 |^0000000001 MAO DE OBRA "),
         {"Número de Parcelas:", "003/003", "Total Quant.(Produtos)", "Total em R$(Produtos)", valorTotal},
         {{asteriscos, 0}, {assinatura, 0}, {aviso, 1}},
         58,
         semFechos},
        // One closing block or all of them on, at the lengths where the
        // totals end on the sheet's last lines: they stay there. A sale
        // without notes leaves only the room after them, which moves nothing.
        {"venda so com a assinatura",
         {51, 52, 53},
         [&](int n) { return venda(n); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         cabVenda,
         produto1,
         aPrazo + QStringList{comDescontos},
         {{asteriscos, 0}, {assinatura, 1}, {aviso, 1}},
         58,
         soCom(false, false, false, true)},
        {"venda so com os rodapes",
         {51, 52},
         [&](int n) { return venda(n); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         cabVenda,
         produto1,
         aPrazo + rodapesPrazo + QStringList{comDescontos},
         {{asteriscos, 4}, {assinatura, 0}, {aviso, 1}},
         58,
         soCom(false, true, true, false)},
        {"venda sem desconto so com os rodapes",
         {53},
         [&](int n) { return venda(n, "P", 3, 10, 0); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         cabVenda,
         produto1,
         aPrazo + rodapesPrazo + QStringList{valorTotal},
         {{asteriscos, 4}, {assinatura, 0}, {aviso, 1}},
         58,
         soCom(false, true, true, false)},
        {"venda sem notas, tudo ligado",
         {51, 52},
         [&](int n) { return venda(n, "P", 3, 10, 10, QString()); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         cabVenda,
         produto1,
         aPrazo + rodapesPrazo + QStringList{comDescontos},
         {{asteriscos, 4}, {assinatura, 1}, {aviso, 1}},
         58,
         soCom(true, true, true, true)},
        // The notes end on the sheet's last line, the signature follows.
        {"venda com notas e assinatura",
         {48, 49},
         [&](int n) { return venda(n); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         cabVenda,
         produto1,
         notas + aPrazo + QStringList{comDescontos},
         {{asteriscos, 0}, {assinatura, 1}, {aviso, 1}},
         58,
         soCom(true, false, false, true)},
        // As a first start leaves the settings: 48 lines at 10.00 on 3
        // instalments with no entry end on line 63, the totals on 64-65.
        {"venda a prazo nas configuracoes do primeiro inicio",
         {48},
         [&](int n) { return venda(n, "P", 3, 10, 0, QString()); },
         [](const QString& c) { COMPROVANTE_VENDA(80, "T", c, 1); },
         "Comprovante de Venda - NÃO FISCAL",
         cabVenda,
         produto1,
         aPrazo,
         {{asteriscos, 0}, {assinatura, 1}, {aviso, 1}},
         58,
         primeiroInicio},
        {"ordem de servico sem desconto so com a assinatura",
         {48, 49},
         [&](int n) { return ordemServico(n, "P", 3, 0); },
         [](const QString& c) { COMPROVANTE_OS(80, "T", c, 1); },
         "Comprovante de Entrega de O.S. - NÃO FISCAL",
         " Código    Descrição                    Und. P/S    Quant.    V.Unit.    V.Total",
         QRegularExpression("^ +2 PRODUTO 2 |^0000000001 MAO DE OBRA "),
         {"Número de Parcelas:", "003/003", "Total Quant.(Produtos)", valorTotal},
         {{asteriscos, 0}, {assinatura, 1}, {aviso, 1}},
         58,
         soCom(false, false, false, true)},
        {"ordem de servico sem desconto so com os rodapes",
         {48, 49},
         [&](int n) { return ordemServico(n, "P", 3, 0); },
         [](const QString& c) { COMPROVANTE_OS(80, "T", c, 1); },
         "Comprovante de Entrega de O.S. - NÃO FISCAL",
         " Código    Descrição                    Und. P/S    Quant.    V.Unit.    V.Total",
         QRegularExpression("^ +2 PRODUTO 2 |^0000000001 MAO DE OBRA "),
         {"Número de Parcelas:", "003/003", "Total Quant.(Produtos)", valorTotal, "RODAPE OS 1",
          "RODAPE OS PRAZO 6"},
         {{asteriscos, 4}, {assinatura, 0}, {aviso, 1}},
         58,
         soCom(false, true, true, false)},
    };
    const QRegularExpression pagamento(parcela.pattern() + '|' + cheque.pattern());
    const QRegularExpression totais("\\.\\.:");
    for (const Caso& k : casos) {
        const Ambiente todos = AMB();
        if (k.ajuste) k.ajuste(AMB());
        for (int n : k.tamanhos) {
            SCOPED_TRACE(QStringLiteral("%1, %2 linhas").arg(k.nome).arg(n).toStdString());
            const QString codigo = k.cria(n);
            script->clear();
            k.imprime(codigo);
            ASSERT_EQ(script->pageJobs().size(), 1);
            const kit::RecordedPageJob& j = script->pageJobs().first();
            int itens = 0;
            for (int p = 1; p <= j.pages; ++p) {
                SCOPED_TRACE(p);
                EXPECT_LE(ultimaLinha(j, p), 66) << j.pageTexts(p).join("\n").toStdString();
                EXPECT_EQ(j.pageTexts(p).filter(QStringLiteral("Página:")).size(), 1);  // one header a page
                const QList<double> linhas = linhasDe(j, p, k.item);
                itens += linhas.size();
                if (!linhas.isEmpty()) {
                    EXPECT_LE(linhas.last(), k.ultima);
                    // A page whose counted lines go on on the next one is full.
                    if (p < j.pages && !linhasDe(j, p + 1, k.item).isEmpty()) {
                        EXPECT_DOUBLE_EQ(linhas.last(), k.ultima);
                    }
                }
                if (p == 1) continue;
                // Every further page: its header, then the heading only
                // while the counted lines go on from the page before.
                const QStringList topo = daDataEmDiante(j, p);
                ASSERT_GE(topo.size(), 3) << j.pageTexts(p).join("\n").toStdString();
                EXPECT_EQ(topo[1], k.titulo);
                const bool continua = !linhas.isEmpty() && !linhasDe(j, p - 1, k.item).isEmpty();
                if (!k.cabecalho.isEmpty()) {
                    EXPECT_EQ(topo[2] == k.cabecalho, continua) << topo[2].toStdString();
                }
                if (continua) {
                    const QString primeira = topo.value(k.cabecalho.isEmpty() ? 2 : 3);
                    EXPECT_TRUE(k.item.match(primeira).hasMatch()) << primeira.toStdString();
                }
            }
            EXPECT_EQ(itens, n);
            if (!k.antes.pattern().isEmpty()) {
                int antes = 0, primeira = 0, ultima = 0;
                for (int p = 1; p <= j.pages; ++p) {
                    if (!linhasDe(j, p, k.antes).isEmpty()) antes = p;
                    if (linhasDe(j, p, k.item).isEmpty()) continue;
                    if (!primeira) primeira = p;
                    ultima = p;
                }
                if (ultima > primeira) {
                    EXPECT_EQ(primeira, antes) << "the list moved off the sheet of the line before it";
                }
            }
            if (k.folhas.contains(n)) {
                EXPECT_EQ(j.pages, k.folhas[n]);
            }
            for (const QString& m : k.marcas) EXPECT_EQ(conta(j, m), 1) << m.toStdString();
            for (const auto& [texto, vezes] : k.exatas)
                EXPECT_EQ(contaExata(j, texto), vezes) << texto.toStdString();
            // The last sheet holds more than the document's last line.
            if (j.pages > 1) {
                EXPECT_GE(daDataEmDiante(j, j.pages).size(), 4)
                    << j.pageTexts(j.pages).join("\n").toStdString();
            }
            if (n == 70) {
                // A page of items runs down to line 58.
                ASSERT_GE(j.pages, 2);
                EXPECT_DOUBLE_EQ(linhasDe(j, 1, k.item).last(), 58);
            }
            // The totals with the last payment line, the notes with the
            // totals; the voucher's discounted totals also move once the
            // sheet is past line 55, its notes past line 57.
            const bool os = k.titulo.startsWith("Comprovante de Entrega");
            confereNaFolha(j, pagamento, totais, os && conta(j, "Descontos nos Produtos") > 0 ? 55 : 0);
            confereNaFolha(j, totais, QRegularExpression("^NOTA\\d"), os ? 57 : 0);
        }
        AMB() = todos;
    }
}
