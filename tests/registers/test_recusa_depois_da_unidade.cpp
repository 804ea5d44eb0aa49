// A register save's refusal is said once its unit of work and its row's lock
// have let go: another station never waits behind a person reading a box.
#include "fixture.h"
#include "kit/dialog.h"
#include "registers/cadastros.h"
#include "support/estacoes.h"

namespace {

QVariantMap cliente(const QString& codigo, const QString& nome) {
    return {{"CLI_Codigo", codigo}, {"CLI_Nome", nome}, {"CLI_AI", "A"}, {"CLI_TLimi", "N"}};
}

}  // namespace

// While the refusal's box is up, a process started before the save (so it
// inherits nothing of it) makes a save that needs what the refused one held:
// a customer's code change, which takes the customers' guard exclusively,
// or an alteration of the same customer, which takes its row. Its lock wait
// is long: one that waited behind the box misses the deadline.
TEST_F(Cadastros, RecusaSoAparecePassadaAUnidade) {
    enum class Outra { TrocaCodigo, AlteraOMesmo };
    struct Caso {
        const char* nome;
        const char* cliente;  // the customer the save (or the other station) works on
        const char* aviso;    // how the refusal's box begins
        Outra outra;
        // Stores what the save will find and makes it, as its screen does.
        std::function<void()> salva;
    };
    // Another station's change to the customer an open dialog shows.
    const auto outraMuda = [this](const QString& codigo, const QString& valor) {
        engine::Table& t = T("CLI");
        t.setOrder(1);
        ASSERT_TRUE(t.seek(codigo));
        ASSERT_TRUE(t.lock());
        t.setValue("CLI_Fanta", valor);
        t.commit();
        t.unlock();
    };
    // The dialog of customer `codigo` in `modo`, the grid's row: another
    // station changes it, then "Gravar" (after typing, in "Alterar").
    const auto dialogo = [&](const QString& codigo, const ModoCadastro& modo) {
        script->onDialogOnce("fDados_CLI", [&, codigo](kit::Dialog& d) {
            d.enter("CLI_Fanta", "DESTA");
            outraMuda(codigo, "DAQUELA");
            d.press("Gravar");
            d.press("Fechar");
        });
        T("CLI").setOrder(1);
        ASSERT_TRUE(T("CLI").seek(codigo));
        DADOS_CLI(modo);
    };
    const Caso casos[] = {
        {"exclusão de cliente com visita", "000001", "Este Cliente não pode ser excluido", Outra::TrocaCodigo,
         [this] {
             linha("AVI", {{"AVI_Codigo", "0000000001"}, {"AVI_CodCli", "000001"}});
             reg::Valores v{{"CLI_Codigo", "000001"}};
             GRAVA_CLI("Excluir", v);
         }},
        {"exclusão de cliente alterado em outra estação", "000002",
         "Não Consegui Excluir: este registro foi alterado", Outra::TrocaCodigo,
         [&] { dialogo("000002", "Excluir"); }},
        {"produto com o código tomado na gravação", "", "Codigo já Cadastrado", Outra::TrocaCodigo,
         [this] {
             linha("GRP", {{"GRP_Codigo", "0001"}, {"GRP_Desc", "BEBIDAS"}});
             linha("PRO", {{"PRO_Codigo", QString("12").rightJustified(10)}, {"PRO_Desc", "AGUA"}});
             reg::Valores v{{"PRO_Codigo", "12"}, {"PRO_Desc", "X"}, {"PRO_CodGRU", "0001"}};
             GRAVA_PRO("Incluir", v);
         }},
        {"alteração de cliente que outra estação também alterou", "000003", "Outra estação alterou",
         Outra::AlteraOMesmo, [&] { dialogo("000003", "Alterar"); }},
    };
    for (const QString& c : {"000001", "000002", "000003"}) linha("CLI", cliente(c, "CLIENTE " + c));
    int trocas = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script->clear();
        // Another customer, whose code the other station changes.
        const QString de = QString::number(trocas++).rightJustified(6, u'0');
        const QString para = QString::number(trocas).rightJustified(6, u'0');
        linha("CLI", cliente(de, "OUTRO"));
        const QString codigo = QString::fromLatin1(c.cliente);
        const Outra outra = c.outra;
        EstacaoEmEspera estacao([=] {
            OPEN_FILES({"CLI", "VB", "FLU", "ORC", "REC", "CHE", "CCV", "ORS", "VCO", "AVI", "GRC"});
            engine::Table::setLockWait(30000);
            if (outra == Outra::TrocaCodigo) return GRAVANOVOCODCLI(de, para, semTela);
            reg::Valores v{{"CLI_Codigo", codigo}, {"CLI_Nome", "CLIENTE"}, {"CLI_Fone1", "5555"}};
            return GRAVA_CLI("Alterar", v).ok;
        });
        bool foi = false, viu = false;
        script->onMessage([&](const kit::Shown& m) {
            if (viu || !m.text.startsWith(QString::fromUtf8(c.aviso))) return;
            viu = true;
            foi = estacao.age(10000);
        });
        c.salva();
        script->onMessage({});
        EXPECT_TRUE(viu) << script->messageTexts().join("\n").toStdString();
        EXPECT_TRUE(foi) << "the other station waited behind the box";
    }
}
