// The quote and consigned-sale questions pressed through with Return: the
// default button is "Não", so nothing is written.
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/headless.h"
#include "quotes/fixture.h"
#include "sales/orcamentos_telas.h"

// Each case copies the tables' contents, drives the real screen up to its question, answers with
// Return and then compares the contents with the copy.
TEST_F(Orcamentos, ReturnNasPerguntasNaoGravaNada) {
    const QDate hoje = QDate::currentDate();  // what the screens show at first
    // Below its price: a Yes would reprice it.
    const QString orcamento = documento(ORC(), {{"1", 2, 9}}, "000001", hoje);
    const QString consignada = documento(VCO(), {{"2", 3, 50}}, "000001", hoje);
    CLOSE_ALL();
    const QStringList abreORC{"ORC", "IOR", "TOR", "REC", "FLU", "CLI", "CCV", "VEN", "VB",
                              "TVB", "IVB", "PRO", "MMC", "OVB", "CH1", "CHE", "GRC"};
    const QStringList abreVCO{"CLI", "VEN", "VCO", "IVC", "PRO", "TVC", "VB", "IVB", "GRC", "MMC"};
    const QStringList gravadas{"ORC", "IOR", "VCO", "IVC", "VB", "IVB", "PRO", "MMC"};
    // An empty dados means the question comes from the list screen itself; otherwise it comes from
    // a button inside that data dialog.
    struct Caso {
        const char* nome;
        std::function<void()> tela;
        QStringList abre;
        QString manut, dados, botao, pergunta;
    };
    const Caso casos[] = {
        {"cancelar orçamento", MANUT_ORC, abreORC, "fManut_ORC", "", "Cancelar",
         "Deseja Cancelar esse Orçamento ?"},
        {"transformar orçamento", MANUT_ORC, abreORC, "fManut_ORC", "fDados_ORC", "Transf.em Venda",
         "Deseja Transformar esse Orçamento em Venda ?"},
        {"atualizar preços do orçamento", MANUT_ORC, abreORC, "fManut_ORC", "fDados_ORC", "Continuar",
         "Deseja realmente atualizar os preços de todos os itens desse orçamento com base no preço de venda "
         "cadastrado no cadastro de produtos ?"},
        {"cancelar consignada", MANUT_VCO, abreVCO, "fManut_VCO", "", "Cancelar",
         "Deseja Cancelar essa Venda Consignada ?"},
        {"transformar consignada", MANUT_VCO, abreVCO, "fManut_VCO", "fDados_VCO", "Transf.em Venda",
         "Deseja Transformar essa Venda Consignada em Venda ?"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script->clear();
        QList<QStringList> antes;
        // Kept in the order of gravadas, as both lists go together to the final check.
        for (const QString& t : gravadas) antes << conteudo(t);
        CLOSE_ALL();
        OPEN_FILES(c.abre);
        // The data dialog's action button is "Excluir" for a transformation too; only the
        // repricing case, reached through "Continuar", has its own button.
        const bool precos = c.botao == u"Continuar";
        // The handlers are set before c.tela() runs, because the dialogs open and close within
        // that call.
        script->onDialogOnce(c.manut, [&](kit::Dialog& m) {
            if (!c.dados.isEmpty())
                script->onDialogOnce(c.dados, [&](kit::Dialog& d) {
                    // Return is queued before the press that raises the question, since the press
                    // does not come back until it is answered.
                    script->pressReturn();
                    EXPECT_TRUE(d.press(precos ? "Atualizar Preços" : "Excluir"));
                    d.press("Fechar");
                });
            m.browse("GRID").select(0);
            // With no data dialog, the list button itself raises the question, so the answer is
            // queued here.
            if (c.dados.isEmpty()) script->pressReturn();
            EXPECT_TRUE(m.press(c.botao));
            m.press("Fechar");
        });
        c.tela();
        CLOSE_ALL();
        respondidoNaoSemGravar(c.pergunta, gravadas, antes);
    }
    // All the cases use these same two documents, so a single Yes would show here as "C" or "T".
    EXPECT_EQ(campo("ORC", orcamento, "ORC_Situ"), "A");
    EXPECT_EQ(campo("VCO", consignada, "VCO_Situ"), "A");
}
