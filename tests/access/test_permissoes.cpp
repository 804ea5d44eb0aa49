// The permission test, the catalogue of codes and the permission screen.
#include <QSet>

#include "commonscreens/per_usu.h"
#include "commonscreens/permissoes.h"
#include "kit/browse.h"
#include "pasta.h"
#include "registers/cadastros.h"
#include "support/estacoes.h"

namespace {

class Permissoes : public PastaAcesso {};

// Rows and cases are chosen so that codes share beginnings: a search that accepted a partial key
// would give the wrong answer for some of them.
TEST_F(Permissoes, RowMustHoldExactlyTheCodeAndGrantIt) {
    switches("S", "S", "N");
    AMB().AMB_CODUSU = "0001";
    permissao("0001", "3.1.1", "S");
    permissao("0001", "3.1", "N");
    permissao("0001", "3.10", "S");
    permissao("0001", "4.2", "S");
    permissao("0002", "4.1", "S");
    const struct {
        const char* nome;
        QString codigo;
        bool concedido;
    } casos[] = {
        {"granted three-level code", "3.1.1", true},
        {"refused parent", "3.1", false},
        {"longer code under a refused one", "3.10", true},
        {"no row: a longer row's prefix", "3.1.", false},
        {"no row at all", "9.9", false},
        {"another user's row", "4.1", false},
        {"code with blanks around", " 4.2 ", true},
        {"empty code", "", false},
    };
    for (const auto& c : casos) {
        // Cleared for each case, so a message is blamed on the call that showed it. With false as
        // second argument a refusal must be silent.
        script->clear();
        EXPECT_EQ(PER_USU(c.codigo, false), c.concedido) << c.nome;
        EXPECT_TRUE(script->messages().isEmpty()) << c.nome;
    }
    // A user with no row for "3.1" at all is refused it.
    permissao("0003", "3.1.1", "S");
    // This user holds only "3.1.1": a grant on a child code does not reach up to its parent.
    AMB().AMB_CODUSU = "0003";
    EXPECT_FALSE(PER_USU("3.1", false));
}

TEST_F(Permissoes, RefusalWithMessage) {
    switches("S", "S", "S");
    AMB().AMB_CODUSU = "0001";
    permissao("0001", "1.4", "N");
    EXPECT_FALSE(PER_USU("1.4", true));
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].kind, "alert");
    EXPECT_EQ(script->messages()[0].title, QStringLiteral("Sem Permissão"));
    EXPECT_EQ(script->messages()[0].text, QStringLiteral("Sem permissão para entrar neste módulo"));
}

// The stored row refuses "3.1", so each grant here comes from the switches alone. Only "S" with
// "S" consults the row; blank counts as off.
TEST_F(Permissoes, EverythingGrantedUnlessLoginAndControlAreOn) {
    AMB().AMB_CODUSU = "0001";
    permissao("0001", "3.1", "N");
    const struct {
        const char *login, *per;
        bool concedido;
    } casos[] = {{"N", "S", true}, {"S", "N", true}, {"N", "N", true}, {"", "", true}, {"S", "S", false}};
    for (const auto& c : casos) {
        switches(c.login, c.per, "S");
        EXPECT_EQ(PER_USU("3.1", true), c.concedido) << c.login << c.per;
    }
    // All five calls ask for a message, but only the last is refused.
    EXPECT_EQ(script->messages().size(), 1);
}

TEST_F(Permissoes, NobodySignedInIsRefusedEverything) {
    // Login and control switched on during the run: no user code yet.
    switches("S", "S", "N");
    // A row under the blank code would grant "3.1" to a search made with the blank user code. It
    // proves that the refusal comes from nobody being signed in, not from a row that was not
    // found.
    permissao("    ", "3.1", "S");
    permissao("0001", "3.1", "S");
    EXPECT_FALSE(PER_USU("3.1", false));
}

// PER_USU may run while a screen is browsing PER, so it must not disturb that area's order, scope
// or position.
TEST_F(Permissoes, ScreenAreaOfPer00IsLeftAsItWas) {
    switches("S", "S", "N");
    AMB().AMB_CODUSU = "0001";
    permissao("0001", "1.1", "S");
    permissao("0002", "1.1", "N");
    permissao("0002", "1.2", "N");
    engine::Table& per = abre("PER");
    per.setOrder(1);
    // The scope holds only user 0002's two rows while the check is for 0001, whose row lies
    // outside it. PER_USU must still find that row and leave the scope at two keys.
    per.setScope("0002", "0002");
    per.goTop();
    per.skip();
    const int rec = per.recNo();
    EXPECT_TRUE(PER_USU("1.1", false));
    ASSERT_TRUE(ISOPEN("PER"));
    EXPECT_EQ(per.order(), 1);
    EXPECT_EQ(per.recNo(), rec);
    EXPECT_EQ(per.keyCount(), 2);
}

TEST(Catalogo, CodesNamesAndDescriptions) {
    const QList<Permissao>& c = CATALOGO_PERMISSOES();
    ASSERT_EQ(c.size(), 255);
    QSet<QString> codigos;
    for (const Permissao& p : c) codigos.insert(p.codigo);
    // As many distinct codes as entries, so no code appears twice.
    EXPECT_EQ(codigos.size(), 255);
    EXPECT_FALSE(codigos.contains("5.5"));
    // The "6.x" codes have no entry "6" above them, so code that walks the catalogue cannot count
    // on each parent being there.
    EXPECT_FALSE(codigos.contains("6"));

    EXPECT_EQ(c.first().codigo, "1");
    EXPECT_EQ(c.first().descricao, "Cadastros");
    EXPECT_EQ(c.last().codigo, "6.7");
    const struct {
        const char* codigo;
        QString descricao;
    } casos[] = {
        {"1.1.1", "Cadastros->Grupo de Produtos->Novo"},
        {"1.16", "Cadastros->Subgrupos de Contas a Receber"},
        {"2.2", QStringLiteral("Movimentação de Estoque->Saída no Estoque")},
        {"3.1.8", "Faturamento->Vendas->Alterar Parcela Venda a Prazo"},
        {"3.4.1", QStringLiteral("Faturamento->Contas a Receber->Novo(Várias Parcelas)")},
        {"4.28", QStringLiteral("Relatórios->Impressão de Códigos de Barras(EAN13)")},
        {"5.7.6", QStringLiteral("Utilitários->Usuários->Consulta de Log de Usuários")},
        {"6.1", QStringLiteral("Permissão para Alterar o valor do produto na Venda")},
        {"6.7", QStringLiteral("Permissão para Alterar o valor do Produto na V.Consignada")},
    };
    for (const auto& k : casos) {
        const auto it =
            std::find_if(c.begin(), c.end(), [&](const Permissao& p) { return p.codigo == k.codigo; });
        ASSERT_NE(it, c.end()) << k.codigo;
        EXPECT_EQ(it->descricao, k.descricao) << k.codigo;
    }
    // Codes of an entry come right after it, in order.
    const auto pos = [&](const char* cod) {
        // Gives the entry's index, or the size of the list when the code is not there.
        return std::find_if(c.begin(), c.end(), [&](const Permissao& p) { return p.codigo == cod; }) -
               c.begin();
    };
    EXPECT_EQ(pos("3.1.1"), pos("3.1") + 1);
    // "3.1.8" is the last code under "3.1", so the next entry of the same level follows it
    // directly.
    EXPECT_EQ(pos("3.2"), pos("3.1.8") + 1);
    EXPECT_LT(pos("3.15.5"), pos("4"));
}

TEST_F(Permissoes, ScreenShowsTheUserAndTogglesARow) {
    usuario("0004", "CAIXA", "x");
    // The short code "4" is stored as "0004", with one row for each of the 255 catalogue codes.
    ASSERT_TRUE(GRAVA_PERMISSOES_USU("4"));
    usuario("0005", "OUTRO", "x");
    // A second user with a row of his own, to show at the end that toggling touches only the user
    // on screen.
    permissao("0005", "1", "S");
    CLOSE_ALL();
    OPEN_FILES({"USU", "PER"});  // as the menu does

    script->onDialog("fManut_PER", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), QStringLiteral("Dá/Retira Permissão de Usuários"));
        kit::Browse& g = d.browse("GRID");
        EXPECT_EQ(g.rowCount(), 0);
        d.press("Alterar");  // nothing chosen yet

        // The unknown code may be refused on entry or on leaving the field; either one satisfies
        // the check.
        EXPECT_FALSE(d.enter("CODUSU", "9") && d.next());
        EXPECT_EQ(d.text("NOME").trimmed(), "");

        d.enter("CODUSU", "4");
        d.next();
        EXPECT_EQ(d.text("CODUSU"), "0004");
        EXPECT_EQ(d.text("LOGIN").trimmed(), "CAIXA");
        EXPECT_EQ(d.text("NOME").trimmed(), "USUARIO 0004");
        ASSERT_EQ(g.rowCount(), 255);
        EXPECT_TRUE(g.isEnabled());
        EXPECT_EQ(g.cell(0, 0).trimmed(), "Cadastros");
        EXPECT_EQ(g.cell(0, 1), "S");
        EXPECT_FALSE(g.isRed(0));

        // Index 2 is the third catalogue code, "1.1.1". Three presses take it from S to N, back to
        // S and to N again, and N is the value looked for in the table after the screen closes.
        ASSERT_TRUE(g.select(2));
        d.press("Alterar");
        EXPECT_EQ(g.cell(2, 1), "N");
        EXPECT_TRUE(g.isRed(2));
        d.press("Alterar");
        EXPECT_EQ(g.cell(2, 1), "S");
        d.press("Alterar");

        // A blank code empties the grid without a message, unlike an unknown one; the message list
        // below has only two entries.
        d.enter("CODUSU", "");
        d.next();
        EXPECT_EQ(g.rowCount(), 0);
        d.press("Fechar");
    });
    MANUT_PER();
    EXPECT_EQ(script->messageTexts(), QStringList({QStringLiteral("Primeiro deve selecionar um usuário"),
                                                   QStringLiteral("Usuário não Cadastrado")}));
    EXPECT_TRUE(engine::areas().aliases().isEmpty());

    // Only the third row of user 0004 changed.
    engine::Table& per = abre("PER");
    per.setOrder(3);
    // The key is the user code followed by the permission code padded to 20, so "1.1" cannot stop
    // at "1.1.1".
    ASSERT_TRUE(per.seek("0004" + QString("1.1").leftJustified(20)));
    EXPECT_EQ(per.str("PER_Ativo"), "S");
    ASSERT_TRUE(per.seek("0004" + QString("1.1.1").leftJustified(20)));
    EXPECT_EQ(per.str("PER_Ativo"), "N");
    ASSERT_TRUE(per.seek("0005" + QString("1").leftJustified(20)));
    EXPECT_EQ(per.str("PER_Ativo"), "S");
}

// Another station (a process of its own) turns a row off while this screen
// shows it on: "Alterar" here, asking for off, keeps it off instead of
// flipping the stored value back on.
TEST_F(Permissoes, ToggleKeepsTheValueAnotherStationStored) {
    usuario("0004", "CAIXA", "x");
    ASSERT_TRUE(GRAVA_PERMISSOES_USU("4"));
    CLOSE_ALL();
    OPEN_FILES({"USU", "PER"});
    // Carries the other station's outcome out of the dialog handler, to be asserted once MANUT_PER
    // has returned.
    bool outra = false;
    script->onDialog("fManut_PER", [&](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        d.enter("CODUSU", "4");
        d.next();
        ASSERT_TRUE(g.select(2));
        ASSERT_EQ(g.cell(2, 1), "S");
        // One child process runs the function and its return value comes back in the list: {0}
        // means the row was found, locked and written.
        outra = emEstacoes(1, [&](int) {
                    CLOSE_ALL();  // the parent's handles stay with it
                    auto per = engine::Table::open(dir.filePath("PER00.DBF"), engine::OpenMode::Shared);
                    per->setOrder(3);
                    // The row is locked before it is written and released after the commit, so
                    // that "Alterar" in the parent can lock it in turn.
                    if (!per->seek("0004" + QString("1.1.1").leftJustified(20)) || !per->lock()) return 1;
                    per->setValue("PER_Ativo", "N");
                    per->commit();
                    per->unlock();
                    return 0;
                }) == std::vector<int>{0};
        d.press("Alterar");
        EXPECT_EQ(g.cell(2, 1), "N");
        d.press("Fechar");
    });
    MANUT_PER();
    ASSERT_TRUE(outra);
    EXPECT_TRUE(script->messageTexts().isEmpty());
    engine::Table& per = abre("PER");
    per.setOrder(3);
    ASSERT_TRUE(per.seek("0004" + QString("1.1.1").leftJustified(20)));
    EXPECT_EQ(per.str("PER_Ativo"), "N");
}

}  // namespace

namespace {
// The users register sits above the permission screen: its lookup button
// reaches the users lookup by name, as the program registers it at start.
TEST_F(Permissoes, LookupButtonReachesTheUsersLookupByName) {
    // Has to run before the button is pressed, since the lookup is found through the registration
    // made here.
    REGISTRA_CADASTROS();
    usuario("0004", "CAIXA", "x");
    ASSERT_TRUE(GRAVA_PERMISSOES_USU("4"));
    CLOSE_ALL();
    OPEN_FILES({"USU", "PER"});
    // This handler serves the dialog that opens inside the press of "BUSCAUSU", so it is in place
    // before MANUT_PER starts. With a single user in the table, "Selecionar" needs no row chosen
    // first.
    script->onDialog("fBusca_USU", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), QStringLiteral("Busca de Usuários"));
        d.press("Selecionar");
    });
    script->onDialog("fManut_PER", [](kit::Dialog& d) {
        d.press("BUSCAUSU");
        // The lookup fills in the code and also loads the login and the grid, with no d.next()
        // needed.
        EXPECT_EQ(d.text("CODUSU"), "0004");
        EXPECT_EQ(d.text("LOGIN").trimmed(), "CAIXA");
        EXPECT_EQ(d.browse("GRID").rowCount(), 255);
        d.press("Fechar");
    });
    MANUT_PER();
}
}  // namespace
