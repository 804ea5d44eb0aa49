// Agreement entries, commissions and payments to salespeople on their
// screens, and the payment reports.
#include "base/pictures.h"
#include "data/ambiente.h"
#include "finance/financeiro.h"
#include "fixture.h"
#include "kit/browse.h"
#include "kit/dialog.h"

using Telas = Financeiro;

namespace {
// FLU is in both sets because settling an entry or paying a commission writes to the cash book.
void abreLCO() { OPEN_FILES({"LCO", "CON", "CCV", "PVE", "FLU", "LC1", "VB"}); }
void abreCCV() { OPEN_FILES({"CCV", "TCV", "VEN", "FLU", "CLI", "PVE"}); }
}  // namespace

TEST_F(Telas, LancamentosDeConvenio) {
    const QDate hoje = QDate::currentDate();
    // The fee of each entry comes from these settings: with CON_DivTar at "S" the fixed 3,00 is
    // split over the three entries, 1,00 each, and 2% of 300 adds 6,00, which gives the 7,00 seen
    // in the grid.
    linha("CON", {{"CON_CODIGO", "0001"},
                  {"CON_Nome", "CARTAO"},
                  {"CON_TarR", 3.0},
                  {"CON_TarP", 2.0},
                  {"CON_DivTar", "S"},
                  {"CON_Quitar", "N"},
                  {"CON_AI", "A"}});
    linha("VB", {{"VB_VS", "V"}, {"VB_Codigo", "0000000010"}, {"VB_CodCli", "000009"}});
    // 1000 less 100 in three entries makes 300 each, 900 open in all. ASSERT, since without these
    // rows the rest of the test has nothing to work on.
    ASSERT_TRUE(fin::executa([&](fin::Livro& l) {
                    fin::criaLancamentosConvenio(l, "1", 1000, 100, 3, hoje, "0000000010", "X", "000009");
                }).ok);
    CLOSE_ALL();
    abreLCO();
    script->onDialog("fManut_LCO", [&](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        EXPECT_EQ(g.rowCount(), 3);
        EXPECT_EQ(d.text("TABE").trimmed(), "900,00");
        EXPECT_EQ(g.cell(0, 8).trimmed(), "7,00");
        EXPECT_EQ(g.cell(0, 7).trimmed(), "0001/CARTAO");
        d.press("Quitar");  // the first row is selected
        EXPECT_EQ(d.text("TQUI").trimmed(), "300,00");
        g.select(0);
        d.press("Quitar");
        EXPECT_EQ(script->messages().last().text,
                  "O lançamento já está quitado, não é possível quitar um lançamento mais de uma vez.");
        // A quick search stays in force while the boxes change.
        d.enter("BCOD", "2");
        d.press("BuscarBCOD");
        EXPECT_EQ(g.rowCount(), 1);
        // The search and the boxes apply together: entry 2 is open, so it goes when ABE is turned
        // off and is again the only row when it comes back.
        d.setValue("ABE", false);
        EXPECT_EQ(g.rowCount(), 0);
        d.setValue("ABE", true);
        EXPECT_EQ(g.rowCount(), 1);
        d.press("Cancelar");
        EXPECT_EQ(g.cell(0, 1).trimmed(), "Cancel.");
        d.press("Filtrar");  // back to the period
        EXPECT_EQ(g.rowCount(), 3);
        script->answer(true);
        // Entry 1 is already settled and entry 2 cancelled, so just entry 3 is settled: 300 + 300
        // = 600, with the cancelled 300 left as it was.
        d.press("Quitar Todos");
        EXPECT_EQ(script->messages().last().text, "Lançamentos quitados com sucesso");
        EXPECT_EQ(d.text("TQUI").trimmed(), "600,00");
        EXPECT_EQ(d.text("TCAN").trimmed(), "300,00");
        d.press("Fechar");
    });
    MANUT_LCO();
    abreLCO();
    EXPECT_EQ(linhas("FLU"), 4);  // two settlements: credit and fees each
}

TEST_F(Telas, ConvenioUsadoNaoSeExcluiEBuscaSoAtivos) {
    linha("CON", {{"CON_CODIGO", "0001"}, {"CON_Nome", "ATIVO"}, {"CON_AI", "A"}, {"CON_NMaxP", 3}});
    linha("CON", {{"CON_CODIGO", "0002"}, {"CON_Nome", "INATIVO"}, {"CON_AI", "I"}, {"CON_NMaxP", 3}});
    // Even a cancelled entry counts as use and keeps the agreement from being deleted.
    linha("LCO", {{"LCO_CODIGO", "0000000001"}, {"LCO_CodCon", "0002"}, {"LCO_Situ", "C"}});
    CLOSE_ALL();
    OPEN_FILES({"CON", "LCO"});
    reg::Valores v{{"CON_CODIGO", "0002"}};
    EXPECT_FALSE(reg::GRAVA(descCON(), reg::Modo::Excluir, v).ok);
    EXPECT_EQ(
        script->messages().last().text,
        "Este convênio não pode ser excluído porque está vinculado a um ou mais vendas e/ou a uma ou mais "
        "ordens de serviço.");
    for (bool todos : {false, true}) {
        script->onDialogOnce("fBusca_CON", [todos](kit::Dialog& d) {
            EXPECT_EQ(d.browse("GRID").rowCount(), todos ? 2 : 1);
            d.press("Fechar");
        });
        BUSCA_CON(nullptr, QString(), todos);
    }
}

TEST_F(Telas, ComissoesPagarTodasECancelar) {
    const QDate hoje = QDate::currentDate();
    linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "ANA"}});
    // At 5% the three commissions are 10,00 in "A", 5,00 in "P" and 5,00 in "C".
    ASSERT_TRUE(fin::executa([&](fin::Livro& l) {
                    fin::criaComissao(l, {"1", hoje, 200, 5, "V", "A", "0000000001", ""});
                    fin::criaComissao(l, {"1", hoje, 100, 5, "B", "P", "0000000002", ""});
                    fin::criaComissao(l, {"1", hoje, 100, 5, "B", "C", "0000000003", ""});
                }).ok);
    AMB().AMB_COMIP = "S";  // pending ones may be paid
    CLOSE_ALL();
    abreCCV();
    script->onDialog("fManut_CCV", [&](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        EXPECT_EQ(g.rowCount(), 3);
        EXPECT_EQ(d.text("TPEN").trimmed(), "5,00");
        EXPECT_EQ(g.cell(0, 1).trimmed(), "ANA");
        script->answer(true);
        // Pays the 10,00 and, because AMB_COMIP is "S", the pending 5,00 as well; the cancelled
        // one stays out, or the total would be 20,00.
        d.press("Pagar Todas");
        EXPECT_EQ(d.text("TPAG").trimmed(), "15,00");
        EXPECT_EQ(d.text("TPEN").trimmed(), "0,00");
        // Cancelling a paid one: No changes nothing, Yes returns the money.
        g.select(0);
        script->answer(false);
        d.press("Cancelar");
        EXPECT_EQ(d.text("TPAG").trimmed(), "15,00");
        g.select(0);
        script->answer(true);
        d.press("Cancelar");
        // The first row was the 10,00 commission, so 5,00 stays paid.
        EXPECT_EQ(d.text("TPAG").trimmed(), "5,00");
        d.press("Fechar");
    });
    MANUT_CCV();
    abreCCV();
    const auto c = caixa();
    // Two payments and the credit that returns the cancelled one. PVE still has two rows, as
    // cancelling does not delete the payment.
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(c[0].refer, "Pag.Comissão Vendedor,Cod.Ven.:0001");
    EXPECT_EQ(c[2].dc, "C");
    EXPECT_EQ(linhas("PVE"), 2);
}

namespace {
// Another workstation changes one row after the screen was filtered.
void outraEstacao(const QString& alias, int ordem, const QVariant& chave, const QString& campo,
                  const QString& valor) {
    // A handle of its own, apart from the table the screen has open, so its lock is another
    // holder's.
    std::unique_ptr<engine::Table> t = ABRE_AVULSA(alias);
    // An ASSERT here leaves the helper only; the calling handler goes on.
    ASSERT_TRUE(t);
    t->setOrder(ordem);
    ASSERT_TRUE(t->seek(chave));
    ASSERT_TRUE(t->lock());
    t->setValue(campo, valor);
    // Committed before the lock is released, so a station that locks the row next reads the new
    // value.
    t->commit();
    t->unlock();
}
}  // namespace

// "Quitar Todos" and "Pagar Todas" decide on each row as read under its lock:
// rows another station settled, paid or cancelled after the filter are passed
// over without a box, the others go through, and a row released meanwhile is
// paid.
TEST_F(Telas, TodosDecidemPelaLinhaTravadaNaoPelaGrade) {
    const QDate hoje = QDate::currentDate();
    linha("CON", {{"CON_CODIGO", "0001"}, {"CON_Nome", "CARTAO"}, {"CON_Quitar", "N"}, {"CON_AI", "A"}});
    linha("VB", {{"VB_VS", "V"}, {"VB_Codigo", "0000000010"}, {"VB_CodCli", "000009"}});
    linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "ANA"}});
    ASSERT_TRUE(fin::executa([&](fin::Livro& l) {
                    // 300 in three entries of 100. The agreement above sets no fees, so a
                    // settlement writes one cash row, the credit, instead of the two of the first
                    // test.
                    fin::criaLancamentosConvenio(l, "1", 300, 0, 3, hoje, "0000000010", "X", "000009");
                    fin::criaComissao(l, {"1", hoje, 200, 5, "V", "A", "0000000001", ""});
                    fin::criaComissao(l, {"1", hoje, 100, 5, "V", "A", "0000000002", ""});
                    fin::criaComissao(l, {"1", hoje, 100, 5, "V", "A", "0000000003", ""});
                    fin::criaComissao(l, {"1", hoje, 100, 5, "B", "P", "0000000004", ""});
                }).ok);
    // Pending commissions are not to be paid here, so the one that starts at "P" is paid just
    // because its row says "A" by then.
    AMB().AMB_COMIP = "N";
    CLOSE_ALL();
    abreLCO();
    script->onDialog("fManut_LCO", [&](kit::Dialog& d) {
        EXPECT_EQ(d.browse("GRID").rowCount(), 3);
        // Changed while the dialog is open and already filtered: the grid still lists three open
        // entries when the button is pressed.
        outraEstacao("LCO", 1, "0000000002", "LCO_Situ", "Q");
        outraEstacao("LCO", 1, "0000000003", "LCO_Situ", "C");
        script->answer(true);
        d.press("Quitar Todos");
        d.press("Fechar");
    });
    MANUT_LCO();
    EXPECT_EQ(script->messageTexts(),
              (QStringList{"Deseja quitar todos os lançamentos que estão sendo mostrados no grid ?",
                           "Lançamentos quitados com sucesso"}));
    EXPECT_EQ(situ("LCO", 1, "0000000001", "LCO_Situ"), "Q");
    EXPECT_EQ(situ("LCO", 1, "0000000003", "LCO_Situ"), "C");
    ASSERT_EQ(caixa().size(), 1);  // the first entry's credit only
    EXPECT_DOUBLE_EQ(caixa()[0].valor, 100);
    CLOSE_ALL();

    // The list compared below must hold this screen's messages alone.
    script->clear();
    abreCCV();
    script->onDialog("fManut_CCV", [&](kit::Dialog& d) {
        EXPECT_EQ(d.browse("GRID").rowCount(), 4);
        outraEstacao("CCV", 6, 2.0, "CCV_Situ", "Q");
        outraEstacao("CCV", 6, 3.0, "CCV_Situ", "C");
        outraEstacao("CCV", 6, 4.0, "CCV_Situ", "A");  // its instalment received meanwhile
        script->answer(true);
        d.press("Pagar Todas");
        d.press("Fechar");
    });
    MANUT_CCV();
    EXPECT_EQ(script->messageTexts(), QStringList{"Deseja Pagar Todas as Comissões ?"});
    for (double codInt : {1.0, 4.0}) EXPECT_EQ(situ("CCV", 6, codInt, "CCV_Situ"), "Q");
    EXPECT_EQ(situ("CCV", 6, 3.0, "CCV_Situ"), "C");
    // Commission 2 was marked "Q" directly, without a payment, so two rows mean it was not paid
    // again. In the cash book the two payments join the one credit from the agreement, three in
    // all.
    EXPECT_EQ(linhas("PVE"), 2);
    EXPECT_EQ(caixa().size(), 3);
}

TEST_F(Telas, PagamentosAVendedorERelatorios) {
    const QDate hoje = QDate::currentDate();
    linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "ANA MARIA"}});
    CLOSE_ALL();
    OPEN_FILES({"PVE", "VEN", "FLU", "TPV"});
    script->onDialog("fManut_PVE", [&](kit::Dialog& d) {
        d.press("Novo");
        kit::Browse& g = d.browse("GRID");
        ASSERT_EQ(g.rowCount(), 1);
        g.select(0);
        // Opens the data dialog a second time, now under another title, which sends the handler
        // below to its cancelling branch.
        d.press("Cancelar");
        EXPECT_TRUE(g.isRed(0));
        d.press("Fechar");
    });
    script->onDialog("fDados_PVE", [&](kit::Dialog& d) {
        if (d.title().startsWith("Inclusão")) {
            EXPECT_EQ(d.text("PVE_Codigo").trimmed(), "0000000001");
            d.enter("PVE_CodVen", "1");
            d.enter("PVE_Refer", "vale");
            d.press("Gravar");
            EXPECT_EQ(script->messages().last().text, "O Valor deve ser maior que 0, preencha o campo valor");
            d.enter("PVE_Valor", 25.0);
            d.press("Gravar");
            return;
        }
        EXPECT_EQ(d.text("PVE_Can"), "S");
        d.enter("PVE_MCan", "engano");
        d.press("Gravar");
    });
    MANUT_PVE();
    OPEN_FILES({"PVE", "VEN", "FLU"});
    const auto c = caixa();
    // The cancellation keeps the payment's cash row and adds one of its own.
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[1].refer, "Cancelamento de Pagto a Vendedor:0000000001");

    // Only a cancelled payment in the period: no detail line, total 0,00.
    script->clear();
    RPVE_DATAS("T", hoje, hoje);
    ASSERT_EQ(script->pageJobs().size(), 1);
    QStringList texto = script->pageJobs()[0].pageTexts(1);
    EXPECT_EQ(script->pageJobs()[0].title, "Relatório de Pagamentos a Vendedor por Datas I");
    EXPECT_FALSE(texto.join("|").contains("vale"));
    EXPECT_TRUE(texto.last().endsWith("0,00"));
    script->clear();
    // The report of cancelled payments, unlike the one by dates, lists the entry.
    RPVE_CAN("T", hoje, hoje);
    texto = script->pageJobs().value(0).pageTexts(1);
    const QString detalhe = base::DTOC(hoje) + " vale";
    EXPECT_TRUE(texto.join("|").contains(detalhe)) << texto.join("|").toStdString();
    // The name is cut to seven characters: ANA MARIA prints as ANA MAR.
    EXPECT_TRUE(texto.join("|").contains("0001/ANA MAR "));
    // An empty period says so and prints nothing.
    script->clear();
    // The payment is dated today, so a period that ended eight days ago holds none.
    RPVE_DATASVEN("T", hoje.addDays(-9), hoje.addDays(-8), "1");
    EXPECT_EQ(script->messageTexts(), QStringList{"Nenhum Pagamento a este vendedor nesse período"});
    EXPECT_TRUE(script->pageJobs().isEmpty());
}
