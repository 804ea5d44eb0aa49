// The three security switches: their saves, their dialogs and how they read
// back at the next start.
#include "commonscreens/config_seg.h"
#include "data/linha_lida.h"
#include "data/seguranca.h"
#include "pasta.h"
#include "support/estacoes.h"

namespace {

// Checks how the login, permission and log switches are saved, changed from their dialogs and read
// back. A save through the GRAVA functions should show up in three places: the scrambled word in
// the C00 row, the settings in memory and the result of a fresh start. The helpers give one string
// for each of these, in the order login, permission, log. Dialog tests register a script handler
// first and then call the CONFIG function, which runs the handler. Helpers and tests share the
// open table areas, so CLOSE_ALL marks the points where tables must be opened afresh.
class Chaves : public PastaAcesso {
protected:
    // As the start-up reads them: trimmed, deciphered, tested for the off word.
    QString aoIniciar() {
        // Reads the row directly, apart from LE_CHAVE and the settings in memory, so a save that
        // updated just the settings would be caught here.
        engine::Table& c = abre("C00");
        c.goTop();
        const QString frase = FRASE_CHAVE(CAMINHO_DADOS());
        const QString c1 = DECIFRA_CHAVE(c.str("C_1").trimmed(), frase);
        const QString c2 = DECIFRA_CHAVE(c.str("C_2").trimmed(), frase);
        const QString c3 = DECIFRA_CHAVE(c.str("C_3").trimmed(), frase);
        CLOSE_ALL();
        // Only the off word is tested, so an empty or badly deciphered word counts as on. C_2
        // needs its own test because its off word is "Nao", which does not start with "No" and
        // would otherwise read as on. The row Yes/Sim/Si gives "SSS", and No/Sim/No gives "NSN".
        return QString(c1.startsWith("No") ? "N" : "S") + (c2.startsWith("Nao") ? "N" : "S") +
               (c3.startsWith("No") ? "N" : "S");
    }
    QString palavras() { return LE_CHAVE("C_1") + "/" + LE_CHAVE("C_2") + "/" + LE_CHAVE("C_3"); }
    // These are the values the running program works with; they can differ from the row, as after
    // switches().
    QString amb() { return AMB().AMB_LOGINSN + AMB().AMB_PERSN + AMB().AMB_LOGSN; }
};

TEST_F(Chaves, SavesWriteScrambledWordsAndTheSettings) {
    EXPECT_EQ(palavras(), "No/Nao/No");
    switches("N", "N", "N");

    // The same answer "Sim" is stored as a different word for each switch: "Yes" for login, "Sim"
    // for permission and "Si" for log.
    EXPECT_TRUE(GRAVA_CLOGIN(QStringLiteral("Sim"), semTela));
    EXPECT_TRUE(GRAVA_CPER(QStringLiteral("Sim"), semTela));
    EXPECT_TRUE(GRAVA_CLOG(QStringLiteral("Sim"), semTela));
    EXPECT_EQ(palavras(), "Yes/Sim/Si");
    EXPECT_EQ(amb(), "SSS");
    EXPECT_EQ(aoIniciar(), "SSS");
    // The stored words are scrambled, not readable in the table.
    engine::Table& c = abre("C00");
    c.goTop();
    EXPECT_NE(c.str("C_1").trimmed(), "Yes");
    // The size is that of the untrimmed value, 10 characters although "Yes" has three, which is
    // why the line above trims before comparing.
    EXPECT_EQ(c.str("C_1").size(), 10);
    CLOSE_ALL();

    // The screen answer carries an accent, but the word stored for it does not: "No" for login and
    // log, "Nao" for permission.
    EXPECT_TRUE(GRAVA_CLOG(QStringLiteral("Não"), semTela));
    EXPECT_EQ(amb(), "SSN");
    EXPECT_EQ(aoIniciar(), "SSN");
    EXPECT_TRUE(GRAVA_CPER(QStringLiteral("Não"), semTela));
    EXPECT_EQ(aoIniciar(), "SNN");

    // Five saves succeeded so far, three switching on and two switching off, and each gives one
    // message.
    EXPECT_EQ(script->messageTexts().count(QStringLiteral("Configurações Gravadas com Sucesso !")), 5);
    EXPECT_EQ(script->messages().last().title, QStringLiteral("Informação"));
    EXPECT_EQ(script->messages().last().kind, "info");
}

TEST_F(Chaves, LoginOffTurnsTheOtherTwoOff) {
    switches("N", "N", "N");
    GRAVA_CLOGIN(QStringLiteral("Sim"), semTela);
    GRAVA_CPER(QStringLiteral("Sim"), semTela);
    GRAVA_CLOG(QStringLiteral("Sim"), semTela);
    // Without all three on at this point, the "NNN" expected below would prove nothing.
    ASSERT_EQ(aoIniciar(), "SSS");

    // One save has to clear three words and three settings, since permission and log depend on
    // login.
    EXPECT_TRUE(GRAVA_CLOGIN(QStringLiteral("Não"), semTela));
    EXPECT_EQ(amb(), "NNN");
    EXPECT_EQ(palavras(), "No/Nao/No");
    EXPECT_EQ(aoIniciar(), "NNN");
}

TEST_F(Chaves, ChangesAreLoggedWhileLogAndLoginAreOn) {
    AMB().AMB_CODUSU = "0001";
    switches("S", "N", "S");
    GRAVA_CPER(QStringLiteral("Sim"), semTela);
    GRAVA_CLOG(QStringLiteral("Não"), semTela);  // the log is off once this is saved
    GRAVA_CLOG(QStringLiteral("Sim"), semTela);
    // What counts is the state after the save. Permission on is logged, log off is not, log on
    // again is, and login off is not, because it leaves login off: two lines. Judging by the state
    // before each save would also log this one and give three.
    GRAVA_CLOGIN(QStringLiteral("Não"), semTela);
    engine::Table& log = abre("LOG");
    QStringList linhas;
    for (log.goTop(); !log.eof(); log.skip()) linhas << log.str("LOG_Desc").trimmed();
    EXPECT_EQ(linhas, QStringList({QStringLiteral("Alterada Configuração de Permissão de Usuários"),
                                   QStringLiteral("Alterada Configuração de Log de Usuários")}));
}

TEST_F(Chaves, KeyPhraseOfTheInstallationIsUsed) {
    CLOSE_ALL();
    QFile f(dir.filePath("C000.KEY"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The line end is not part of the phrase: the check below deciphers with "OutraFrase99" alone.
    f.write("OutraFrase99\n");
    // Closing flushes the buffered text, so the save below finds the phrase on disk.
    f.close();
    switches("N", "N", "N");
    GRAVA_CLOGIN(QStringLiteral("Sim"), semTela);
    engine::Table& c = abre("C00");
    c.goTop();
    EXPECT_EQ(DECIFRA_CHAVE(c.str("C_1"), "OutraFrase99"), "Yes");
    // Deciphering with the default phrase must fail, or the test would also pass with the key file
    // ignored.
    EXPECT_NE(DECIFRA_CHAVE(c.str("C_1"), FRASE_PADRAO()), "Yes");
}

TEST_F(Chaves, LoginDialogNeedsAnActiveUser) {
    switches("N", "N", "N");
    const QString msg = QStringLiteral(
        "Pelo menos 1 usuário deve estar cadastrado para poder habilitar o Login de Usuários, cadastre os "
        "usuários em Utilitários->Usuários->Manutenção de Usuários");
    // Tables are left open on purpose: the dialog function must close them even when it refuses to
    // start.
    OPEN_FILES({"USU", "C00"});
    CONFIG_LOGIN();
    EXPECT_EQ(script->messageTexts(), QStringList{msg});
    EXPECT_TRUE(engine::areas().aliases().isEmpty());

    // Only an inactive user: nobody could sign in.
    usuario("0001", "INATIVO", "x", "I");
    CONFIG_LOGIN();
    EXPECT_EQ(script->messageTexts(), QStringList({msg, msg}));
    // The refusal comes before a dialog is created, not from inside it.
    EXPECT_TRUE(script->dialogNames().isEmpty());

    usuario("0002", "ATIVO", "x");
    script->onDialog("fConfig_Login", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), QStringLiteral("Configuração de Login de Usuários"));
        EXPECT_EQ(d.text("OPCAO"), QStringLiteral("Não"));
        d.enter("OPCAO", QStringLiteral("Sim"));
        d.press("Gravar");
        EXPECT_FALSE(d.isOpen());
    });
    CONFIG_LOGIN();
    EXPECT_EQ(amb(), "SNN");
    EXPECT_EQ(aoIniciar(), "SNN");
    EXPECT_EQ(script->messageTexts().last(), QStringLiteral("Configurações Gravadas com Sucesso !"));

    // Once on, login can be switched off even with no active user left.
    engine::Table& usu = abre("USU");
    usu.setOrder(1);
    // The row is locked before it is changed, and seek comes first so that the lock falls on user
    // 0002.
    ASSERT_TRUE(usu.seek("0002") && usu.lock());
    usu.setValue("USU_AI", "I");
    usu.unlock();
    // Registering the same dialog name again replaces the earlier handler, which expected "Não" on
    // opening.
    script->onDialog("fConfig_Login", [](kit::Dialog& d) {
        EXPECT_EQ(d.text("OPCAO"), QStringLiteral("Sim"));
        d.enter("OPCAO", QStringLiteral("Não"));
        d.press("Gravar");
    });
    CONFIG_LOGIN();
    EXPECT_EQ(aoIniciar(), "NNN");
}

TEST_F(Chaves, LogAndPermissionDialogsNeedLogin) {
    switches("N", "N", "N");
    // With login off, both functions stop at a message, so no handlers are needed yet.
    CONFIG_LOG();
    CONFIG_PER();
    EXPECT_EQ(
        script->messageTexts(),
        QStringList({QStringLiteral("O Login de Usuários Precisa estar habilitado para poder utilizar o LOG "
                                    "de Usuários."),
                     QStringLiteral("O Login de Usuários Precisa estar habilitado para poder utilizar a "
                                    "Permissão de Usuários")}));
    EXPECT_TRUE(script->dialogNames().isEmpty());

    switches("S", "N", "N");
    script->onDialog("fConfig_PER", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), QStringLiteral("Configuração de Permissão de Usuários"));
        d.enter("OPCAO", QStringLiteral("Sim"));
        d.press("Gravar");
    });
    script->onDialog("fConfig_Log", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), QStringLiteral("Configuração de Log de Usuários"));
        d.enter("OPCAO", QStringLiteral("Sim"));
        d.press("Fechar");  // leaves without saving
    });
    CONFIG_PER();
    CONFIG_LOG();
    EXPECT_EQ(amb(), "SSN");
    // C_1 still reads "No" although login is on in memory: switches() set the settings without
    // touching the row, and the permission save wrote its own word alone.
    EXPECT_EQ(palavras(), "No/Sim/No");
}

// Two stations with a switch dialog open: the other one (a process of its
// own) turns permission control on first. A dialog that shows the switch as
// loaded and saves it unchanged keeps the other station's change; switching
// login off here, which also switches permission control off, names it with
// both values and writes nothing until "Gravar" is pressed again.
TEST_F(Chaves, SavedMeanwhileAtAnotherStation) {
    const QString aviso =
        "Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:\n"
        "Permissão de Usuários: gravado agora \"Sim\", digitado aqui \"Não\"\n"
        "Confira os valores; para gravar os digitados aqui, grave novamente.";
    const QString ok = "Configurações Gravadas com Sucesso !";
    struct Caso {
        const char* nome;
        const char* dialogo;
        const char* opcao;  // chosen here
        // Also compared in the handler, to know which text the dialog should show when it opens.
        void (*abre)();
        QStringList mensagens;
        const char *palavras, *amb;  // at the end
    };
    const Caso casos[] = {
        {"permissão sem mudar", "fConfig_PER", "Não", CONFIG_PER, {ok}, "Yes/Sim/No", "SSN"},
        {"login desligado", "fConfig_Login", "Não", CONFIG_LOGIN, {aviso, ok}, "No/Nao/No", "NNN"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        switches("N", "N", "N");
        usuario("0001", "ATIVO", "x");
        ASSERT_TRUE(GRAVA_CLOGIN("Sim", semTela));
        // Saved explicitly because the first case leaves permission on in the row, and switches()
        // would not reset that.
        ASSERT_TRUE(GRAVA_CPER("Não", semTela));
        ASSERT_EQ(palavras(), "Yes/Nao/No");
        CLOSE_ALL();
        // Drops the messages of the two saves above, so the list compared later holds those of the
        // dialog alone.
        script->clear();
        kit::Script& s = *script;
        bool outra = false;
        QString entre;
        script->onDialogOnce(c.dialogo, [&](kit::Dialog& d) {
            EXPECT_EQ(d.text("OPCAO"), c.abre == CONFIG_PER ? "Não" : "Sim");
            d.enter("OPCAO", c.opcao);
            // The station returns 0 when its save worked and ended with the success message. Its
            // messages stay in its own process, so they do not appear in the list checked below.
            outra = emEstacoes(1, [&](int) {
                        CLOSE_ALL();  // the parent's handles stay with it
                        return GRAVA_CPER("Sim", semTela) && s.messageTexts().endsWith(ok) ? 0 : 1;
                    }) == std::vector<int>{0};
            d.press("Gravar");
            entre = palavras();
            // The unchanged permission dialog closes on the first press. The login dialog stays
            // open after its warning and needs the second press to write.
            if (d.isOpen()) d.press("Gravar");
            EXPECT_FALSE(d.isOpen());
        });
        c.abre();
        // Checked out here because an ASSERT inside the handler would leave just the handler, not
        // the test.
        ASSERT_TRUE(outra);
        EXPECT_EQ(script->messageTexts(), c.mensagens);
        if (c.mensagens.size() > 1) {
            EXPECT_EQ(script->messages()[0].title, "Aviso");
            EXPECT_EQ(entre, "Yes/Sim/No");  // nothing written by the first "Gravar"
        }
        EXPECT_EQ(palavras(), c.palavras);
        // In the first case this station showed and saved "Não", yet its setting ends as "S": the
        // save also takes over the value found in the row.
        EXPECT_EQ(amb(), c.amb);
        EXPECT_EQ(aoIniciar(), c.amb);
    }
}

TEST_F(Chaves, RowHeldElsewhereIsNotReportedAsSaved) {
    switches("N", "N", "N");
    // A second handle on the same file stands in for another station, and its row lock blocks the
    // save.
    auto outra = engine::Table::open(dir.filePath("C000.DBF"), engine::OpenMode::Shared);
    outra->goTop();
    ASSERT_TRUE(outra->lock());
    // A short wait makes the refusal come quickly. The setting is shared by the tables, so it is
    // put back right after the save.
    engine::Table::setLockWait(50);
    EXPECT_FALSE(GRAVA_CLOGIN(QStringLiteral("Sim"), semTela));
    engine::Table::setLockWait(2000);
    // A failed write must leave the settings alone, or this run would behave as if login were on
    // while the row says off.
    EXPECT_EQ(amb(), "NNN");
    EXPECT_EQ(script->messageTexts(), QStringList{QStringLiteral("Não Consegui Gravar, tente novamente")});
    outra->unlock();
    EXPECT_EQ(palavras(), "No/Nao/No");
}

}  // namespace
