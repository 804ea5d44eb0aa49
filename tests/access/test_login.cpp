// Password hashing, the sign-in check and dialog, and the upgrade of an older
// users table.
#include <QFile>

#include "commonscreens/login.h"
#include "data/catalogo.h"
#include "kit/msg.h"
#include "pasta.h"

namespace {

TEST(Senha, HashedFormMatchesOnlyItsPassword) {
    const QString h = HASH_SENHA("segredo");
    // The 1000 is the count main sets with DEFINE_ITERACOES_SENHA; without that call the prefix
    // would carry another number.
    EXPECT_TRUE(h.startsWith("pbkdf2-sha256$1000$"));
    EXPECT_LE(h.size(), 120);
    EXPECT_FALSE(h.contains("segredo"));
    EXPECT_TRUE(CONFERE_SENHA("segredo", h));
    EXPECT_TRUE(CONFERE_SENHA("segredo   ", h));  // the field's padding
    EXPECT_FALSE(CONFERE_SENHA("Segredo", h));
    EXPECT_FALSE(CONFERE_SENHA("", h));
    // A fresh salt each time.
    EXPECT_NE(HASH_SENHA("segredo"), h);
    // Only the first 10 characters count, as the field holds them.
    EXPECT_TRUE(CONFERE_SENHA("0123456789", HASH_SENHA("0123456789XYZ")));
}

// The password tried is the right one for the hash the cases are built from, so each refusal comes
// from the damaged form. The "plain text" case shows that CONFERE_SENHA does not compare passwords
// as typed; accepting those is left to CHECA_LOGIN.
TEST(Senha, MalformedStoredFormsNeverMatch) {
    const QString bom = HASH_SENHA("abc");
    // Splitting at "$" gives scheme, iteration count and two encoded parts; most cases keep the
    // good parts and spoil one.
    const QStringList partes = bom.split('$');
    const struct {
        const char* nome;
        QString armazenado;
    } casos[] = {
        {"blank", ""},
        {"plain text", "abc"},
        {"other scheme", "md5$1000$" + partes[2] + "$" + partes[3]},
        {"zero iterations", "pbkdf2-sha256$0$" + partes[2] + "$" + partes[3]},
        {"huge iterations", "pbkdf2-sha256$999999999$" + partes[2] + "$" + partes[3]},
        {"bad base64", "pbkdf2-sha256$1000$!!!!$" + partes[3]},
        {"short hash", "pbkdf2-sha256$1000$" + partes[2] + "$AAAA"},
        {"missing part", "pbkdf2-sha256$1000$" + partes[2]},
    };
    for (const auto& c : casos) EXPECT_FALSE(CONFERE_SENHA("abc", c.armazenado)) << c.nome;
}

class Login : public PastaAcesso {};

// CHECA_LOGIN has two results: its return value and the user code it leaves in AMB_CODUSU. A
// refusal must leave that code as it was.
TEST_F(Login, ChecksLoginPasswordAndActiveFlag) {
    usuario("0001", "MARIA", "m123");
    usuario("0002", "JOSE", "j123", "I");
    usuario("0003", "ANA", "a123");
    const struct {
        const char* nome;
        QString login, senha;
        bool ok;
        QString codigo;
    } casos[] = {
        {"hashed password", "MARIA", "m123", true, "0001"},
        {"wrong password", "MARIA", "m124", false, ""},
        {"login in other letter case", "maria", "m123", false, ""},
        {"inactive user", "JOSE", "j123", false, ""},
        {"unknown login", "PEDRO", "m123", false, ""},
        {"prefix of a login", "AN", "a123", false, ""},
        {"padded login", "ANA       ", "a123", true, "0003"},
    };
    for (const auto& c : casos) {
        // Blanked before each case, so a code left by an earlier success cannot be taken for this
        // one's result, and a refusal can be seen to write nothing.
        AMB().AMB_CODUSU = "    ";
        EXPECT_EQ(CHECA_LOGIN(c.login, c.senha), c.ok) << c.nome;
        EXPECT_EQ(AMB().AMB_CODUSU, c.ok ? c.codigo : QString("    ")) << c.nome;
    }
}

// Follows one row from a password as typed to a hash. The wrong password comes first, to show that
// only a successful sign-in rewrites the row.
TEST_F(Login, PasswordAsTypedIsAcceptedOnceAndRewrittenHashed) {
    usuario("0001", "VELHO", "antiga", "A", false);
    EXPECT_FALSE(CHECA_LOGIN("VELHO", "errada"));
    engine::Table& usu = abre("USU");
    usu.goTop();
    EXPECT_EQ(usu.str("USU_Senha").trimmed(), "antiga");  // a failure changes nothing

    EXPECT_TRUE(CHECA_LOGIN("VELHO", "antiga"));
    EXPECT_EQ(AMB().AMB_CODUSU, "0001");
    // Goes to the row again before reading, since the sign-in rewrote it after the last read.
    usu.goTop();
    EXPECT_EQ(usu.str("USU_Senha"), SENHA_BLOQUEADA());
    EXPECT_TRUE(CONFERE_SENHA("antiga", usu.str("USU_Hash")));

    // From now on only the hash answers.
    EXPECT_TRUE(CHECA_LOGIN("VELHO", "antiga"));
    // USU_Senha now holds the blocked value, and an empty password must not get past it.
    EXPECT_FALSE(CHECA_LOGIN("VELHO", ""));
}

// Both rows are active and both passwords are right for their own row, yet the second is refused:
// the search stops at the first row with the login instead of trying the next one.
TEST_F(Login, OnlyTheFirstRowWithTheLoginIsTried) {
    usuario("0001", "DUPLO", "primeira");
    usuario("0002", "DUPLO", "segunda");
    EXPECT_TRUE(CHECA_LOGIN("DUPLO", "primeira"));
    EXPECT_FALSE(CHECA_LOGIN("DUPLO", "segunda"));
}

// Signs in through the dialog, first with a wrong password and then with the right one.
TEST_F(Login, DialogRepeatsUntilSignedInThenClosesTables) {
    usuario("0007", "CAIXA", "c1");
    int vezes = 0;
    script->onDialog("fLogin", [&](kit::Dialog& d) {
        EXPECT_EQ(d.title(), QStringLiteral("Identifique-se"));
        ++vezes;
        d.enter("Login", "CAIXA");
        d.enter("Senha", "errada");
        d.press("Confirmar");
        // A refused sign-in keeps the same dialog open with its login still entered, so only the
        // password is typed again. That is why the handler runs once, as `vezes` confirms,
        // although "Confirmar" is pressed twice.
        EXPECT_TRUE(d.isOpen());
        d.enter("Senha", "c1");
        d.press("Confirmar");
    });
    TELA_LOGIN();
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(AMB().AMB_CODUSU, "0007");
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].kind, "alert");
    EXPECT_EQ(script->messages()[0].title, QStringLiteral("Informação"));
    EXPECT_EQ(script->messages()[0].text, "Login ou Senha Incorretos");
    // TELA_LOGIN leaves no work area open, whether it returns here or throws as in the next test.
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
}

TEST_F(Login, LeavingTheDialogEndsTheProgram) {
    usuario("0001", "A", "a");
    for (const bool pelaTecla : {false, true}) {
        // Registered for one dialog in each pass; the flag is captured by value, so each handler
        // keeps its own way out: closing the window or pressing "Fechar".
        script->onDialogOnce("fLogin", [pelaTecla](kit::Dialog& d) {
            d.enter("Login", "A");
            if (pelaTecla)
                d.close(0);
            else
                d.press("Fechar");
        });
        EXPECT_THROW(TELA_LOGIN(), kit::ProgramEnd);
        EXPECT_TRUE(engine::areas().aliases().isEmpty());
        // Still the four blanks of nobody signed in, although a valid login was entered.
        EXPECT_EQ(AMB().AMB_CODUSU, "    ");
    }
}

// USU00 as older releases wrote it: five fields, passwords as typed.
void criaUsuariosAntigos(const QString& pasta) {
    const QString p = QDir(pasta).filePath("USU00.DBF");
    // Any table already in the folder makes way for the old layout, and its index goes with it,
    // since it would not belong to the new rows.
    QFile::remove(p);
    QFile::remove(QDir(pasta).filePath("USU00.CDX"));
    engine::Table::create(p, {{"USU_Codigo", engine::FieldType::Character, 4, 0},
                              {"USU_Nome", engine::FieldType::Character, 50, 0},
                              {"USU_Login", engine::FieldType::Character, 10, 0},
                              {"USU_Senha", engine::FieldType::Character, 10, 0},
                              {"USU_AI", engine::FieldType::Character, 1, 0}});
    auto t = engine::Table::open(p, engine::OpenMode::Exclusive);
    const char* linhas[][5] = {{"0001", "ZULMIRA", "ZU", "zz", "A"},
                               {"0002", "ALBERTO", "AL", "aa", "I"},
                               {"0003", "BRUNA", "BR", "bb", "A"}};
    for (const auto& l : linhas) {
        // A failed ASSERT leaves only this helper, not the test that called it; it also requires
        // the helper to return void.
        ASSERT_TRUE(t->append());
        t->setValue("USU_Codigo", l[0]);
        t->setValue("USU_Nome", l[1]);
        t->setValue("USU_Login", l[2]);
        t->setValue("USU_Senha", l[3]);
        t->setValue("USU_AI", l[4]);
        t->commit();
    }
    // Deletes ALBERTO's row, so the upgrade meets a deleted record and must carry over two rows of
    // three.
    t->goTo(2);
    t->deleteRow();
    t->unlock();
    // The exclusive handle is given up before CRIA_INDICE needs the same file.
    t.reset();
    CRIA_INDICE(*tabelaPorAlias("USU"), pasta);
}

// Checks the upgraded table's structure, rows and orders first, then signs in against it, and last
// runs the upgrade again.
TEST_F(Login, UpgradeAddsTheHashFieldKeepingRowsAndOrders) {
    criaUsuariosAntigos(dir.path());
    EXPECT_TRUE(ATUALIZA_USU00(dir.path()));
    {
        engine::Table& usu = abre("USU");
        EXPECT_TRUE(usu.fieldExists("USU_Hash"));
        EXPECT_EQ(usu.fieldCount(), 6);
        EXPECT_EQ(usu.recCount(), 2);  // the deleted row is not carried over
        // BRUNA comes after ZULMIRA in the file, so finding her at the top shows that the name
        // order works in the upgraded table.
        usu.setOrder(2);
        usu.goTop();
        EXPECT_EQ(usu.str("USU_Nome").trimmed(), "BRUNA");
        usu.setOrder(3);
        // The key is padded to the 10 characters of USU_Login.
        ASSERT_TRUE(usu.seek("ZU        "));
        EXPECT_EQ(usu.str("USU_Senha").trimmed(), "zz");
        CLOSE_ALL();
    }
    // Neither the old copy nor the half-built new table may stay behind after a successful
    // upgrade.
    EXPECT_FALSE(QFile::exists(dir.filePath("USU00.OLD")));
    EXPECT_FALSE(QFile::exists(dir.filePath("USU00NEW.DBF")));

    // The stored password is taken once, then hashed.
    EXPECT_TRUE(CHECA_LOGIN("ZU", "zz"));
    engine::Table& usu = abre("USU");
    usu.setOrder(1);
    ASSERT_TRUE(usu.seek("0001"));
    EXPECT_EQ(usu.str("USU_Senha"), SENHA_BLOQUEADA());
    EXPECT_TRUE(CONFERE_SENHA("zz", usu.str("USU_Hash")));
    CLOSE_ALL();

    // A second run finds the field and leaves the table alone.
    EXPECT_TRUE(ATUALIZA_USU00(dir.path()));
    // The password now matches through the hash alone, so this also shows that the second run kept
    // USU_Hash.
    EXPECT_TRUE(CHECA_LOGIN("ZU", "zz"));
}

TEST_F(Login, UpgradeOfATableInUseWaitsAndLegacyLoginStillWorks) {
    criaUsuariosAntigos(dir.path());
    // A shared handle, as another station would hold, is enough to stop the upgrade: it returns
    // false, the field is not added and no work file is left.
    auto outra = engine::Table::open(dir.filePath("USU00.DBF"), engine::OpenMode::Shared);
    EXPECT_FALSE(ATUALIZA_USU00(dir.path()));
    EXPECT_FALSE(outra->fieldExists("USU_Hash"));
    EXPECT_FALSE(QFile::exists(dir.filePath("USU00NEW.DBF")));
    outra.reset();

    // Without the field, the password as typed still signs in, and is kept.
    EXPECT_TRUE(CHECA_LOGIN("BR", "bb"));
    EXPECT_FALSE(CHECA_LOGIN("BR", "xx"));
    engine::Table& usu = abre("USU");
    usu.setOrder(1);
    ASSERT_TRUE(usu.seek("0003"));
    EXPECT_EQ(usu.str("USU_Senha").trimmed(), "bb");
}

TEST_F(Login, UpgradeWithoutATableDoesNothing) {
    QTemporaryDir vazia;
    // A missing table counts as success, not as a failed upgrade, and none is created.
    EXPECT_TRUE(ATUALIZA_USU00(vazia.path()));
    EXPECT_FALSE(QFile::exists(QDir(vazia.path()).filePath("USU00.DBF")));
}

}  // namespace
