// Start-up: a first start in an empty folder, a second start reading the same
// values, the single running copy, header lines, switches and login.
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <cerrno>

#include "common/routines.h"
#include "data/configini.h"
#include "data/seguranca.h"
#include "engine/osfile.h"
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
    // The notices the start calls by name belong to areas above the shell
    // (release check, due instalments, stock, visits): here they show nothing.
    void SetUp() override {
        PastaPrograma::SetUp();
        for (NomeRotina r : {Rotina::NOVAS_VERSOES, Rotina::MOSTRARCPAGAR, Rotina::MOSTRARCRECEBER,
                             Rotina::MOSTRARESTQMIN, Rotina::MOSTRARAGENDA})
            REGISTRA_ROTINA(r, {});
    }
    void TearDown() override {
        LIBERA_UNICA_COPIA();
        PastaPrograma::TearDown();
    }

    // The tables, one active user "ZE" with password "123" (code 0001) and
    // the switches of C000 as given (already stored forms).
    void tabelasComUsuario(const QString& c1, const QString& c2, const QString& c3) {
        CRIA_ARQUIVOS(nullptr);
        engine::Table& c00 = abre(u"C00"_s);
        c00.goTop();
        ASSERT_TRUE(c00.lock());
        c00.setValue(u"C_1"_s, c1);
        c00.setValue(u"C_2"_s, c2);
        c00.setValue(u"C_3"_s, c3);
        c00.unlock();
        linha(u"USU"_s, {{u"USU_Codigo"_s, u"0001"_s},
                         {u"USU_Login"_s, u"ZE"_s},
                         {u"USU_Senha"_s, u"123"_s},
                         {u"USU_AI"_s, u"A"_s}});
        CLOSE_ALL();
    }

    void entraComoZe() {
        script->onDialog(u"fLogin"_s, [](kit::Dialog& d) {
            d.enter(u"Login"_s, u"ZE"_s);
            d.enter(u"Senha"_s, u"123"_s);
            d.press(u"Confirmar"_s);
        });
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

// A config.ini that cannot be made at the first start (a program folder this
// user may not write) is said; the start goes on with every setting blank.
TEST_F(Partida, AConfigIniThatCannotBeMadeIsSaid) {
    const QString ini = CAMINHO_INI();
    engine::os::setNamingRefusal([&](const QString& p) { return p == ini ? EACCES : 0; });
    const int fim = MAIN(false);
    engine::os::setNamingRefusal({});
    ASSERT_EQ(fim, 0);
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_EQ(script->messageTexts(),
              QStringList{u"O arquivo de configurações "_s + ini +
                          u" não pôde ser criado (Permission denied): as configurações desta estação ficam "
                          u"em branco até que ele possa ser gravado."_s});
    EXPECT_EQ(AMB().AMB_COLVB, QString());
}

TEST_F(Partida, HeaderLinesAndSwitchesComeFromTheSharedTables) {
    const QString frase = FRASE_CHAVE();
    // C_2 blank is unreadable: it counts as on.
    tabelasComUsuario(CIFRA_CHAVE(u"Yes"_s, frase), QString(), CIFRA_CHAVE(u"No"_s, frase));
    engine::Table& cab = abre(u"CAB"_s);
    cab.goTop();
    ASSERT_TRUE(cab.lock());
    cab.setValue(u"CAB_800"_s, u"LOJA DO ZE"_s);
    cab.setValue(u"CAB_484"_s, u"FIM"_s);
    cab.unlock();
    CLOSE_ALL();

    // Login is on: leaving the login box ends the start before the window.
    script->onDialogOnce(u"fLogin"_s, [](kit::Dialog& d) { d.press(u"Fechar"_s); });
    EXPECT_THROW(MAIN(false), kit::ProgramEnd);
    EXPECT_EQ(AMB().AMB_CODUSU, u"    "_s);

    entraComoZe();
    ASSERT_EQ(MAIN(false), 0);
    const Ambiente& a = AMB();
    EXPECT_TRUE(a.AMB_CABEC800.startsWith(u"LOJA DO ZE"_s));
    EXPECT_TRUE(a.AMB_CABEC484.startsWith(u"FIM"_s));
    EXPECT_EQ(a.AMB_LOGINSN + a.AMB_PERSN + a.AMB_LOGSN, u"SSN"_s);
    EXPECT_EQ(script->dialogNames().count(u"fLogin"_s), 2);
    EXPECT_EQ(a.AMB_CODUSU, u"0001"_s);
}

// A C000 the engine cannot read: named once as damaged, with no error box
// after it, and every switch left on, so the login box comes and nobody
// gets past it unsigned (closing it ends the program).
TEST_F(Partida, AnUnreadableSwitchRowStillAsksForTheLogin) {
    const QString frase = FRASE_CHAVE();
    tabelasComUsuario(CIFRA_CHAVE(u"No"_s, frase), CIFRA_CHAVE(u"Nao"_s, frase), CIFRA_CHAVE(u"No"_s, frase));
    grava(u"C000.DBF"_s, QByteArrayLiteral("\x8b\x1f\xfe\x00\x7f\xff\x10\x42"));

    script->onDialogOnce(u"fLogin"_s, [](kit::Dialog& d) { d.press(u"Fechar"_s); });
    EXPECT_THROW(MAIN(false), kit::ProgramEnd);
    EXPECT_EQ(
        script->messageTexts(),
        QStringList{u"A tabela C000.DBF está danificada e não pode ser usada. Restaure o último backup em "
                    u"Utilitários->Restaura Backup."_s});
    EXPECT_TRUE(script->errorBoxes().isEmpty());
    EXPECT_EQ(script->dialogNames(), QStringList{u"fLogin"_s});
    EXPECT_EQ(AMB().AMB_CODUSU, u"    "_s);

    resetAMB();
    script->clear();
    entraComoZe();
    ASSERT_EQ(MAIN(false), 0);
    const Ambiente& a = AMB();
    EXPECT_EQ(a.AMB_LOGINSN + a.AMB_PERSN + a.AMB_LOGSN, u"SSS"_s);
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

class TeclasGlobais : public Partida {
protected:
    void SetUp() override {
        Partida::SetUp();
        REGISTRA_ROTINA(Rotina::BUSCA_PRO, [this](const QVariantList& a) {
            chamadas << u"BUSCA_PRO:"_s + a.value(0).toString();
            return QVariant();
        });
        REGISTRA_ROTINA(Rotina::SITUACAOFINANCEIRACLI, [this](const QVariantList&) {
            chamadas << u"SITUACAOFINANCEIRACLI"_s;
            return QVariant();
        });
    }
    void TearDown() override {
        REGISTRA_ROTINA(Rotina::BUSCA_PRO, {});
        REGISTRA_ROTINA(Rotina::SITUACAOFINANCEIRACLI, {});
        Partida::TearDown();
    }
    QStringList chamadas;
};

TEST_F(TeclasGlobais, F12AndF11CallTheProductQueryAndTheCustomerSituation) {
    ASSERT_EQ(MAIN(false), 0);
    EXPECT_TRUE(kit::runAppHotKey(Qt::Key_F12));
    EXPECT_TRUE(kit::runAppHotKey(Qt::Key_F11));
    EXPECT_EQ(chamadas, (QStringList{u"BUSCA_PRO:Consulta F12"_s, u"SITUACAOFINANCEIRACLI"_s}));
}

// With login on, the login box passes F11 and F12 on: they open nothing
// until a user has signed in.
TEST_F(TeclasGlobais, F12AndF11OpenNothingBeforeTheLogin) {
    const QString frase = FRASE_CHAVE();
    tabelasComUsuario(CIFRA_CHAVE(u"Yes"_s, frase), CIFRA_CHAVE(u"Nao"_s, frase),
                      CIFRA_CHAVE(u"No"_s, frase));
    auto teclas = [](kit::Dialog& d) {
        d.key(Qt::Key_F12);
        d.key(Qt::Key_F11);
    };
    script->onDialogOnce(u"fLogin"_s, [&](kit::Dialog& d) {
        teclas(d);
        d.press(u"Fechar"_s);
    });
    EXPECT_THROW(MAIN(false), kit::ProgramEnd);
    kit::runAppHotKey(Qt::Key_F12);  // the program ended without a user
    EXPECT_TRUE(chamadas.isEmpty());

    resetAMB();
    script->onDialogOnce(u"fLogin"_s, [&](kit::Dialog& d) {
        teclas(d);
        d.enter(u"Login"_s, u"ZE"_s);
        d.enter(u"Senha"_s, u"123"_s);
        d.press(u"Confirmar"_s);
    });
    ASSERT_EQ(MAIN(false), 0);
    EXPECT_TRUE(chamadas.isEmpty());
    kit::runAppHotKey(Qt::Key_F12);
    kit::runAppHotKey(Qt::Key_F11);
    EXPECT_EQ(chamadas, (QStringList{u"BUSCA_PRO:Consulta F12"_s, u"SITUACAOFINANCEIRACLI"_s}));
}

// Tables whose header disagrees with their file are named at start, in
// plain words, and the start goes on (the backup is restored from the menu).
TEST_F(Partida, DamagedTablesAreNamedAtStartWithTheAdviceToRestore) {
    CRIA_ARQUIVOS(nullptr);
    grava(u"CLI00.DBF"_s, QByteArrayLiteral("\x8b\x1f\xfe\x00\x7f\xff\x10\x42"));
    QByteArray pro = le(u"PRO00.DBF"_s);
    pro[4] = char(0x40);  // more rows than the file holds
    grava(u"PRO00.DBF"_s, pro);
    grava(u"TRE00.DBF"_s, QByteArrayLiteral("junk"));  // a work table: made anew
    ASSERT_EQ(MAIN(false), 0);
    EXPECT_EQ(script->messageTexts(),
              QStringList{u"As tabelas CLI00.DBF, PRO00.DBF estão danificadas e não podem ser usadas. "
                          u"Restaure o último backup em Utilitários->Restaura Backup."_s});
    EXPECT_EQ(script->messages().value(0).title, u"Atenção"_s);
    EXPECT_EQ(le(u"PRO00.DBF"_s), pro);
    EXPECT_TRUE(script->errorBoxes().isEmpty());

    // One damaged table, named alone.
    grava(u"PRO00.DBF"_s, pro.left(40));
    QFile::remove(arquivo(u"CLI00.DBF"_s));
    QFile::remove(arquivo(u"CLI00.CDX"_s));
    resetAMB();
    script->clear();
    ASSERT_EQ(MAIN(false), 0);
    EXPECT_EQ(script->messageTexts(),
              QStringList{u"A tabela PRO00.DBF está danificada e não pode ser usada. "
                          u"Restaure o último backup em Utilitários->Restaura Backup."_s});
}
