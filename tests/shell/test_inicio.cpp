// Start-up: a first start in an empty folder, a second start reading the same
// values, the single running copy, header lines, switches and login.
#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include "common/routines.h"
#include "data/configini.h"
#include "data/seguranca.h"
#include "kit/dialog.h"
#include "kit/kit.h"
#include "kit/msg.h"
#include "shell/unicacopia.h"
#include "shell/vokr.h"
#include "support/pasta.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QMap<QString, QVariant> variaveis() {
    QMap<QString, QVariant> m;
    for (const ChaveIni& c : CHAVES_INI())
        if (c.tipo != TipoIni::NaoLido) m.insert(c.variavel, AMB_VALOR(c.variavel));
    const Ambiente& a = AMB();
    m.insert(u"PICTUREQ15"_s, a.AMB_PICTUREQ15);
    m.insert(u"LOGINSN"_s, a.AMB_LOGINSN + a.AMB_PERSN + a.AMB_LOGSN);
    m.insert(u"NOMEE"_s, a.AMB_NOMEE);
    m.insert(u"CABEC800"_s, a.AMB_CABEC800);
    return m;
}

int arquivos(const QString& pasta, const char* padrao) {
    return QDir(pasta).entryList({QString::fromLatin1(padrao)}, QDir::Files).size();
}
}  // namespace

class Partida : public PastaPrograma {
protected:
    void TearDown() override {
        LIBERA_UNICA_COPIA();
        PastaPrograma::TearDown();
    }
};

TEST_F(Partida, FirstStartCreatesSettingsAndTablesAndASecondStartReadsTheSame) {
    ASSERT_EQ(MAIN(false), 0);
    EXPECT_TRUE(QFile::exists(arquivo(u"config.ini"_s)));
    EXPECT_EQ(arquivos(dir.path(), "*.DBF"), 76);
    EXPECT_EQ(arquivos(dir.path(), "*.CDX"), 67);
    EXPECT_TRUE(script->waitTexts().contains(u"Criando Arquivos... Aguarde !"_s));
    EXPECT_TRUE(script->messages().isEmpty());

    const Ambiente& a = AMB();
    EXPECT_EQ(a.AMB_COLVB, u"80"_s);
    EXPECT_EQ(a.AMB_CASASQ, 3);
    EXPECT_DOUBLE_EQ(a.AMB_MARGEME, 1.2);
    EXPECT_FALSE(a.AMB_PICTUREQ15.isEmpty());
    // A new C000 holds every switch off.
    EXPECT_EQ(a.AMB_LOGINSN, u"N"_s);
    EXPECT_EQ(a.AMB_PERSN, u"N"_s);
    EXPECT_EQ(a.AMB_LOGSN, u"N"_s);
    EXPECT_EQ(a.AMB_NOMEE, u"AQUI O NOME DE SUA EMPRESA"_s);
    EXPECT_EQ(a.OFONTETITULO.pixelSize(), 16);
    EXPECT_TRUE(a.OFONTETITULO.bold());
    EXPECT_TRUE(engine::areas().aliases().isEmpty());

    auto versao =
        engine::Table::open(engine::Table::resolvePath(arquivo(u"VERSAO.DBF"_s)), engine::OpenMode::Shared);
    versao->goTop();
    EXPECT_EQ(versao->str(u"VERSAO"_s).trimmed(), a.CVERSAO);
    versao.reset();

    const auto primeira = variaveis();
    const QByteArray ini = le(u"config.ini"_s);
    resetAMB();
    ASSERT_EQ(MAIN(false), 0);
    EXPECT_EQ(variaveis(), primeira);
    EXPECT_EQ(le(u"config.ini"_s), ini);
}

TEST_F(Partida, HeaderLinesAndSwitchesComeFromTheSharedTables) {
    CRIA_ARQUIVOS(nullptr);
    OPEN_FILES({u"CAB"_s, u"C00"_s});
    engine::Table& cab = engine::areas().area(u"CAB"_s);
    cab.goTop();
    ASSERT_TRUE(cab.lock());
    cab.setValue(u"CAB_800"_s, u"LOJA DO ZE"_s);
    cab.setValue(u"CAB_484"_s, u"FIM"_s);
    cab.unlock();
    engine::Table& c00 = engine::areas().area(u"C00"_s);
    c00.goTop();
    ASSERT_TRUE(c00.lock());
    const QString frase = FRASE_CHAVE();
    c00.setValue(u"C_1"_s, CIFRA_CHAVE(u"Yes"_s, frase));
    c00.setValue(u"C_2"_s, QString());  // unreadable: counts as on
    c00.setValue(u"C_3"_s, CIFRA_CHAVE(u"No"_s, frase));
    c00.unlock();
    CLOSE_ALL();

    OPEN_FILES({u"USU"_s});
    engine::Table& usu = engine::areas().area(u"USU"_s);
    ASSERT_TRUE(usu.append());
    usu.setValue(u"USU_Codigo"_s, u"0001"_s);
    usu.setValue(u"USU_Login"_s, u"ZE"_s);
    usu.setValue(u"USU_Senha"_s, u"123"_s);
    usu.setValue(u"USU_AI"_s, u"A"_s);
    usu.unlock();
    CLOSE_ALL();

    // Login is on: leaving the login box ends the start before the window.
    script->onDialogOnce(u"fLogin"_s, [](kit::Dialog& d) { d.press(u"Fechar"_s); });
    EXPECT_THROW(MAIN(false), kit::ProgramEnd);
    EXPECT_EQ(AMB().AMB_CODUSU, u"    "_s);

    int logins = 0;
    script->onDialog(u"fLogin"_s, [&](kit::Dialog& d) {
        ++logins;
        d.enter(u"Login"_s, u"ZE"_s);
        d.enter(u"Senha"_s, u"123"_s);
        d.press(u"Confirmar"_s);
    });
    ASSERT_EQ(MAIN(false), 0);
    const Ambiente& a = AMB();
    EXPECT_TRUE(a.AMB_CABEC800.startsWith(u"LOJA DO ZE"_s));
    EXPECT_TRUE(a.AMB_CABEC484.startsWith(u"FIM"_s));
    EXPECT_EQ(a.AMB_LOGINSN + a.AMB_PERSN + a.AMB_LOGSN, u"SSN"_s);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(a.AMB_CODUSU, u"0001"_s);
}

// Run by the test below in a second process: holds the program's lock in the
// folder it is given until it is killed.
TEST(UnicaCopia, SeguraTrava) {
    const QString pasta = qEnvironmentVariable("CORVANE_PASTA_TRAVA");
    if (pasta.isEmpty()) GTEST_SKIP() << "helper of SecondCopyIsRefusedWhileTheFirstRuns";
    ASSERT_TRUE(QDir::setCurrent(pasta));
    ASSERT_TRUE(UNICA_COPIA(pasta, qEnvironmentVariable("CORVANE_NOME_TRAVA")));
    printf("travado\n");
    fflush(stdout);
    QThread::sleep(120);
}

TEST_F(Partida, SecondCopyIsRefusedWhileTheFirstRunsAndAllowedAfterItWasKilled) {
    QProcess primeira;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"CORVANE_PASTA_TRAVA"_s, dir.path());
    env.insert(u"CORVANE_NOME_TRAVA"_s, NOME_PROGRAMA());
    primeira.setProcessEnvironment(env);
    primeira.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=UnicaCopia.SeguraTrava"_s});
    ASSERT_TRUE(primeira.waitForStarted());
    while (!primeira.readAllStandardOutput().contains("travado") && primeira.state() == QProcess::Running)
        primeira.waitForReadyRead(1000);
    ASSERT_EQ(primeira.state(), QProcess::Running);

    EXPECT_EQ(MAIN(false), 0);
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].title, u" Atenção "_s);
    EXPECT_EQ(script->messages()[0].text, u"O programa já está aberto, verifique na barra do Windows.  "_s);
    // Nothing was created or written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{NOME_PROGRAMA() + u".lck"_s});

    primeira.kill();
    primeira.waitForFinished();
    script->clear();
    EXPECT_EQ(MAIN(false), 0);
    EXPECT_TRUE(script->messages().isEmpty());
    EXPECT_TRUE(QFile::exists(arquivo(u"config.ini"_s)));
}

TEST_F(Partida, F12AndF11CallTheProductQueryAndTheCustomerSituation) {
    QStringList chamadas;
    REGISTRA_ROTINA(u"BUSCA_PRO"_s, [&](const QVariantList& a) {
        chamadas << u"BUSCA_PRO:"_s + a.value(0).toString();
        return QVariant();
    });
    REGISTRA_ROTINA(u"SITUACAOFINANCEIRACLI"_s, [&](const QVariantList&) {
        chamadas << u"SITUACAOFINANCEIRACLI"_s;
        return QVariant();
    });
    ASSERT_EQ(MAIN(false), 0);
    EXPECT_TRUE(kit::runAppHotKey(Qt::Key_F12));
    EXPECT_TRUE(kit::runAppHotKey(Qt::Key_F11));
    EXPECT_EQ(chamadas, (QStringList{u"BUSCA_PRO:Consulta F12"_s, u"SITUACAOFINANCEIRACLI"_s}));
}
