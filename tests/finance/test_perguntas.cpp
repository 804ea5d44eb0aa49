// Questions of the money screens pressed through with Return: the default
// button is "Não", so nothing is written.
#include "finance/financeiro.h"
#include "fixture.h"
#include "kit/browse.h"
#include "kit/dialog.h"

using Perguntas = Financeiro;

// Seeds rows for the screens to show, then runs the cases one at a time, comparing the contents of
// the tables before and after a question is answered with Return. The duplicate bank name is
// handled apart at the end, because it also checks the form's field.
TEST_F(Perguntas, ReturnNaoGravaNada) {
    const QDate hoje = QDate::currentDate();
    linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "MARIA"}, {"CLI_AI", "A"}});
    linha("CHE", {{"CHE_Codigo", "0000000001"},
                  {"CHE_BOMP", hoje},
                  {"CHE_Data", hoje},
                  {"CHE_CodCli", "000001"},
                  {"CHE_Valor", 100.0},
                  {"CHE_Situ", "A"},
                  {"CHE_NUM", "555"}});
    banco(1, "BANCO UM");
    conta(1, "PRINCIPAL", 200);
    linha("FOR", {{"FOR_Codigo", "000002"}, {"FOR_Razao", "FORNECEDOR"}});
    // CEM_IdCOB 1 ties this cheque to account 1 and CEM_CodFor to the supplier just written, so
    // those rows go in first.
    linha("CEM", {{"CEM_Id", 1},
                  {"CEM_Codigo", "0000000001"},
                  {"CEM_BOMP", hoje},
                  {"CEM_Data", hoje},
                  {"CEM_Situ", "A"},
                  {"CEM_Valor", 50.0},
                  {"CEM_CodFor", "000002"},
                  {"CEM_IdCOB", 1}});
    linha("CEE", {{"CEE_Codigo", "0000000005"},
                  {"CEE_BOMP", hoje},
                  {"CEE_Data", hoje},
                  {"CEE_Situ", "A"},
                  {"CEE_Valor", 80.0},
                  {"CEE_CodFor", "000002"}});
    linha("CON", {{"CON_CODIGO", "0001"}, {"CON_Nome", "CARTAO"}, {"CON_Quitar", "N"}, {"CON_AI", "A"}});
    linha("VB", {{"VB_VS", "V"}, {"VB_Codigo", "0000000010"}, {"VB_CodCli", "000001"}});
    linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "ANA"}});
    // These entries are made by the finance routines instead of as raw rows. The assert ends the
    // test if that work fails, since the agreement and commission cases select the first row of
    // their grids.
    ASSERT_TRUE(fin::executa([&](fin::Livro& l) {
                    fin::criaLancamentosConvenio(l, "1", 300, 0, 2, hoje, "0000000010", "X", "000001");
                    fin::criaComissao(l, {"1", hoje, 200, 5, "V", "A", "0000000001", ""});
                }).ok);
    CLOSE_ALL();

    struct Caso {
        const char* nome;
        std::function<void()> tela;
        QStringList abre;  // what the menu opens before the screen
        QString dialogo, botao, pergunta;
        QStringList tabelas;  // what a Yes would write
    };
    const QStringList che{"CHE", "CH1", "FLU", "CLI", "CCV", "GRC"};
    const QStringList cem{"CEM", "CET", "COB", "LCB", "FOR", "BAN"};
    const QStringList cee{"CEE", "CE1", "FLU", "FOR"};
    const QStringList lco{"LCO", "CON", "CCV", "PVE", "FLU", "LC1", "VB"};
    const QStringList ccv{"CCV", "TCV", "VEN", "FLU", "CLI", "PVE"};
    // Each case carries its own question because the wording differs between screens even in
    // capitals: the CHE screen asks about "Voltou", the CEM screen about "voltou".
    const Caso casos[] = {
        {"recebido voltou",
         MANUT_CHE,
         che,
         "fManut_CHE",
         "Cheque Voltou",
         "Deseja Alterar a Situação do Cheque para: Voltou ?",
         {"CHE"}},
        {"recebido cancelar",
         MANUT_CHE,
         che,
         "fManut_CHE",
         "Cancelar",
         "Deseja Cancelar Esse Cheque ?",
         {"CHE", "FLU", "CCV"}},
        {"emitido voltou",
         MANUT_CEM,
         cem,
         "fManut_CEM",
         "Cheque Voltou",
         "Deseja alterar a situação do cheque para: voltou ?",
         {"CEM"}},
        {"emitido cancelar",
         MANUT_CEM,
         cem,
         "fManut_CEM",
         "Cancelar",
         "Deseja cancelar esse cheque ?",
         {"CEM", "LCB", "COB"}},
        {"emitido excluir",
         MANUT_CEM,
         cem,
         "fManut_CEM",
         "Excluir",
         "Deseja excluir esse cheque ?",
         {"CEM", "LCB", "COB"}},
        {"emitido antigo voltou",
         MANUT_CEE,
         cee,
         "fManut_CEE",
         "Cheque Voltou",
         "Deseja Alterar a Situação do Cheque para: Voltou ?",
         {"CEE"}},
        {"emitido antigo cancelar",
         MANUT_CEE,
         cee,
         "fManut_CEE",
         "Cancelar",
         "Deseja Cancelar Esse Cheque ?",
         {"CEE", "FLU"}},
        {"convênio quitar todos",
         MANUT_LCO,
         lco,
         "fManut_LCO",
         "Quitar Todos",
         "Deseja quitar todos os lançamentos que estão sendo mostrados no grid ?",
         {"LCO", "FLU"}},
        {"comissões pagar todas",
         MANUT_CCV,
         ccv,
         "fManut_CCV",
         "Pagar Todas",
         "Deseja Pagar Todas as Comissões ?",
         {"CCV", "PVE", "FLU"}},
        {"comissão cancelar",
         MANUT_CCV,
         ccv,
         "fManut_CCV",
         "Cancelar",
         "Deseja Cancelar essa Comissão ?",
         {"CCV", "PVE", "FLU"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script->clear();
        QList<QStringList> antes;
        // Filled in the order of c.tabelas, so the two lists match by position in the final check:
        // for "emitido cancelar", antes[0] is CEM, antes[1] is LCB and antes[2] is COB.
        for (const QString& t : c.tabelas) antes << conteudo(t);
        CLOSE_ALL();
        // The screen starts with the tables in its own list, so it can't lean on one that an
        // earlier case left open.
        OPEN_FILES(c.abre);
        script->onDialogOnce(c.dialogo, [&](kit::Dialog& d) {
            d.browse("GRID").select(0);
            // Queued before the button is pressed, since the question appears and is answered
            // while d.press is still running; a Return given afterwards would come too late.
            script->pressReturn();
            d.press(c.botao);
            d.press("Fechar");
        });
        c.tela();
        CLOSE_ALL();
        respondidoNaoSemGravar(c.pergunta, c.tabelas, antes);
    }

    // A bank name already used: Return keeps the name from being saved twice.
    script->clear();
    // The bank screen is called directly too, so its tables are opened here by hand.
    OPEN_FILES({"BAN", "COB", "LCB"});
    const QStringList bancos = conteudo("BAN");
    script->onDialog("fManut_BAN", [](kit::Dialog& d) {
        d.press("Novo");
        d.press("Fechar");
    });
    // Runs nested inside the Novo press of the handler above. BANCO UM is the name seeded as bank
    // 1, which is what makes Gravar ask.
    script->onDialog("fDados_BAN", [this](kit::Dialog& d) {
        d.enter("BAN_Nome", "BANCO UM");
        script->pressReturn();
        d.press("Gravar");
        // Refusing the duplicate leaves the form open with the name emptied, so Fechar is still
        // needed to get out.
        EXPECT_EQ(d.text("BAN_Nome").trimmed(), "");
        d.press("Fechar");
    });
    MANUT_BAN();
    // Must hold before first() is called, as that is invalid on an empty list.
    ASSERT_FALSE(script->messages().isEmpty());
    EXPECT_EQ(script->messages().first().text,
              "Já existe um banco com esse nome, deseja cadastrar outro banco com o mesmo nome ?");
    EXPECT_FALSE(script->messages().first().answer);
    // Compares the whole content and not a row count, so a change to the existing bank would show
    // as well.
    EXPECT_EQ(conteudo("BAN"), bancos);
}
