// A register opened from another screen (F7 in a code field, a "Novo" or "+"
// button) makes its row and leaves the caller as the caller's screen says:
// a code field as it was, a combo on the entry it had, the bank list on its
// first bank, the focus back where the screen sends it.
#include <functional>

#include "common/numeros.h"
#include "docscreens/dados.h"
#include "docscreens/pagamento.h"
#include "finance/financeiro.h"
#include "finance/pagar_receber_telas.h"
#include "finance/registra.h"
#include "kit/dialog.h"
#include "purchasing/compras.h"
#include "purchasing/registra.h"
#include "registers/cadastros.h"
#include "sales/orcamentos_telas.h"
#include "sales/registra.h"
#include "sales/vendas.h"
#include "service/fixture.h"
#include "service/registra.h"
#include "service/servicos.h"
#include "stockscreens/movestq.h"
#include "stockscreens/registra.h"

namespace {

// Opened before each case and again after it, for the row counts. It includes every table that a
// case names as its alias; a case with a new alias needs that table here.
const QStringList kTabelas = {"AVI", "BAN", "CCV", "CE1", "CEE", "CEM", "CET", "CH1", "CHE", "CLI", "COB",
                              "CON", "FLU", "FOR", "GPA", "GRC", "GRE", "GRF", "GRP", "IOO", "IOR", "IPC",
                              "IVB", "IVC", "LCB", "LCO", "MMC", "ORC", "ORS", "OVB", "PA1", "PA2", "PAG",
                              "PDC", "PPA", "PPG", "PRE", "PRO", "RE1", "RE2", "REC", "RRE", "SER", "SGP",
                              "SGR", "TOO", "TOR", "TPD", "TVB", "TVC", "TVI", "VB",  "VCO", "VEN"};

// Registers the modules whose screens the cases cross, and adds the suppliers, groups, banks and
// account that the callers' fields are set to or show.
class Chamadores : public OrdensDeServico {
protected:
    void SetUp() override {
        OrdensDeServico::SetUp();
        REGISTRA_CADASTROS();
        REGISTRA_FINANCEIRO();
        REGISTRA_VENDAS();
        REGISTRA_ORCAMENTOS();
        REGISTRA_SERVICOS();
        REGISTRA_ESTOQUE();
        REGISTRA_COMPRAS();
        linha("FOR", {{"FOR_Codigo", "000001"}, {"FOR_Razao", "FORNECEDOR UM"}});
        // Two groups, so that the product case can start on 0002 and a fall back to the first one
        // would be seen.
        linha("GRP", {{"GRP_Codigo", "0001"}, {"GRP_Desc", "BEBIDAS"}});
        linha("GRP", {{"GRP_Codigo", "0002"}, {"GRP_Desc", "LIMPEZA"}});
        // Payable and receivable groups get the same two descriptions, so cases on either side can
        // start from MATERIAL. It is the second entry on purpose: a combo that jumped to its first
        // one would show ALUGUEL and fail.
        for (const QString& g : {QStringLiteral("GPA"), QStringLiteral("GRE")}) {
            linha(g, {{g + "_ID", 1.0}, {g + "_Desc", "ALUGUEL"}});
            linha(g, {{g + "_ID", 2.0}, {g + "_Desc", "MATERIAL"}});
        }
        // The account case starts on BANCO B and expects BANCO A afterwards, so it needs two
        // banks: the result then differs both from the earlier choice and from the newly made
        // bank.
        linha("BAN", {{"BAN_ID", 1.0}, {"BAN_Codigo", 1.0}, {"BAN_Nome", "BANCO A"}});
        linha("BAN", {{"BAN_ID", 2.0}, {"BAN_Codigo", 2.0}, {"BAN_Nome", "BANCO B"}});
        linha("COB", {{"COB_ID", 1.0}, {"COB_Apelid", "CONTA UM"}, {"COB_IDBanc", 1.0}});
        CLOSE_ALL();
    }
};

// One row of the table below, filled by position, so the order of the fields matters. The optional
// prepara comes last, which lets the rows that don't need it leave it out.
struct Caso {
    QString nome;                                    // what the user does, where
    QString dlg;                                     // the caller's dialog
    QString campo;                                   // the caller's field
    QString antes;                                   // what it is given before
    QString gatilho;                                 // "F7" (in the field) or the button's id
    QString cadastro;                                // the register's data dialog
    QString alias;                                   // its table
    // A # in a value stands for the case number and is replaced when the value is typed.
    QVariantMap novo;                                // what the user types in it
    QString depois;                                  // what the caller's field holds after (empty: as it was)
    QString foco;                                    // the caller's focus after (empty: not asked)
    // Takes the script as an argument instead of capturing it, because the test makes a new script
    // for each case while these functions are built once, before the loop.
    std::function<void(kit::Script&)> abre;          // reaches `dlg`
    // Left empty by default; an empty std::function tests as false, and the step is then skipped.
    std::function<void(kit::Dialog&)> prepara = {};  // in `dlg`, before the field is live
};

// A manager screen whose `botao` opens the caller's dialog.
std::function<void(kit::Script&)> tela(const QString& manut, const QString& botao,
                                       const std::function<void()>& rotina) {
    // Captures by copy, since the returned function runs long after the arguments here are gone.
    // The manager's handler is registered before rotina starts, because the screen is opened, used
    // and closed within that call.
    return [=](kit::Script& s) {
        s.onDialogOnce(manut, [botao](kit::Dialog& m) {
            // The whole caller dialog runs inside this press. A button id the manager doesn't have
            // is reported here by name.
            EXPECT_TRUE(m.press(botao)) << botao.toStdString();
            // Closes the manager once the caller is done, so that rotina can return.
            m.press("Fechar");
        });
        rotina();
    };
}

}  // namespace

// Drives each case through nested dialogs: the manager opens the caller, the caller's F7 or button
// opens the register, and the register saves one row. Control then unwinds to the caller, whose
// field and focus are read before it closes, and the checks run after the outermost screen has
// returned.
TEST_F(Chamadores, CadaChamadorFicaComoSuaTelaDiz) {
    const QVariantMap cli{{"CLI_Nome", "CLIENTE NOVO #"}};
    const QVariantMap forn{{"FOR_Razao", "FORNECEDOR NOVO #"}};
    // QVariantMap is walked in key order, not in the order written here, so PRO_CodGRU is typed
    // first, then PRO_Codigo and PRO_Desc. In the first product case, number 42, the code typed is
    // 742.
    const QVariantMap pro{{"PRO_Codigo", "7#"}, {"PRO_Desc", "PRODUTO NOVO #"}, {"PRO_CodGRU", "1"}};
    const QVariantMap ser{{"SER_Desc", "SERVICO NOVO #"}};
    const QVariantMap grp{{"GRP_Desc", "FERRAGENS #"}};
    // Sorts ahead of ALUGUEL and MATERIAL, so the new group shifts the position of the entry that
    // was chosen. A combo restored by index instead of by entry would end on the wrong text.
    const QVariantMap gpa{{"GPA_Desc", "AAA PRIMEIRO #"}};
    const QVariantMap gre{{"GRE_Desc", "AAA PRIMEIRO #"}};
    // Sorts after both seeded banks, so landing on the first bank can't be confused with landing
    // on the new one.
    const QVariantMap ban{{"BAN_Nome", "ZZZ BANCO #"}};
    const QString pro1 = PROCOD("1");

    // Payables and receivables each have two entry buttons leading to different dialogs, so the
    // button is left as a parameter; the openers below have it fixed.
    auto pag = [](const QString& botao) { return tela("fManut_PAG", botao, [] { MANUT_PAG(); }); };
    auto rec = [](const QString& botao) { return tela("fManut_REC", botao, [] { MANUT_REC(); }); };
    const QString uma = "Novo(Uma Parcela)", varias = QString::fromUtf8("Novo(Várias Parcelas)");
    auto venda = tela("fManut_VB", "Nova", [] { MANUT_VB(); });
    auto os = tela("fManut_OS", "Nova", [] { MANUT_OS(); });
    auto orc = tela("fManut_ORC", "Novo", [] { MANUT_ORC(); });
    auto vco = tela("fManut_VCO", "Novo", [] { MANUT_VCO(); });
    auto ors = tela("fManut_ORS", "Novo", [] { MANUT_ORS(); });
    auto pdc = tela("fManut_PDC", "Novo", [] { MANUT_PDC(); });
    // The order's service dialog, from a new order whose header is saved.
    auto servicoOS = [os](kit::Script& s) {
        // Adds a level between manager and caller: fManut_OS opens fDados_OS, where F8 opens
        // fDados_SEROS, the dialog under test. This handler is registered before os(s) starts the
        // chain, and the header is saved before F8 is pressed.
        s.onDialogOnce("fDados_OS", [](kit::Dialog& d) {
            d.enter("VB_CodCli", "1");
            d.enter("VB_CodVen", "2");
            d.press("Gravar");
            EXPECT_TRUE(d.key(Qt::Key_F8));
            d.press("Fechar");
        });
        os(s);
    };
    // There is no manager here: the prompt is called directly, and the handlers are already on the
    // script by then, so the argument goes unused.
    auto clienteDaVenda = [](kit::Script&) {
        tdoc::Dados v{QString(), QDate::currentDate(), QString(), QStringLiteral("0001")};
        tdoc::telaCliente(pagamentoVenda(), v);
    };
    // The product fields of a purchase order are used only after its header is saved, so the two
    // product cases run this first, in the same dialog as the field they test.
    auto cabecalhoPDC = [](kit::Dialog& d) {
        d.enter("PDC_CodFor", "1");
        d.press("Gravar");
    };

    // An empty depois means that the field must keep its value, and an empty foco that the focus
    // isn't checked. Only the bank account case sets the first and only the product group case the
    // second. The two {} in most rows are these, in that order.
    const Caso casos[] = {
        // Payables and receivables: the party and the group combos.
        {"F7 parcela a pagar",
         "fDados_PAG",
         "Parte",
         "000001",
         "F7",
         "fDados_FOR",
         "FOR",
         forn,
         {},
         {},
         pag(uma)},
        {"Novo parcela a pagar",
         "fDados_PAG",
         "Parte",
         "000001",
         "NovaParte",
         "fDados_FOR",
         "FOR",
         forn,
         {},
         {},
         pag(uma)},
        {"F7 várias a pagar",
         "fLanc_PAG",
         "Parte",
         "000001",
         "F7",
         "fDados_FOR",
         "FOR",
         forn,
         {},
         {},
         pag(varias)},
        {"Novo várias a pagar",
         "fLanc_PAG",
         "Parte",
         "000001",
         "NovaParte",
         "fDados_FOR",
         "FOR",
         forn,
         {},
         {},
         pag(varias)},
        {"F7 parcela a receber",
         "fDados_REC",
         "Parte",
         "000001",
         "F7",
         "fDados_CLI",
         "CLI",
         cli,
         {},
         {},
         rec(uma)},
        {"Novo parcela a receber",
         "fDados_REC",
         "Parte",
         "000001",
         "NovaParte",
         "fDados_CLI",
         "CLI",
         cli,
         {},
         {},
         rec(uma)},
        {"F7 várias a receber",
         "fLanc_REC",
         "Parte",
         "000001",
         "F7",
         "fDados_CLI",
         "CLI",
         cli,
         {},
         {},
         rec(varias)},
        {"Novo várias a receber",
         "fLanc_REC",
         "Parte",
         "000001",
         "NovaParte",
         "fDados_CLI",
         "CLI",
         cli,
         {},
         {},
         rec(varias)},
        {"+ grupo parcela a pagar",
         "fDados_PAG",
         "Grupo",
         "MATERIAL",
         "NovoGrupo",
         "fDados_GPA",
         "GPA",
         gpa,
         {},
         {},
         pag(uma)},
        {"+ grupo várias a receber",
         "fLanc_REC",
         "Grupo",
         "MATERIAL",
         "NovoGrupo",
         "fDados_GRE",
         "GRE",
         gre,
         {},
         {},
         rec(varias)},
        {"+ subgrupo várias a pagar",
         "fLanc_PAG",
         "Grupo",
         "MATERIAL",
         "NovoSubgrupo",
         "fDados_SGP",
         "SGP",
         {{"SGP_Desc", "COPA #"}},
         {},
         {},
         pag(varias)},
        // The registers of account groups, bank accounts, products and visits.
        {"+ grupo do subgrupo a pagar",
         "fDados_SGP",
         "_GRUPO",
         "MATERIAL",
         "NovoGPA",
         "fDados_GPA",
         "GPA",
         gpa,
         {},
         {},
         tela("fManut_SGP", "Novo", [] { MANUT_SGP(); })},
        {"+ grupo do subgrupo a receber",
         "fDados_SGR",
         "_GRUPO",
         "MATERIAL",
         "NovoGRE",
         "fDados_GRE",
         "GRE",
         gre,
         {},
         {},
         tela("fManut_SGR", "Novo", [] { MANUT_SGR(); })},
        {"+ banco da conta",
         "fDados_COB",
         "_BANCO",
         "BANCO B",
         "NovoBAN",
         "fDados_BAN",
         "BAN",
         ban,
         "BANCO A",
         {},
         tela("fManut_COB", "Nova", [] { MANUT_COB(); })},
        {"Novo grupo do produto",
         "fDados_PRO",
         "PRO_CodGRU",
         "0002",
         "NovoGRP",
         "fDados_GRP",
         "GRP",
         grp,
         {},
         "PRO_CodGRU",
         tela("fManut_PRO", "Novo", [] { MANUT_PRO(); })},
        {"Novo cliente da visita",
         "fDados_AVI",
         "AVI_CodCli",
         "000001",
         "NovoCLI",
         "fDados_CLI",
         "CLI",
         cli,
         {},
         {},
         tela("fManut_AVI", "Novo", [] { MANUT_AVI(); })},
        {"F7 cheque emitido",
         "fDados_CEM",
         "CEM_CodFor",
         "000001",
         "F7",
         "fDados_FOR",
         "FOR",
         forn,
         {},
         {},
         tela("fManut_CEM", "Novo", [] { MANUT_CEM(); })},
        {"Novo cheque emitido",
         "fDados_CEM",
         "CEM_CodFor",
         "000001",
         "NovoFOR",
         "fDados_FOR",
         "FOR",
         forn,
         {},
         {},
         tela("fManut_CEM", "Novo", [] { MANUT_CEM(); })},
        // Documents: the customer of each kind, the customer prompt, a service.
        {"F7 venda", "fDados_VB", "VB_CodCli", "000001", "F7", "fDados_CLI", "CLI", cli, {}, {}, venda},
        {"Novo venda",
         "fDados_VB",
         "VB_CodCli",
         "000001",
         "NovoCli",
         "fDados_CLI",
         "CLI",
         cli,
         {},
         {},
         venda},
        {"F7 ordem de serviço",
         "fDados_OS",
         "VB_CodCli",
         "000001",
         "F7",
         "fDados_CLI",
         "CLI",
         cli,
         {},
         {},
         os},
        {"Novo ordem de serviço",
         "fDados_OS",
         "VB_CodCli",
         "000001",
         "NovoCli",
         "fDados_CLI",
         "CLI",
         cli,
         {},
         {},
         os},
        {"F7 orçamento", "fDados_ORC", "CodCli", "000001", "F7", "fDados_CLI", "CLI", cli, {}, {}, orc},
        {"Novo orçamento",
         "fDados_ORC",
         "CodCli",
         "000001",
         "NovoCli",
         "fDados_CLI",
         "CLI",
         cli,
         {},
         {},
         orc},
        {"F7 consignada", "fDados_VCO", "CodCli", "000001", "F7", "fDados_CLI", "CLI", cli, {}, {}, vco},
        {"Novo consignada",
         "fDados_VCO",
         "CodCli",
         "000001",
         "NovoCli",
         "fDados_CLI",
         "CLI",
         cli,
         {},
         {},
         vco},
        {"F7 orçamento de OS",
         "fDados_ORS",
         "ORS_CodCli",
         "000001",
         "F7",
         "fDados_CLI",
         "CLI",
         cli,
         {},
         {},
         ors},
        {"Novo orçamento de OS",
         "fDados_ORS",
         "ORS_CodCli",
         "000001",
         "NovoCli",
         "fDados_CLI",
         "CLI",
         cli,
         {},
         {},
         ors},
        {"Novo cliente do pagamento",
         "fTela_PegaCLI",
         "Codigo",
         "000001",
         "NovoCli",
         "fDados_CLI",
         "CLI",
         cli,
         {},
         {},
         clienteDaVenda},
        {"F7 serviço da OS",
         "fDados_SEROS",
         "cCodSer",
         "0000000001",
         "F7",
         "fDados_SER",
         "SER",
         ser,
         {},
         {},
         servicoOS},
        {"Novo serviço da OS",
         "fDados_SEROS",
         "cCodSer",
         "0000000001",
         "NovoSer",
         "fDados_SER",
         "SER",
         ser,
         {},
         {},
         servicoOS},
        // Stock entry and purchase orders.
        {"F7 produto da entrada",
         "fEntrada_Estq",
         "cCodPro",
         pro1,
         "F7",
         "fDados_PRO",
         "PRO",
         pro,
         {},
         {},
         [](kit::Script&) { ENTRADA_ESTQ(); }},
        {"Novo produto da entrada",
         "fEntrada_Estq",
         "cCodPro",
         pro1,
         "NovoPro",
         "fDados_PRO",
         "PRO",
         pro,
         {},
         {},
         [](kit::Script&) { ENTRADA_ESTQ(); }},
        {"F7 fornecedor da entrada",
         "fEntrada_Estq",
         "cCodFor",
         "000001",
         "F7",
         "fDados_FOR",
         "FOR",
         forn,
         {},
         {},
         [](kit::Script&) { ENTRADA_ESTQ(); }},
        {"F7 fornecedor do pedido",
         "fDados_PDC",
         "PDC_CodFor",
         "000001",
         "F7",
         "fDados_FOR",
         "FOR",
         forn,
         {},
         {},
         pdc},
        {"Novo fornecedor do pedido",
         "fDados_PDC",
         "PDC_CodFor",
         "000001",
         "NovoFOR",
         "fDados_FOR",
         "FOR",
         forn,
         {},
         {},
         pdc},
        {"F7 produto do pedido",
         "fDados_PDC",
         "cCodPro",
         pro1,
         "F7",
         "fDados_PRO",
         "PRO",
         pro,
         {},
         {},
         pdc,
         cabecalhoPDC},
        {"F7 código de barras do pedido",
         "fDados_PDC",
         "cCodBar",
         "7890000000017",
         "F7",
         "fDados_PRO",
         "PRO",
         pro,
         {},
         {},
         pdc,
         cabecalhoPDC},
    };
    // Raised before use, so the first case is 11 and the 38th and last is 48. Each number has two
    // digits, which keeps the generated product codes at three: 742, 743, 747 and 748.
    int caso = 10;
    for (const Caso& c : casos) {
        ++caso;
        SCOPED_TRACE(c.nome.toStdString());
        // A fresh script drops the handlers and messages of the case before, so the unused() check
        // below speaks for this case alone.
        script = std::make_unique<kit::Script>();
        script->allowDefaultAnswers();
        CLOSE_ALL();
        OPEN_FILES(kTabelas);
        // Taken before the screen runs, as the base for the check of one new row.
        const int linhasAntes = linhas(c.alias);
        QString antes, depois, foco;
        bool visto = false;
        // These handlers write to the locals above by reference, which is sound because the
        // dialogs run within c.abre, before the locals go out of scope.
        script->onDialogOnce(c.dlg, [&](kit::Dialog& d) {
            visto = true;
            if (c.prepara) c.prepara(d);
            d.setValue(c.campo, c.antes);
            // Reads the value back from the dialog instead of trusting c.antes, since a field may
            // show it in another form, such as with padding.
            antes = d.text(c.campo);
            // F7 acts on the field that has the focus, so the focus is set here before either
            // trigger.
            d.setFocusNow(c.campo);
            if (c.gatilho == "F7")
                EXPECT_TRUE(d.key(Qt::Key_F7));
            else
                EXPECT_TRUE(d.press(c.gatilho));
            // The register has been opened, saved and closed inside the key or press above, so
            // this is the state the caller was left in. Text and focus must both be read before
            // Fechar.
            depois = d.text(c.campo);
            foco = d.focused();
            d.press("Fechar");
        });
        // Runs nested inside the caller's trigger. The # is replaced in a copy of the text, so a
        // map such as cli can serve many cases: in case 15 it gives "CLIENTE NOVO 15", in case 16
        // "CLIENTE NOVO 16".
        script->onDialogOnce(c.cadastro, [&](kit::Dialog& d) {
            // Codes and names of their own in each case ("#"): a repeated name asks first.
            for (auto it = c.novo.begin(); it != c.novo.end(); ++it)
                d.enter(it.key(), it.value().toString().replace('#', QString::number(caso)));
            EXPECT_TRUE(d.press("Gravar"));
            d.press("Fechar");
        });
        // Both dialogs run inside this call; the handlers had to be in place first.
        c.abre(*script);
        // Fails when the caller was never reached; the messages shown on the way are printed to
        // tell why.
        EXPECT_TRUE(visto) << script->messageTexts().join("|").toStdString();
        // Catches a trigger that does nothing: the register's handler would then still be waiting.
        EXPECT_TRUE(script->unused().isEmpty()) << script->unused().join("|").toStdString();
        OPEN_FILES(kTabelas);
        // Exactly one more row: the same count means that nothing was saved, and two more that it
        // was saved twice.
        EXPECT_EQ(linhas(c.alias), linhasAntes + 1) << script->messageTexts().join("|").toStdString();
        // Proves that the field took the starting value. Without it, a field that stayed blank
        // throughout would pass the next check as unchanged.
        EXPECT_EQ(antes.trimmed(), c.antes.trimmed());
        // With depois empty the field is compared with its own earlier text. For the bank account,
        // antes is BANCO B but BANCO A is expected.
        EXPECT_EQ(depois.trimmed(), c.depois.isEmpty() ? antes.trimmed() : c.depois);
        if (!c.foco.isEmpty()) EXPECT_EQ(foco, c.foco);
    }
}
