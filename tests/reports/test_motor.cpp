// The report engine: scratch-table orders, control breaks near the page end,
// the message sink.
#include <QRegularExpression>

#include "fixture.h"
#include "printing/motor.h"

using namespace rel;

TEST(Rascunho, OrdensComparamChavesDobradasEMantemAOrdemDeInclusao) {
    Rascunho t;
    auto inclui = [&](const QString& d1, const QString& d2, double v, const QDate& d = {}) {
        LinhaTRE& l = t.inclui();
        l.TRE_Desc[1] = d1;
        l.TRE_Desc[2] = d2;
        l.TRE_VAL[1] = v;
        l.TRE_Data[1] = d;
    };
    inclui("Banana", "2", 5, QDate(2026, 1, 2));
    inclui("Água", "1", 7, QDate(2026, 1, 1));
    inclui("AGUA", "0", 7, QDate(2026, 1, 3));
    inclui("abacate", "9", 1);
    auto desc = [&](int n) {
        QStringList out;
        for (const LinhaTRE* l : t.ordem(n)) out << l->TRE_Desc[1].trimmed() + "/" + l->TRE_Desc[2].trimmed();
        return out;
    };
    // Order 3 is TRE_Desc1 alone: "Água" and "AGUA" fold to one key and keep
    // the order in which they were added.
    EXPECT_EQ(desc(3), (QStringList{"abacate/9", "Água/1", "AGUA/0", "Banana/2"}));
    EXPECT_EQ(desc(1), (QStringList{"abacate/9", "AGUA/0", "Água/1", "Banana/2"}));
    // 15: value descending, equal values in order of inclusion.
    EXPECT_EQ(desc(15), (QStringList{"Água/1", "AGUA/0", "Banana/2", "abacate/9"}));
    // 17: date descending; the empty date last.
    EXPECT_EQ(desc(17), (QStringList{"AGUA/0", "Banana/2", "Água/1", "abacate/9"}));
    // acumula: one row per key.
    t.limpa();
    t.acumula("x").TRE_VAL[1] += 1;
    t.acumula("x").TRE_VAL[1] += 2;
    t.acumula("y").TRE_VAL[1] += 5;
    EXPECT_EQ(t.tamanho(), 2);
    EXPECT_DOUBLE_EQ(t.acumula("x").TRE_VAL[1], 3);
}

namespace {
struct Contador : Mensagens {
    QStringList avisos;
    void aviso(const QString& t, const QString&) override { avisos << t; }
};
}  // namespace

TEST_F(Relatorios, SinkDeMensagensContaOsAvisos) {
    Contador c;
    defineMensagens(&c);
    roda("Fluxo DC I", PedidoRelatorio(QDate(2026, 1, 1), QDate(2026, 1, 2)));
    AvisoUnico u;
    u.avisa("Produto 1 não encontrado");
    u.avisa("Produto 1 não encontrado");
    defineMensagens(nullptr);
    EXPECT_EQ(c.avisos, (QStringList{"Nenhuma Movimentação nesse período", "Produto 1 não encontrado"}));
    // Back on the kit's boxes.
    roda("Fluxo DC I", PedidoRelatorio(QDate(2026, 1, 1), QDate(2026, 1, 2)));
    EXPECT_EQ(mensagens(), QStringList{"Nenhuma Movimentação nesse período"});
}

// Totals that would run past the sheet's last line start a new page.
TEST_F(Relatorios, TotaisQueNaoCabemNaFolhaVaoParaNovaPagina) {
    EsqueletoRelatorio r("T", "Teste", "Cab", QString(), 500);
    Relatorio& R = r.contexto();
    r.abre();
    const double ultima = R.OPRNREL->pageHeight() / R.NFATOR;
    while (R.NLIN + 3 * R.NFATOR < R.OPRNREL->pageHeight() - R.NFATOR) r.linha("x");
    EXPECT_EQ(R.NPAG, 1);
    r.finaliza({"T1", "T2", "T3"});
    ASSERT_EQ(script->pageJobs().size(), 1);
    const kit::RecordedPageJob& j = script->pageJobs().first();
    EXPECT_EQ(j.pages, 2);
    EXPECT_TRUE(j.pageTexts(2).contains("T3"));
    EXPECT_FALSE(j.pageTexts(1).contains("T1"));
    for (const kit::PageItem& it : j.items) EXPECT_LE(it.top / R.NFATOR, ultima);
}

// A group of 52 rows fills page 1 to the limit line; its subtotal follows at
// the bottom of that page; the next group starts page 2 with its heading.
TEST_F(Relatorios, QuebraDeGrupoESubtotalNoFimDaPagina) {
    linha("GRC", {{"GRC_Codigo", "0001"}, {"GRC_Desc", "A GRUPO"}});
    linha("GRC", {{"GRC_Codigo", "0002"}, {"GRC_Desc", "B GRUPO"}});
    linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "ANA"}, {"CLI_CodGRU", "0001"}, {"CLI_AI", "A"}});
    linha("CLI", {{"CLI_Codigo", "000002"}, {"CLI_Nome", "BIA"}, {"CLI_CodGRU", "0002"}, {"CLI_AI", "A"}});
    for (int i = 0; i < 52; ++i) caixa(QDate(2026, 3, 2), "C", 1, "R", "000001");
    caixa(QDate(2026, 3, 3), "D", 4, "R", "000002");
    CLOSE_ALL();
    roda("Fluxo GRC I", PedidoRelatorio(QDate(2026, 3, 1), QDate(2026, 3, 31)));
    ASSERT_TRUE(job());
    EXPECT_EQ(job()->pages, 2);
    const QStringList p1 = job()->pageTexts(1), p2 = job()->pageTexts(2);
    EXPECT_EQ(p1.filter("000001/ANA").size(), 52);
    EXPECT_EQ(
        p1.mid(p1.size() - 3),
        (QStringList{"Créditos deste grupo de clientes.................................:         52,00",
                     "Débitos deste grupo de clientes..................................:          0,00",
                     "Saldo deste grupo de clientes....................................:         52,00"}));
    EXPECT_FALSE(p1.filter("Grupo:0002").size());
    EXPECT_TRUE(p2.contains("Grupo:0002/" + QString("B GRUPO").leftJustified(50)));
    EXPECT_TRUE(
        p2.contains("Saldo total......................................................:         48,00"));
}

// The bank statement: landscape, small type, 44 line steps a page, running
// balance from the previous balance.
TEST_F(Relatorios, ExtratoPaisagemComSaldoCorrente) {
    linha("BAN", {{"BAN_ID", 1}, {"BAN_Nome", "BANCO UM"}});
    linha("COB", {{"COB_ID", 1},
                  {"COB_Apelid", "CONTA"},
                  {"COB_IDBanc", 1},
                  {"COB_Agenci", "123"},
                  {"COB_Saldo", 90}});
    linha("LCB", {{"LCB_ID", 1},
                  {"LCB_IDCOB", 1},
                  {"LCB_Data", QDate(2026, 2, 1)},
                  {"LCB_DC", "C"},
                  {"LCB_Valor", 30}});
    for (int i = 0; i < 60; ++i)
        linha("LCB", {{"LCB_ID", i + 2},
                      {"LCB_IDCOB", 1},
                      {"LCB_Data", QDate(2026, 3, 2)},
                      {"LCB_DC", i % 2 ? "D" : "C"},
                      {"LCB_Valor", i % 2 ? -1.0 : 3.0},
                      {"LCB_Histor", QString("H%1").arg(i)}});
    CLOSE_ALL();
    roda("Lancamentos Bancarios", PedidoRelatorio(QDate(2026, 3, 1), QDate(2026, 3, 31), 1.0, "Manut", true));
    ASSERT_TRUE(job());
    EXPECT_TRUE(job()->landscape);
    EXPECT_EQ(job()->pages, 2);
    const QStringList t = textos();
    EXPECT_TRUE(t.contains("Lançamentos de Conta Bancária"));
    EXPECT_TRUE(t.filter("Conta:CONTA Banco:BANCO UM Ag.:123").size());
    const QString abertura = t.filter("Saldo Anterior").first();
    EXPECT_TRUE(abertura.startsWith("01/03/2026")) << abertura.toStdString();
    EXPECT_TRUE(abertura.endsWith("30,00")) << abertura.toStdString();
    // After 60 entries: 30 + 30 x 3 - 30 x 1 = 90.
    const QString ultima = t.filter("H59").first();
    EXPECT_TRUE(ultima.endsWith("90,00")) << ultima.toStdString();
    EXPECT_TRUE(t.last().trimmed() == "Saldo de 01/03/2026 a 31/03/2026: R$ 60,00") << t.last().toStdString();
    for (const kit::PageItem& it : job()->items)
        if (it.kind == kit::PageItem::Text && it.text.startsWith("02/03/2026")) {
            EXPECT_LT(it.top, 45 * job()->items.first().top + 44.1 * 100);
        }
}

// With few entries from the start date on, the previous balance comes from
// the stored balance; both ways give the same opening line.
TEST_F(Relatorios, SaldoAnteriorPeloSaldoGuardado) {
    linha("BAN", {{"BAN_ID", 1}, {"BAN_Nome", "BANCO UM"}});
    linha("COB", {{"COB_ID", 1}, {"COB_Apelid", "CONTA"}, {"COB_IDBanc", 1}, {"COB_Saldo", 17.5}});
    for (int i = 0; i < 3; ++i)
        linha("LCB",
              {{"LCB_ID", i + 1}, {"LCB_IDCOB", 1}, {"LCB_Data", QDate(2026, 2, 1 + i)}, {"LCB_Valor", 5.0}});
    linha("LCB", {{"LCB_ID", 4}, {"LCB_IDCOB", 1}, {"LCB_Data", QDate(2026, 3, 2)}, {"LCB_Valor", 2.5}});
    CLOSE_ALL();
    roda("Lancamentos Bancarios", PedidoRelatorio(QDate(2026, 3, 1), QDate(2026, 3, 31), 1.0, "Manut", true));
    ASSERT_TRUE(job());
    const QString abertura = textos().filter("Saldo Anterior").first();
    EXPECT_TRUE(abertura.endsWith("15,00")) << abertura.toStdString();
    EXPECT_TRUE(textos().last().trimmed().endsWith("R$ 2,50"));
}

// The bank statement's caption is 153 characters; each value and the
// running balance end under "Valor" and "Saldo", past the longest history,
// and the totals end with the caption.
TEST_F(Relatorios, ExtratoAlinhaValoresSobALegenda) {
    linha("BAN", {{"BAN_ID", 1}, {"BAN_Nome", "BANCO UM"}});
    linha("COB", {{"COB_ID", 1}, {"COB_Apelid", "CONTA"}, {"COB_IDBanc", 1}, {"COB_Saldo", 1234.5}});
    linha("LCB", {{"LCB_ID", 1},
                  {"LCB_IDCOB", 1},
                  {"LCB_Data", QDate(2026, 3, 2)},
                  {"LCB_DC", "C"},
                  {"LCB_Valor", 1234.5},
                  {"LCB_Histor", QString(80, 'H')}});
    CLOSE_ALL();
    roda("Lancamentos Bancarios", PedidoRelatorio(QDate(2026, 3, 1), QDate(2026, 3, 31), 1.0, "Manut", true));
    ASSERT_TRUE(job());
    const QStringList t = textos();
    const QString cap = t.filter(QRegularExpression("^Data +Documento")).value(0);
    ASSERT_EQ(cap.size(), 153) << cap.toStdString();
    EXPECT_TRUE(cap.endsWith(QString("Histórico") + QString(97, ' ') + "Valor          Saldo"));
    const QString l = t.filter(QString(80, 'H')).value(0);
    ASSERT_EQ(l.size(), 153) << l.toStdString();
    EXPECT_EQ(l.mid(0, cap.indexOf("Valor") + 5).trimmed().section(' ', -1), "1.234,50");
    EXPECT_TRUE(l.mid(27, 80) == QString(80, 'H'));
    EXPECT_TRUE(l.endsWith("1.234,50"));
    EXPECT_EQ(t.last().size(), 153);
}
