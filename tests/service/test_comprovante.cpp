// The service-order voucher and booklet as the printer receives them.
#include <QRegularExpression>

#include "kit/headless.h"
#include "service/comprovantes.h"
#include "service/fixture.h"
#include "support/quebras.h"

namespace {

QStringList linhasImpressas(const std::unique_ptr<kit::Script>& s) {
    QStringList r;
    for (const QByteArray& l : s->rawPrints().last().bytes.split('\n'))
        r << QString::fromLatin1(l).remove(u'\r');
    return r;
}

}  // namespace

// Item lines fill the 48 columns exactly, in both layouts and for both kinds
// of line; nothing is wider than the paper.
TEST_F(OrdensDeServico, ComprovanteDe48ColunasLinhasExatas) {
    AMB().AMB_COMANDOREL4048.clear();
    const QString o = padrao();
    doc::Pedido p = pedidoOS("V");
    p.desconto = 10;
    ASSERT_TRUE(finalizaOS(o, p).ok);
    for (const QString layout : {"1", "2"}) {
        SCOPED_TRACE(layout.toStdString());
        AMB().AMB_COS12 = layout;
        COMPROVANTE_OS(48, "I", o, 1);
        const QStringList ls = linhasImpressas(script);
        int itens = 0;
        for (int i = 0; i < ls.size(); ++i) {
            EXPECT_LE(ls[i].size(), 48) << ls[i].toStdString();
            if (ls[i].startsWith(PROCOD("2") + " P") || ls[i].startsWith("0000000001 S")) {
                ++itens;
                EXPECT_EQ(ls[i].size(), 48) << ls[i].toStdString();
                if (layout == "2") {
                    EXPECT_EQ(ls.value(i + 1).size(), 48) << ls.value(i + 1).toStdString();
                }
            }
        }
        EXPECT_EQ(itens, 2);
        EXPECT_TRUE(ls.contains("Descontos Produtos...............:         10,00"));
        EXPECT_TRUE(ls.contains("Valor Total c/Descontos..........:        290,00"));
    }
    // 40 columns: nothing wider either.
    AMB().AMB_COS12 = "1";
    COMPROVANTE_OS(40, "I", o, 1);
    for (const QString& l : linhasImpressas(script)) EXPECT_LE(l.size(), 40) << l.toStdString();
}

// A layout setting edited by hand, or a customer gone from the register,
// still prints (default layout, blank name); a cancelled order does not.
TEST_F(OrdensDeServico, ComprovanteComAjusteInvalidoOuSemClienteImprime) {
    AMB().AMB_COMANDOREL4048.clear();
    const QString o = padrao();
    ASSERT_TRUE(finalizaOS(o, pedidoOS("V")).ok);
    AMB().AMB_COS12 = "9";
    muda("CLI", 1, "000001", "CLI_Codigo", "999999");
    const int antes = script->rawPrints().size();
    COMPROVANTE_OS(48, "I", o, 1);
    ASSERT_EQ(script->rawPrints().size(), antes + 1);
    EXPECT_TRUE(linhasImpressas(script).contains("Cliente:000001/"));
    Relato rel;
    ASSERT_TRUE(doc::cancela(OS(), o, rel, semTela).ok);
    COMPROVANTE_OS(48, "I", o, 1);
    EXPECT_EQ(script->rawPrints().size(), antes + 1);
    EXPECT_EQ(script->messages().last().text, "Ordem de Serviço Cancelada, não pode ser impressa");
}

TEST_F(OrdensDeServico, CarneRecusasECupons) {
    AMB().AMB_COMANDOREL4048.clear();
    const QString o = padrao();
    CARNEOS(48, "I", o);
    EXPECT_EQ(script->messages().last().text,
              "Ordem de serviço não finalizada, um carnê só pode ser impresso se a ordem de serviço estiver "
              "finalizada e não cancelada.");
    ASSERT_TRUE(finalizaAPrazo(o, 3).ok);
    CARNEOS(48, "I", o);
    const QStringList ls = linhasImpressas(script);
    // Each instalment: the stub and the customer's part.
    EXPECT_EQ(ls.filter("Parcela......:").size(), 6);
    EXPECT_TRUE(ls.contains("Parcela......:003/003"));
    EXPECT_EQ(ls.filter(QString(48, '=')).size(), 3);
}

// 80 columns: captions in bold with the values written over them.
TEST_F(OrdensDeServico, ComprovanteDe80Colunas) {
    AMB().AMB_OSSONOME = "N";
    const QString o = padrao();
    ASSERT_TRUE(finalizaOS(o, pedidoOS("V")).ok);
    script->clear();
    COMPROVANTE_OS(80, "T", o, 1);
    ASSERT_EQ(script->pageJobs().size(), 1);
    QStringList textos;
    for (const auto& i : script->pageJobs().first().items) textos << i.text;
    EXPECT_FALSE(textos.filter("O.S.:           Data:").isEmpty());
    EXPECT_FALSE(textos.filter(QRegularExpression("^ +" + o + " +10/01/2016")).isEmpty());
    EXPECT_FALSE(textos.filter("RG/I.Estadual:").isEmpty());
    EXPECT_FALSE(textos.filter("0000000001 MAO DE OBRA").isEmpty());
}

// The booklet's company line and instalment-code caption by width: at 40
// columns the name alone (first 40, no telephone); at 80 the right stub's
// caption is one dot shorter, so its code starts in column 56 and leaves the
// caption's ":" whole.
TEST_F(OrdensDeServico, CarneLinhaDaEmpresaELegendaDoLancamento) {
    AMB().AMB_COMANDOREL4048.clear();
    AMB().AMB_NOMEE = "OFICINA MECANICA E ELETRICA DO BAIRRO NOVO LTDA";
    AMB().AMB_FONEE = "(11) 5555-0000";
    const QString o = padrao();
    ASSERT_TRUE(finalizaAPrazo(o, 2).ok);
    CARNEOS(40, "I", o);
    const QStringList l40 = linhasImpressas(script);
    EXPECT_EQ(l40.count("OFICINA MECANICA E ELETRICA DO BAIRRO NO"), 2);
    EXPECT_TRUE(l40.filter("(11) 5555-0000").isEmpty());
    CARNEOS(48, "I", o);
    EXPECT_EQ(linhasImpressas(script).count("OFICINA MECANICA E ELETRICA DO B (11) 5555-0000"), 2);

    script->clear();
    CARNEOS(80, "T", o);
    ASSERT_EQ(script->pageJobs().size(), 1);
    const QList<kit::PageItem>& it = script->pageJobs().first().items;
    int i = 0;
    while (i < it.size() && !it[i].text.contains("| Lançamento")) ++i;
    ASSERT_LT(i + 1, it.size());
    EXPECT_TRUE(it[i].font.bold);
    EXPECT_EQ(it[i].text, QString("Lançamento...:") + QString(26, ' ') + "| Lançamento..:");
    const QString valores = it[i + 1].text;
    EXPECT_FALSE(it[i + 1].font.bold);
    EXPECT_EQ(valores.mid(14, 10), valores.mid(55, 10));
    EXPECT_EQ(valores.mid(40, 15).trimmed(), QString());
}

// The 80-column booklet of 9 instalments: 3 coupons on the first page (under
// its header) and 4 on each following one with the booklet note, 4 and 5
// without; a following page begins at its top with the company line.
TEST_F(OrdensDeServico, CarneDe80ColunasCuponsPorPagina) {
    AMB().AMB_NOMEE = "OFICINA";
    AMB().AMB_FONEE = "(11) 5555-0000";
    linha("OSF", {{"OBSFCARNE1", "PAGUE EM DIA"}, {"OBSFCARNE2", "APOS O VENCIMENTO, MULTA"}});
    const QString o = padrao();
    ASSERT_TRUE(finalizaAPrazo(o, 9).ok);
    const struct {
        const char* nota;
        QList<int> cupons;
    } casos[] = {{"S", {3, 4, 2}}, {"N", {4, 5}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nota);
        AMB().AMB_OBSFOSCARNE = c.nota;
        script->clear();
        CARNEOS(80, "T", o);
        ASSERT_EQ(script->pageJobs().size(), 1);
        const kit::RecordedPageJob& j = script->pageJobs().first();
        ASSERT_EQ(j.pages, c.cupons.size());
        for (int p = 1; p <= j.pages; ++p) {
            SCOPED_TRACE(p);
            const QStringList t = j.pageTexts(p);
            EXPECT_EQ(t.filter("| Parcela......:").size(), c.cupons[p - 1]);
            if (p > 1) {
                EXPECT_EQ(t.value(0), "OFICINA (11) 5555-0000");
                EXPECT_TRUE(t.filter("Página:").isEmpty());
            }
            EXPECT_LE(ultimaLinha(j, p), 66);
        }
    }
}

// The voucher's cheque list goes on on a new page with its header once the
// page is past line 58.
TEST_F(OrdensDeServico, ComprovanteDe80ColunasChequesContinuamNaPagina2) {
    QList<std::tuple<QString, QString, double, double>> itens;
    for (int i = 0; i < 30; ++i) itens << std::tuple<QString, QString, double, double>{"P", "2", 1, 10};
    const QString o = ordem(itens);
    doc::Pedido p = pedidoOS("H", 300, 0);
    p.parcelas = 30;
    for (int i = 0; i < 30; ++i)
        p.cheques << doc::Cheque{
            "", QDate(2016, 1, 10), QDate(2016, 2, 10).addDays(i), "B", "A", "C", QString::number(i + 1), "T",
            10};
    ASSERT_TRUE(finalizaOS(o, p).ok);
    script->clear();
    COMPROVANTE_OS(80, "T", o, 1);
    ASSERT_EQ(script->pageJobs().size(), 1);
    const kit::RecordedPageJob& j = script->pageJobs().first();
    ASSERT_EQ(j.pages, 2);
    const QRegularExpression cheque("^\\d{10} {6}\\d\\d/\\d\\d/\\d{4} {8} +10,00$");
    const QList<double> p1 = linhasDe(j, 1, cheque), p2 = linhasDe(j, 2, cheque);
    ASSERT_FALSE(p1.isEmpty());
    EXPECT_DOUBLE_EQ(p1.last(), 59);
    EXPECT_EQ(p1.size() + p2.size(), 30);
    const QStringList topo = daDataEmDiante(j, 2);
    ASSERT_GE(topo.size(), 3) << j.pageTexts(2).join("\n").toStdString();
    EXPECT_TRUE(cheque.match(topo[2]).hasMatch()) << topo[2].toStdString();
    for (int pg = 1; pg <= 2; ++pg) EXPECT_LE(ultimaLinha(j, pg), 66) << pg;
}
