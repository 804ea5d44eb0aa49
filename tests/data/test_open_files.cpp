// Opening tables by alias: exact alias matching, the two folders, the
// data-folder checks and quiet failures on busy tables.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/arquivos.h"
#include "kit/headless.h"
#include "kit/msg.h"
#include "support/pasta.h"

class OpenFiles : public PastaPrograma {
protected:
    void SetUp() override {
        PastaPrograma::SetUp();
        CRIA_ARQUIVOS(nullptr);
    }
    QString pastaDe(const QString& alias) {
        return QFileInfo(engine::areas().area(alias).path()).absolutePath();
    }
};

TEST_F(OpenFiles, AliasesMatchExactly) {
    const struct {
        const char* name;
        QStringList pedidos;
        QStringList abertos;  // in opening order
    } casos[] = {
        {"VB never opens VBF", {"VB"}, {"VB"}},
        {"VBF never opens VB", {"VBF"}, {"VBF"}},
        {"trailing blanks ignored", {"VB  "}, {"VB"}},
        {"letter case counts", {"vb", "Cli"}, {}},
        {"unknown ignored", {"XYZ", "CLI"}, {"CLI"}},
        {"named twice, opened once", {"CLI", "CLI"}, {"CLI"}},
        {"list order, not request order", {"VB", "GRC", "CLI"}, {"CLI", "VB", "GRC"}},
        {"empty list", {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.name);
        OPEN_FILES(c.pedidos);
        EXPECT_EQ(engine::areas().aliases(), c.abertos);
        CLOSE_ALL();
    }
    EXPECT_FALSE(engine::netErr());
}

TEST_F(OpenFiles, TablesOpenFromTheirFolderInTheirMode) {
    QTemporaryDir dados;
    ASSERT_TRUE(QDir::setCurrent(dados.path()));
    CRIA_ARQUIVOS(nullptr);
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // A folder written Windows-style in config.ini reads as a folder here.
    AMB().AMB_CPATH = QDir::toNativeSeparators(dados.path()).replace(QLatin1Char('/'), QLatin1Char('\\')) +
                      QLatin1Char('\\');

    OPEN_FILES({"CLI", "CLT", "CET", "CH1", "VBF"});
    EXPECT_TRUE(ISOPEN("CLI"));
    const QString d = QFileInfo(dados.path()).canonicalFilePath();
    const QString p = QFileInfo(dir.path()).canonicalFilePath();
    EXPECT_EQ(QFileInfo(pastaDe("CLI")).canonicalFilePath(), d);
    EXPECT_EQ(QFileInfo(pastaDe("VBF")).canonicalFilePath(), d);
    EXPECT_EQ(QFileInfo(pastaDe("CLT")).canonicalFilePath(), p);
    EXPECT_EQ(QFileInfo(pastaDe("CET")).canonicalFilePath(), p);
    EXPECT_EQ(engine::areas().area("CLI").mode(), engine::OpenMode::Shared);
    EXPECT_EQ(engine::areas().area("CLT").mode(), engine::OpenMode::Exclusive);
    EXPECT_EQ(engine::areas().area("CET").mode(), engine::OpenMode::Exclusive);
    EXPECT_EQ(engine::areas().area("CH1").mode(), engine::OpenMode::Shared);
    EXPECT_EQ(engine::areas().area("CLI").order(), 0);        // no order chosen yet
    EXPECT_TRUE(QFile::exists(dados.filePath("TESTE.TXT")));  // the probe stays
}

TEST_F(OpenFiles, DataFolderWithoutGroupTableEndsTheProgram) {
    QTemporaryDir dados;
    AMB().AMB_CPATH = dados.path() + QLatin1Char('/');
    kit::Script script;
    // The data layer shows nothing: it throws what the handler will show.
    try {
        OPEN_FILES({"CLI"});
        ADD_FAILURE() << "no exception";
    } catch (const PastaDadosInutilizavel& e) {
        EXPECT_EQ(e.titulo, QString::fromUtf8("Informação"));
        EXPECT_EQ(
            e.mensagem,
            QString::fromUtf8("Caminho da Rede Não Encontrado, Verifique se o Servidor está ligado ou se a "
                              "rede está operacional."));
    }
    EXPECT_TRUE(script.messages().isEmpty());
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
}

TEST_F(OpenFiles, DataFolderThatCannotBeWrittenEndsTheProgram) {
    QTemporaryDir dados;
    ASSERT_TRUE(QFile::copy(arquivo("GRP00.DBF"), dados.filePath("GRP00.DBF")));
    // A probe that cannot be created, whoever runs the test.
    ASSERT_TRUE(QDir(dados.path()).mkdir("TESTE.TXT"));
    AMB().AMB_CPATH = dados.path();
    kit::Script script;
    try {
        OPEN_FILES({});
        ADD_FAILURE() << "no exception";
    } catch (const PastaDadosInutilizavel& e) {
        EXPECT_EQ(e.titulo, QString::fromUtf8("Informação"));
        EXPECT_TRUE(e.mensagem.startsWith(
            QString::fromUtf8("O Caminho da rede foi encontrado, mas o campartilhamento não está deixando")));
    }
    EXPECT_TRUE(script.messages().isEmpty());
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
}

TEST_F(OpenFiles, TableHeldExclusiveElsewhereFailsQuietly) {
    int pronto[2], fim[2];
    ASSERT_EQ(pipe(pronto), 0);
    ASSERT_EQ(pipe(fim), 0);
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        char c = 0;
        auto t = engine::Table::open(arquivo("CLI00.DBF"), engine::OpenMode::Exclusive);
        (void)!write(pronto[1], "x", 1);
        (void)!read(fim[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(pronto[0], &c, 1), 1);
    OPEN_FILES({"CLI", "GRP"});
    EXPECT_TRUE(engine::netErr());
    EXPECT_FALSE(ISOPEN("CLI"));
    EXPECT_TRUE(ISOPEN("GRP"));  // the others still open
    EXPECT_TRUE(TABELA_OCUPADA("CLI"));
    EXPECT_FALSE(TABELA_OCUPADA("GRP"));
    (void)!write(fim[1], "x", 1);
    waitpid(filho, nullptr, 0);
}

TEST_F(OpenFiles, MissingTableGoesToTheErrorHandler) {
    ASSERT_TRUE(QFile::remove(arquivo("GRC00.DBF")));
    try {
        OPEN_FILES({"GRC"});
        FAIL() << "no error";
    } catch (const engine::Error& e) {
        EXPECT_EQ(e.kind(), engine::Error::Kind::NotFound);
    }
    EXPECT_FALSE(engine::netErr());
}

TEST(CaminhoPasta, FolderTextsOfTheSettingsFile) {
    const struct {
        const char* name;
        const char* in;
        const char* out;
    } casos[] = {
        {"blank is the program folder", "   ", ""},
        {"Windows separators", "\\\\SERVIDOR\\DADOS\\", "//SERVIDOR/DADOS/"},
        {"trailing separator added", "/srv/dados", "/srv/dados/"},
        {"trailing blanks dropped", "/srv/dados/  ", "/srv/dados/"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CAMINHO_PASTA(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.name;
}

namespace {

// A data folder of its own, other than the program folder, with one product.
struct PastaDados {
    QTemporaryDir dados;
    explicit PastaDados(const QString& programa) {
        EXPECT_TRUE(QDir::setCurrent(dados.path()));
        CRIA_ARQUIVOS(nullptr);
        EXPECT_TRUE(QDir::setCurrent(programa));
        auto t = engine::Table::open(arquivo("PRO00.DBF"), engine::OpenMode::Shared);
        EXPECT_TRUE(t->append());
        t->setValue("PRO_Codigo", "0000000042");
        t->setValue("PRO_Desc", "PARAFUSO");
        t->unlock();
    }
    QString arquivo(const QString& nome) const { return dados.filePath(nome); }
};

// Another workstation on the data folder: opens PRO by alias and seeks the
// product in order 1. 0 when found, 2 when refused as damaged naming PRO00.
int outraEstacaoProcuraProduto(const QString& caminhoDados) {
    const pid_t p = fork();
    if (p == 0) {
        int rc = 4;
        try {
            CLOSE_ALL();
            AMB().AMB_CPATH = caminhoDados;
            OPEN_FILES({"PRO"});
            engine::Table& t = AREA("PRO");
            t.setOrder(1);
            rc = t.seek("0000000042") ? 0 : 3;
        } catch (const IndiceNaoRefeito& e) {
            rc = QFileInfo(e.file()).fileName() == "PRO00.DBF" ? 2 : 5;
        } catch (const std::exception& e) {
            fprintf(stderr, "estação: %s\n", e.what());
        }
        _exit(rc);
    }
    int status = 0;
    waitpid(p, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// The product index deleted from a shared data folder reached through
// [DADOS] PATH (written Windows-style, or through a link), or left unreadable:
// the next station that opens the table builds it again from the rows, and
// the product is found in order 1, by alias and on a handle of its own.
TEST_F(OpenFiles, AMissingOrUnreadableIndexOfADataFolderTableIsRebuilt) {
    PastaDados d(dir.path());
    ASSERT_TRUE(QFile::link(d.dados.path(), arquivo("servidor")));
    const QString windows =
        QDir::toNativeSeparators(d.dados.path()).replace(QLatin1Char('/'), QLatin1Char('\\')) +
        QLatin1Char('\\');
    const struct {
        const char* name;
        QByteArray cdx;  // empty: deleted
        QString caminho;
    } casos[] = {
        {"deleted, Windows-style path", {}, windows},
        {"deleted, through a link", {}, arquivo("servidor")},
        {"junk", QByteArray(9000, '\x5a'), windows},
        {"cut to 10 bytes", QByteArray("0123456789"), arquivo("servidor") + "/"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.name);
        QFile::remove(d.arquivo("PRO00.CDX"));
        if (!c.cdx.isEmpty()) {
            QFile f(d.arquivo("PRO00.CDX"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.cdx);
        }
        EXPECT_EQ(outraEstacaoProcuraProduto(c.caminho), 0);
        EXPECT_GT(QFileInfo(d.arquivo("PRO00.CDX")).size(), 1000);
        AMB().AMB_CPATH = c.caminho;
        QFile::remove(d.arquivo("PRO00.CDX"));
        auto avulsa = ABRE_AVULSA("PRO");
        ASSERT_TRUE(avulsa);
        EXPECT_EQ(avulsa->orderCount(), tabelaPorAlias("PRO")->orders.size());
        avulsa->setOrder(1);
        EXPECT_TRUE(avulsa->seek("0000000042"));
    }
    AMB().AMB_CPATH.clear();
}

// While another station holds the table open, the index cannot be built
// again under its lock: the table is refused as damaged, naming it, and the
// index is built by the first station that opens it alone.
TEST_F(OpenFiles, AMissingIndexIsRefusedAsDamagedWhileAnotherStationHoldsTheTable) {
    PastaDados d(dir.path());
    QFile::remove(d.arquivo("PRO00.CDX"));
    int pronto[2], fim[2];
    ASSERT_EQ(pipe(pronto), 0);
    ASSERT_EQ(pipe(fim), 0);
    const pid_t outra = fork();
    ASSERT_GE(outra, 0);
    if (outra == 0) {
        char c = 0;
        auto t = engine::Table::open(d.arquivo("PRO00.DBF"), engine::OpenMode::Shared);
        (void)!write(pronto[1], "x", 1);
        (void)!read(fim[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(pronto[0], &c, 1), 1);
    EXPECT_EQ(outraEstacaoProcuraProduto(d.dados.path()), 2);
    EXPECT_FALSE(QFile::exists(d.arquivo("PRO00.CDX")));
    (void)!write(fim[1], "x", 1);
    waitpid(outra, nullptr, 0);
    EXPECT_EQ(outraEstacaoProcuraProduto(d.dados.path()), 0);
}
