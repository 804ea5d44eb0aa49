// The run-time error handler: silent cases, error.log and the error box.

#include <sys/stat.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>

#include "common/numeros.h"
#include "common/routines.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/seguranca.h"
#include "engine/osfile.h"
#include "engine/unitofwork.h"
#include "kit/msg.h"
#include "shell/errsys.h"
#include "shell/menu.h"
#include "support/morte.h"
#include "support/pasta.h"

using namespace Qt::Literals::StringLiterals;

namespace {
ErroSistema erro(const QString& descricao) {
    ErroSistema e;
    e.subsistema = u"BASE"_s;
    e.subcodigo = u"1081"_s;
    e.descricao = descricao;
    e.operacao = u"+"_s;
    e.argumentos = {u"ABC"_s, u"12"_s};
    e.podePadrao = true;
    return e;
}
}  // namespace

class Erros : public PastaPrograma {};

TEST_F(Erros, DivisionByZeroInARoutineGivesZeroWithoutADialog) {
    double resultado = -1;
    REGISTRA_ROTINA(Rotina::MANUT_CCV, [&](const QVariantList&) {
        resultado = DIVIDE(10, 0);
        return QVariant();
    });
    EXECUTA_ITEM({u"Divide"_s, QString(), {}, Rotina::MANUT_CCV, {}, {}, false});
    EXPECT_EQ(resultado, 0.0);

    // A division error raised as such is absorbed too.
    ErroSistema e;
    e.geral = ErroSistema::Geral::DivisaoZero;
    EXPECT_FALSE(PROTEGIDO([&] { throw e; }));
    EXPECT_TRUE(script->errorBoxes().isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo(u"error.log"_s)));
}

TEST_F(Erros, ABusyOrDeniedOpenSetsTheNetworkFlagSilently) {
    for (auto kind : {engine::Error::Kind::InUse, engine::Error::Kind::AccessDenied}) {
        engine::setNetErr(false);
        EXPECT_FALSE(PROTEGIDO([&] { throw engine::Error(kind, u"CLI00.DBF"_s, QString()); }));
        EXPECT_TRUE(engine::netErr());
    }
    EXPECT_TRUE(script->errorBoxes().isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo(u"error.log"_s)));
}

TEST_F(Erros, AnExceptionInARoutineWritesTheLogAndShowsTheBox) {
    CRIA_ARQUIVOS(nullptr);
    OPEN_FILES({u"CLI"_s});
    engine::areas().area(u"CLI"_s).setOrder(2);
    REGISTRA_ROTINA(Rotina::MANUT_FOR, [](const QVariantList&) -> QVariant {
        NivelRotina interno(u"GRAVA_TESTE"_s, "teste.cpp", 42);
        throw erro(u"Argument error"_s);
    });
    script->errorChoice(kit::ErrorChoice::Default);
    EXPECT_FALSE(PROTEGIDO([] {
        CORVANE_ROTINA(u"TESTE_FALHA"_s);
        CHAMA_ROTINA(Rotina::MANUT_FOR);
    }));

    ASSERT_EQ(script->errorBoxes().size(), 1);
    const kit::ErrorBox& box = script->errorBoxes().first();
    EXPECT_EQ(box.description, u"Error BASE/1081  Argument error: +"_s);
    ASSERT_GE(box.calls.size(), 2);
    EXPECT_EQ(box.calls[0], u"Called from: TESTE => GRAVA_TESTE( 42 )"_s);
    EXPECT_TRUE(box.calls[1].startsWith(u"Called from: TEST_ERRSYS => TESTE_FALHA( "_s));
    EXPECT_FALSE(box.canRetry);
    EXPECT_TRUE(box.canDefault);
    EXPECT_EQ(QFileInfo(box.logPath).fileName(), u"error.log"_s);

    const QString log = QString::fromUtf8(le(u"error.log"_s));
    const QStringList linhas = log.split(u"\r\n"_s);
    ASSERT_GT(linhas.size(), 10);
    EXPECT_EQ(linhas[0], u"Mensagem de erro do sistema Corvane Gestão Comercial"_s);
    EXPECT_EQ(linhas[1], u"Versão:4.0.3-28122016"_s);
    EXPECT_EQ(linhas[2], u"Application"_s);
    EXPECT_TRUE(log.contains(u"   Error description: Error BASE/1081  Argument error: +\r\n"_s));
    EXPECT_TRUE(log.contains(u"   Args:\r\n     [   1] = C   ABC\r\n     [   2] = N   12\r\n"_s));
    EXPECT_TRUE(
        log.contains(u"Stack Calls\r\n===========\r\n   Called from: TESTE => GRAVA_TESTE( 42 )\r\n"_s));
    for (const char* secao : {"System", "Variables in use", "Linked RDDs", "DataBases in use",
                              "Classes in use:", "Memory Analysis"})
        EXPECT_TRUE(log.contains(u"\r\n"_s + QString::fromLatin1(secao) + u"\r\n"_s)) << secao;
    // The open table with its position and its orders, the controlling one marked.
    EXPECT_TRUE(log.contains(u"  1:    CLI"_s));
    EXPECT_TRUE(log.contains(u"RddName: DBFCDX"_s));
    EXPECT_TRUE(log.contains(u"        => "_s));
    // The key phrase of the switches never reaches the log.
    EXPECT_FALSE(log.contains(FRASE_CHAVE()));
}

// error.log is written anew in place of the last one with that one's
// rights (0600 stays 0600, whatever the umask); one that cannot be named
// leaves the last one, and the user hears, before the error box, that this
// error is not in the log.
TEST_F(Erros, TheLogKeepsItsRightsOrTheUserHearsTheErrorWasNotLogged) {
    // A folder that would lend a new file wider rights.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0775), 0);
    for (const int recusa : {0, EIO}) {
        SCOPED_TRACE(recusa);
        grava(u"error.log"_s, "anterior");
        ASSERT_EQ(::chmod(QFile::encodeName(arquivo(u"error.log"_s)).constData(), 0600), 0);
        engine::os::setNamingRefusal(
            [&](const QString& p) { return QFileInfo(p).fileName() == u"error.log"_s ? recusa : 0; });
        script->clear();
        script->errorChoice(kit::ErrorChoice::Default);
        EXPECT_FALSE(PROTEGIDO([] { throw erro(u"Argument error"_s); }));
        engine::os::setNamingRefusal({});
        ASSERT_EQ(script->errorBoxes().size(), 1);
        EXPECT_EQ(QFileInfo(arquivo(u"error.log"_s)).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser);
        if (recusa) {
            EXPECT_EQ(le(u"error.log"_s), "anterior");
            EXPECT_EQ(script->messageTexts(),
                      QStringList{u"Este erro não pôde ser gravado no arquivo "_s +
                                  script->errorBoxes().first().logPath + u" (Input/output error)."_s});
        } else {
            EXPECT_TRUE(le(u"error.log"_s).startsWith("Mensagem de erro do sistema"));
            EXPECT_EQ(script->messageTexts(), QStringList());
        }
    }
}

TEST_F(Erros, TheBoxChoicesDecideWhatHappensNext) {
    int vezes = 0;
    auto falha = [&] {
        if (++vezes == 1) {
            ErroSistema e = erro(u"Lock error"_s);
            e.podeRepetir = true;
            throw e;
        }
    };
    // "&Retry" runs the action again once the event loop runs...
    ERRO_LOOP_RODANDO(true);
    script->errorChoice(kit::ErrorChoice::Retry);
    EXPECT_TRUE(PROTEGIDO(falha));
    EXPECT_EQ(vezes, 2);
    EXPECT_TRUE(script->errorBoxes().first().canRetry);
    // ...and ends the program during start-up, as "&Quit" always does.
    ERRO_LOOP_RODANDO(false);
    vezes = 0;
    script->errorChoice(kit::ErrorChoice::Retry);
    EXPECT_THROW(PROTEGIDO(falha), kit::ProgramEnd);
    script->errorChoice(kit::ErrorChoice::Quit);
    try {
        PROTEGIDO([] { throw std::runtime_error("boom"); });
        ADD_FAILURE() << "no end";
    } catch (const kit::ProgramEnd& fim) {
        EXPECT_EQ(fim.code, 1);
    }
    // A table error lets the program go on.
    script->errorChoice(kit::ErrorChoice::Default);
    EXPECT_FALSE(
        PROTEGIDO([] { throw engine::Error(engine::Error::Kind::Damaged, u"GRP00.DBF"_s, QString()); }));
    EXPECT_TRUE(script->errorBoxes().last().canDefault);
    EXPECT_TRUE(script->errorBoxes().last().canRetry);
    EXPECT_EQ(script->errorBoxes().last().description,
              u"Error DBFCDX/1012  Corruption detected: GRP00.DBF"_s);
    script->errorChoice(kit::ErrorChoice::Quit);
    EXPECT_THROW(PROTEGIDO([] { throw std::runtime_error("boom"); }), kit::ProgramEnd);
    // The log holds only the last error.
    EXPECT_TRUE(
        QString::fromUtf8(le(u"error.log"_s)).contains(u"Error description: Error BASE/?\?\?  boom"_s));
    EXPECT_EQ(script->errorBoxes().size(), 5);
}

TEST(MensagemErro, FollowsTheSeverityCodesAndDetails) {
    struct Caso {
        const char* nome;
        int severidade;
        int erroSO;
        const char* subsistema;
        const char* subcodigo;
        const char* descricao;
        const char* arquivo;
        const char* operacao;
        QString esperado;
    };
    const Caso casos[] = {
        {"error with file", 2, 32, "DBFCDX", "1001", "Open error", "CLI00.DBF", "",
         u"Error DBFCDX/1001  Open error: CLI00.DBF"_s},
        {"warning", 0, 0, "BASE", "5", "Attention", "", "", u"Warning BASE/5  Attention"_s},
        {"warning with system code", 0, 5, "DBFCDX", "1001", "", "", "OPEN",
         u"(DOS Error 5) DBFCDX/1001: OPEN"_s},
        {"nothing known", 2, 0, "", "", "", "", "", u"Error ?\?\?/?\?\?"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ErroSistema e;
        e.severidade = c.severidade;
        e.erroSO = c.erroSO;
        e.subsistema = QString::fromLatin1(c.subsistema);
        e.subcodigo = QString::fromLatin1(c.subcodigo);
        e.descricao = QString::fromLatin1(c.descricao);
        e.arquivo = QString::fromLatin1(c.arquivo);
        e.operacao = QString::fromLatin1(c.operacao);
        EXPECT_EQ(ERRORMESSAGE(e), c.esperado);
    }
}

TEST_F(Erros, AnExceptionLeavingAnEventHandlerIsReportedAndTheProgramGoesOn) {
    script->errorChoice(kit::ErrorChoice::Default);
    bool depois = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { throw std::runtime_error("evento"); });
    QTimer::singleShot(0, QCoreApplication::instance(), [&] { depois = true; });
    for (int i = 0; i < 5 && !depois; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(depois);
    ASSERT_EQ(script->errorBoxes().size(), 1);
    EXPECT_EQ(script->errorBoxes().first().description, u"Error BASE/?\?\?  evento"_s);
    EXPECT_TRUE(QFile::exists(arquivo(u"error.log"_s)));
}

// A call by name that no routine answers (a registration left out) is an
// error shown and logged, whether a menu row's routine or a button's
// event makes it; the program goes on.
TEST_F(Erros, AnUnregisteredNameCalledByNameIsReported) {
    REGISTRA_ROTINA(Rotina::MANUT_SER, [](const QVariantList&) { return CHAMA_ROTINA(Rotina::BUSCA_CLI); });
    script->errorChoice(kit::ErrorChoice::Default);
    EXECUTA_ITEM({u"Chama"_s, QString(), {}, Rotina::MANUT_SER, {}, {}, false});
    script->errorChoice(kit::ErrorChoice::Default);
    bool depois = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { CHAMA_ROTINA(Rotina::BUSCA_FOR, {1}); });
    QTimer::singleShot(0, QCoreApplication::instance(), [&] { depois = true; });
    for (int i = 0; i < 5 && !depois; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(depois);

    ASSERT_EQ(script->errorBoxes().size(), 2);
    EXPECT_EQ(script->errorBoxes()[0].description, u"Error BASE/1001  Undefined function: BUSCA_CLI"_s);
    EXPECT_TRUE(script->errorBoxes()[0].canDefault);
    EXPECT_EQ(script->errorBoxes()[1].description, u"Error BASE/1001  Undefined function: BUSCA_FOR"_s);
    EXPECT_TRUE(QString::fromUtf8(le(u"error.log"_s))
                    .contains(u"   Error description: Error BASE/1001  Undefined function: BUSCA_FOR\r\n"_s));
    // Asking whether a name is registered stays a question.
    EXPECT_FALSE(EXISTE_ROTINA(Rotina::BUSCA_CLI));
}

// Screens and the handler speak, not the data layer: a table held by another
// workstation is said in words (not "no work area under the alias"), and a
// data folder out of reach is shown before the program ends.
TEST_F(Erros, TablesHeldElsewhereAndAMissingDataFolderAreSaidInWords) {
    CRIA_ARQUIVOS(nullptr);
    engine::Table::setLockWait(0);
    {
        auto outra = engine::Table::open(arquivo(u"CLI00.DBF"_s), engine::OpenMode::Exclusive);
        bool chamou = false;
        REGISTRA_ROTINA(Rotina::MANUT_CLI, [&](const QVariantList&) {
            chamou = true;
            engine::areas().area(u"CLI"_s).goTop();
            return QVariant();
        });
        EXECUTA_ITEM({u"Clientes"_s, QString(), {u"CLI"_s}, Rotina::MANUT_CLI, {}, {}, false});
        EXPECT_TRUE(chamou);
        ASSERT_EQ(script->messages().size(), 1);
        EXPECT_EQ(script->messages()[0].kind, u"alert"_s);
        EXPECT_EQ(script->messages()[0].title, u"Informação"_s);
        EXPECT_EQ(script->messages()[0].text,
                  u"A tabela CLI00 está sendo usada por outra estação de trabalho, tente novamente."_s);
        EXPECT_TRUE(script->errorBoxes().isEmpty());
        EXPECT_FALSE(QFile::exists(arquivo(u"error.log"_s)));
    }
    // Once free, the table opens and the next failure is an ordinary one.
    engine::setNetErr(false);
    OPEN_FILES({u"CLI"_s});
    EXPECT_FALSE(TABELA_OCUPADA(u"CLI"_s));
    CLOSE_ALL();

    script->clear();
    QTemporaryDir vazia;
    AMB().AMB_CPATH = vazia.path();
    EXPECT_THROW(PROTEGIDO([] { OPEN_FILES({u"CLI"_s}); }), kit::ProgramEnd);
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(
        script->messages()[0].text,
        u"Caminho da Rede Não Encontrado, Verifique se o Servidor está ligado ou se a rede está operacional."_s);
    EXPECT_TRUE(script->errorBoxes().isEmpty());
    AMB().AMB_CPATH.clear();
}

// A value too big for its field is said in Portuguese, without error.log.
TEST_F(Erros, AValueTooBigForItsFieldIsSaidInWords) {
    PROTEGIDO([] {
        throw engine::Error(engine::Error::Kind::Width, u"FLU00.DBF"_s,
                            u"field FLU_VALOR (N 14,2) cannot hold 999999999999.99"_s);
    });
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].text,
              u"O valor é grande demais para o valor do lançamento no caixa e não foi gravado."_s);
    EXPECT_TRUE(script->errorBoxes().isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo(u"error.log"_s)));
}

// A table opened, locked or saved where the data folder could not be listed
// (out of open files, a folder that may be entered but not listed): said in
// words that name the folder (nothing saved, try again), never passed over
// as a busy table, without the error box or error.log.
TEST_F(Erros, ADataFolderThatCouldNotBeListedIsSaidInWords) {
    PROTEGIDO([] { throw engine::FolderUnreadable(u"/dados"_s, u"opendir: Too many open files"_s); });
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].title, u"Atenção"_s);
    EXPECT_EQ(script->messages()[0].text,
              u"A pasta de dados /dados não pôde ser lida nesta estação de trabalho. Nada foi gravado, tente "
              u"novamente."_s);
    EXPECT_TRUE(script->errorBoxes().isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo(u"error.log"_s)));
}

// A file this user may not write, refused at a save: said in words that
// name it, never passed over as a busy or denied open, without the error
// box or error.log.
TEST_F(Erros, AFileThisUserMayNotWriteIsSaidInWords) {
    engine::setNetErr(false);
    PROTEGIDO([] { throw engine::NotWritable(u"/dados/CLI00.DBF"_s); });
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].title, u"Atenção"_s);
    EXPECT_EQ(
        script->messages()[0].text,
        u"Este usuário não tem permissão para gravar no arquivo /dados/CLI00.DBF. Nada foi gravado; peça "
        u"ao administrador que dê a esse arquivo as mesmas permissões e o mesmo grupo das outras tabelas "
        u"da pasta."_s);
    EXPECT_FALSE(engine::netErr());
    EXPECT_TRUE(script->errorBoxes().isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo(u"error.log"_s)));
}

// A save whose new journal another workstation took away before the unit
// locked it: said in words (nothing written, try again), never as the
// internal file's error, without the error box or error.log.
TEST_F(Erros, ASaveWhoseNewJournalWasTakenAwayIsSaidInWords) {
    PROTEGIDO([] { throw engine::JournalTaken(u"/dados/UOW-1-2.TMP"_s); });
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].title, u"Informação"_s);
    EXPECT_EQ(
        script->messages()[0].text,
        u"A gravação não foi feita: outra estação de trabalho removeu da pasta de dados o arquivo de "
        u"controle desta gravação quando ele acabava de ser criado. Nada foi gravado, tente novamente."_s);
    EXPECT_TRUE(script->errorBoxes().isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo(u"error.log"_s)));
}

// A unit killed on another workstation in its commit, whose journal this
// workstation cannot open for writing: the table is refused in words,
// neither passed over as busy nor shown as a table error, and the routine
// never reads the half-written row.
TEST_F(Erros, AChangeCutShortElsewhereThatCannotBeUndoneHereIsSaidInWords) {
    CRIA_ARQUIVOS(nullptr);
    const QString emp = arquivo(u"EMP00.DBF"_s);
    ASSERT_TRUE(linhaMortaNoCommit(emp, dir.path(), 0, u"EMP_Nome"_s, u"PELA METADE"_s));
    engine::os::setOpenRefusal([](const QString& path, engine::os::Open o) {
        return path.endsWith(u".JNL"_s) && o == engine::os::Open::ReadWrite ? EACCES : 0;
    });
    bool chamou = false;
    REGISTRA_ROTINA(Rotina::DADOS_EMP, [&](const QVariantList&) {
        chamou = true;
        return QVariant();
    });
    EXECUTA_ITEM({u"Empresa"_s, QString(), {u"EMP"_s}, Rotina::DADOS_EMP, {}, {}, false});
    engine::os::setOpenRefusal({});
    EXPECT_FALSE(chamou);
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].title, u"Atenção"_s);
    EXPECT_EQ(script->messages()[0].text,
              u"A tabela EMP00.DBF não pode ser usada: uma alteração interrompida em outra estação de "
              u"trabalho precisa ser desfeita antes, por uma estação que possa gravar na pasta "_s +
                  QFileInfo(emp).absolutePath() +
                  u". Nada foi lido nem gravado nesta tabela; abra o sistema numa estação com esse direito "
                  u"e tente novamente."_s);
    EXPECT_TRUE(script->errorBoxes().isEmpty());
    EXPECT_FALSE(ISOPEN(u"EMP"_s));
    // Where the folder can be written the unit is undone.
    OPEN_FILES({u"EMP"_s});
    EXPECT_EQ(AREA(u"EMP"_s).str(u"EMP_Nome"_s).trimmed(), u"AQUI O NOME DE SUA EMPRESA"_s);
}

namespace {
const QString kRefazerPRO =
    u"O índice da tabela PRO00.DBF precisa ser refeito, e isso só é possível com a tabela fechada nas outras "
    u"estações de trabalho. Feche o programa nas outras estações de trabalho e tente novamente; o índice "
    u"será refeito ao abrir a tabela."_s;
}  // namespace

// A table whose index could not be built again is said in words, not shown
// as a table error, and not as a damaged table: a restore would not help.
TEST_F(Erros, ATableWhoseIndexCouldNotBeRebuiltIsSaidInWords) {
    PROTEGIDO([] { throw IndiceNaoRefeito(u"/dados/PRO00.DBF"_s); });
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].title, u"Atenção"_s);
    EXPECT_EQ(script->messages()[0].text, kRefazerPRO);
    EXPECT_TRUE(script->errorBoxes().isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo(u"error.log"_s)));
}

// Another workstation holds PRO00 open while its index file is missing:
// opening the products says that the index must be rebuilt once the program
// is closed on the other workstations, never to restore a backup (which
// would put yesterday's tables over today's). Once the other closes it, the
// next open rebuilds the index.
TEST_F(Erros, AMissingIndexWhileAnotherStationHoldsTheTableIsNotDamage) {
    CRIA_ARQUIVOS(nullptr);
    ASSERT_TRUE(QFile::remove(arquivo(u"PRO00.CDX"_s)));
    int held[2], done[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t p = fork();
    ASSERT_GE(p, 0);
    if (p == 0) {
        char c = 0;
        try {
            auto t = engine::Table::open(arquivo(u"PRO00.DBF"_s), engine::OpenMode::Shared);
            if (write(held[1], "x", 1) != 1 || read(done[0], &c, 1) != 1) _exit(5);
        } catch (...) {
            _exit(4);
        }
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(held[0], &c, 1), 1);
    EXPECT_FALSE(PROTEGIDO([] { OPEN_FILES({u"PRO"_s}); }));
    ASSERT_EQ(write(done[1], "x", 1), 1);
    int status = 0;
    waitpid(p, &status, 0);
    for (int fd : {held[0], held[1], done[0], done[1]}) close(fd);
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0].title, u"Atenção"_s);
    EXPECT_EQ(script->messages()[0].text, kRefazerPRO);
    EXPECT_FALSE(script->messages()[0].text.contains(u"backup"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(script->errorBoxes().isEmpty());
    OPEN_FILES({u"PRO"_s});
    EXPECT_TRUE(engine::areas().area(u"PRO"_s).hasIndex());
    EXPECT_TRUE(QFile::exists(arquivo(u"PRO00.CDX"_s)));
}
