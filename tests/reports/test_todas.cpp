// Every report key of this area runs once on a small fixture: each must
// print a job or say why not, and none may throw.
#include <QSet>

#include "fixture.h"
#include "reports/menu_relatorios.h"
#include "reports/rotinas.h"
#include "support/chaves.h"

namespace {
// DIA lies inside D1 to D2, so the dated rows below fall within the period that pedidoDe asks for.
const QDate D1(2026, 3, 1), D2(2026, 3, 31), DIA(2026, 3, 10);
}

class Todas : public Relatorios {
protected:
    // Writes a small set of linked rows: the codes used by movements, cheques and visits are those
    // of the registers written first. A report that finds nothing for its filter would print no
    // job and fail the test, so a new filter may need a new row here.
    void povoa() {
        linha("GRC", {{"GRC_Codigo", "0001"}, {"GRC_Desc", "VAREJO"}});
        linha("GRF", {{"GRF_Codigo", "0001"}, {"GRF_Desc", "ATACADO"}});
        linha("GRP", {{"GRP_Codigo", "0001"}, {"GRP_Desc", "BEBIDAS"}});
        // The birth date falls in March, the month pedidoDe sends to the dialogs that ask for one,
        // so the birthday listings have a client to print.
        linha("CLI", {{"CLI_Codigo", "000001"},
                      {"CLI_Nome", "ANA"},
                      {"CLI_AI", "A"},
                      {"CLI_CodGRU", "0001"},
                      {"CLI_Cid", "CAMPINAS"},
                      {"CLI_DNasc", QDate(1980, 3, 5)}});
        // An inactive client with a reason, for the listings that want one; client 000001 is
        // active.
        linha("CLI", {{"CLI_Codigo", "000002"}, {"CLI_Nome", "BRUNO"}, {"CLI_AI", "I"}, {"CLI_MI", "MUDOU"}});
        linha("FOR", {{"FOR_Codigo", "000001"}, {"FOR_Razao", "DISTRIBUIDORA"}, {"FOR_CODGRU", "0001"}});
        // The price agrees with the margin: cost 1,00 plus 150% gives 2,50.
        linha("PRO", {{"PRO_Codigo", "         1"},
                      {"PRO_Desc", "AGUA"},
                      {"PRO_AI", "A"},
                      {"PRO_CodGRU", "0001"},
                      {"PRO_PVenda", 2.5},
                      {"PRO_PCusto", 1.0},
                      {"PRO_Margem", 150}});
        linha("SER", {{"SER_Codigo", "0000000001"}, {"SER_Desc", "CONSERTO"}, {"SER_Valor", 50}});
        linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "CARLA"}});
        linha("USU", {{"USU_Codigo", "0001"}, {"USU_Nome", "ADMIN"}});
        linha("CON", {{"CON_CODIGO", "0001"}, {"CON_Nome", "CARTAO"}, {"CON_AI", "A"}});
        linha("BAN", {{"BAN_ID", 1}, {"BAN_Codigo", 1}, {"BAN_Nome", "BANCO UM"}});
        // The stored balance equals the single entry below, 100, so the balance before the period
        // works out at zero.
        linha("COB", {{"COB_ID", 1}, {"COB_Apelid", "CONTA"}, {"COB_IDBanc", 1}, {"COB_Saldo", 100}});
        linha("LCB", {{"LCB_ID", 1},
                      {"LCB_IDCOB", 1},
                      {"LCB_Data", DIA},
                      {"LCB_DC", "C"},
                      {"LCB_Valor", 100},
                      {"LCB_Histor", "DEPOSITO"}});
        // One credit tied to client 000001 and one debit tied to supplier 000001, so the cash book
        // has a row for reports on either side.
        caixa(DIA, "C", 80, "VENDA", "000001", "", "0000000001");
        caixa(DIA, "D", 30, "COMPRA", "", "000001", "0000000002");
        // One row per situation in each of the three cheque tables, so a report that filters on
        // one of these letters still finds a row. The letter also ends the code: "A" gives
        // "000000000A", which keeps the codes ten characters long and distinct within a table.
        for (const char* s : {"A", "B", "C", "V"}) {
            linha("CHE", {{"CHE_Codigo", QString("000000000") + s},
                          {"CHE_BOMP", DIA},
                          {"CHE_DBaixa", DIA},
                          {"CHE_CodCli", "000001"},
                          {"CHE_Situ", s},
                          {"CHE_Valor", 10}});
            linha("CEM", {{"CEM_Id", 1},
                          {"CEM_Codigo", QString("000000000") + s},
                          {"CEM_Data", DIA},
                          {"CEM_BOMP", DIA},
                          {"CEM_DBaixa", DIA},
                          {"CEM_CodFor", "000001"},
                          {"CEM_IdCOB", 1},
                          {"CEM_Situ", s},
                          {"CEM_Valor", 10}});
            linha("CEE", {{"CEE_Codigo", QString("000000000") + s},
                          {"CEE_Data", DIA},
                          {"CEE_BOMP", DIA},
                          {"CEE_DBaixa", DIA},
                          {"CEE_CodFor", "000001"},
                          {"CEE_Situ", s},
                          {"CEE_Valor", 10}});
        }
        // Entry date and payment date are both DIA, so reports by either date find these rows.
        for (const char* s : {"A", "Q", "C"})
            linha("LCO", {{"LCO_CODIGO", QString("000000000") + s},
                          {"LCO_CodCon", "0001"},
                          {"LCO_Situ", s},
                          {"LCO_Data", DIA},
                          {"LCO_DataP", DIA},
                          {"LCO_Valor", 100},
                          {"LCO_TarR", 2}});
        for (const char* s : {"P", "C", "V"})
            linha("AVI", {{"AVI_Codigo", QString("000000000") + s},
                          {"AVI_Data", DIA},
                          {"AVI_Hora", "10:00"},
                          {"AVI_CodVen", "0001"},
                          {"AVI_CodCli", "000001"},
                          {"AVI_Situ", s}});
        // These rows have no code of their own; the situation is all that tells them apart.
        for (const char* s : {"A", "P", "Q", "C"})
            linha("CCV", {{"CCV_CodVen", "0001"},
                          {"CCV_Data", DIA},
                          {"CCV_DataP", DIA},
                          {"CCV_Valor", 5},
                          {"CCV_Situ", s},
                          {"CCV_OP", "V"},
                          {"CCV_CodCli", "000001"}});
        linha("LOG",
              {{"LOG_CodUSU", "0001"}, {"LOG_DATA", DIA}, {"LOG_Desc", "ENTROU"}, {"LOG_Hora", "10:00:00"}});
        // Leaves no table open from the setup, which matters because the test checks after each
        // report that no alias is left.
        CLOSE_ALL();
    }

    // What the menu's dialog for `chave` would hand the router.
    PedidoRelatorio pedidoDe(const QString& chave) {
        // Stays empty when no menu entry has this key; the request is then the plain period D1 to
        // D2, unless the key itself is tested below. If several entries share a key, the last one
        // decides.
        QString tela;
        for (const EntradaMenuRel& e : ENTRADAS_MENU_RELATORIOS())
            if (e.chave == chave) tela = e.rotina.texto();
        PedidoRelatorio p(D1, D2);
        if (tela == u"TELA_DATASCLI") p.a3 = "000001";
        // The supplier code goes into both a3 and CCODFOR, so a report may read it from either;
        // the supplier group below is doubled in the same way with CCODGRF.
        if (tela == u"TELA_DATASFOR") p.a3 = p.CCODFOR = "000001";
        if (tela == u"TELA_DATASVEN" || tela == u"TELA_DATASUSU" || tela == u"TELA_DATASCON") p.a3 = "0001";
        if (tela == u"TELA_DATASGRC") p.a3 = "0001";
        if (tela == u"TELA_DATASGRF") p.a3 = p.CCODGRF = "0001";
        // From here on the whole request is replaced, so the period is dropped. The month is text
        // padded to two characters, hence the blank in " 3".
        if (tela == u"TELA_MES") p = PedidoRelatorio({}, {}, " 3");
        // The city is padded to 25 characters, as a fixed-width field would hand it over.
        if (tela == u"TELA_CID") p = PedidoRelatorio(QString("CAMPINAS").leftJustified(25));
        if (tela == u"TELA_PEGACLI") p = PedidoRelatorio("000001");
        if (tela == u"TELA_PEGAGRC" || tela == u"TELA_PEGAGRF") p = PedidoRelatorio("0001");
        if (tela == u"TELA_PEGAGRP") {
            p = PedidoRelatorio("0001");
            p.CCODGRP = "0001";
        }
        if (tela == u"TI") p = PedidoRelatorio();
        // Tested by key, not by dialog. The 1.0 is the account, matching COB_ID 1 in povoa.
        if (chave == u"Lancamentos Bancarios") p = PedidoRelatorio(D1, D2, 1.0, "Manut", true);
        return p;
    }
};

namespace {

// The routines of this area: cash book; banks, cheques and agreements;
// register listings; price lists; visits, commissions and the action log.
const QSet<QString>& rotinasEsperadas() {
    // Written out by hand and not taken from the program, so that a routine added to or dropped
    // from the area shows up as a difference. Built on the first call; the callers share the one
    // set by reference.
    static const QSet<QString> r = {
        // Cash book.
        "REL_FLU", "REL_FLU2", "REL_FLU_DC", "REL_FLU_DC2", "REL_FLUCLI", "REL_FLUFOR", "REL_RESFLUFOR",
        "REL_RESFLUCLI", "RFLUXOGRC", "RFLUXOUMGRC", "RFLUXOGRF", "RFLUXOUMGRF", "REL_FLU4",
        // Banks, cheques and agreements.
        "REL_CHE", "REL_CHE2", "REL_CHE_CLI", "REL_CHE_CLI2", "REL_CEE", "REL_CEE2", "REL_CEE_FOR",
        "REL_CEE_FOR2", "RLCO_DATAS", "RLCO_DATASUMCON", "RLCO_DATAPAG", "RLCO_DATAPAGUMCON", "REL_LCB",
        "REL_CEM", "REL_CEM2", "REL_CEM_FOR", "REL_CEM_FOR2",
        // Register listings.
        "R_CLICONTATO", "RCLI_ANIVERSARIANTES", "REL_CLI", "REL_FICHACLI", "R_CLICIDADE", "R_CLICIDADE2",
        "REL_CLII", "R_CLICONTATOGRC", "R_CLICONTATOUMGRC", "R_CLICONTATOENDERUMGRC", "RCLI_ANIVERSARIANTES2",
        "REL_FOR", "REL_FORGRF", "REL_FORUMGRF", "REL_SER", "REL_SER2", "REL_PRO", "REL_GRC", "REL_GRF",
        "REL_GRP",
        // Price lists.
        "RLISTAPRECOS", "RLISTAPRECOS2", "RLISTAPRECOS3", "RLISTAPRECOSGRP1", "RLISTAPRECOSGRP2",
        "RLISTAPRECOSGRP1CODIGO", "RLISTAPRECOSGRP2CODIGO", "RLISTAPRECOS4",
        // Visits, commissions and the action log.
        "REL_COMIVEN", "REL_COMIVEN2", "REL_COMIVEN_VEN", "REL_COMIVEN_VEN2", "REL_COMIVENAP",
        "REL_COMIVEN_VENAP", "REL_COMIVEN_VENTODAS", "RAVI_DATAS", "RAVI_DATASPCV", "RAVI_DATASCLI",
        "RAVI_DATASCLIPCV", "RAVI_DATASVEN", "RAVI_DATASVENPCV", "RLOGDATAS", "RLOGDATASUMUSU"};
    return r;
}

}  // namespace

TEST_F(Todas, CadaChaveDestaAreaImprimeUmaVez) {
    povoa();
    script->allowDefaultAnswers();
    const QStringList lista = ROTINAS_DESTA_AREA();
    QSet<QString> nossas(lista.begin(), lista.end());
    // The group listings are the printing layer's, run by this area's menu.
    nossas << "REL_GRC"
           << "REL_GRF"
           << "REL_GRP";
    // Both sets are compared before anything runs, so a wrong list is reported apart from a
    // failing report.
    EXPECT_EQ(diferencaDeNomes(rotinasEsperadas(), nossas), "");
    // The first lambda builds the request for a key, the second checks the result of its run. A
    // routine can have several keys, which is why the keys are counted separately at the end.
    const ChavesRodadas rodadas = rodaCadaChave(
        *script, rotinasEsperadas(), [this](const QString& chave) { return pedidoDe(chave); },
        [&](const QString&, const QString&) {
            // Exactly one job is required, so a report that answers with a message fails here, and
            // its messages are shown as the reason. ASSERT leaves the lambda, which protects the
            // first() below.
            ASSERT_EQ(script->pageJobs().size(), 1) << script->messageTexts().join(" | ").toStdString();
            EXPECT_GE(script->pageJobs().first().items.size(), 6);
            // A report must close the tables it opened; one left open could affect the next key.
            EXPECT_TRUE(engine::areas().aliases().isEmpty());
        });
    // A routine that no key reached would appear here.
    EXPECT_EQ(diferencaDeNomes(rotinasEsperadas(), rodadas.rotinas), "");
    EXPECT_GE(rodadas.chaves, 150);
}
