// Cheque screens driven headless: the filtered work-table screen, the
// dialog by mode and the questions.
#include "finance/financeiro.h"
#include "fixture.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "support/estacoes.h"

using Cheques = Financeiro;

namespace {
// CCV and FLU are opened with the cheques because clearing or cancelling one also moves its
// commission and writes to the cash book.
void abreCHE() { OPEN_FILES({"CHE", "CH1", "FLU", "CLI", "CCV", "GRC"}); }
}  // namespace

TEST_F(Cheques, TelaFiltraBaixaECancela) {
    const QDate hoje = QDate::currentDate();
    linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "MARIA"}, {"CLI_AI", "A"}});
    linha("CHE", {{"CHE_Codigo", "0000000001"},
                  {"CHE_BOMP", hoje},
                  {"CHE_Data", hoje},
                  {"CHE_CodCli", "000001"},
                  {"CHE_Valor", 100.0},
                  {"CHE_Situ", "A"},
                  {"CHE_NUM", "555"},
                  {"CHE_TIT", "MARIA SILVA"},
                  {"CHE_DOC", "0000000009"},
                  {"CHE_MOD", "T"}});
    linha("CHE", {{"CHE_Codigo", "0000000002"},
                  {"CHE_BOMP", hoje},
                  {"CHE_Data", hoje},
                  {"CHE_CodCli", "000001"},
                  {"CHE_Valor", 50.0},
                  {"CHE_Situ", "C"},
                  {"CHE_NUM", "556"},
                  {"CHE_TIT", "JOSE"}});
    // Dated today like the others but due in nine days, so it stays off the grid at opening: the
    // screen's period goes by CHE_BOMP, not by CHE_Data.
    linha("CHE", {{"CHE_Codigo", "0000000003"},
                  {"CHE_BOMP", hoje.addDays(9)},
                  {"CHE_Data", hoje},
                  {"CHE_CodCli", "000001"},
                  {"CHE_Valor", 70.0},
                  {"CHE_Situ", "A"},
                  {"CHE_NUM", "557"}});
    // The commission points at the cheque by its code, not at the sale 0000000009 in CHE_DOC. It
    // starts at "P", goes to "A" when the cheque is cleared and to "C" when it is cancelled.
    linha("CCV", {{"CCV_CodInt", 1},
                  {"CCV_Doc", "0000000001"},
                  {"CCV_OP", "T"},
                  {"CCV_Situ", "P"},
                  {"CCV_Valor", 5.0},
                  {"CCV_ValorT", 100.0},
                  {"CCV_CodVen", "0001"}});
    CLOSE_ALL();
    abreCHE();
    script->onDialog("fManut_CHE", [&](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        EXPECT_EQ(g.rowCount(), 2);  // today's, whatever the situation
        EXPECT_TRUE(g.isRed(1));
        // The client's name from CLI, since the holder stored in the cheque is MARIA SILVA.
        EXPECT_EQ(g.cell(0, 7).trimmed(), "MARIA");
        d.setValue("CAN", false);
        EXPECT_EQ(g.rowCount(), 1);
        // The code search shows a cancelled cheque even with its box off...
        d.enter("BCOD", "2");
        // The search pads what was typed to the ten digits of the code and writes it back to the
        // field.
        d.press("BuscarBCOD");
        EXPECT_EQ(d.text("BCOD"), "0000000002");
        EXPECT_EQ(g.rowCount(), 1);
        EXPECT_EQ(g.cell(0, 0), "0000000002");
        // ...the holder search does not.
        d.enter("BTIT", "JO");
        d.press("BuscarBTIT");
        EXPECT_EQ(script->messageTexts().value(0),
                  "Nenhum cheque desse titular foi encontrado, verifique se o nome digitado está correto");
        d.enter("BTIT", "MARIA");
        d.press("BuscarBTIT");
        ASSERT_EQ(g.rowCount(), 1);
        // Clearing from the grid.
        g.select(0);
        // Opens fDados_CHE, whose handler below saves with the date offered; press returns after
        // that, so the stored situations can be read on the next lines.
        d.press("Baixar");
        EXPECT_EQ(situ("CHE", 1, "0000000001", "CHE_Situ"), "B");
        EXPECT_EQ(situ("CCV", 6, 1.0, "CCV_Situ"), "A");
        // Cancelling names the sale that stays paid.
        g.select(0);
        // The answer is set before the button, because the question comes up while press is
        // running.
        script->answer(true);
        d.press("Cancelar");
        EXPECT_EQ(script->messages().last().text,
                  "Este cheque pagou a venda 0000000009, que continuará paga. Deseja Cancelar Esse Cheque ?");
        EXPECT_EQ(situ("CHE", 1, "0000000001", "CHE_Situ"), "C");
        EXPECT_EQ(situ("CCV", 6, 1.0, "CCV_Situ"), "C");
        d.press("Fechar");
    });
    script->onDialog("fDados_CHE", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Baixa de Cheques");
        EXPECT_EQ(d.date("CHE_DBaixa"), QDate::currentDate());
        EXPECT_FALSE(d.isEnabled("CHE_Valor"));
        d.press("Gravar");
    });
    MANUT_CHE();
    abreCHE();
    const auto fl = caixa();
    // One row for the clearing and one for the cancellation: cancelling a cleared cheque adds a
    // debit and leaves the first row in place.
    ASSERT_EQ(fl.size(), 2);
    EXPECT_EQ(fl[0].refer, "Baixa de Cheque:0000000001");
    EXPECT_EQ(fl[1].refer, "Canc. de Cheque:0000000001");
    EXPECT_EQ(fl[1].dc, "D");
}

// "Alterar" while another station (a process of its own) stores a change to
// the same cheque: a field only it changed keeps its value; a field both
// changed is named with both values, nothing is written, and a second
// "Gravar" writes this station's value.
TEST_F(Cheques, AlteracaoMantemOQueOutraEstacaoGravou) {
    const QDate hoje = QDate::currentDate();
    linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "MARIA"}, {"CLI_AI", "A"}});
    // mensagens is the full list expected from the screen: empty when the two stations touched
    // different fields, one notice when both changed the same one.
    struct Caso {
        const char* nome;
        const char* campoOutra;
        QVariant valorOutra;
        QStringList mensagens;
        double valor;  // stored at the end
    };
    const Caso casos[] = {
        {"outro campo", "CHE_Valor", 120.0, {}, 120.0},
        {"mesmo campo",
         "CHE_OBS",
         "DEPOSITAR SEGUNDA",
         {"Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:\n"
          "Observações: gravado agora \"DEPOSITAR SEGUNDA\", digitado aqui \"DEPOSITAR SEXTA\"\n"
          "Confira os valores; para gravar os digitados aqui, grave novamente."},
         100.0},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets a cheque of its own, 0000000001 and then 0000000002, because the rows of
        // the case before stay in the table.
        const QString codigo = QString::number(++n).rightJustified(10, '0');
        linha("CHE", {{"CHE_Codigo", codigo},
                      {"CHE_BOMP", hoje},
                      {"CHE_Data", hoje},
                      {"CHE_CodCli", "000001"},
                      {"CHE_Valor", 100.0},
                      {"CHE_Situ", "A"},
                      {"CHE_NUM", "555"}});
        CLOSE_ALL();
        abreCHE();
        // Drops the messages of the case before, which would otherwise count in the comparison
        // with c.mensagens.
        script->clear();
        bool outra = false;
        QString obsEntre;
        script->onDialogOnce("fManut_CHE", [&](kit::Dialog& d) {
            d.enter("BCOD", codigo);
            d.press("BuscarBCOD");
            d.press("Alterar");
            d.press("Fechar");
        });
        script->onDialogOnce("fDados_CHE", [&](kit::Dialog& d) {
            // Typed before the other station writes, so this screen already holds the old row:
            // value 100 and an empty CHE_OBS.
            d.enter("CHE_OBS", "DEPOSITAR SEXTA");
            // A failed expectation in another process would not reach this one, so the station
            // reports by its return code: 1 when it cannot find or lock the cheque, 0 when the
            // change is stored.
            outra = emEstacoes(1, [&](int) {
                        auto t = ABRE_AVULSA("CHE");
                        t->setOrder(1);
                        if (!t->seek(codigo) || !t->lock()) return 1;
                        t->setValue(c.campoOutra, c.valorOutra);
                        t->commit();
                        t->unlock();
                        return 0;
                    }) == std::vector<int>{0};
            d.press("Gravar");
            obsEntre = situ("CHE", 1, codigo, "CHE_OBS");
            // A refused save leaves the dialog open, and the second press then writes over the
            // other station's text. obsEntre has been read in between, as this press replaces the
            // evidence.
            if (d.isOpen()) d.press("Gravar");
        });
        MANUT_CHE();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        ASSERT_TRUE(outra);
        EXPECT_EQ(script->messageTexts(), c.mensagens);
        if (!c.mensagens.isEmpty()) {
            EXPECT_EQ(script->messages()[0].title, "Aviso");
            EXPECT_EQ(obsEntre, "DEPOSITAR SEGUNDA");  // nothing written by the first "Gravar"
        }
        // situ also leaves CHE on the cheque it found, and the next line reads the value from that
        // row. In the first case it is the other station's 120, although this screen had read 100.
        EXPECT_EQ(situ("CHE", 1, codigo, "CHE_OBS"), "DEPOSITAR SEXTA");
        EXPECT_DOUBLE_EQ(T("CHE").num("CHE_Valor"), c.valor);
        EXPECT_EQ(situ("CHE", 1, codigo, "CHE_NUM"), "555");
    }
}

TEST_F(Cheques, IncluirChequeRecebido) {
    linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "MARIA"}, {"CLI_AI", "A"}});
    CLOSE_ALL();
    abreCHE();
    // Both cheques are entered in one opening of the data dialog, so the grid is counted just
    // after "Novo" returns.
    script->onDialog("fManut_CHE", [](kit::Dialog& d) {
        d.press("Novo");
        EXPECT_EQ(d.browse("GRID").rowCount(), 2);
        d.press("Fechar");
    });
    script->onDialog("fDados_CHE", [this](kit::Dialog& d) {
        EXPECT_EQ(d.text("CHE_Codigo"), "0000000001");
        EXPECT_FALSE(d.isVisible("CHE_DBaixa"));
        d.enter("CHE_Valor", 10.0);
        d.press("Gravar");
        EXPECT_EQ(script->messageTexts().value(0), "O Campo do Cliente precisa ser Preenchido");
        // The short code becomes client 000001. Its name is checked after the entry of the next
        // field, once the focus has left this one.
        d.enter("CHE_CodCli", "1");
        d.enter("CHE_Valor", -10.0);
        EXPECT_EQ(d.text("_NOMECLI").trimmed(), "MARIA");
        d.press("Gravar");
        EXPECT_EQ(script->messageTexts().value(1), "O valor do cheque deve ser maior que R$ 0,00.");
        d.enter("CHE_Valor", 10.0);
        d.enter("CHE_NUM", "123");
        d.press("Gravar");
        // A successful save keeps the dialog open for the next cheque, with the next code and the
        // value back at zero; so the client is entered again below.
        EXPECT_EQ(d.text("CHE_Codigo"), "0000000002");
        EXPECT_EQ(d.num("CHE_Valor"), 0.0);
        d.enter("CHE_CodCli", "1");
        d.enter("CHE_Valor", 20.0);
        d.enter("MANTER", true);
        d.press("Gravar");
        EXPECT_EQ(d.num("CHE_Valor"), 20.0);
        d.press("Fechar");
    });
    MANUT_CHE();
    abreCHE();
    EXPECT_EQ(linhas("CHE"), 2);
    EXPECT_EQ(situ("CHE", 1, "0000000001", "CHE_NUM"), "123");
    EXPECT_EQ(T("CHE").str("CHE_Situ"), "A");
}

// The component without a screen: period by date kind, party, situations
// (a field or derived), totals per situation.
TEST_F(Cheques, FiltroPorPeriodoParteESituacao) {
    const QDate d(2026, 7, 1);
    auto cheque = [&](const char* cod, const char* cli, const char* situ, double v, int dias) {
        linha("CHE", {{"CHE_Codigo", cod},
                      {"CHE_BOMP", d.addDays(dias)},
                      {"CHE_Data", d},
                      {"CHE_CodCli", cli},
                      {"CHE_Situ", situ},
                      {"CHE_Valor", v}});
    };
    cheque("0000000001", "000001", "A", 10, 0);
    cheque("0000000002", "000002", "A", 20, 1);
    cheque("0000000003", "000001", "B", 40, 2);
    cheque("0000000004", "000001", "C", 80, 9);  // outside the period
    CLOSE_ALL();
    abreCHE();
    filtro::Descricao x = descCHE();
    x.totais = {{"T", "Total", {"A", "B"}, [](engine::Table& t) { return t.num("CHE_Valor"); }}};
    // Date kind 0 goes by CHE_BOMP. All four cheques share CHE_Data, so by that date the cancelled
    // one would be in the period too and the count would be 4, not 3.
    filtro::Estado e{d, d.addDays(5), QString(), {"A", "B", "C", "V"}, 0};
    QMap<QString, double> tot;
    // Cheques 1 to 3, with 10 + 20 + 40 = 70 in the total of "A" and "B".
    EXPECT_EQ(filtro::FILTRA(x, e, &tot), 3);
    EXPECT_DOUBLE_EQ(tot.value("T"), 70);
    // The settings pile up in e: the party leaves cheques 1 and 3, then the letter "B" leaves
    // cheque 3 alone.
    e.parte = "000001";
    EXPECT_EQ(filtro::FILTRA(x, e, &tot), 2);
    e.letras = {"B"};
    EXPECT_EQ(filtro::FILTRA(x, e, &tot), 1);
    // A derived situation: every cheque above 15 counts as "G".
    x.situacao = [](engine::Table& t) { return QString(t.num("CHE_Valor") > 15 ? "G" : "P"); };
    // The party has to be cleared or cheque 2 would stay out. The function now decides in place of
    // CHE_Situ: 20 and 40 give "G", 10 gives "P", and 80 is outside the period.
    e.parte.clear();
    e.letras = {"G"};
    EXPECT_EQ(filtro::FILTRA(x, e, &tot), 2);
    // CH1 holds the rows of the last filter alone; the rows of the four calls together would be 8.
    EXPECT_EQ(abre("CH1").keyCount(), 2);
}

// Each button of the three cheque screens that opens the data dialog opens
// it titled by the button's mode, on the row selected.
TEST_F(Cheques, CadaBotaoAbreODialogoComOTituloDoSeuModo) {
    const QDate hoje = QDate::currentDate();
    banco(1, "BANCO UM");
    conta(1, "PRINCIPAL", 200);
    linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "MARIA"}, {"CLI_AI", "A"}});
    linha("FOR", {{"FOR_Codigo", "000002"}, {"FOR_Razao", "FORNECEDOR"}});
    linha("CHE", {{"CHE_Codigo", "0000000001"},
                  {"CHE_BOMP", hoje},
                  {"CHE_Data", hoje},
                  {"CHE_CodCli", "000001"},
                  {"CHE_Valor", 100.0},
                  {"CHE_Situ", "A"}});
    linha("CEM", {{"CEM_Id", 1},
                  {"CEM_Codigo", "0000000001"},
                  {"CEM_BOMP", hoje},
                  {"CEM_Data", hoje},
                  {"CEM_Situ", "A"},
                  {"CEM_Valor", 5.0},
                  {"CEM_IdCOB", 1}});
    linha("CEE", {{"CEE_Codigo", "0000000005"},
                  {"CEE_BOMP", hoje},
                  {"CEE_Data", hoje},
                  {"CEE_Situ", "A"},
                  {"CEE_Valor", 80.0},
                  {"CEE_CodFor", "000002"}});
    CLOSE_ALL();
    struct Caso {
        const char* tela;
        QStringList tabelas;  // what the menu opens first
        void (*manut)();
        const char* dados;
        QList<std::pair<const char*, const char*>> botoes;  // button, the dialog's title
    };
    const Caso casos[] = {
        {"fManut_CHE",
         {"CHE", "CH1", "FLU", "CLI", "CCV", "GRC"},
         MANUT_CHE,
         "fDados_CHE",
         {{"Novo", "Inclusão de Cheques"},
          {"Alterar", "Alteração de Cheques"},
          {"Consultar", "Consulta de Cheques"},
          {"Baixar", "Baixa de Cheques"}}},
        {"fManut_CEM",
         {"CEM", "CET", "COB", "LCB", "FOR", "BAN"},
         MANUT_CEM,
         "fDados_CEM",
         {{"Novo", "Inclusão de Cheques Emitidos"},
          {"Alterar", "Alteração de Cheques Emitidos"},
          {"Consultar", "Consulta de Cheques Emitidos"},
          {"Baixar", "Baixa de Cheques Emitidos"}}},
        {"fManut_CEE",
         {"CEE", "CE1", "FLU", "FOR"},
         MANUT_CEE,
         "fDados_CEE",
         {{"Alterar", "Alteração de Cheques"},
          {"Consultar", "Consulta de Cheques"},
          {"Baixar", "Baixa de Cheques"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tela);
        QStringList vistos, esperados;
        for (const auto& b : c.botoes) esperados << QString::fromUtf8(b.second);
        // The handlers hold references to locals of this turn; that works because they run inside
        // c.manut(), before the turn ends.
        script->onDialog(c.dados, [&](kit::Dialog& d) {
            vistos << d.title();
            d.press("Fechar");
        });
        script->onDialog(c.tela, [&](kit::Dialog& d) {
            for (const auto& b : c.botoes) {
                // An ASSERT inside a lambda leaves the lambda only, not the test; the missing
                // titles then show in the comparison below.
                ASSERT_GT(d.browse("GRID").rowCount(), 0);
                d.browse("GRID").select(0);
                d.press(b.first);
            }
            d.press("Fechar");
        });
        OPEN_FILES(c.tabelas);
        c.manut();
        // The list is compared in order, so a button that opened nothing, or twice, fails as well
        // as a wrong title.
        EXPECT_EQ(vistos, esperados);
    }
}
