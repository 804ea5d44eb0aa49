// The money screens reached from their menu items, with the tables the menu
// opens: each opens, and the cash book writes and removes a row.
#include "finance/financeiro.h"
#include "finance/registra.h"
#include "fixture.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "shell/menu.h"

using PeloMenu = Financeiro;

namespace {
// Compares titles exactly, accents and capitals included, and returns the first match, or null
// when no entry has that title. The pointer refers into the menu list itself, not to a copy.
const ItemMenu* item(const QString& titulo) {
    for (const MenuTopo& m : MENUS_PRINCIPAIS())
        for (const ItemMenu& i : m.itens)
            if (i.titulo == titulo) return &i;
    return nullptr;
}
}  // namespace

TEST_F(PeloMenu, CadaTelaAbrePeloMenu) {
    REGISTRA_FINANCEIRO();
    banco(1, "BANCO UM");
    conta(1, "PRINCIPAL", 0);
    CLOSE_ALL();
    const QList<std::pair<QString, QString>> telas = {
        {"Caixa", "fFluxo_Caixa"},
        {"Bancos", "fManut_BAN"},
        {"Contas Bancárias", "fManut_COB"},
        {"Lançamentos de Contas Bancárias", "fManut_LCB"},
        {"Cheques Recebidos", "fManut_CHE"},
        {"Cheques Emitidos", "fManut_CEM"},
        {"Convênios", "fManut_CON"},
        {"Lançamentos de Convênios", "fManut_LCO"},
        {"Comissão de Vend./Func.", "fManut_CCV"},
        {"Pagamentos a Vendedores/Funcionários", "fManut_PVE"},
    };
    for (const auto& [titulo, dlg] : telas) {
        SCOPED_TRACE(titulo.toStdString());
        const ItemMenu* i = item(titulo);
        // Stops the test on a title the menu lacks, before the pointer is dereferenced below.
        ASSERT_NE(i, nullptr);
        bool abriu = false;
        // Registered before the item runs, because the dialog opens and closes inside
        // EXECUTA_ITEM; pressing Fechar is what lets that call return.
        script->onDialogOnce(dlg, [&](kit::Dialog& d) {
            abriu = true;
            d.press("Fechar");
        });
        EXECUTA_ITEM(*i);
        EXPECT_TRUE(abriu);
        // Checked on each pass, so a table left open is blamed on the screen that opened it.
        EXPECT_TRUE(engine::areas().aliases().isEmpty());
    }
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
}

TEST_F(PeloMenu, CaixaLancaEExcluiPeloMenu) {
    REGISTRA_FINANCEIRO();
    CLOSE_ALL();
    script->onDialog("fFluxo_Caixa", [](kit::Dialog& d) {
        d.press("Incluir");
        ASSERT_EQ(d.browse("GRID").rowCount(), 1);
        d.browse("GRID").select(0);
        d.press("Excluir");
        EXPECT_EQ(d.browse("GRID").rowCount(), 0);
        d.press("Fechar");
    });
    // One handler serves both steps, so it stays registered and tells them apart by the Gravar
    // button: present when Incluir opened the dialog, absent when Excluir did.
    script->onDialog("fDados_FluxoCaixa", [](kit::Dialog& d) {
        if (d.has("Gravar")) {
            d.enter("FLU_Valor", 12.5);
            d.press("Gravar");
            d.press("Fechar");
        } else {
            d.press("Excluir");
        }
    });
    EXECUTA_ITEM(*item("Caixa"));
    // The grid's count of 1 above shows that the row did exist before this zero.
    EXPECT_EQ(linhas("FLU"), 0);
}
