// The users register: save in its three modes, the checks of the data
// dialog, and the screens driven headless.
#include "commonscreens/login.h"
#include "commonscreens/permissoes.h"
#include "kit/browse.h"
#include "pasta.h"
#include "registers/manut_usu.h"

namespace {

// Checks the users register from two sides: direct calls to GRAVA_USU in its modes "Incluir",
// "Alterar" and "Excluir", and the same work done through the scripted screens. Direct tests fill
// a DadosUsuario, save it, and then look at the rows, the messages and whether CHECA_LOGIN accepts
// the user. GRAVA_USU takes the record by reference and can rewrite its code, so tests read the
// final code from it. The signed-in user in AMB_CODUSU and the login switch decide which saves are
// refused, so they are set before the save under test.
class Usuarios : public PastaAcesso {
protected:
    // Password and confirmation are equal and the status keeps its default, so the record passes
    // the checks unless a test changes a field or the login is taken.
    DadosUsuario novo(const QString& cod, const QString& login, const QString& senha = "s1") {
        DadosUsuario u;
        u.USU_Codigo = cod;
        u.USU_Nome = "NOME " + login;
        u.USU_Login = login;
        u.senha = senha;
        u.confirma = senha;
        return u;
    }
    // Order 1 is the index by user code. The found row stays current, and callers rely on that:
    // they read its fields through abre("USU") right after this returns true.
    bool acha(const QString& cod) {
        engine::Table& usu = abre("USU");
        usu.setOrder(1);
        return usu.seek(cod);
    }
    // Counts the rows of one user by limiting the index to a single key. The order passed must be
    // one that starts with the user code: 1 for PER, 3 for LOG.
    int linhasDe(const QString& alias, int ordem, const QString& cod) {
        engine::Table& t = abre(alias);
        t.setOrder(ordem);
        t.setScope(cod, cod);
        const int n = t.keyCount();
        // The area stays open, so a scope left behind would hide the other users' rows from later
        // reads.
        t.clearScope();
        return n;
    }
};

TEST_F(Usuarios, NewUserIsHashedAndGetsTheWholeCatalogue) {
    switches("S", "N", "S");
    AMB().AMB_CODUSU = "0009";
    DadosUsuario u = novo("1", "MARIA", "senha1234567");
    ASSERT_TRUE(GRAVA_USU("Incluir", u));
    // The code typed as "1" comes back padded to four digits in the caller's record.
    EXPECT_EQ(u.USU_Codigo, "0001");
    EXPECT_TRUE(script->messages().isEmpty());

    ASSERT_TRUE(acha("0001"));
    engine::Table& usu = abre("USU");
    // The old password field holds just a fixed blocking value; the password is checked against
    // USU_Hash.
    EXPECT_EQ(usu.str("USU_Senha"), SENHA_BLOQUEADA());
    EXPECT_EQ(usu.str("USU_AI"), "A");
    EXPECT_TRUE(CONFERE_SENHA("senha12345", usu.str("USU_Hash")));
    // Cut to 10 characters: the first ten sign in.
    EXPECT_TRUE(CHECA_LOGIN("MARIA", "senha12345"));

    engine::Table& per = abre("PER");
    // Order 0 walks the rows as they were written, so row i can be compared with catalogue entry
    // i.
    per.setOrder(0);
    // A wrong count stops the test here, before the loop uses the row number as an index into the
    // catalogue.
    ASSERT_EQ(per.recCount(), 255);
    const QList<Permissao>& cat = CATALOGO_PERMISSOES();
    int i = 0;
    for (per.goTop(); !per.eof(); per.skip(), ++i) {
        EXPECT_EQ(per.str("PER_CodUSU"), "0001");
        EXPECT_EQ(per.str("PER_CodMOD").trimmed(), cat[i].codigo);
        // Descriptions are cut to 60 characters. The trim after the cut matters because the 60th
        // may be a space, which cannot be told from the field's padding.
        EXPECT_EQ(per.str("PER_Desc").trimmed(), cat[i].descricao.left(60).trimmed());
        EXPECT_EQ(per.str("PER_Ativo"), "S");
    }
    engine::Table& log = abre("LOG");
    log.goTop();
    EXPECT_EQ(log.str("LOG_Desc").trimmed(), QStringLiteral("Novo Usuário:0001"));
    // The line belongs to the user who did the work, 0009, not to the new user 0001.
    EXPECT_EQ(log.str("LOG_CodUSU"), "0009");
}

TEST_F(Usuarios, TakenCodeIsReplacedAndAnnounced) {
    usuario("0001", "ANA", "x");
    DadosUsuario u = novo("0001", "BIA");
    u.ativo = "Inativo";
    ASSERT_TRUE(GRAVA_USU("Incluir", u));
    // Code 0001 is taken, so the save goes on with the next one, 0002, instead of failing.
    EXPECT_EQ(u.USU_Codigo, "0002");
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].kind, "info");
    EXPECT_EQ(script->messages()[0].title, "Aviso");
    EXPECT_EQ(script->messages()[0].text, QStringLiteral("Novo Código:0002"));
    ASSERT_TRUE(acha("0002"));
    EXPECT_EQ(abre("USU").str("USU_AI"), "I");
    // An inactive user gets the full set of permissions too.
    EXPECT_EQ(linhasDe("PER", 1, "0002"), 255);
}

TEST_F(Usuarios, SaveRefusesBadInputAndKeepsTheTable) {
    usuario("0001", "ANA", "x");
    const struct {
        const char* nome;
        ModoUSU modo;
        // The values follow the order code, name, login, password, confirmation, status. The
        // blank-name case also has "a" against an empty confirmation, yet expects the name
        // message, which fixes that the name is checked before the passwords.
        DadosUsuario u;
        QString mensagem;
        // Names the field to return to; it is empty when no field is at fault, as with an unknown
        // code.
        QString foco;
    } casos[] = {
        {"confirmation differs",
         "Incluir",
         {"0002", "BIA", "BIA", "abc", "abd", "Ativo"},
         QStringLiteral("As Senhas não conferem digite novamente a senha de confirmação"),
         "CONFIRMA"},
        {"blank name",
         "Incluir",
         {"0002", " ", "BIA", "a", "", "Ativo"},
         QStringLiteral("O campo Nome precisa ser preenchido"),
         "USU_Nome"},
        {"blank login",
         "Alterar",
         {"0001", "ANA", "", "", "", "Ativo"},
         QStringLiteral("O campo login precisa ser preenchido."),
         "USU_Login"},
        {"repeated login on inclusion",
         "Incluir",
         {"0002", "BIA", "ANA", "a", "a", "Ativo"},
         QStringLiteral(
             "Já Existe um Usuário com esse Login, não é possível ter 2 usuários com o mesmo login."),
         "USU_Login"},
        {"unknown code on alteration",
         "Alterar",
         {"0042", "X", "XX", "", "", "Ativo"},
         QStringLiteral("Não Consegui Gravar, tente novamente"),
         ""},
        {"unknown code on deletion",
         "Excluir",
         {"0042", "X", "XX", "", "", "Ativo"},
         QStringLiteral("Não Consegui Excluir, tente novamente"),
         ""},
    };
    for (const auto& c : casos) {
        script->clear();
        // The save needs a record it can change, and the table of cases is const.
        DadosUsuario u = c.u;
        QString foco;
        EXPECT_FALSE(GRAVA_USU(c.modo, u, &foco)) << c.nome;
        EXPECT_EQ(script->messageTexts(), QStringList{c.mensagem}) << c.nome;
        EXPECT_EQ(foco, c.foco) << c.nome;
    }
    // Refused inclusions must leave neither a user row nor permission rows behind. The helper
    // usuario() adds no permissions, so the expected count is 0.
    EXPECT_EQ(abre("USU").recCount(), 1);
    EXPECT_EQ(abre("PER").recCount(), 0);
    EXPECT_TRUE(CHECA_LOGIN("ANA", "x"));
}

TEST_F(Usuarios, AlterationKeepsOrReplacesThePasswordAndGuardsTheLogin) {
    usuario("0001", "ANA", "velha");
    usuario("0002", "BIA", "b");

    // Blank password fields keep the stored one; the own login is no conflict.
    DadosUsuario u{"0001", "ANA MARIA", "ANA", "", "", "Ativo"};
    ASSERT_TRUE(GRAVA_USU("Alterar", u));
    EXPECT_TRUE(CHECA_LOGIN("ANA", "velha"));
    ASSERT_TRUE(acha("0001"));
    EXPECT_EQ(abre("USU").str("USU_Nome").trimmed(), "ANA MARIA");

    // Both fields must be set, since a new password without its confirmation is refused.
    u.senha = u.confirma = "nova";
    ASSERT_TRUE(GRAVA_USU("Alterar", u));
    // The old password must stop working, not just the new one start to.
    EXPECT_FALSE(CHECA_LOGIN("ANA", "velha"));
    EXPECT_TRUE(CHECA_LOGIN("ANA", "nova"));
    ASSERT_TRUE(acha("0001"));
    EXPECT_EQ(abre("USU").str("USU_Senha"), SENHA_BLOQUEADA());

    // Taking another user's login would lock one of them out.
    DadosUsuario b{"0002", "BIA", "ANA", "", "", "Ativo"};
    EXPECT_FALSE(GRAVA_USU("Alterar", b));
    EXPECT_EQ(script->messageTexts().last(),
              QStringLiteral(
                  "Já Existe um Usuário com esse Login, não é possível ter 2 usuários com o mesmo login."));
    // The refused save left BIA's login as it was.
    EXPECT_TRUE(CHECA_LOGIN("BIA", "b"));
    // Logins differ by letter case.
    b.USU_Login = "ana";
    // "ana" and "ANA" count as two logins, so this is no conflict with user 0001.
    EXPECT_TRUE(GRAVA_USU("Alterar", b));
    EXPECT_TRUE(CHECA_LOGIN("ana", "b"));
}

TEST_F(Usuarios, SignedInUserCanBeNeitherInactivatedNorDeleted) {
    usuario("0001", "ANA", "a");
    usuario("0002", "BIA", "b");
    AMB().AMB_CODUSU = "0001";
    DadosUsuario u{"0001", "ANA", "ANA", "", "", "Inativo"};
    EXPECT_FALSE(GRAVA_USU("Alterar", u));
    // The same record serves for deletion, which is refused because of its code.
    EXPECT_FALSE(GRAVA_USU("Excluir", u));
    EXPECT_EQ(
        script->messageTexts(),
        QStringList({QStringLiteral("Não é possível deixar o usuário logado como inativo, caso queira deixar "
                                    "esse usuário como inativo entre novamente no sistema com outro "
                                    "login/senha."),
                     QStringLiteral("Não é possível excluir o usuário que está logado, caso queira excluir "
                                    "esse usuário entre novamente no sistema com outro login/senha.")}));
    ASSERT_TRUE(acha("0001"));
    EXPECT_EQ(abre("USU").str("USU_AI"), "A");

    // Another user can; with login off (no one signed in) anyone can.
    DadosUsuario b{"0002", "BIA", "BIA", "", "", "Inativo"};
    EXPECT_TRUE(GRAVA_USU("Alterar", b));
    // The password is still right; the inactive status alone keeps BIA out.
    EXPECT_FALSE(CHECA_LOGIN("BIA", "b"));
    // Four blanks mean that no one is signed in, so the two saves refused above now pass.
    AMB().AMB_CODUSU = "    ";
    EXPECT_TRUE(GRAVA_USU("Alterar", u));
    EXPECT_TRUE(GRAVA_USU("Excluir", u));
    EXPECT_FALSE(acha("0001"));
}

TEST_F(Usuarios, LoginOnKeepsAtLeastOneActiveUser) {
    // Login switched on in this run: nobody signed in yet.
    switches("S", "N", "N");
    usuario("0001", "ANA", "a");
    usuario("0002", "BIA", "b", "I");
    usuario("0003", "CIA", "c", "I");
    const QString aviso = QStringLiteral(
        "Não é possível deixar o programa sem nenhum usuário ativo enquanto o Login de Usuários estiver "
        "habilitado.");
    DadosUsuario ana{"0001", "ANA", "ANA", "", "", "Inativo"};
    QString foco;
    EXPECT_FALSE(GRAVA_USU("Alterar", ana, &foco));
    // The focus goes to the status field, the one that has to change for the save to pass.
    EXPECT_EQ(foco, "USU_AI");
    // Deleting the last active user is refused with the same message as inactivating her, since
    // both would leave nobody able to sign in.
    EXPECT_FALSE(GRAVA_USU("Excluir", ana));
    EXPECT_EQ(script->messageTexts(), QStringList({aviso, aviso}));
    EXPECT_TRUE(CHECA_LOGIN("ANA", "a"));
    // Blanked again after the sign-in check, so that the saves below are judged by the rule on
    // active users and not by the one on the signed-in user.
    AMB().AMB_CODUSU = "    ";

    // Other saves go on: the active one renamed, an inactive one deleted.
    script->clear();
    // ANA is the one active user but stays active, so the rename leaves the count at 1.
    DadosUsuario renomeada{"0001", "ANA MARIA", "ANA", "", "", "Ativo"};
    EXPECT_TRUE(GRAVA_USU("Alterar", renomeada));
    DadosUsuario cia{"0003", "CIA", "CIA", "", "", "Inativo"};
    // Deleting an inactive user does not change the number of active ones.
    EXPECT_TRUE(GRAVA_USU("Excluir", cia));
    // Once another user is active, the first may go.
    DadosUsuario bia{"0002", "BIA", "BIA", "", "", "Ativo"};
    // The order matters: BIA becomes active first, taking the count from 1 to 2, and then ANA can
    // go. The other way round it would fall to 0 and be refused.
    EXPECT_TRUE(GRAVA_USU("Alterar", bia));
    EXPECT_TRUE(GRAVA_USU("Alterar", ana));
    EXPECT_TRUE(script->messages().isEmpty());
    EXPECT_FALSE(CHECA_LOGIN("ANA", "a"));
    EXPECT_TRUE(CHECA_LOGIN("BIA", "b"));
}

TEST_F(Usuarios, DeletionRemovesTheUsersPermissionsAndLogLines) {
    switches("S", "N", "S");
    // The user doing the work is neither of those being created or deleted, so the log lines of
    // the saves can be told apart from the rows removed.
    AMB().AMB_CODUSU = "0003";
    usuario("0003", "ADM", "a");
    for (const char* c : {"1", "2"}) {
        DadosUsuario u = novo(c, QString("U") + c);
        ASSERT_TRUE(GRAVA_USU("Incluir", u));
    }
    // Two lines for 0001 and one for 0002, so the deletion must remove several rows and still stop
    // at the next user.
    for (const char* c : {"0001", "0001", "0002"})
        linha("LOG", {{"LOG_CodUSU", c}, {"LOG_DATA", QDate::currentDate()}, {"LOG_Desc", "x"}});
    CLOSE_ALL();

    // A bare code is enough to delete: the blank name and login, refused in the other modes, are
    // not checked here, and "1" is padded to "0001".
    DadosUsuario u{"1", "", "", "", "", "Ativo"};
    ASSERT_TRUE(GRAVA_USU("Excluir", u));
    EXPECT_FALSE(acha("0001"));
    EXPECT_EQ(linhasDe("PER", 1, "0001"), 0);
    EXPECT_EQ(linhasDe("PER", 1, "0002"), 255);
    EXPECT_EQ(linhasDe("LOG", 3, "0001"), 0);
    EXPECT_EQ(linhasDe("LOG", 3, "0002"), 1);
    // The signed-in user's own lines, the deletion's among them, stay.
    engine::Table& log = abre("LOG");
    log.setOrder(3);
    // Order 3 is the index by user code, so the scope leaves the lines of user 0003.
    log.setScope("0003", "0003");
    QStringList linhas;
    for (log.goTop(); !log.eof(); log.skip()) linhas << log.str("LOG_Desc").trimmed();
    EXPECT_EQ(linhas, QStringList({QStringLiteral("Novo Usuário:0001"), QStringLiteral("Novo Usuário:0002"),
                                   QStringLiteral("Exclusão de Usuário:0001")}));
}

TEST_F(Usuarios, ScreenIncludesSeveralUsersAndRefusesARepeatedLogin) {
    usuario("0001", "ANA", "a");
    CLOSE_ALL();
    OPEN_FILES({"USU", "PER"});
    // The two handlers nest: pressing "Novo" runs the fDados_USU handler to its end before the
    // next line here goes on. Both must therefore be registered before MANUT_USU is called.
    script->onDialog("fManut_USU", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), QStringLiteral("Manutenção de Usuários"));
        EXPECT_EQ(d.caption("BUSCA"), "Nome:");
        EXPECT_EQ(d.browse("GRID").rowCount(), 1);
        EXPECT_EQ(d.browse("GRID").cell(0, 3).trimmed(), "Ativo");
        d.press("Novo");
        // ANA plus the two users included in one visit to the data dialog; the grid is already
        // refreshed.
        EXPECT_EQ(d.browse("GRID").rowCount(), 3);
        // Order by name: CARLA, DORA, "USUARIO 0001"; the inactive DORA in red.
        EXPECT_FALSE(d.browse("GRID").isRed(0));
        EXPECT_TRUE(d.browse("GRID").isRed(1));
        EXPECT_FALSE(d.browse("GRID").isRed(2));
        // Order 3 sorts by login, so the search caption changes and ANA comes before CARLA and
        // DORA.
        d.enter("ORDEM", 3);
        EXPECT_EQ(d.caption("BUSCA"), "Login:");
        EXPECT_EQ(d.browse("GRID").cell(0, 2).trimmed(), "ANA");
        d.press("Fechar");
    });
    script->onDialog("fDados_USU", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), QStringLiteral("Inclusão de Usuários"));
        // The dialog proposes the next free code after 0001.
        EXPECT_EQ(d.text("USU_Codigo"), "0002");
        EXPECT_EQ(d.text("USU_AI"), "Ativo");
        d.enter("USU_Nome", "CARLA");
        d.enter("USU_Login", "ANA");
        d.next();  // the login check empties a taken login
        EXPECT_EQ(d.text("USU_Login").trimmed(), "");
        d.enter("USU_Login", "CARLA");
        d.enter("SENHA", "c1");
        d.enter("CONFIRMA", "c2");
        // Leaving the confirmation field compares it with the password and empties it when they
        // differ, before any save is tried.
        d.next();
        EXPECT_EQ(d.text("CONFIRMA").trimmed(), "");
        d.enter("CONFIRMA", "c1");
        // "Limpar" empties everything, the code included, and focuses the code.
        d.press("Limpar");
        EXPECT_EQ(d.text("USU_Codigo").trimmed(), "");
        EXPECT_EQ(d.text("USU_Nome").trimmed(), "");
        EXPECT_EQ(d.focused(), "USU_Codigo");
        // The code was emptied too, so it has to be typed again; the short "2" is accepted, and
        // the next code offered is 0003.
        d.enter("USU_Codigo", "2");
        d.enter("USU_Nome", "CARLA");
        d.enter("USU_Login", "CARLA");
        d.enter("SENHA", "c1");
        d.enter("CONFIRMA", "c1");
        d.press("Gravar");
        // Stays open for the next user, with the next code.
        ASSERT_TRUE(d.isOpen());
        EXPECT_EQ(d.text("USU_Codigo"), "0003");
        EXPECT_EQ(d.text("USU_Nome").trimmed(), "");
        d.enter("USU_Nome", "DORA");
        d.enter("USU_Login", "DORA");
        d.enter("USU_AI", "Inativo");
        d.press("Gravar");
        d.press("Fechar");
    });
    MANUT_USU();
    // Both messages come from leaving a field with a bad value; the two saves add none.
    EXPECT_EQ(script->messageTexts(),
              QStringList(
                  {QStringLiteral("Já Existe um Usuário com esse Login, não é possível ter 2 usuários com o "
                                  "mesmo login."),
                   QStringLiteral("As Senhas não conferem digite novamente a senha de confirmação")}));
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
    EXPECT_TRUE(CHECA_LOGIN("CARLA", "c1"));
    EXPECT_FALSE(CHECA_LOGIN("DORA", ""));  // inactive
    EXPECT_EQ(linhasDe("PER", 1, "0003"), 255);
}

TEST_F(Usuarios, AlterationAndDeletionNeedARowAndCloseAfterwards) {
    CLOSE_ALL();
    OPEN_FILES({"USU", "PER"});
    script->onDialog("fManut_USU", [&](kit::Dialog& d) {
        // With no users in the grid there is no chosen row, so both buttons stop at a message and
        // the data dialog does not open.
        d.press("Alterar");
        d.press("Excluir");
        EXPECT_TRUE(script->dialogNames().isEmpty());
        d.press("Fechar");
    });
    MANUT_USU();
    EXPECT_EQ(
        script->messageTexts(),
        QStringList({QStringLiteral("Para alterar um usuário é necessário escolher o usuário que deseja "
                                    "alterar no GRID."),
                     QStringLiteral("Para excluir um usuário é necessário escolher o usuário que deseja "
                                    "excluir no GRID.")}));
    EXPECT_EQ(script->messages()[0].title, QStringLiteral("Informação"));

    usuario("0001", "ANA", "a");
    usuario("0002", "BIA", "b");
    CLOSE_ALL();
    OPEN_FILES({"USU", "PER"});
    script->clear();
    script->onDialog("fManut_USU", [](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        ASSERT_TRUE(g.select(1));  // BIA in name order
        d.press("Alterar");
        // The grid follows the new name: "BIA SOUZA" sorts before "USUARIO 0001" and moves from
        // row 1 to row 0. Row 1 is now ANA, so the same select(1) below picks her for deletion.
        EXPECT_EQ(g.cell(0, 1).trimmed(), "BIA SOUZA");
        ASSERT_TRUE(g.select(1));
        d.press("Excluir");
        EXPECT_EQ(g.rowCount(), 1);
        d.press("Fechar");
    });
    int vez = 0;
    script->onDialog("fDados_USU", [&](kit::Dialog& d) {
        // One handler serves both openings of the dialog; the counter tells the alteration, which
        // comes first, from the deletion.
        if (vez++ == 0) {
            EXPECT_EQ(d.title(), QStringLiteral("Alteração de Usuários"));
            EXPECT_EQ(d.text("USU_Codigo"), "0002");
            EXPECT_EQ(d.text("SENHA").trimmed(), "");
            d.enter("USU_Nome", "BIA SOUZA");
            d.press("Gravar");
        } else {
            EXPECT_EQ(d.title(), QStringLiteral("Exclusão de Usuários"));
            // The button keeps its name "Gravar" in the script and changes just its caption, so
            // the same press confirms the deletion.
            EXPECT_EQ(d.caption("Gravar"), "Excluir");
            EXPECT_EQ(d.text("USU_Login").trimmed(), "ANA");
            EXPECT_FALSE(d.isEnabled("USU_AI"));
            EXPECT_FALSE(d.isVisible("Limpar"));
            d.press("Gravar");
        }
        EXPECT_FALSE(d.isOpen());
    });
    MANUT_USU();
    EXPECT_TRUE(script->messages().isEmpty());
    EXPECT_FALSE(acha("0001"));
    // The password field was left blank in the alteration, so the old password "b" must still
    // work.
    EXPECT_TRUE(CHECA_LOGIN("BIA", "b"));
}

TEST_F(Usuarios, LookupReturnsTheChosenCode) {
    usuario("0001", "ZE", "z");
    usuario("0002", "AL", "a");
    script->onDialogOnce("fBusca_USU", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), QStringLiteral("Busca de Usuários"));
        // The search is by name: the helper names its users "USUARIO" plus the code, while "ZE"
        // and "AL" are logins.
        d.enter("BUSCA", "USUARIO 0002");
        d.press("Buscar");
        d.press("Selecionar");
    });
    EXPECT_EQ(BUSCA_USU(), "0002");
    script->onDialogOnce("fBusca_USU", [](kit::Dialog& d) { d.press("Fechar"); });
    // Leaving without a choice gives an empty code, which tells the caller that no user was
    // picked.
    EXPECT_EQ(BUSCA_USU(), "");
}

}  // namespace
