// Backup, restore and index rebuilding on a program folder that is also the
// data folder; archives are read back by python's zipfile, an independent tool.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <functional>
#include <memory>

#include "antigos.h"
#include "common/erros_tabela.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/configini.h"
#include "engine/dbf.h"
#include "engine/osfile.h"
#include "engine/unitofwork.h"
#include "kit/msg.h"
#include "maintenance/atualiza.h"
#include "maintenance/backup.h"
#include "maintenance/restauracao.h"
#include "registers/cadastros.h"
#include "shell/configuracoes.h"
#include "shell/menu.h"
#include "stockscreens/registra.h"
#include "support/disco_pequeno.h"
#include "support/listagens.h"
#include "support/morte.h"
#include "support/pasta.h"
#include "support/usuarios.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs "Restaura Backup" as answered; true when it ended the program.
bool restauraAteOFim() {
    try {
        manut::RESTAURA();
    } catch (const kit::ProgramEnd&) {
        return true;
    }
    return false;
}

// A workstation whose unit renames group 0001 "DEPOIS" in GRP00 and GRF00 of
// `pasta` and is killed in its commit once GRP00's row is written and GRF00's
// not yet: half a change on the disk, its journal behind.
bool mortoComOsGruposPelaMetade(const QString& pasta) {
    return mortoNoCommit(
        [&] {
            auto grp = engine::Table::open(QDir(pasta).filePath(u"GRP00.DBF"_s), engine::OpenMode::Shared);
            auto grf = engine::Table::open(QDir(pasta).filePath(u"GRF00.DBF"_s), engine::OpenMode::Shared);
            engine::UnitOfWork uow(pasta);
            const std::pair<engine::Table*, QString> mudancas[] = {{grp.get(), u"GRP_Desc"_s},
                                                                   {grf.get(), u"GRF_Desc"_s}};
            for (const auto& [t, campo] : mudancas) {
                t->goTop();
                uow.lock(*t);
                t->setValue(campo, u"DEPOIS"_s);
                t->commit();
            }
            uow.commit();
        },
        4);
}

class Backup : public PastaComTabelas {
protected:
    void SetUp() override {
        PastaComTabelas::SetUp();
        CRIAINI(dir.path());
        CLOSE_ALL();
    }
    // Runs a python snippet with the arguments; returns its output (trimmed).
    QString python(const QString& codigo, const QStringList& args = {}) {
        QProcess p;
        p.start(u"python3"_s, QStringList{u"-c"_s, codigo} + args);
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    int linhas(const QString& alias) {
        engine::Table& t = abre(alias);
        int n = 0;
        for (t.goTop(); !t.eof(); t.skip()) ++n;
        CLOSE_ALL();
        return n;
    }
    QDate ultimoBackup() {
        engine::Table& t = abre(u"UBA"_s);
        t.goTop();
        const QDate d = t.date(u"UBA_Data"_s);
        CLOSE_ALL();
        return d;
    }
    // Boxes shown, questions left out.
    QList<kit::Shown> caixas() const {
        QList<kit::Shown> r;
        for (const kit::Shown& m : script->messages())
            if (m.kind != u"yesno"_s && m.kind != u"noyes"_s) r << m;
        return r;
    }
    QStringList textos() const {
        QStringList r;
        for (const kit::Shown& m : caixas()) r << m.text;
        return r;
    }
    // Customer 000001 "ANTES", then a process that renames it "METADE" in a
    // unit of work and dies before committing: its journal stays behind.
    void unidadeMorta() {
        linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}, {u"CLI_Nome"_s, u"ANTES"_s}});
        CLOSE_ALL();
        const pid_t filho = ::fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            auto t = engine::Table::open(arquivo(u"CLI00.DBF"_s), engine::OpenMode::Shared);
            engine::UnitOfWork uow(dir.path());
            t->goTop();
            uow.lock(*t);
            t->setValue(u"CLI_Nome"_s, u"METADE"_s);
            t->commit();
            ::_exit(0);  // never committed
        }
        int st = 0;
        ::waitpid(filho, &st, 0);
    }
    // A backup holding customer 000001, then customer 000002 saved after it:
    // the backup.
    QString backupEDepoisOutro() {
        linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}});
        CLOSE_ALL();
        const QString z = fazBackup();
        linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000002"_s}});
        CLOSE_ALL();
        return z;
    }
    // The same, and half a dead unit on the disk (`metadeNoDisco`), what a
    // restore must deal with.
    void backupEDepoisMetade(QString& z) {
        z = backupEDepoisOutro();
        ASSERT_NO_FATAL_FAILURE(metadeNoDisco());
    }
    // Group 0001 "ANTES" in GRP00 and in GRF00 (made at the first call), then
    // a workstation whose unit renames both "DEPOIS" and is killed in its
    // commit once GRP00's row is written and GRF00's not yet: half a change
    // on the disk, its journal behind.
    void metadeNoDisco() {
        if (!le(u"GRP00.DBF"_s).contains("ANTES")) {
            linha(u"GRP"_s, {{u"GRP_Codigo"_s, u"0001"_s}, {u"GRP_Desc"_s, u"ANTES"_s}});
            linha(u"GRF"_s, {{u"GRF_Codigo"_s, u"0001"_s}, {u"GRF_Desc"_s, u"ANTES"_s}});
            CLOSE_ALL();
        }
        ASSERT_TRUE(mortoComOsGruposPelaMetade(dir.path()));
        ASSERT_TRUE(le(u"GRP00.DBF"_s).contains("DEPOIS"));
        ASSERT_FALSE(le(u"GRF00.DBF"_s).contains("DEPOIS"));
        ASSERT_EQ(QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files).size(), 1);
    }
    // Which of GRP00 and GRF00 an archive holds renamed: "False False" when neither.
    QString renomeadasNoArquivo(const QString& z) {
        return python(
            u"import sys, zipfile\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "print(' '.join(str(b'DEPOIS' in z.read(n)) for n in ('GRP00.DBF', 'GRF00.DBF')))"_s,
            {z});
    }
    QString ilegivel(const QString& pasta) const {
        return u"A pasta de dados "_s + pasta +
               u" não pôde ser lida nesta estação de trabalho. Nada foi gravado, tente novamente."_s;
    }
    QString fazBackup(const QString& nome = u"copia"_s) {
        const QString z = arquivo(nome + u".zip"_s);
        EXPECT_EQ(manut::GRAVA_BACKUP(z, dir.path(), dir.path()), QString());
        return z;
    }
    // Customer 000001 in an archive the shop's users may read, the program
    // folder open to them: the archive.
    QString backupParaALoja() {
        linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}});
        CLOSE_ALL();
        const QString z = fazBackup();
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(z).constData(), 0644);
        return z;
    }
    // The restore's questions from the menu, in order: this is the server,
    // the archive `z`, keep this station's config.ini, then whether this
    // station (the server) reindexes.
    void respondeARestauracao(const QString& z, bool servidor = true,
                              kit::Script::Use uso = kit::Script::Use::Required) {
        script->clear();
        script->answer(true);  // server
        script->chooseFile(z);
        script->answer(false);  // keep this station's config.ini
        script->answer(servidor, uso);
    }
    // "Restaura Backup" from the menu of the program folder `pasta`, which is
    // the data folder, "Sim" to everything but replacing this station's
    // config.ini: what it showed besides its success.
    QString restauraPeloMenu(const QString& pasta, const QString& z) {
        QDir::setCurrent(pasta);
        respondeARestauracao(z);
        manut::RESTAURA();
        QStringList t = textos();
        t.removeAll(u"Restauração Realizada com Sucesso"_s);
        return t.join(u'\n');
    }
    // Every visible row of every table a restore replaces, in `pasta`, by
    // table. Opening them undoes what a unit cut short left there.
    static QMap<QString, QStringList> tabelasDe(const QString& pasta) {
        QMap<QString, QStringList> r;
        for (const QString& n : manut::ARQUIVOS_BACKUP()) {
            if (!n.endsWith(u".DBF"_s)) continue;
            auto t = engine::Table::open(engine::Table::resolvePath(QDir(pasta).filePath(n)),
                                         engine::OpenMode::Shared);
            QStringList& linhas = r[n];
            for (t->goTop(); !t->eof(); t->skip()) {
                QStringList v;
                for (int i = 0; i < t->fieldCount(); ++i) v << t->value(i).toString();
                linhas << v.join(u'|');
            }
        }
        return r;
    }
    // The rows of every table a restore replaces, in `pasta`, as stored
    // (deletion flags included), read from the files alone: cheap enough to
    // be taken after every one of many restores.
    static QMap<QString, QByteArray> registrosDe(const QString& pasta) {
        QMap<QString, QByteArray> r;
        for (const QString& n : manut::ARQUIVOS_BACKUP()) {
            if (!n.endsWith(u".DBF"_s)) continue;
            QFile f(engine::Table::resolvePath(QDir(pasta).filePath(n)));
            const QByteArray b = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            if (b.size() < 12) {
                r[n] = "?";
                continue;
            }
            const auto u16 = [&b](int i) { return quint32(quint8(b[i])) | quint32(quint8(b[i + 1])) << 8; };
            const quint32 linhas = u16(4) | u16(6) << 16;
            r[n] = b.mid(qsizetype(u16(8)), qsizetype(linhas * u16(10)));
        }
        return r;
    }
    // The first table whose rows differ between two readings, for the failure message.
    template <typename T>
    static std::string diferenca(const QMap<QString, T>& a, const QMap<QString, T>& b) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (b.value(it.key()) != it.value()) return it.key().toStdString();
        return "none";
    }
    // The files of `de` (not its folders) copied into a new folder `para`.
    static void copiaPasta(const QString& de, const QString& para) {
        QDir(para).removeRecursively();
        QDir().mkpath(para);
        for (const QString& n : QDir(de).entryList(QDir::Files))
            QFile::copy(QDir(de).filePath(n), QDir(para).filePath(n));
    }
    bool temMarca(const QString& pasta) const {
        return QFileInfo::exists(QDir(pasta).filePath(u"RESTAURA.ATU"_s));
    }
    QStringList pendentes(const QString& pasta) const {
        return engine::UnitOfWork::journalsIn(pasta, engine::UnitOfWork::Journals::Unfinished);
    }
    // Runs the restore of `z` into the program folder as uid 65534 in a
    // child process, the folder with the sticky bit, every file but the
    // journals and `daRaiz` that user's: what it answered, "77" when this
    // machine does not let root become another user.
    QString restauraComoOutro(const QString& z, const QString& daRaiz = {}) {
        for (const QString& n : QDir(dir.path()).entryList(QDir::Files)) {
            const QByteArray p = QFile::encodeName(arquivo(n));
            ::chmod(p.constData(), 0666);
            if (!n.startsWith(u"UOW-"_s) && n != daRaiz && ::chown(p.constData(), 65534, 65534) != 0)
                return u"chown"_s;
        }
        ::chmod(QFile::encodeName(dir.path()).constData(), 01777);
        int canal[2];
        if (::pipe(canal) != 0) return u"pipe"_s;
        const pid_t outro = ::fork();
        if (outro < 0) return u"fork"_s;
        if (outro == 0) {
            ::close(canal[0]);
            QByteArray resposta = "77";
            if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) {
                try {
                    resposta = manut::RESTAURA_ARQUIVOS(z, dir.path(), dir.path(), false).toUtf8();
                } catch (const std::exception& e) {
                    resposta = QByteArray("exception: ") + e.what();
                }
            }
            if (::write(canal[1], resposta.constData(), size_t(resposta.size())) < 0) ::_exit(1);
            ::_exit(0);
        }
        ::close(canal[1]);
        QByteArray resposta;
        char buf[4096];
        for (ssize_t n; (n = ::read(canal[0], buf, sizeof buf)) > 0;) resposta.append(buf, n);
        ::close(canal[0]);
        int st = 0;
        ::waitpid(outro, &st, 0);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        return QString::fromUtf8(resposta);
    }
};

}  // namespace

TEST(NomeBackup, Regras) {
    const struct {
        const char* escolhido;
        const char* esperado;
    } casos[] = {{"x.zip.zip", "x.zip"},
                 {"x.ZIP", "x.ZIP.zip"},
                 {" x ", "x.zip"},
                 {"a.zipb.zip", "ab.zip"},
                 {"x", "x.zip"}};
    for (const auto& c : casos)
        EXPECT_EQ(manut::NOME_ARQUIVO_BACKUP(QString::fromLatin1(c.escolhido)),
                  QString::fromLatin1(c.esperado));
    EXPECT_EQ(manut::NOME_PADRAO_BACKUP(QDateTime(QDate(2016, 12, 28), QTime(9, 5, 7))),
              u"backup__28_12_2016__09_05_07"_s);
}

TEST_F(Backup, ArquivoPadraoLidoPorOutraFerramenta) {
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}, {u"CLI_Nome"_s, u"MARIA"_s}});
    CLOSE_ALL();
    const QString z = fazBackup();
    // Members: the 54 names in order, bare, deflated, each whole; then the switches' key phrase.
    const QString saida = python(
        u"import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "assert all(i.compress_type == zipfile.ZIP_DEFLATED for i in z.infolist())\n"
        "print(','.join(z.namelist()))"_s,
        {z});
    QStringList esperado = manut::ARQUIVOS_BACKUP();
    esperado << manut::ARQUIVO_CHAVE();
    EXPECT_EQ(saida.split(u','), esperado);
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-tq"_s, z});
    unzip.waitForFinished();
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
}

TEST_F(Backup, RotinaCompletaGravaADataDoBackup) {
    script->answer(true);
    script->chooseFile(arquivo(u"meu.zip.zip"_s));
    manut::BACKUP();
    EXPECT_TRUE(QFileInfo::exists(arquivo(u"meu.zip"_s)));
    EXPECT_FALSE(QFileInfo::exists(arquivo(u"meu.zip.zip"_s)));
    EXPECT_EQ(textos(), QStringList{u"Backup realizado com sucesso."_s});
    EXPECT_EQ(caixas()[0].title, u"Informação"_s);
    EXPECT_EQ(ultimoBackup(), QDate::currentDate());
    ASSERT_EQ(script->fileChoosers().size(), 1);
    EXPECT_EQ(script->fileChoosers()[0].title, u"Escolha um local para salvar o backup"_s);
    EXPECT_TRUE(QFileInfo(script->fileChoosers()[0].startDir).fileName().startsWith(u"backup__"_s));

    // "No" to the server question: advice, nothing written.
    script->clear();
    script->answer(false);
    manut::BACKUP();
    ASSERT_EQ(caixas().size(), 1);
    EXPECT_EQ(caixas()[0].title, u"Aviso"_s);
    EXPECT_TRUE(script->fileChoosers().isEmpty());
}

TEST_F(Backup, MembroAusenteOuTabelaEmUsoFalhaSemData) {
    // An older archive of the same name stays as it was.
    grava(u"velho.zip"_s, "antigo");
    QFile::remove(arquivo(u"RRE00.DBF"_s));
    script->answer(true);
    script->chooseFile(arquivo(u"velho.zip"_s));
    manut::BACKUP();
    ASSERT_EQ(caixas().size(), 1);
    EXPECT_TRUE(caixas()[0].text.startsWith(u"Backup não pode ser realizado"_s));
    EXPECT_TRUE(caixas()[0].text.contains(u"RRE00.DBF"_s));
    EXPECT_EQ(le(u"velho.zip"_s), QByteArray("antigo"));
    EXPECT_TRUE(ultimoBackup().isNull());

    // A table another station holds open is not copied half-written.
    CRIA_ARQUIVOS(nullptr);
    auto outra = engine::Table::open(arquivo(u"VB00.DBF"_s), engine::OpenMode::Shared);
    const QString falha = manut::GRAVA_BACKUP(arquivo(u"b.zip"_s), dir.path(), dir.path());
    EXPECT_TRUE(falha.contains(u"VB00.DBF"_s)) << falha.toStdString();
    EXPECT_FALSE(QFileInfo::exists(arquivo(u"b.zip"_s)));
}

// An archive of the chosen name is replaced without a question of its own:
// the save chooser is told not to ask, and the new archive takes its place.
TEST_F(Backup, ArquivoExistenteESubstituidoSemPergunta) {
    grava(u"junk.zip"_s, "antigo");
    script->answer(true);  // server
    script->chooseFile(arquivo(u"junk.zip"_s));
    manut::BACKUP();
    ASSERT_EQ(script->fileChoosers().size(), 1);
    EXPECT_FALSE(script->fileChoosers()[0].confirmOverwrite);
    int perguntas = 0;
    for (const kit::Shown& m : script->messages()) perguntas += m.kind == u"yesno"_s || m.kind == u"noyes"_s;
    EXPECT_EQ(perguntas, 1);  // the server question alone
    EXPECT_EQ(textos(), QStringList{u"Backup realizado com sucesso."_s});
    EXPECT_EQ(python(u"import sys, zipfile\nprint(len(zipfile.ZipFile(sys.argv[1]).namelist()))"_s,
                     {arquivo(u"junk.zip"_s)}),
              QString::number(manut::ARQUIVOS_BACKUP().size() + 1));
    EXPECT_EQ(QDir(dir.path()).entryList({u"junk.zip*"_s}, QDir::Files), QStringList{u"junk.zip"_s});
}

// The archive keeps the rights of the one it replaces, and a new one gets
// those of any new file, not the temporary name's owner-only ones.
TEST_F(Backup, ArquivoGuardaOsDireitosDeUmArquivoComum) {
    struct stat st {};
    const mode_t mascara = ::umask(022);
    const QString novo = fazBackup(u"novo"_s);
    ASSERT_EQ(::stat(QFile::encodeName(novo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(::chmod(QFile::encodeName(novo).constData(), 0640), 0);
    EXPECT_TRUE(manut::GRAVA_BACKUP(novo, dir.path(), dir.path()).isEmpty());
    ASSERT_EQ(::stat(QFile::encodeName(novo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::umask(mascara);
}

// A write that fails half-way (the file-size limit of the process reached
// while the archive is written) leaves the older archive whole and no
// temporary file beside it.
TEST_F(Backup, FalhaAMeioDaGravacaoGuardaOArquivoAnterior) {
    for (int i = 0; i < 200; ++i)
        linha(u"CLI"_s, {{u"CLI_Codigo"_s, QString::number(i).rightJustified(6, u'0')},
                         {u"CLI_Nome"_s, u"CLIENTE "_s + QString::number(i * 7919)}});
    CLOSE_ALL();
    const QString velho = fazBackup(u"velho"_s);
    const QByteArray antes = le(u"velho.zip"_s);
    ASSERT_GT(antes.size(), 4096);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        const QString falha = manut::GRAVA_BACKUP(velho, dir.path(), dir.path());
        ::_exit(falha.isEmpty() ? 0 : 3);
    }
    int st = 0;
    ::waitpid(filho, &st, 0);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 3) << "the backup should have failed";
    EXPECT_EQ(le(u"velho.zip"_s), antes);
    EXPECT_EQ(QDir(dir.path()).entryList({u"velho*"_s}, QDir::Files), QStringList{u"velho.zip"_s});
}

TEST_F(Backup, RestauraDevolveOsDadosEReindexa) {
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}, {u"CLI_Nome"_s, u"MARIA"_s}});
    CLOSE_ALL();
    const QString z = fazBackup();
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000002"_s}, {u"CLI_Nome"_s, u"JOAO"_s}});
    CLOSE_ALL();
    ArquivoIni ini(CAMINHO_INI(dir.path()));
    ini.escrever(u"TI"_s, u"PORTA"_s, u"LPT9"_s);
    ASSERT_TRUE(ini.salvar());

    respondeARestauracao(z);
    manut::RESTAURA();
    EXPECT_EQ(textos().value(0), u"Restauração Realizada com Sucesso"_s);
    EXPECT_EQ(linhas(u"CLI"_s), 1);
    EXPECT_EQ(ArquivoIni(CAMINHO_INI(dir.path())).ler(u"TI"_s, u"PORTA"_s), u"LPT9"_s);
    EXPECT_TRUE(QFileInfo::exists(arquivo(u"CLI00.CDX"_s)));
    EXPECT_TRUE(QFileInfo::exists(arquivo(u"versaob/versao.dbf"_s)));
    EXPECT_FALSE(QFileInfo::exists(arquivo(u"RESTAURA.TMP"_s)));
    engine::Table& cli = abre(u"CLI"_s);
    cli.setOrder(1);
    EXPECT_TRUE(cli.seek(u"000001"_s));
    EXPECT_FALSE(cli.seek(u"000002"_s));
}

// The archive holds UBA00 as it was before the backup wrote its date: after
// a restore the last backup is the one restored, never an older or blank date.
TEST_F(Backup, RestauracaoTrazADataDoBackupRestaurado) {
    ASSERT_TRUE(ultimoBackup().isNull());
    const QString z = fazBackup();
    EXPECT_TRUE(ultimoBackup().isNull()) << "the archive alone dates nothing";
    ASSERT_EQ(manut::RESTAURA_ARQUIVOS(z, dir.path(), dir.path(), false), QString());
    EXPECT_EQ(ultimoBackup(), QDate::currentDate());

    // An archive made days ago (its members dated then) brings that date.
    const QString velho = arquivo(u"velho.zip"_s);
    python(
        u"import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1]) as a, zipfile.ZipFile(sys.argv[2], 'w') as b:\n"
        "    for i in a.infolist():\n"
        "        i.date_time = (2024, 3, 5, 10, 0, 0)\n"
        "        b.writestr(i, a.read(i.filename))\n"_s,
        {z, velho});
    ASSERT_EQ(manut::RESTAURA_ARQUIVOS(velho, dir.path(), dir.path(), false), QString());
    EXPECT_EQ(ultimoBackup(), QDate(2024, 3, 5));
}

TEST_F(Backup, ArquivoMalFeitoNaoEscreveForaDoEstagio) {
    const QString z = fazBackup();
    const QString fora = QDir(dir.path()).filePath(u"fora"_s);
    QDir().mkpath(fora + u"/sub"_s);
    // The good members plus "../x", an absolute name and a link; then the
    // same with CLI00.DBF itself a link.
    const QString monta =
        u"import sys, zipfile\n"
        "src, dst, fora, linkcli = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == '1'\n"
        "a = zipfile.ZipFile(src); b = zipfile.ZipFile(dst, 'w')\n"
        "for i in a.infolist():\n"
        "    if linkcli and i.filename == 'CLI00.DBF':\n"
        "        l = zipfile.ZipInfo('CLI00.DBF'); l.create_system = 3; l.external_attr = 0o120777 << 16\n"
        "        b.writestr(l, '/etc/passwd'); continue\n"
        "    b.writestr(i, a.read(i.filename))\n"
        "b.writestr('../x.txt', 'mal')\n"
        "b.writestr('sub/../../y.txt', 'mal')\n"
        "b.writestr(fora + '/abs.txt', 'mal')\n"
        "l = zipfile.ZipInfo('link.txt'); l.create_system = 3; l.external_attr = 0o120777 << 16\n"
        "b.writestr(l, fora)\n"
        "b.close()\n"_s;
    const QString z1 = arquivo(u"mal1.zip"_s), z2 = arquivo(u"mal2.zip"_s);
    python(monta, {z, z1, fora, u"0"_s});
    python(monta, {z, z2, fora, u"1"_s});
    const QString sub = QDir(dir.path()).filePath(u"dados/inner"_s);
    QDir().mkpath(sub);
    EXPECT_EQ(manut::RESTAURA_ARQUIVOS(z1, sub, dir.path(), false), QString());
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(u"dados/x.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(u"y.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(fora + u"/abs.txt"_s));
    EXPECT_FALSE(QFileInfo::exists(QDir(sub).filePath(u"link.txt"_s)));
    EXPECT_TRUE(QFileInfo::exists(QDir(sub).filePath(u"CLI00.DBF"_s)));

    // A table another station holds open is not replaced under it.
    {
        auto aberta = engine::Table::open(QDir(sub).filePath(u"CLI00.DBF"_s), engine::OpenMode::Shared);
        EXPECT_TRUE(manut::RESTAURA_ARQUIVOS(z1, sub, dir.path(), false).contains(u"CLI00.DBF"_s));
    }

    // CLI00.DBF as a link: refused, nothing of the archive put in place.
    const QString sub2 = QDir(dir.path()).filePath(u"dados2"_s);
    QDir().mkpath(sub2);
    const QString falha = manut::RESTAURA_ARQUIVOS(z2, sub2, dir.path(), false);
    EXPECT_TRUE(falha.contains(u"CLI00.DBF"_s)) << falha.toStdString();
    EXPECT_TRUE(QDir(sub2).entryList(QDir::Files).isEmpty());
}

TEST_F(Backup, RecusasDaRestauracao) {
    // No versao.dbf at all.
    python(
        u"import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w'); z.writestr('CLI00.DBF', 'x'); z.close()"_s,
        {arquivo(u"sem.zip"_s)});
    EXPECT_EQ(manut::PRERESTAURACAO(arquivo(u"sem.zip"_s), dir.path()), u"erro"_s);
    script->answer(true);
    script->chooseFile(arquivo(u"sem.zip"_s));
    manut::RESTAURA();
    ASSERT_EQ(caixas().size(), 1);
    EXPECT_TRUE(caixas()[0].text.startsWith(u"Não foi possível restaurar o backup"_s));

    // Another release's backup (its versao.dbf in lower case, as older tools wrote it).
    {
        auto v = engine::Table::open(arquivo(u"VERSAO.DBF"_s), engine::OpenMode::Exclusive);
        v->goTop();
        v->lock();
        v->setValue(u"VERSAO"_s, u"3.0.15-09042015"_s);
        v->commit();
    }
    const QString z = fazBackup();
    python(
        u"import sys, zipfile\n"
        "a = zipfile.ZipFile(sys.argv[1]); b = zipfile.ZipFile(sys.argv[2], 'w')\n"
        "for i in a.infolist(): b.writestr(i.filename.replace('VERSAO.DBF', 'versao.dbf'), "
        "a.read(i.filename))\n"
        "b.close()"_s,
        {z, arquivo(u"outra.zip"_s)});
    EXPECT_EQ(manut::PRERESTAURACAO(arquivo(u"outra.zip"_s), dir.path()).trimmed(), u"3.0.15-09042015"_s);
    script->clear();
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000009"_s}});
    CLOSE_ALL();
    script->answer(true);
    script->chooseFile(arquivo(u"outra.zip"_s));
    manut::RESTAURA();
    ASSERT_EQ(caixas().size(), 1);
    EXPECT_TRUE(caixas()[0].text.contains(u"a versão do backup é:3.0.15-09042015"_s));
    EXPECT_EQ(linhas(u"CLI"_s), 1);
}

TEST_F(Backup, ReindexarRefazOsIndices) {
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}, {u"CLI_Nome"_s, u"MARIA"_s}});
    CLOSE_ALL();
    grava(u"CLI00.CDX"_s, "lixo que não é índice");
    script->answer(true);
    manut::REEINDEXAR();
    EXPECT_EQ(script->waitTexts().value(0), u"Criando Arquivos... Aguarde !"_s);
    engine::Table& cli = abre(u"CLI"_s);
    cli.setOrder(2);
    EXPECT_TRUE(cli.seek(u"MARIA"_s));
}

TEST_F(Backup, DiariosDeUnidadesDeTrabalho) {
    const QString z = fazBackup();
    // A journal whose owner still runs: neither backup nor restore goes on.
    grava(u"UOW-4242-vivo.JNL"_s, "diario");
    const int fd = ::open(QFile::encodeName(arquivo(u"UOW-4242-vivo.JNL"_s)).constData(), O_RDWR);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(1) << 40;
    fl.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000007"_s}});
    CLOSE_ALL();
    EXPECT_TRUE(
        manut::GRAVA_BACKUP(arquivo(u"b2.zip"_s), dir.path(), dir.path()).contains(u"UOW-4242-vivo.JNL"_s));
    EXPECT_TRUE(manut::RESTAURA_ARQUIVOS(z, dir.path(), dir.path(), false).contains(u"UOW-4242-vivo.JNL"_s));
    EXPECT_EQ(linhas(u"CLI"_s), 1);
    ::close(fd);

    // Its owner gone, the journal written before the restore is set aside, never applied.
    ASSERT_EQ(manut::RESTAURA_ARQUIVOS(z, dir.path(), dir.path(), false), QString());
    EXPECT_FALSE(QFileInfo::exists(arquivo(u"UOW-4242-vivo.JNL"_s)));
    const QStringList guardas = QDir(dir.path()).entryList({u"diarios_antes_da_restauracao_*"_s}, QDir::Dirs);
    ASSERT_EQ(guardas.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(QDir(arquivo(guardas[0])).filePath(u"UOW-4242-vivo.JNL"_s)));
    EXPECT_EQ(linhas(u"CLI"_s), 0);
}

// A unit of work killed half-way: its journal is rolled back before the
// tables are read, so the archive holds the rows as they were before it.
TEST_F(Backup, UnidadeInterrompidaNaoEntraNoBackup) {
    ASSERT_NO_FATAL_FAILURE(unidadeMorta());
    ASSERT_FALSE(QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files).isEmpty());
    const QString z = fazBackup();
    const QString outra = QDir(dir.path()).filePath(u"outra"_s);
    QDir().mkpath(outra);
    ASSERT_EQ(manut::RESTAURA_ARQUIVOS(z, outra, outra, false), QString());
    auto t = engine::Table::open(QDir(outra).filePath(u"CLI00.DBF"_s), engine::OpenMode::Shared);
    t->goTop();
    EXPECT_EQ(t->str(u"CLI_Nome"_s).trimmed(), u"ANTES"_s);
}

// A unit killed half-way through its commit (GRP00's row written, GRF00's
// not), and the data folder's listings failing from one of the backup's
// looks on: before the unit is undone, while the tables are opened to undo
// it, or at the last look, made with every table held. The backup is
// refused in the folder's words and writes nothing, an older archive of the
// name untouched; once the folder can be listed, the unit is undone and the
// archive holds neither half.
TEST_F(Backup, PastaIlegivelAMeioDoBackupNaoArquivaMeiaAlteracao) {
    ASSERT_NO_FATAL_FAILURE(metadeNoDisco());
    // How many listings a whole backup makes here: the last is its last look.
    const uint64_t antes = engine::os::folderListings();
    const QString medida = fazBackup(u"medida"_s);
    const int todas = int(engine::os::folderListings() - antes);
    EXPECT_EQ(renomeadasNoArquivo(medida), u"False False"_s);
    const struct {
        const char* quando;
        int desde;
    } casos[] = {
        {"a abertura das tabelas", 3},
        {"a última procura, com as tabelas presas", todas},
        {"a procura de gravações em andamento", 1},
        {"a procura de diários", 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quando);
        ASSERT_NO_FATAL_FAILURE(metadeNoDisco());
        grava(u"velho.zip"_s, "antigo");
        QString falha;
        {
            ListagensFalham falhas(c.desde);
            falha = manut::GRAVA_BACKUP(arquivo(u"velho.zip"_s), dir.path(), dir.path());
        }
        EXPECT_EQ(falha, ilegivel(dir.path()));
        EXPECT_EQ(le(u"velho.zip"_s), QByteArray("antigo"));
        EXPECT_EQ(QDir(dir.path()).entryList({u"velho*"_s}, QDir::Files), QStringList{u"velho.zip"_s});
    }
    const QString z = fazBackup();
    EXPECT_EQ(renomeadasNoArquivo(z), u"False False"_s);
    EXPECT_TRUE(QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files).isEmpty());
}

// A dead unit's journal that no opening of the backup's tables undoes (it
// names another table, and only another user could write it) is still in the
// folder at the last look: the backup is refused naming it, nothing written.
TEST_F(Backup, DiarioQueFicaNaPastaRecusaOBackup) {
    const QString outra = arquivo(u"TRAB00.DBF"_s);
    engine::Table::create(outra, {{u"TRB_Desc"_s, engine::FieldType::Character, 10, 0}});
    {
        auto t = engine::Table::open(outra, engine::OpenMode::Exclusive);
        ASSERT_TRUE(t->append());
        t->commit();
    }
    ASSERT_TRUE(linhaMortaNoCommit(outra, dir.path(), 1, u"TRB_Desc"_s, u"METADE"_s));
    const QStringList diario = QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files);
    ASSERT_EQ(diario.size(), 1);
    engine::os::setOpenRefusal([](const QString& path, engine::os::Open o) {
        return o == engine::os::Open::ReadWrite && QFileInfo(path).fileName().startsWith(u"UOW-"_s) ? EACCES
                                                                                                    : 0;
    });
    grava(u"velho.zip"_s, "antigo");
    const QString falha = manut::GRAVA_BACKUP(arquivo(u"velho.zip"_s), dir.path(), dir.path());
    engine::os::setOpenRefusal({});
    EXPECT_EQ(falha, u"Uma alteração interrompida em outra estação (arquivo "_s + arquivo(diario[0]) +
                         u") ainda não foi desfeita; tente novamente."_s);
    EXPECT_EQ(le(u"velho.zip"_s), QByteArray("antigo"));
    EXPECT_EQ(QDir(dir.path()).entryList({u"velho*"_s}, QDir::Files), QStringList{u"velho.zip"_s});
}

// A folder where this station may write a dead unit's journal but not remove
// it (the sticky bit, the journal another user's: here the file layer
// refuses the removal, as root may remove anything): the engine undoes the
// unit by emptying its journal, which stays. An emptied journal is done, for
// the backup as for the engine: the backup goes on, whether the unit was
// undone before it or by its own opening of the tables, and archives the
// tables undone. A journal that still holds a change (one this station may
// not write, naming a table the backup does not open) still refuses it.
TEST_F(Backup, DiarioEsvaziadoAoDesfazerNaoRecusaOBackup) {
    const QString trab = arquivo(u"TRAB00.DBF"_s);
    engine::Table::create(trab, {{u"TRB_Desc"_s, engine::FieldType::Character, 10, 0}});
    {
        auto t = engine::Table::open(trab, engine::OpenMode::Exclusive);
        ASSERT_TRUE(t->append());
        t->commit();
    }
    struct Desliga {
        ~Desliga() {
            engine::os::setRemovalRefusal({});
            engine::os::setOpenRefusal({});
        }
    } desliga;
    enum Unidade { DesfeitaAntes, DesfeitaPeloBackup, PorDesfazer };
    for (const Unidade u : {DesfeitaAntes, DesfeitaPeloBackup, PorDesfazer}) {
        SCOPED_TRACE(int(u));
        if (u == PorDesfazer)
            ASSERT_TRUE(linhaMortaNoCommit(trab, dir.path(), 1, u"TRB_Desc"_s, u"METADE"_s));
        else
            ASSERT_NO_FATAL_FAILURE(metadeNoDisco());
        const QStringList diario = QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files);
        ASSERT_EQ(diario.size(), 1);
        engine::os::setRemovalRefusal(
            [](const QString& path) { return QFileInfo(path).fileName().startsWith(u"UOW-"_s) ? EPERM : 0; });
        if (u == PorDesfazer)
            engine::os::setOpenRefusal([](const QString& path, engine::os::Open o) {
                return o == engine::os::Open::ReadWrite && QFileInfo(path).fileName().startsWith(u"UOW-"_s)
                           ? EACCES
                           : 0;
            });
        if (u == DesfeitaAntes) engine::Table::open(arquivo(u"GRP00.DBF"_s), engine::OpenMode::Shared);
        grava(u"velho.zip"_s, "antigo");
        const QString falha = manut::GRAVA_BACKUP(arquivo(u"velho.zip"_s), dir.path(), dir.path());
        engine::os::setRemovalRefusal({});
        engine::os::setOpenRefusal({});
        if (u == PorDesfazer) {
            EXPECT_EQ(falha, u"Uma alteração interrompida em outra estação (arquivo "_s + arquivo(diario[0]) +
                                 u") ainda não foi desfeita; tente novamente."_s);
            EXPECT_EQ(le(u"velho.zip"_s), QByteArray("antigo"));
            EXPECT_GT(QFileInfo(arquivo(diario[0])).size(), 0);
        } else {
            EXPECT_EQ(falha, QString());
            if (falha.isEmpty()) EXPECT_EQ(renomeadasNoArquivo(arquivo(u"velho.zip"_s)), u"False False"_s);
            // Undone here, and left in the folder, emptied.
            EXPECT_EQ(QFileInfo(arquivo(diario[0])).size(), 0);
        }
        QFile::remove(arquivo(diario[0]));
    }
}

// Two units killed in their commits, half of each on the disk, the second
// one's journal one that no process may write (made immutable, EPERM even
// for root): the restore undoes what it can, as an opening does, and is
// refused naming the table and the system's reason before any journal is
// moved or table replaced: that journal as it was, no table replaced, no
// folder left. Once the journal can be written, the next opening undoes it.
TEST_F(Backup, DiarioQueNaoPodeSerDesfeitoRecusaARestauracao) {
    const QString z = fazBackup();
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}, {u"CLI_Nome"_s, u"ANTES"_s}});
    CLOSE_ALL();
    ASSERT_NO_FATAL_FAILURE(metadeNoDisco());
    // The second station dies before it could undo the first one's unit.
    const QString primeiro = arquivo(QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files).value(0));
    engine::os::setOpenRefusal([primeiro](const QString& path, engine::os::Open o) {
        return o == engine::os::Open::ReadWrite && path == primeiro ? EACCES : 0;
    });
    const bool morta = linhaMortaNoCommit(arquivo(u"CLI00.DBF"_s), dir.path(), 1, u"CLI_Nome"_s, u"METADE"_s);
    engine::os::setOpenRefusal({});
    ASSERT_TRUE(morta);
    const QStringList diarios = QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files);
    ASSERT_EQ(diarios.size(), 2);
    const QString segundo = arquivo(diarios[0]) == primeiro ? arquivo(diarios[1]) : arquivo(diarios[0]);
    const QByteArray antes = le(QFileInfo(segundo).fileName());
    engine::os::setOpenRefusal([segundo](const QString& path, engine::os::Open o) {
        return o == engine::os::Open::ReadWrite && path == segundo ? EPERM : 0;
    });
    const QString falha = manut::RESTAURA_ARQUIVOS(z, dir.path(), dir.path(), false);
    engine::os::setOpenRefusal({});
    EXPECT_EQ(falha, u"A tabela "_s + arquivo(u"CLI00.DBF"_s) +
                         u" tem uma alteração interrompida, guardada no arquivo "_s + segundo +
                         u", que não pôde ser desfeita nesta estação (Operation not permitted)."_s);
    EXPECT_EQ(QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files),
              QStringList{QFileInfo(segundo).fileName()});
    EXPECT_EQ(le(QFileInfo(segundo).fileName()), antes);
    EXPECT_TRUE(QDir(dir.path()).entryList({u"diarios_antes_da_restauracao_*"_s}, QDir::Dirs).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(arquivo(u"RESTAURA.TMP"_s)));
    EXPECT_FALSE(QFileInfo::exists(arquivo(u"RESTAURA.ANT"_s)));
    EXPECT_FALSE(temMarca(dir.path()));
    EXPECT_TRUE(le(u"CLI00.DBF"_s).contains("ANTES")) << "no table replaced";
    EXPECT_FALSE(le(u"GRP00.DBF"_s).contains("DEPOIS")) << "the other unit undone, as an opening does";

    const auto primeira = [this](const QString& alias, const QString& campo) {
        engine::Table& t = abre(alias);
        t.goTop();
        const QString v = t.str(campo).trimmed();
        CLOSE_ALL();
        return v;
    };
    EXPECT_EQ(primeira(u"GRF"_s, u"GRF_Desc"_s), u"ANTES"_s);
    EXPECT_EQ(primeira(u"GRP"_s, u"GRP_Desc"_s), u"ANTES"_s);
    EXPECT_EQ(primeira(u"CLI"_s, u"CLI_Nome"_s), u"ANTES"_s);
    EXPECT_TRUE(QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files).isEmpty());
}

// A real shared folder: the sticky bit set, the tables the restoring user's
// (uid 65534), the journals root's. The unit a journal holds is undone by the
// restore as an opening undoes it (this user may write the journal), and the
// journal, which the folder does not let this user remove or move, stays
// emptied beside one emptied before: neither holds anything, and the
// restore goes on, leaving no empty folder.
TEST_F(Backup, PastaComStickyBitDiariosDeOutroUsuario) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to own the journals as another user";
    QString z;
    ASSERT_NO_FATAL_FAILURE(backupEDepoisMetade(z));
    grava(u"UOW-77-feito.JNL"_s, QByteArray());  // emptied: its unit undone, the folder refused its removal
    const QStringList diarios = QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files);
    ASSERT_EQ(diarios.size(), 2);
    const QString resposta = restauraComoOutro(z);
    if (resposta == u"77"_s) GTEST_SKIP() << "this machine does not let root become another user";
    EXPECT_EQ(resposta, QString());
    EXPECT_EQ(QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files), diarios);
    for (const QString& d : diarios) EXPECT_EQ(QFileInfo(arquivo(d)).size(), 0) << d.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList({u"diarios_antes_da_restauracao_*"_s}, QDir::Dirs).isEmpty());
    EXPECT_FALSE(le(u"GRP00.DBF"_s).contains("DEPOIS"));
    EXPECT_FALSE(le(u"GRF00.DBF"_s).contains("DEPOIS"));
    EXPECT_EQ(linhas(u"CLI"_s), 1);
}

// The same folder with one table root's (PDC00, half-way down the archive's
// list) and a dead unit: the restore undoes the unit, puts the archive's
// first tables in place, cannot replace that one, puts back the old tables
// it had replaced and refuses, naming the table and the system's reason.
// Every table is as it was with the unit undone, nothing of the restore is
// left, and the next opening has nothing to say.
TEST_F(Backup, TabelaDeOutroUsuarioRecusaARestauracaoInteira) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to own a table as another user";
    QString z;
    ASSERT_NO_FATAL_FAILURE(backupEDepoisMetade(z));
    copiaPasta(dir.path(), arquivo(u"antes"_s));
    const QMap<QString, QStringList> antes = tabelasDe(arquivo(u"antes"_s));
    const QString resposta = restauraComoOutro(z, u"PDC00.DBF"_s);
    if (resposta == u"77"_s) GTEST_SKIP() << "this machine does not let root become another user";
    EXPECT_EQ(resposta, u"O arquivo "_s + arquivo(u"PDC00.DBF"_s) +
                            u" não pôde ser substituído pelo do backup (Operation not permitted). Nenhum "
                            u"arquivo foi substituído: os que já tinham sido voltaram a ser os de antes."_s);
    EXPECT_FALSE(temMarca(dir.path()));
    EXPECT_FALSE(QFileInfo::exists(arquivo(u"RESTAURA.TMP"_s)));
    EXPECT_FALSE(QFileInfo::exists(arquivo(u"RESTAURA.ANT"_s)));
    EXPECT_TRUE(pendentes(dir.path()).isEmpty());
    script->clear();
    manut::CHECA_VERSAO();
    EXPECT_TRUE(caixas().isEmpty());
    const QMap<QString, QStringList> depois = tabelasDe(dir.path());
    EXPECT_EQ(depois, antes) << diferenca(depois, antes);
}

// An input/output error at a rename of the restore's tables (the first, one
// half-way, the last), and once with a rename back refused too. The restore
// puts back every table it had replaced and says why in its box: every
// table as before with the dead unit undone, nothing of the restore left.
// When even the way back is refused, the box says that the next opening
// settles it and the program ends; that opening puts the old tables back
// and says so.
TEST_F(Backup, ErroAoSubstituirUmaTabelaDesfazARestauracaoInteira) {
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}, {u"CLI_Nome"_s, u"MARIA"_s}});
    CLOSE_ALL();
    const QString z = fazBackup();
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000002"_s}, {u"CLI_Nome"_s, u"JOAO"_s}});
    CLOSE_ALL();
    const struct {
        const char* tabela;  // its rename fails
        const char* volta;   // the rename that puts this old table back fails too
    } casos[] = {
        {"CCV00.DBF", nullptr}, {"PDC00.DBF", nullptr}, {"RRE00.DBF", nullptr}, {"PDC00.DBF", "CLI00.DBF"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tabela) + " " + (c.volta ? c.volta : ""));
        ASSERT_NO_FATAL_FAILURE(metadeNoDisco());
        copiaPasta(dir.path(), arquivo(u"antes"_s));
        const QMap<QString, QStringList> antes = tabelasDe(arquivo(u"antes"_s));
        const QString tabela = QString::fromLatin1(c.tabela);
        const QString estagio = arquivo(u"RESTAURA.TMP/"_s + tabela);
        const QString guarda =
            c.volta ? arquivo(u"RESTAURA.ANT/"_s + QString::fromLatin1(c.volta)) : QString();
        engine::os::setRemovalRefusal([=](const QString& path) {
            return path == estagio || (!guarda.isEmpty() && path == guarda) ? EIO : 0;
        });
        respondeARestauracao(z, false, kit::Script::Use::Optional);
        const bool fim = restauraAteOFim();
        engine::os::setRemovalRefusal({});
        ASSERT_GE(caixas().size(), 1);
        const QString motivo = u"Restauração não pode ser realizado\r\nO arquivo "_s + arquivo(tabela) +
                               u" não pôde ser substituído pelo do backup (Input/output error)."_s;
        if (!c.volta) {
            EXPECT_EQ(
                caixas()[0].text,
                motivo +
                    u" Nenhum arquivo foi substituído: os que já tinham sido voltaram a ser os de antes."_s);
            EXPECT_FALSE(fim);
        } else {
            EXPECT_EQ(
                caixas()[0].text,
                motivo + u" Os arquivos já substituídos não puderam ser postos de volta: O arquivo "_s +
                    arquivo(QString::fromLatin1(c.volta)) +
                    u" não pôde voltar a ser o de antes da restauração (Input/output error). A restauração "
                    u"será concluída ou desfeita quando o programa for aberto de novo."_s);
            EXPECT_TRUE(fim);
            EXPECT_TRUE(temMarca(dir.path()));
            script->clear();
            manut::CHECA_VERSAO();
            EXPECT_EQ(textos(),
                      QStringList{u"A restauração do backup foi interrompida antes de terminar e foi "
                                  u"desfeita agora: os dados são os de antes da restauração."_s});
        }
        EXPECT_FALSE(temMarca(dir.path()));
        EXPECT_FALSE(QFileInfo::exists(arquivo(u"RESTAURA.TMP"_s)));
        EXPECT_FALSE(QFileInfo::exists(arquivo(u"RESTAURA.ANT"_s)));
        EXPECT_TRUE(pendentes(dir.path()).isEmpty());
        const QMap<QString, QStringList> depois = tabelasDe(dir.path());
        EXPECT_EQ(depois, antes) << diferenca(depois, antes);
    }
}

// A restore killed at each of its renames and removals (the journals of the
// dead units it undoes, the mark, every table put in place, every index
// file erased, the copies of the old tables), with one dead unit and with
// two. The next opening finds the archive's tables whole or the old ones
// whole with every dead unit undone, never some of each, and when it had a
// restore cut short to settle, it says which. (In memory, /dev/shm, where
// there is one: the hundreds of restores wait for no disk.)
TEST_F(Backup, RestauracaoMortaEmCadaPassoDeixaOsDadosDeUmDiaSo) {
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}, {u"CLI_Nome"_s, u"MARIA"_s}});
    linha(u"GRP"_s, {{u"GRP_Codigo"_s, u"0001"_s}, {u"GRP_Desc"_s, u"ANTES"_s}});
    linha(u"GRF"_s, {{u"GRF_Codigo"_s, u"0001"_s}, {u"GRF_Desc"_s, u"ANTES"_s}});
    CLOSE_ALL();
    QTemporaryDir memoria(u"/dev/shm/corvane-XXXXXX"_s);
    const QString base = memoria.isValid() ? memoria.path() : arquivo(u"casos"_s);
    QDir().mkpath(base);
    const auto dadosEm = [this](const QString& pasta) {
        ArquivoIni ini(CAMINHO_INI(dir.path()));
        ini.escrever(u"DADOS"_s, u"PATH"_s, pasta);
        ini.salvar();
    };
    for (const int mortas : {1, 2}) {
        SCOPED_TRACE(mortas);
        const QString n = QString::number(mortas);
        const QString modelo = QDir(base).filePath(u"modelo"_s + n);
        copiaPasta(dir.path(), modelo);
        const QString z = QDir(base).filePath(u"dia"_s + n + u".zip"_s);
        ASSERT_EQ(manut::GRAVA_BACKUP(z, modelo, dir.path()), QString());
        // The next day: one row more in every table, and units cut short.
        for (const QString& t : manut::ARQUIVOS_BACKUP()) {
            if (!t.endsWith(u".DBF"_s)) continue;
            auto tab = engine::Table::open(QDir(modelo).filePath(t), engine::OpenMode::Exclusive);
            ASSERT_TRUE(tab->append());
            tab->commit();
        }
        ASSERT_TRUE(mortoComOsGruposPelaMetade(modelo));
        if (mortas == 2) {
            const QString primeiro = pendentes(modelo).value(0);
            engine::os::setOpenRefusal([primeiro](const QString& path, engine::os::Open o) {
                return o == engine::os::Open::ReadWrite && path == primeiro ? EACCES : 0;
            });
            const bool morta = linhaMortaNoCommit(QDir(modelo).filePath(u"CLI00.DBF"_s), modelo, 1,
                                                  u"CLI_Nome"_s, u"METADE"_s);
            engine::os::setOpenRefusal({});
            ASSERT_TRUE(morta);
        }
        ASSERT_EQ(pendentes(modelo).size(), mortas);

        // The old day with every unit undone (opening a table undoes them all).
        const QString velhaPasta = QDir(base).filePath(u"velha"_s + n);
        copiaPasta(modelo, velhaPasta);
        engine::Table::open(QDir(velhaPasta).filePath(u"VERSAO.DBF"_s), engine::OpenMode::Shared);
        ASSERT_TRUE(pendentes(velhaPasta).isEmpty());
        const QMap<QString, QByteArray> velha = registrosDe(velhaPasta);
        // A whole restore, counting its steps.
        const QString nova = QDir(base).filePath(u"nova"_s + n);
        copiaPasta(modelo, nova);
        int passos = 0;
        engine::os::setRemovalRefusal([&](const QString& path) {
            if (path.startsWith(nova + u'/')) ++passos;
            return 0;
        });
        const QString inteira = manut::RESTAURA_ARQUIVOS(z, nova, dir.path(), false);
        engine::os::setRemovalRefusal({});
        ASSERT_EQ(inteira, QString());
        const QMap<QString, QByteArray> restaurada = registrosDe(nova);
        for (auto it = velha.begin(); it != velha.end(); ++it)
            ASSERT_NE(restaurada.value(it.key()), it.value()) << it.key().toStdString() << " tells no day";
        ASSERT_GE(passos, 2 * (manut::ARQUIVOS_BACKUP().size() - 2))
            << "a rename for every table, a removal for every copy of an old one";

        for (int k = 1; k <= passos; ++k) {
            SCOPED_TRACE(k);
            const QString caso = QDir(base).filePath(u"caso"_s + n + u"_"_s + QString::number(k));
            copiaPasta(modelo, caso);
            const pid_t filho = ::fork();
            ASSERT_GE(filho, 0);
            if (filho == 0) {
                int vistos = 0;
                engine::os::setRemovalRefusal([&](const QString& path) {
                    if (path.startsWith(caso + u'/') && ++vistos == k) ::kill(::getpid(), SIGKILL);
                    return 0;
                });
                try {
                    manut::RESTAURA_ARQUIVOS(z, caso, dir.path(), false);
                } catch (...) {
                }
                ::_exit(0);
            }
            int st = 0;
            ::waitpid(filho, &st, 0);
            EXPECT_TRUE(WIFSIGNALED(st));
            const bool marcada = temMarca(caso);
            // The next opening of the program, on that data folder.
            dadosEm(caso);
            script->clear();
            manut::CHECA_VERSAO();
            EXPECT_TRUE(pendentes(caso).isEmpty());
            const QMap<QString, QByteArray> agora = registrosDe(caso);
            const bool doArquivo = agora == restaurada;
            EXPECT_TRUE(doArquivo || agora == velha)
                << "a mix: " << diferenca(agora, velha) << " not the old one, "
                << diferenca(agora, restaurada) << " not the archive's";
            QStringList avisos;
            if (marcada)
                avisos << (doArquivo ? u"A restauração do backup foi interrompida antes de terminar e foi "
                                       u"concluída agora: os dados são os do backup restaurado."_s
                                     : u"A restauração do backup foi interrompida antes de terminar e foi "
                                       u"desfeita agora: os dados são os de antes da restauração."_s);
            EXPECT_EQ(textos(), avisos);
            EXPECT_FALSE(temMarca(caso));
            QDir(caso).removeRecursively();
        }
    }
    dadosEm(QString());
}

// A disk that fills up while the archive is extracted says so: the archive
// is not damaged. Nothing is replaced and nothing of the restore is left.
TEST_F(Backup, DiscoCheioAoExtrairDizQueODiscoEstaCheio) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString z = fazBackup();
    const QString disco = arquivo(u"disco"_s);
    SmallDisk montado(disco, "16k");
    if (!montado.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
    const QString falha = manut::RESTAURA_ARQUIVOS(z, disco, dir.path(), false);
    EXPECT_TRUE(falha.startsWith(u"O disco está cheio: o arquivo "_s)) << falha.toStdString();
    EXPECT_TRUE(
        falha.contains(u"(No space left on device). Libere espaço no disco e tente novamente; nenhum "
                       u"arquivo foi substituído."_s))
        << falha.toStdString();
    EXPECT_EQ(QDir(disco).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // The version read first, into the program folder's versaob, on a disk
    // already full: the disk is named, not the archive.
    QDir().mkpath(disco + u"/versaob"_s);
    {
        QFile enche(disco + u"/enche"_s);
        ASSERT_TRUE(enche.open(QIODevice::WriteOnly));
        const QByteArray bloco(1024, 'x');
        while (enche.write(bloco) == bloco.size() && enche.flush()) {
        }
    }
    try {
        const QString versao = manut::PRERESTAURACAO(z, disco);
        ADD_FAILURE() << "read " << versao.toStdString() << " on a full disk";
    } catch (const manut::ExtracaoRecusada& e) {
        EXPECT_TRUE(e.texto.startsWith(u"O disco está cheio: o arquivo VERSAO.DBF do backup não pôde ser "
                                       u"extraído em "_s))
            << e.texto.toStdString();
    }
}

// A folder the restore reads and cannot list (its staging folder, the folder
// the backup's version is read in, the data folder) is said to be one, never
// taken for a damaged archive or one that is no backup; nothing is replaced.
TEST_F(Backup, RestauracaoComPastaIlegivelDizQualENaoSubstituiNada) {
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}, {u"CLI_Nome"_s, u"MARIA"_s}});
    CLOSE_ALL();
    const QString z = fazBackup();
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000002"_s}, {u"CLI_Nome"_s, u"JOAO"_s}});
    CLOSE_ALL();
    const struct {
        const char* pasta;  // "": the data folder
        int desde;          // the first of its listings that fails
        bool restaura;      // the restore itself runs (the version was read)
    } casos[] = {
        {"versaob", 1, false},
        {"RESTAURA.TMP", 1, true},
        {"", 1, true},
        {"", 2, true},  // the look that sets journals aside
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.pasta) + " " + std::to_string(c.desde));
        const QString pasta = *c.pasta ? arquivo(QString::fromLatin1(c.pasta)) : dir.path();
        script->clear();
        script->answer(true);  // server
        script->chooseFile(z);
        if (c.restaura) {
            script->answer(false);  // keep this station's config.ini
            script->answer(false);  // reindex: not the server
        }
        {
            ListagensFalham falhas(c.desde, 0, pasta);
            manut::RESTAURA();
        }
        ASSERT_GE(caixas().size(), 1);
        EXPECT_EQ(caixas()[0].text, u"Restauração não pode ser realizado\r\n"_s + ilegivel(pasta));
        EXPECT_TRUE(script->errorBoxes().isEmpty());
        EXPECT_EQ(linhas(u"CLI"_s), 2);
    }
}

// A backup made by a user who may open the data folder's files but not list
// it (0711), where a unit of work was cut short: the backup cannot know of
// the unit and would archive half of it. It is refused in words and writes
// no archive.
TEST_F(Backup, PastaQueNaoPodeSerListadaNaoFazBackup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    ASSERT_NO_FATAL_FAILURE(unidadeMorta());
    ASSERT_EQ(QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files).size(), 1);
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    ::chmod(QFile::encodeName(destino.path()).constData(), 0777);
    for (const QString& n : QDir(dir.path()).entryList(QDir::Files))
        ::chmod(QFile::encodeName(arquivo(n)).constData(), 0666);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0711);
    const QString z = QDir(destino.path()).filePath(u"b.zip"_s);
    const QString esperado =
        u"A pasta de dados "_s + dir.path() +
        u" não pôde ser lida nesta estação de trabalho. Nada foi gravado, tente novamente."_s;
    const pid_t outro = ::fork();
    ASSERT_GE(outro, 0);
    if (outro == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
        try {
            const QString falha = manut::GRAVA_BACKUP(z, dir.path(), dir.path());
            if (falha == esperado) ::_exit(0);
            fprintf(stderr, "backup: \"%s\"\n", qPrintable(falha));
        } catch (const std::exception& e) {
            fprintf(stderr, "backup: %s\n", e.what());
        }
        ::_exit(10);
    }
    int st = 0;
    ::waitpid(outro, &st, 0);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    if (WIFEXITED(st) && WEXITSTATUS(st) == 77)
        GTEST_SKIP() << "this machine does not let root become another user";
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    EXPECT_FALSE(QFileInfo::exists(z));
    EXPECT_EQ(QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files).size(), 1);
}

namespace {
// Every box of the restore, questions included, titled in Portuguese.
bool tituloPortugues(const QString& t) {
    return !t.isEmpty() && t != u"Information"_s && t != u"Alert"_s && t != u"Select an option"_s;
}
}  // namespace

// An archive whose table was cut short: refused before anything is
// replaced, naming the table; the good tables stay as they were.
TEST_F(Backup, TabelaDanificadaNoBackupNaoSubstituiNada) {
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}, {u"CLI_Nome"_s, u"MARIA"_s}});
    CLOSE_ALL();
    const QString z = fazBackup();
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000002"_s}, {u"CLI_Nome"_s, u"JOAO"_s}});
    linha(u"FOR"_s, {{u"FOR_Codigo"_s, u"000001"_s}});
    CLOSE_ALL();
    const QString cortado = arquivo(u"cortado.zip"_s);
    python(
        u"import sys, zipfile\n"
        "a = zipfile.ZipFile(sys.argv[1]); b = zipfile.ZipFile(sys.argv[2], 'w')\n"
        "for i in a.infolist():\n"
        "    d = a.read(i.filename)\n"
        "    b.writestr(i, d[:900] if i.filename == 'CLI00.DBF' else d)\n"
        "b.close()"_s,
        {z, cortado});
    const QByteArray antes = le(u"CLI00.DBF"_s);
    script->clear();
    script->answer(true);  // server
    script->chooseFile(cortado);
    script->answer(true);  // the backup's config.ini too
    script->answer(true);  // reindex: server
    manut::RESTAURA();
    ASSERT_GE(caixas().size(), 1);
    EXPECT_TRUE(caixas()[0].text.startsWith(u"Restauração não pode ser realizado"_s))
        << caixas()[0].text.toStdString();
    EXPECT_TRUE(caixas()[0].text.contains(u"CLI00.DBF"_s)) << caixas()[0].text.toStdString();
    for (const kit::Shown& m : script->messages())
        EXPECT_TRUE(tituloPortugues(m.title)) << m.title.toStdString() << ": " << m.text.toStdString();
    EXPECT_TRUE(script->errorBoxes().isEmpty());
    EXPECT_EQ(le(u"CLI00.DBF"_s), antes);
    EXPECT_EQ(linhas(u"CLI"_s), 2);
    EXPECT_EQ(linhas(u"FOR"_s), 1) << "no other table replaced either";
}

// Each table of an archive is checked against the fields this release gives
// it (names, types, widths, decimals) before anything is replaced: a sound
// file of another shape under a table's name is refused naming it, and no
// table changes; USU00 without its password hash field, which the start
// adds, is restored.
TEST_F(Backup, TabelaDeOutraFormaNoBackupNaoSubstituiNada) {
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}, {u"CLI_Nome"_s, u"MARIA"_s}});
    CLOSE_ALL();
    const QString z = fazBackup();
    const QList<engine::FieldDef> cli = tabelaPorArquivo(u"CLI00"_s)->fields;
    QList<engine::FieldDef> estreito = cli, maisUm = cli, usuSemHash;
    estreito[1].width -= 10;
    maisUm << engine::FieldDef{u"CLI_EXTRA"_s, engine::FieldType::Character, 5, 0};
    for (const engine::FieldDef& f : tabelaPorArquivo(u"USU00"_s)->fields)
        if (f.name.compare(u"USU_Hash"_s, Qt::CaseInsensitive) != 0) usuSemHash << f;
    struct Caso {
        const char* nome;
        QString membro;
        QList<engine::FieldDef> campos;  // empty: FOR00.DBF's own file
        bool aceito;
    };
    const Caso casos[] = {
        {"o arquivo de outra tabela", u"CLI00.DBF"_s, {}, false},
        {"um campo mais estreito", u"CLI00.DBF"_s, estreito, false},
        {"um campo a mais", u"CLI00.DBF"_s, maisUm, false},
        {"USU00 sem o campo do hash", u"USU00.DBF"_s, usuSemHash, true},
    };
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000002"_s}, {u"CLI_Nome"_s, u"JOAO"_s}});
    CLOSE_ALL();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString outro = arquivo(u"outro.dbf"_s);
        QFile::remove(outro);
        if (c.campos.isEmpty())
            QFile::copy(arquivo(u"FOR00.DBF"_s), outro);
        else
            engine::DbfFile::create(outro, c.campos);
        const QString trocado = arquivo(u"trocado.zip"_s);
        QFile::remove(trocado);
        python(
            u"import sys, zipfile\n"
            "a = zipfile.ZipFile(sys.argv[1]); b = zipfile.ZipFile(sys.argv[2], 'w')\n"
            "for i in a.infolist():\n"
            "    b.writestr(i, open(sys.argv[4], 'rb').read() if i.filename == sys.argv[3] else "
            "a.read(i.filename))\n"
            "b.close()"_s,
            {z, trocado, c.membro, outro});
        const QByteArray antes = le(u"CLI00.DBF"_s);
        respondeARestauracao(trocado);
        manut::RESTAURA();
        ASSERT_GE(caixas().size(), 1);
        if (c.aceito) {
            EXPECT_EQ(caixas()[0].text, u"Restauração Realizada com Sucesso"_s);
            EXPECT_EQ(linhas(u"CLI"_s), 1);
        } else {
            EXPECT_EQ(caixas()[0].text, u"Restauração não pode ser realizado\r\nA tabela "_s + c.membro +
                                            u" do backup não tem os campos que este programa usa nela; "
                                            u"nenhum arquivo foi substituído."_s);
            EXPECT_EQ(le(u"CLI00.DBF"_s), antes);
            EXPECT_EQ(linhas(u"CLI"_s), 2);
        }
        EXPECT_TRUE(script->errorBoxes().isEmpty());
    }
}

// ---------------------------------------------------------------------------
// A restore and the other stations of the shop.

namespace {

// A workstation whose program stays open meanwhile: a process of its own,
// idle, with no table open, that runs `acao` with each order it is given and
// answers what it showed. `acao` may also speak before it is done
// (`conversa`: a frame out, an order in).
class EstacaoAberta {
public:
    struct Conversa {
        const Canal& respostas;
        const Canal& ordens;
        QString pergunta(const QString& texto) const {
            respostas.envia(texto);
            char c = 0;
            return ::read(ordens.fd[0], &c, 1) == 1 ? QString(QLatin1Char(c)) : QString();
        }
    };
    explicit EstacaoAberta(const std::function<QString(char ordem, const Conversa&)>& acao) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ordens_.fd[1]);
            const Conversa conversa{respostas_, ordens_};
            for (char ordem = 0; ::read(ordens_.fd[0], &ordem, 1) == 1 && ordem != 'q';) {
                QString r;
                try {
                    r = acao(ordem, conversa);
                } catch (const std::exception& e) {
                    r = u"exceção: "_s + QString::fromUtf8(e.what());
                }
                respostas_.envia(r);
            }
            ::_exit(0);
        }
    }
    ~EstacaoAberta() {
        diz('q');
        int st = 0;
        if (pid_ > 0) ::waitpid(pid_, &st, 0);
    }
    EstacaoAberta(const EstacaoAberta&) = delete;
    EstacaoAberta& operator=(const EstacaoAberta&) = delete;
    void diz(char ordem) const {
        if (::write(ordens_.fd[1], &ordem, 1) != 1) ADD_FAILURE() << "the station is gone";
    }
    QString ouve() const { return respostas_.recebe(); }
    QString pede(char ordem) const {
        diz(ordem);
        return ouve();
    }

private:
    Canal ordens_, respostas_;
    pid_t pid_ = -1;
};

// A restore run in a process of its own that stops when it is about to
// rename or remove `alvo` (or, with `depois`, at its next such step after
// that one): killed there, or left alive holding the folder until this
// object goes.
class RestauracaoParada {
public:
    RestauracaoParada(const QString& z, const QString& dados, const QString& programa, const QString& alvo,
                      bool morre, bool depois = false) {
        pid_ = ::fork();
        if (pid_ == 0) {
            bool visto = false;
            const auto para = [this, morre] {
                if (morre) ::kill(::getpid(), SIGKILL);
                parada_.envia(u"parada"_s);
                for (;;) ::pause();
            };
            engine::os::setRemovalRefusal([&](const QString& path) {
                if (visto && depois) para();
                if (path == alvo) {
                    visto = true;
                    if (!depois) para();
                }
                return 0;
            });
            try {
                manut::RESTAURA_ARQUIVOS(z, dados, programa, false);
            } catch (...) {
            }
            ::_exit(0);
        }
        if (morre) {
            int st = 0;
            ::waitpid(pid_, &st, 0);
            morta_ = WIFSIGNALED(st);
            pid_ = -1;
        } else {
            parada_ok_ = parada_.recebe() == u"parada"_s;
        }
    }
    ~RestauracaoParada() { mata(); }
    RestauracaoParada(const RestauracaoParada&) = delete;
    RestauracaoParada& operator=(const RestauracaoParada&) = delete;
    // Whether it stopped where it was told (killed, or waiting alive).
    bool parou() const { return morta_ || parada_ok_; }
    void mata() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
    }

private:
    Canal parada_;
    pid_t pid_ = -1;
    bool morta_ = false, parada_ok_ = false;
};

// The engine's guard of the program, on while a test lives.
struct GuardaDaRestauracao {
    GuardaDaRestauracao() { engine::setOpenGuard(manut::guardaRestauracao); }
    ~GuardaDaRestauracao() { engine::setOpenGuard({}); }
};

// The menu entry that calls `rotina`, as the main window runs it.
const ItemMenu* itemDoMenu(const QList<ItemMenu>& itens, NomeRotina rotina) {
    for (const ItemMenu& item : itens) {
        if (!item.rotina.submenu() && NomeRotina(item.rotina) == rotina) return &item;
        if (const ItemMenu* dentro = itemDoMenu(item.itens, rotina)) return dentro;
    }
    return nullptr;
}
const ItemMenu& itemDoMenu(NomeRotina rotina) {
    for (const MenuTopo& topo : MENUS_PRINCIPAIS())
        if (const ItemMenu* item = itemDoMenu(topo.itens, rotina)) return *item;
    throw std::runtime_error("no such menu entry");
}

}  // namespace

// A station whose program was open, and idle, while a restore ran on its
// data folder and was cut short half way (the archive's cash book and stock
// journal in place, the products still the old ones) opens the stock entry
// screen and saves. It never works on the half: it finishes the restore,
// says so and saves on the archive's day, nothing of its entry undone by the
// restore; while the restoring station still runs, it is refused in words
// and writes nothing, also when the table it opens was put in place after
// its first look. Once that station is gone, the same save goes through.
TEST_F(Backup, EstacaoAbertaNaoTrabalhaNaRestauracaoPelaMetade) {
    AMB_PADROES();
    AMB().AMB_LOGINSN = u"N"_s;
    REGISTRA_ESTOQUE();
    GuardaDaRestauracao guarda;
    linha(u"PRO"_s, {{u"PRO_Codigo"_s, u"         1"_s},
                     {u"PRO_Desc"_s, u"PRODUTO"_s},
                     {u"PRO_Quant"_s, 10},
                     {u"PRO_PCusto"_s, 4.0},
                     {u"PRO_AI"_s, u"A"_s}});
    CLOSE_ALL();
    const QString z = fazBackup();
    // The screen as the main window runs it: an entry of `quant`, document `doc`.
    const auto entrada = [this](double quant, const QString& doc) {
        script->onDialogOnce(u"fEntrada_Estq"_s, [=](kit::Dialog& d) {
            d.enter(u"cCodPro"_s, u"1"_s);
            d.next();
            d.enter(u"nQuant"_s, quant);
            d.enter(u"nVUnit"_s, 4.0);
            d.next();
            d.enter(u"cDoc"_s, doc);
            d.press(u"Gravar"_s);
            d.press(u"Fechar"_s);
        });
        script->clear();
        EXECUTA_ITEM(itemDoMenu(Rotina::ENTRADA_ESTQ));
        CLOSE_ALL();
        QStringList mostrado = script->messageTexts();
        for (const kit::ErrorBox& e : script->errorBoxes()) mostrado << e.description;
        return mostrado.join(u'\n');
    };
    // The day after the backup: an entry made here.
    ASSERT_EQ(entrada(5, u"NF1"_s), QString());
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString modelo = QDir(base.path()).filePath(u"modelo"_s);
    copiaPasta(dir.path(), modelo);
    const QString concluida =
        u"A restauração do backup foi interrompida antes de terminar e foi concluída agora: os dados são os "
        u"do backup restaurado."_s;

    enum Restaurador { Morto, Vivo, VivoDepoisDaPrimeiraOlhada };
    for (const Restaurador r : {Morto, Vivo, VivoDepoisDaPrimeiraOlhada}) {
        SCOPED_TRACE(int(r));
        const QString dados = QDir(base.path()).filePath(u"caso"_s + QString::number(int(r)));
        copiaPasta(modelo, dados);
        AMB().AMB_CPATH = dados;
        const QString emAndamento =
            u"Uma restauração do backup está em andamento em outra estação (arquivo "_s +
            QDir(dados).filePath(u"RESTAURA.ATU"_s) +
            u"). Nada foi lido nem gravado nas tabelas; aguarde ela terminar e tente "
            u"novamente."_s;
        // 'S': the entry; 'O': the same, stopping at the first table it
        // opens until told to go on.
        EstacaoAberta outra([&](char ordem, const EstacaoAberta::Conversa& conversa) {
            bool primeira = ordem == 'O';
            engine::os::setOpenRefusal([&](const QString& path, engine::os::Open how) {
                if (primeira && how == engine::os::Open::ReadWrite && path.endsWith(u".DBF"_s) &&
                    QFileInfo(path).absolutePath() == dados) {
                    primeira = false;
                    conversa.pergunta(QFileInfo(path).fileName());
                }
                return 0;
            });
            const QString mostrado = entrada(3, u"NF9"_s);
            engine::os::setOpenRefusal({});
            return mostrado;
        });
        const auto estagio = [&](const QString& nome) {
            return QDir(dados).filePath(u"RESTAURA.TMP/"_s + nome);
        };
        {
            std::unique_ptr<RestauracaoParada> restauracao;
            if (r == VivoDepoisDaPrimeiraOlhada) {
                // The station has looked and is about to open its first table
                // when the restore begins; it opens it once that one is the archive's.
                outra.diz('O');
                const QString primeira = outra.ouve();
                restauracao =
                    std::make_unique<RestauracaoParada>(z, dados, dir.path(), estagio(primeira), false, true);
                ASSERT_TRUE(restauracao->parou());
                const QMap<QString, QByteArray> antes = registrosDe(dados);
                outra.diz('g');
                EXPECT_EQ(outra.ouve(), emAndamento);
                EXPECT_EQ(registrosDe(dados), antes) << diferenca(registrosDe(dados), antes);
            } else {
                // Killed, or stopped, before the products are put in place.
                restauracao = std::make_unique<RestauracaoParada>(z, dados, dir.path(),
                                                                  estagio(u"PRO00.DBF"_s), r == Morto);
                ASSERT_TRUE(restauracao->parou());
                ASSERT_TRUE(temMarca(dados));
                if (r == Vivo) {
                    const QMap<QString, QByteArray> antes = registrosDe(dados);
                    EXPECT_EQ(outra.pede('S'), emAndamento);
                    EXPECT_EQ(registrosDe(dados), antes) << diferenca(registrosDe(dados), antes);
                }
            }
        }
        EXPECT_EQ(outra.pede('S'), concluida);
        // A restore to finish later would undo what the station wrote: there is none.
        EXPECT_EQ(manut::retomaRestauracao(dados, {}).como, manut::Retomada::Nada);
        EXPECT_FALSE(temMarca(dados));
        engine::Table& pro = abre(u"PRO"_s);
        pro.goTop();
        EXPECT_EQ(pro.num(u"PRO_Quant"_s), 13) << "the archive's 10 and the entry's 3";
        const auto documentos = [this](const QString& alias, const QString& campo) {
            QStringList r;
            engine::Table& t = abre(alias);
            t.setOrder(0);
            for (t.goTop(); !t.eof(); t.skip()) r << t.str(campo).trimmed();
            return r;
        };
        EXPECT_EQ(documentos(u"MMC"_s, u"MMC_Doc"_s), QStringList{u"NF9"_s});
        EXPECT_EQ(documentos(u"FLU"_s, u"FLU_Doc"_s), QStringList{u"NF9"_s});
        CLOSE_ALL();
    }
    AMB().AMB_CPATH.clear();
}

// A station that opens the product groups' register while a whole restore
// runs on another station: its first table's file is open, not yet locked,
// when the restore begins, and it takes its lock only once the restore and
// its reindexing are over, on a file the folder no longer names. The group
// it then saves is in the folder's table, found through its index file.
TEST_F(Backup, EstacaoParadaEntreAAberturaEATravaGravaNaTabelaRestaurada) {
    AMB_PADROES();
    AMB().AMB_LOGINSN = u"N"_s;
    REGISTRA_CADASTROS();
    GuardaDaRestauracao guarda;
    linha(u"GRP"_s, {{u"GRP_Codigo"_s, u"0001"_s}, {u"GRP_Desc"_s, u"ANTES"_s}});
    CLOSE_ALL();
    const QString z = fazBackup();
    EstacaoAberta outra([&](char, const EstacaoAberta::Conversa& conversa) {
        bool primeira = true;
        engine::os::setLockRefusal([&](const QString& path, int64_t byte) {
            if (primeira && byte == engine::DbfFile::kOpenByte &&
                QFileInfo(path).absolutePath() == dir.path()) {
                primeira = false;
                conversa.pergunta(QFileInfo(path).fileName());
            }
            return 0;
        });
        script->onDialogOnce(u"fManut_GRP"_s, [](kit::Dialog& d) {
            d.press(u"Novo"_s);
            d.press(u"Fechar"_s);
        });
        script->onDialogOnce(u"fDados_GRP"_s, [](kit::Dialog& d) {
            d.enter(u"GRP_Desc"_s, u"DEPOIS"_s);
            d.press(u"Gravar"_s);
            d.press(u"Fechar"_s);
        });
        script->clear();
        EXECUTA_ITEM(itemDoMenu(Rotina::MANUT_GRP));
        CLOSE_ALL();
        engine::os::setLockRefusal({});
        QStringList mostrado = script->messageTexts();
        for (const kit::ErrorBox& e : script->errorBoxes()) mostrado << e.description;
        return mostrado.join(u'\n');
    });
    outra.diz('O');
    ASSERT_EQ(outra.ouve(), u"GRP00.DBF"_s);
    respondeARestauracao(z);
    EXPECT_FALSE(restauraAteOFim());
    EXPECT_EQ(textos(), QStringList{u"Restauração Realizada com Sucesso"_s});
    outra.diz('g');
    EXPECT_EQ(outra.ouve(), QString()) << "told the group was saved";
    engine::Table& grp = abre(u"GRP"_s);
    grp.setOrder(1);
    QStringList grupos;
    for (grp.goTop(); !grp.eof(); grp.skip())
        grupos << grp.str(u"GRP_Codigo"_s) + u" "_s + grp.str(u"GRP_Desc"_s).trimmed();
    EXPECT_EQ(grupos, (QStringList{u"0001 ANTES"_s, u"0002 DEPOIS"_s}));
}

// While another station restores, no table is made in its folder: refused
// in the restore's words, nothing made.
TEST_F(Backup, NenhumaTabelaEhFeitaDuranteARestauracaoDeOutraEstacao) {
    GuardaDaRestauracao guarda;
    const QString z = fazBackup();
    RestauracaoParada restauracao(z, dir.path(), dir.path(), arquivo(u"RESTAURA.TMP/PRO00.DBF"_s), false);
    ASSERT_TRUE(restauracao.parou());
    QString dito;
    try {
        engine::Table::create(arquivo(u"NOVA.DBF"_s), {{u"NOME"_s, engine::FieldType::Character, 10, 0}});
    } catch (const engine::OpenWithheld& e) {
        dito = e.detail();
    }
    EXPECT_EQ(dito,
              u"Uma restauração do backup está em andamento em outra estação (arquivo "_s +
                  arquivo(u"RESTAURA.ATU"_s) +
                  u"). Nada foi lido nem gravado nas tabelas; aguarde ela terminar e tente novamente."_s);
    EXPECT_FALSE(QFileInfo::exists(arquivo(u"NOVA.DBF"_s)));
}

// "Reeindexar" while another station's restore holds the folder is refused
// in the restore's words before it removes anything: the work tables and
// every index file stay as they were.
TEST_F(Backup, ReindexacaoDuranteARestauracaoDeOutraEstacaoNaoApagaNada) {
    GuardaDaRestauracao guarda;
    const QString z = fazBackup();
    RestauracaoParada restauracao(z, dir.path(), dir.path(), arquivo(u"RESTAURA.TMP/PRO00.DBF"_s), false);
    ASSERT_TRUE(restauracao.parou());
    const auto arquivos = [this] {
        QMap<QString, ino_t> r;
        for (const QString& n : QDir(dir.path()).entryList({u"*.DBF"_s, u"*.CDX"_s}, QDir::Files)) {
            struct stat st {};
            if (::stat(QFile::encodeName(arquivo(n)).constData(), &st) == 0) r[n] = st.st_ino;
        }
        return r;
    };
    const QMap<QString, ino_t> antes = arquivos();
    ASSERT_TRUE(antes.contains(u"CHE01.DBF"_s));
    script->clear();
    script->answer(true);  // the server
    manut::REEINDEXAR();
    EXPECT_EQ(textos(),
              QStringList{u"Uma restauração do backup está em andamento em outra estação (arquivo "_s +
                          arquivo(u"RESTAURA.ATU"_s) +
                          u"). Nada foi lido nem gravado nas tabelas; aguarde ela terminar e tente "
                          u"novamente."_s});
    EXPECT_EQ(arquivos(), antes);
}

// A station that opens the customers while the reindexing removes their
// index file is refused as by a table held exclusive: it never holds the
// index file removed, and the reindexing makes every one again.
TEST_F(Backup, ReindexacaoSeguraATabelaAoApagarSeuIndice) {
    std::unique_ptr<engine::Table> cli;
    EstacaoAberta outra([&](char, const EstacaoAberta::Conversa&) {
        try {
            cli = engine::Table::open(arquivo(u"CLI00.DBF"_s), engine::OpenMode::Shared);
            return u"aberta"_s;
        } catch (const engine::Error& e) {
            return e.kind() == engine::Error::Kind::InUse ? u"em uso"_s : e.detail();
        }
    });
    QString visto;
    engine::os::setRemovalRefusal([&](const QString& path) {
        if (path == arquivo(u"CLI00.CDX"_s) && visto.isEmpty()) visto = outra.pede('a');
        return 0;
    });
    script->answer(true);  // the server
    manut::REEINDEXAR();
    engine::os::setRemovalRefusal({});
    EXPECT_EQ(visto, u"em uso"_s);
    EXPECT_TRUE(QFileInfo::exists(arquivo(u"CLI00.CDX"_s)));
}

namespace {

// A folder shared among the shop's users through its group: the folder
// setgid, every file in it 0664 in the shop's group.
void daLoja(const QString& pasta) {
    ::chown(QFile::encodeName(pasta).constData(), 0, kLoja);
    ::chmod(QFile::encodeName(pasta).constData(), 02775);
    for (const QString& n : QDir(pasta).entryList(QDir::Files)) {
        const QByteArray p = QFile::encodeName(QDir(pasta).filePath(n));
        ::chown(p.constData(), 0, kLoja);
        ::chmod(p.constData(), 0664);
    }
}

// The tables of a restore whose rights are not those of the shop's folder, as "NAME mode group".
QStringList direitosForaDaLoja(const QString& pasta) {
    QStringList r;
    for (const QString& n : manut::ARQUIVOS_BACKUP()) {
        if (!n.endsWith(u".DBF"_s)) continue;
        struct stat st {};
        if (::stat(QFile::encodeName(QDir(pasta).filePath(n)).constData(), &st) != 0)
            r << n + u" ausente"_s;
        else if ((st.st_mode & 07777) != 0664 || st.st_gid != kLoja)
            r << n + u" "_s + QString::number(st.st_mode & 07777, 8) + u" "_s + QString::number(st.st_gid);
    }
    return r;
}

// Every file and folder in `pasta`, and below, but the files `exceto`,
// whose rights are not those of the shop's folder (files 0664, folders
// `pastas`, in the shop's group), as "name mode group".
QStringList foraDaLoja(const QString& pasta, mode_t pastas = 02775, const QStringList& exceto = {}) {
    QStringList r;
    QDirIterator it(pasta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0 || exceto.contains(QFileInfo(p).fileName()))
            continue;
        const mode_t quer = S_ISDIR(st.st_mode) ? pastas : 0664;
        if ((st.st_mode & 07777) != quer || st.st_gid != kLoja)
            r << QDir(pasta).relativeFilePath(p) + u" "_s + QString::number(st.st_mode & 07777, 8) + u" "_s +
                     QString::number(st.st_gid);
    }
    return r;
}

// A new customer `codigo` and a new row of RRE00, saved by one unit of work
// in the data folder `pasta`: empty when stored, else what stopped it.
QString gravaNaPasta(const QString& pasta, const QString& codigo) {
    auto cli = engine::Table::open(QDir(pasta).filePath(u"CLI00.DBF"_s), engine::OpenMode::Shared);
    auto rre = engine::Table::open(QDir(pasta).filePath(u"RRE00.DBF"_s), engine::OpenMode::Shared);
    engine::UnitOfWork uow(pasta);
    uow.append(*cli);
    cli->setValue(u"CLI_Codigo"_s, codigo);
    cli->commit();
    uow.append(*rre);
    rre->setValue(u"RRE_ID"_s, codigo.toInt());
    rre->commit();
    uow.commit();
    return QString();
}

}  // namespace

// A shop that shares its data folder among its users through a group. A
// restore run by the administrator (root) or by one of the users, each with
// umask 022, leaves every table with the rights it had, and a table new to
// the folder with those of the others: another user of the shop then saves.
TEST_F(Backup, RestauracaoGuardaOsDireitosDaPastaDaLoja) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the shop's users";
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}});
    CLOSE_ALL();
    const QString z = fazBackup();
    int codigo = 1;
    for (const uid_t quem : {uid_t(0), kAna}) {
        SCOPED_TRACE(quem);
        daLoja(dir.path());
        QFile::remove(arquivo(u"RRE00.DBF"_s));  // new to the folder: the archive has it
        const QString restaurou = comoUsuario(
            quem, kLoja, [&] { return manut::RESTAURA_ARQUIVOS(z, dir.path(), dir.path(), false); });
        if (restaurou == u"77"_s) GTEST_SKIP() << "this machine does not let root become another user";
        ASSERT_EQ(restaurou, QString());
        EXPECT_EQ(direitosForaDaLoja(dir.path()), QStringList());
        const QString novo = QString::number(++codigo).rightJustified(6, u'0');
        const QString gravou = comoUsuario(kBia, kLoja, [&] {
            auto cli = engine::Table::open(arquivo(u"CLI00.DBF"_s), engine::OpenMode::Shared);
            engine::UnitOfWork uow(dir.path());
            uow.append(*cli);
            cli->setValue(u"CLI_Codigo"_s, novo);
            cli->commit();
            uow.commit();
            return QString();
        });
        EXPECT_EQ(gravou, QString());
        EXPECT_TRUE(le(u"CLI00.DBF"_s).contains(novo.toLatin1()));
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

// A restore with config.ini run by one user of the shop (umask 022) and
// killed at each of its steps (while the archive is extracted, then at every
// rename and removal); the next opening is another user's. It finishes the
// restore, config.ini going with the tables, or undoes it, says which, and
// leaves nothing of the restore behind, every table with the shop's rights;
// the next restore is anyone's. (In memory, /dev/shm, where there is one.)
TEST_F(Backup, RestauracaoMortaDeUmUsuarioEAcertadaPorOutro) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the shop's users";
    const auto porta = [](const QString& pasta) {
        return ArquivoIni(CAMINHO_INI(pasta)).ler(u"TI"_s, u"PORTA"_s);
    };
    const auto escrevePorta = [](const QString& pasta, const QString& valor) {
        ArquivoIni ini(CAMINHO_INI(pasta));
        ini.escrever(u"TI"_s, u"PORTA"_s, valor);
        ASSERT_TRUE(ini.salvar());
    };
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}, {u"CLI_Nome"_s, u"MARIA"_s}});
    CLOSE_ALL();
    escrevePorta(dir.path(), u"LPT5"_s);
    QTemporaryDir memoria(u"/dev/shm/corvane-XXXXXX"_s);
    QTemporaryDir disco;
    const QString base = memoria.isValid() ? memoria.path() : disco.path();
    ::chmod(QFile::encodeName(base).constData(), 0755);
    const QString z = QDir(base).filePath(u"dia.zip"_s);
    ASSERT_EQ(manut::GRAVA_BACKUP(z, dir.path(), dir.path()), QString());
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000002"_s}, {u"CLI_Nome"_s, u"JOAO"_s}});
    CLOSE_ALL();
    escrevePorta(dir.path(), u"LPT9"_s);
    const QString modelo = QDir(base).filePath(u"modelo"_s);
    copiaPasta(dir.path(), modelo);
    const QMap<QString, QByteArray> velha = registrosDe(modelo);

    // The restore of `pasta` by Ana, killed at the `k`-th rename or removal
    // there (0: at its first write into the staging folder); "77" when root
    // cannot become her. Without a `k`: whole, the number of its steps.
    const auto restauraDaAna = [&z](const QString& pasta, int k) {
        return comoUsuario(kAna, kLoja, [&] {
            int passos = 0;
            const QString estagio = QDir(pasta).filePath(manut::PASTA_ESTAGIO()) + u'/';
            if (k == 0)
                engine::os::setWriteRefusal([&](const QString& path) {
                    if (path.startsWith(estagio)) ::kill(::getpid(), SIGKILL);
                    return 0;
                });
            engine::os::setRemovalRefusal([&](const QString& path) {
                if (path.startsWith(pasta + u'/') && ++passos == k) ::kill(::getpid(), SIGKILL);
                return 0;
            });
            const QString falha = manut::RESTAURA_ARQUIVOS(z, pasta, pasta, true);
            return falha.isEmpty() ? QString::number(passos) : falha;
        });
    };
    const QString nova = QDir(base).filePath(u"nova"_s);
    copiaPasta(modelo, nova);
    daLoja(nova);
    const QString contados = restauraDaAna(nova, -1);
    if (contados == u"77"_s) GTEST_SKIP() << "this machine does not let root become another user";
    const int passos = contados.toInt();
    ASSERT_GE(passos, 2 * (manut::ARQUIVOS_BACKUP().size() - 2)) << contados.toStdString();
    const QMap<QString, QByteArray> restaurada = registrosDe(nova);
    ASSERT_NE(restaurada, velha);
    ASSERT_EQ(porta(nova), u"LPT5"_s);

    const QString interrompida = u"A restauração do backup foi interrompida antes de terminar e foi "_s;
    const auto abertura = [&](const QString& pasta) {
        return comoUsuario(kBia, kLoja, [&] {
            QDir::setCurrent(pasta);
            script->clear();
            manut::CHECA_VERSAO();
            return script->messageTexts().join(u'\n');
        });
    };
    {
        // Killed as it began: its mark made, empty, without the shop's rights yet.
        const QString caso = QDir(base).filePath(u"inicio"_s);
        copiaPasta(modelo, caso);
        daLoja(caso);
        const QByteArray marca = QFile::encodeName(QDir(caso).filePath(u"RESTAURA.ATU"_s));
        ::close(::open(marca.constData(), O_CREAT | O_WRONLY, 0644));
        ASSERT_EQ(::chown(marca.constData(), kAna, kAna), 0);
        EXPECT_EQ(abertura(caso),
                  interrompida + u"desfeita agora: os dados são os de antes da restauração."_s);
        EXPECT_EQ(QDir(caso).entryList({u"RESTAURA.*"_s}, QDir::AllEntries), QStringList());
        EXPECT_EQ(registrosDe(caso), velha);
    }
    for (int k = 0; k <= passos; ++k) {
        SCOPED_TRACE(k);
        const QString caso = QDir(base).filePath(u"caso"_s + QString::number(k));
        copiaPasta(modelo, caso);
        daLoja(caso);
        EXPECT_EQ(restauraDaAna(caso, k), u"(nada)"_s) << "killed";
        const bool marcada = temMarca(caso);
        // Once its copy in the staging folder is gone, config.ini was put in place and nothing is said of it.
        const bool iniNoEstagio = QFileInfo::exists(QDir(caso).filePath(u"RESTAURA.TMP/CONFIG.INI"_s));
        // The next opening of the program, Bia's, in that folder.
        const QString mostrado = abertura(caso);
        const QMap<QString, QByteArray> agora = registrosDe(caso);
        const bool doArquivo = agora == restaurada;
        EXPECT_TRUE(doArquivo || agora == velha)
            << "a mix: " << diferenca(agora, velha) << " not the old one, " << diferenca(agora, restaurada)
            << " not the archive's";
        EXPECT_EQ(porta(caso), doArquivo ? u"LPT5"_s : u"LPT9"_s) << "config.ini goes with the tables";
        QString aviso;
        if (marcada)
            aviso = !doArquivo
                        ? interrompida + u"desfeita agora: os dados são os de antes da restauração."_s
                        : interrompida + u"concluída agora: os dados são os do backup restaurado."_s +
                              (iniNoEstagio ? u" As configurações desta máquina ("_s + CAMINHO_INI(caso) +
                                                  u") também foram substituídas pelas do backup."_s
                                            : QString());
        EXPECT_EQ(mostrado, aviso);
        EXPECT_EQ(QDir(caso).entryList({u"RESTAURA.*"_s, u"*.restaurado"_s}, QDir::AllEntries),
                  QStringList());
        EXPECT_EQ(direitosForaDaLoja(caso), QStringList());
        // Anyone's next restore, at a few of the steps.
        if (k == 0 || k == passos / 2) {
            EXPECT_EQ(
                comoUsuario(kBia, kLoja, [&] { return manut::RESTAURA_ARQUIVOS(z, caso, caso, false); }),
                QString());
            EXPECT_EQ(registrosDe(caso), restaurada);
        }
        QDir(caso).removeRecursively();
    }
}

// What the program makes in a folder its shop shares through a group, made
// by one user (the administrator, or a user with umask 022 or 077):
// "Restaura Backup" with its reindexing answered "Sim", "Reeindexar" alone,
// a table and its index made at start-up, an upgrade of older tables. Every
// file and folder made there has the shop's rights; another user then saves
// (the index files included) and runs the next restore.
TEST_F(Backup, OQueUmUsuarioFazNaPastaDaLojaOutroGravaERestaura) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the shop's users";
    const QString z = backupParaALoja();
    enum Acao { Restaura, Reindexa, Partida, Atualiza };
    const struct {
        const char* nome;
        Acao acao;
        uid_t quem;
        mode_t mascara;
    } casos[] = {
        {"Restaura Backup, administrador", Restaura, 0, 022},
        {"Restaura Backup, usuária", Restaura, kAna, 022},
        {"Restaura Backup, usuária com umask 077", Restaura, kAna, 077},
        {"Reeindexar", Reindexa, kAna, 022},
        {"Reeindexar com umask 077", Reindexa, kAna, 077},
        {"tabela criada na partida", Partida, kAna, 077},
        {"atualização", Atualiza, kAna, 077},
    };
    int codigo = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString pasta = arquivo(u"caso"_s + QString::number(codigo));
        copiaPasta(dir.path(), pasta);
        if (c.acao == Atualiza) {
            for (const QString& n : QDir(pasta).entryList({u"*.DBF"_s, u"*.CDX"_s}, QDir::Files))
                QFile::remove(QDir(pasta).filePath(n));
            antigos::criaConjunto(pasta, u"3.0.15-09042015"_s);
            antigos::povoa(pasta);
        }
        if (c.acao == Partida)
            for (const QString& n : {u"RRE00.DBF"_s, u"RRE00.CDX"_s}) QFile::remove(QDir(pasta).filePath(n));
        daLoja(pasta);
        const QString feito = comoUsuario(
            c.quem, kLoja,
            [&] {
                switch (c.acao) {
                    case Restaura:
                        return restauraPeloMenu(pasta, z);
                    case Reindexa:
                        QDir::setCurrent(pasta);
                        script->clear();
                        script->answer(true);  // server
                        manut::REEINDEXAR();
                        return textos().join(u'\n');
                    case Atualiza:
                        manut::ATUALIZA_PASTA(pasta, manut::Parte::Tudo, CAMINHO_INI(pasta));
                        [[fallthrough]];
                    case Partida:
                        QDir::setCurrent(pasta);
                        CRIA_ARQUIVOS(nullptr);
                        return QString();
                }
                return QString();
            },
            c.mascara);
        if (feito == u"77"_s) GTEST_SKIP() << "this machine does not let root become another user";
        EXPECT_EQ(feito, QString());
        EXPECT_EQ(foraDaLoja(pasta), QStringList());
        const QString novo = QString::number(++codigo).rightJustified(6, u'0');
        EXPECT_EQ(comoUsuario(kBia, kLoja, [&] { return gravaNaPasta(pasta, novo); }), QString());
        EXPECT_EQ(comoUsuario(kBia, kLoja, [&] { return restauraPeloMenu(pasta, z); }), QString());
        EXPECT_EQ(foraDaLoja(pasta), QStringList());
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

namespace {

// The first table the folder lists (in the order the system lists it), but `fora`.
QString primeiraListada(const QString& pasta, const QStringList& fora) {
    QString r;
    if (DIR* d = ::opendir(QFile::encodeName(pasta).constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QString n = QFile::decodeName(e->d_name);
            if (n.endsWith(u".DBF"_s) && !fora.contains(n)) {
                r = n;
                break;
            }
        }
        ::closedir(d);
    }
    return r;
}

}  // namespace

// A shop's folder where a table was copied in by the administrator and kept
// the administrator's group (the one the folder lists first, and the first
// by name, which the restore looks at first): "Restaura Backup" with its
// reindexing and "Reeindexar" by a user give everything they make the group
// the shop's tables share, whether the folder has the setgid bit or not, and
// another user then saves. A table the restore replaced that could not keep
// the administrator's group is named in the rights warning.
TEST_F(Backup, TabelaDeOutroGrupoNaoDaOGrupoAoQueSeFaz) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the shop's users";
    const QString z = backupParaALoja();
    enum Acao { Restaura, Reindexa };
    const struct {
        const char* nome;
        Acao acao;
        mode_t pasta;
        mode_t mascara;
    } casos[] = {
        {"Restaura Backup, pasta setgid", Restaura, 02775, 022},
        {"Reeindexar, pasta setgid", Reindexa, 02775, 077},
        {"Restaura Backup, pasta sem setgid", Restaura, 0775, 022},
        {"Reeindexar, pasta sem setgid", Reindexa, 0775, 077},
    };
    int codigo = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString pasta = arquivo(u"grupo"_s + QString::number(codigo));
        copiaPasta(dir.path(), pasta);
        daLoja(pasta);
        ::chmod(QFile::encodeName(pasta).constData(), c.pasta);
        QStringList estranhas = {u"AVI00.DBF"_s};
        const QString primeira = primeiraListada(pasta, {u"CLI00.DBF"_s, u"RRE00.DBF"_s});
        if (!estranhas.contains(primeira)) estranhas << primeira;
        for (const QString& n : estranhas)
            ASSERT_EQ(::chown(QFile::encodeName(QDir(pasta).filePath(n)).constData(), 0, 0), 0);
        const QString feito = comoUsuario(
            kAna, kLoja,
            [&] {
                if (c.acao == Restaura) return restauraPeloMenu(pasta, z);
                QDir::setCurrent(pasta);
                script->clear();
                script->answer(true);  // server
                manut::REEINDEXAR();
                return textos().join(u'\n');
            },
            c.mascara);
        if (feito == u"77"_s) GTEST_SKIP() << "this machine does not let root become another user";
        QStringList semOGrupo;
        if (c.acao == Restaura && !(c.pasta & S_ISGID))
            for (const QString& n : manut::ARQUIVOS_BACKUP())
                if (estranhas.contains(n)) semOGrupo << QDir(pasta).filePath(n);
        EXPECT_EQ(feito, semOGrupo.isEmpty()
                             ? QString()
                             : u"Restauração Realizada com Sucesso\r\n"_s + AVISO_DIREITOS(semOGrupo));
        EXPECT_EQ(foraDaLoja(pasta, c.pasta, estranhas), QStringList());
        const QString novo = QString::number(++codigo).rightJustified(6, u'0');
        EXPECT_EQ(comoUsuario(kBia, kLoja, [&] { return gravaNaPasta(pasta, novo); }), QString());
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

// The settings' path test ("Testar") run in the shop's folder by one user
// (umask 077) and then by another, also where an older release left that
// one's TESTE.TXT (0600): each test passes, and the file keeps the shop's
// rights.
TEST_F(Backup, TesteDoCaminhoDeUmUsuarioEDepoisDeOutro) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the shop's users";
    backupParaALoja();
    for (const bool anterior : {false, true}) {
        SCOPED_TRACE(anterior ? "TESTE.TXT de uma versão anterior" : "sem TESTE.TXT");
        const QString pasta = arquivo(anterior ? u"anterior"_s : u"nova"_s);
        copiaPasta(dir.path(), pasta);
        const QString teste = QDir(pasta).filePath(u"TESTE.TXT"_s);
        QFile::remove(teste);
        daLoja(pasta);
        const auto testa = [&](uid_t quem) {
            return comoUsuario(
                quem, kLoja,
                [&] {
                    script->clear();
                    QString p = pasta;
                    return TESTA_PATH(p, u"Gravar"_s) ? QString() : script->messageTexts().join(u'\n');
                },
                077);
        };
        if (anterior) {
            const QByteArray t = QFile::encodeName(teste);
            ::close(::open(t.constData(), O_CREAT | O_WRONLY, 0600));
            ASSERT_EQ(::chown(t.constData(), kAna, kAna), 0);
        } else {
            const QString ana = testa(kAna);
            if (ana == u"77"_s) GTEST_SKIP() << "this machine does not let root become another user";
            EXPECT_EQ(ana, QString());
        }
        EXPECT_EQ(testa(kBia), QString());
        EXPECT_EQ(foraDaLoja(pasta), QStringList());
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

// A user (umask 077) saves a setting where the program folder is the shop's
// data folder, and the maker of the new config.ini is held (a loaded
// server) past the age at which a file of a passing name counts as a dead
// maker's: as it gets its rights, or its name, where the file system makes
// files with no name and where it makes none. Meanwhile another user opens
// a table there, which clears what dead makers left. The live maker's file
// is left to it: the setting is written.
TEST_F(Backup, ArquivoDeQuemAindaOFazNaoEApagadoPorOutraEstacao) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the shop's users";
    backupParaALoja();
    const struct {
        const char* nome;
        bool semNome;     // the file system makes files with no name
        bool naNomeacao;  // held as it gets its name (else its rights)
    } casos[] = {
        {"com arquivos sem nome, ao receber seus direitos", true, false},
        {"com arquivos sem nome, ao receber seu nome", true, true},
        {"sem arquivos sem nome, ao receber seus direitos", false, false},
        {"sem arquivos sem nome, ao receber seu nome", false, true},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString pasta = arquivo(u"mantido"_s + QString::number(++n));
        copiaPasta(dir.path(), pasta);
        daLoja(pasta);
        const QString ini = CAMINHO_INI(pasta);
        EstacaoAberta ana([&](char, const EstacaoAberta::Conversa& conversa) {
            if (!tornaSe(kAna, kLoja, 077)) return u"77"_s;
            if (!c.semNome) engine::os::setUnnamedRefusal([](const QString&) { return EOPNOTSUPP; });
            bool parada = false;
            const auto para = [&](const QString& p) {
                if (p == ini && !parada) {
                    parada = true;
                    conversa.pergunta(u"parada"_s);
                }
                return 0;
            };
            if (c.naNomeacao)
                engine::os::setNamingRefusal(para);
            else
                engine::os::setRightsRefusal(para);
            Ambiente a;
            return GRAVARINI(u"TI"_s, u"PORTA"_s, u"LPT7"_s, u"AMB_PORTA"_s, a, pasta);
        });
        ana.diz('g');
        const QString parada = ana.ouve();
        if (parada == u"77"_s) GTEST_SKIP() << "this machine does not let root become another user";
        ASSERT_EQ(parada, u"parada"_s);
        EXPECT_EQ(comoUsuario(kBia, kLoja,
                              [&] {
                                  engine::UnitOfWork::setUnnamedAge(-1);  // every one old enough
                                  engine::Table::open(QDir(pasta).filePath(u"CLI00.DBF"_s),
                                                      engine::OpenMode::Shared);
                                  return QString();
                              }),
                  QString());
        ana.diz('c');  // go on
        EXPECT_EQ(ana.ouve(), QString());
        EXPECT_EQ(ArquivoIni(ini).ler(u"TI"_s, u"PORTA"_s), u"LPT7"_s);
        EXPECT_EQ(foraDaLoja(pasta), QStringList());
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

// A table, or its index file, that this user may not write (another user's,
// 0644, as a rights change the file system refused leaves it): a change of
// its first row is refused in words that say so and name the file, never
// as a row another station holds.
TEST_F(Backup, ArquivoQueEsteUsuarioNaoPodeGravarEDitoComoTal) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the shop's users";
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}});
    CLOSE_ALL();
    backupParaALoja();
    for (const QString& nome : {u"CLI00.DBF"_s, u"CLI00.CDX"_s}) {
        SCOPED_TRACE(nome.toStdString());
        const QString pasta = arquivo(u"de_"_s + nome.right(3));
        copiaPasta(dir.path(), pasta);
        daLoja(pasta);
        const QString alvo = QDir(pasta).filePath(nome);
        ASSERT_EQ(::chown(QFile::encodeName(alvo).constData(), kAna, kLoja), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(alvo).constData(), 0644), 0);
        const QString dito = comoUsuario(kBia, kLoja, [&] {
            try {
                auto cli =
                    engine::Table::open(QDir(pasta).filePath(u"CLI00.DBF"_s), engine::OpenMode::Shared);
                engine::UnitOfWork uow(pasta);
                cli->goTop();
                uow.lock(*cli);
                cli->setValue(u"CLI_Codigo"_s, u"000002"_s);
                cli->commit();
                uow.commit();
                return u"gravado"_s;
            } catch (const engine::Error& e) {
                return erroDeTabela(e);
            }
        });
        if (dito == u"77"_s) GTEST_SKIP() << "this machine does not let root become another user";
        EXPECT_EQ(dito, u"Este usuário não tem permissão para gravar no arquivo "_s + alvo +
                            u". Nada foi gravado; peça ao administrador que dê a esse arquivo as mesmas "
                            u"permissões e o mesmo grupo das outras tabelas da pasta."_s);
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

// "Reeindexar" by one user in a data folder with the sticky bit (3775)
// whose work tables another user made (that user's program started there
// last): they cannot be removed, and the rebuilding ends in words naming
// the file and the system's reason, not in the error box.
TEST_F(Backup, ReindexacaoEmPastaComStickyBitTerminaEmPalavras) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the shop's users";
    backupParaALoja();
    const QString pasta = arquivo(u"sticky"_s);
    copiaPasta(dir.path(), pasta);
    for (const QString& t : TABELAS_TRABALHO())
        for (const QString& ext : {u".DBF"_s, u".CDX"_s}) QFile::remove(QDir(pasta).filePath(t + ext));
    daLoja(pasta);
    ::chmod(QFile::encodeName(pasta).constData(), 03775);
    const QString ana = comoUsuario(kAna, kLoja, [&] {
        QDir::setCurrent(pasta);
        CRIA_ARQUIVOS(nullptr);
        return QString();
    });
    if (ana == u"77"_s) GTEST_SKIP() << "this machine does not let root become another user";
    ASSERT_EQ(ana, QString());
    const QString bia = comoUsuario(kBia, kLoja, [&] {
        QDir::setCurrent(pasta);
        script->clear();
        script->answer(true);  // server
        manut::REEINDEXAR();
        QStringList dito = textos();
        for (const kit::ErrorBox& e : script->errorBoxes()) dito << u"caixa de erro: "_s + e.description;
        return dito.join(u'\n');
    });
    EXPECT_EQ(bia,
              u"A Reeindexação não pôde ser concluída: o arquivo "_s + QDir(pasta).filePath(u"CHE01.DBF"_s) +
                  u" não pôde ser refeito (Operation not permitted). Os dados das tabelas não foram "
                  u"alterados, e os índices que faltarem serão refeitos quando as tabelas forem abertas."_s);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

// The folder of the backup's version as an older release left it after one
// user's restore (that user's, 2755, its versao.dbf 0644): another user's
// "Restaura Backup" reads the version all the same and goes through.
TEST_F(Backup, VersaobDeOutroUsuarioNaoImpedeARestauracao) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the shop's users";
    const QString z = backupParaALoja();
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000002"_s}});
    CLOSE_ALL();
    ASSERT_EQ(manut::PRERESTAURACAO(z, dir.path()).trimmed(), AMB().CVERSAO);
    daLoja(dir.path());
    const QByteArray versaob = QFile::encodeName(arquivo(u"versaob"_s));
    const QByteArray versao = QFile::encodeName(arquivo(u"versaob/versao.dbf"_s));
    ASSERT_EQ(::chown(versaob.constData(), kAna, kLoja), 0);
    ASSERT_EQ(::chmod(versaob.constData(), 02755), 0);
    ASSERT_EQ(::chown(versao.constData(), kAna, kLoja), 0);
    ASSERT_EQ(::chmod(versao.constData(), 0644), 0);
    const QString bia = comoUsuario(kBia, kLoja, [&] { return restauraPeloMenu(dir.path(), z); });
    if (bia == u"77"_s) GTEST_SKIP() << "this machine does not let root become another user";
    EXPECT_EQ(bia, QString());
    EXPECT_EQ(linhas(u"CLI"_s), 1);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

// A restore by a user with umask 077 killed as its mark is given the shop's
// rights, and a mark an older release left so (made under its name first:
// empty, 0600, that user's). The next opening, another user's, finds no
// mark, or undoes the one left, and that user's restore goes through.
TEST_F(Backup, MarcaMortaAntesDosDireitosNaoImpedeOutroUsuario) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the shop's users";
    const QString z = backupParaALoja();
    const QString interrompida = u"A restauração do backup foi interrompida antes de terminar e foi "_s;
    for (const bool morta : {true, false}) {
        SCOPED_TRACE(morta ? "morta" : "de uma versão anterior");
        const QString pasta = arquivo(morta ? u"morta"_s : u"anterior"_s);
        copiaPasta(dir.path(), pasta);
        daLoja(pasta);
        const QString marca = QDir(pasta).filePath(u"RESTAURA.ATU"_s);
        if (morta) {
            const QString ana = comoUsuario(
                kAna, kLoja,
                [&] {
                    engine::os::setRightsRefusal([&](const QString& path) {
                        if (path == marca) ::kill(::getpid(), SIGKILL);
                        return 0;
                    });
                    return manut::RESTAURA_ARQUIVOS(z, pasta, pasta, false);
                },
                077);
            if (ana == u"77"_s) GTEST_SKIP() << "this machine does not let root become another user";
            EXPECT_EQ(ana, u"(nada)"_s) << "killed";
        } else {
            const QByteArray m = QFile::encodeName(marca);
            ::close(::open(m.constData(), O_CREAT | O_WRONLY, 0600));
            ASSERT_EQ(::chown(m.constData(), kAna, kAna), 0);
        }
        const QString aberta = comoUsuario(kBia, kLoja, [&] {
            QDir::setCurrent(pasta);
            script->clear();
            manut::CHECA_VERSAO();
            return script->messageTexts().join(u'\n');
        });
        EXPECT_EQ(aberta, morta ? QString() : interrompida + u"desfeita agora: os dados são os de antes da restauração."_s);
        EXPECT_FALSE(QFileInfo::exists(marca));
        EXPECT_EQ(comoUsuario(kBia, kLoja, [&] { return manut::RESTAURA_ARQUIVOS(z, pasta, pasta, false); }),
                  QString());
        EXPECT_EQ(foraDaLoja(pasta), QStringList());
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

// A folder whose file system refuses to give files rights (a share that
// decides them by its own means), where the tables let their group write:
// the restore puts the archive's tables in place, and says that those are
// narrower than the folder's and another station may not write them.
TEST_F(Backup, DireitosRecusadosPeloSistemaDeArquivosSaoDitos) {
    const QString z = backupEDepoisOutro();
    for (const QString& n : QDir(dir.path()).entryList(QDir::Files))
        ::chmod(QFile::encodeName(arquivo(n)).constData(), 0664);
    const mode_t mascara = ::umask(022);
    engine::os::setRightsRefusal([](const QString&) { return EPERM; });
    QString aviso;
    const QString falha = manut::RESTAURA_ARQUIVOS(z, dir.path(), dir.path(), false, {}, &aviso);
    engine::os::setRightsRefusal({});
    ::umask(mascara);
    EXPECT_EQ(falha, QString());
    EXPECT_EQ(linhas(u"CLI"_s), 1);
    EXPECT_TRUE(aviso.startsWith(u"O sistema de arquivos não deixou dar a estes arquivos as permissões e o "
                                 u"grupo das tabelas da pasta: "_s))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(arquivo(u"CLI00.DBF"_s))) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(u"RESTAURA"_s)) << aviso.toStdString();
}

// A restore with this station's config.ini ("Sim"), the program folder apart
// from the data folder, killed once it began putting the archive's tables in
// place; another station finishes it and says this station's settings were
// not replaced. The restoring station, opened next, is told so too, once.
TEST_F(Backup, EstacaoQueRestaurouComIniOuveQueOutraConcluiu) {
    const QString z = backupEDepoisOutro();
    const QString dados = dir.path();
    const QString a = arquivo(u"estacaoA"_s), b = arquivo(u"estacaoB"_s);
    for (const QString& programa : {a, b}) {
        QDir().mkpath(programa);
        CRIAINI(programa);
        ArquivoIni ini(CAMINHO_INI(programa));
        ini.escrever(u"DADOS"_s, u"PATH"_s, dados);
        ASSERT_TRUE(ini.salvar());
    }
    const QString iniA = CAMINHO_INI(a);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        QDir::setCurrent(a);
        const QString estagio = QDir(dados).filePath(manut::PASTA_ESTAGIO()) + u'/';
        engine::os::setRemovalRefusal([&](const QString& path) {
            if (path.startsWith(estagio)) ::kill(::getpid(), SIGKILL);
            return 0;
        });
        manut::RESTAURA_ARQUIVOS(z, dados, a, true);
        ::_exit(0);
    }
    int st = 0;
    ::waitpid(filho, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st));
    ASSERT_TRUE(le(u"RESTAURA.ATU"_s).startsWith('T'));
    const auto abre = [this](const QString& programa) {
        QDir::setCurrent(programa);
        script->clear();
        manut::CHECA_VERSAO();
        return script->messageTexts();
    };
    const QStringList outra = abre(b);
    ASSERT_EQ(outra.size(), 1);
    EXPECT_TRUE(outra[0].contains(u"As configurações da estação que fazia a restauração (o arquivo "_s + iniA))
        << outra[0].toStdString();
    EXPECT_EQ(abre(a),
              QStringList{u"A restauração do backup feita nesta estação foi interrompida antes de terminar e foi "
                          u"concluída por outra estação: os dados são os do backup restaurado, mas as "
                          u"configurações desta máquina ("_s +
                          iniA +
                          u") não foram substituídas pelas do backup; restaure o backup de novo nesta estação "
                          u"para substituí-las."_s});
    EXPECT_EQ(abre(a), QStringList());
    QDir::setCurrent(dir.path());
    EXPECT_EQ(linhas(u"CLI"_s), 1);
}

// A restore cut short whose staged copy of a table went missing before the
// next opening: it cannot be finished (that table would stay the old one
// among the archive's), so the old tables go back, and the opening says so.
TEST_F(Backup, RestauracaoSemUmArquivoDoEstagioEDesfeita) {
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}});
    CLOSE_ALL();
    const QString z = fazBackup();
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000002"_s}});
    linha(u"VB"_s, {{u"VB_Codigo"_s, u"000001"_s}});
    CLOSE_ALL();
    copiaPasta(dir.path(), arquivo(u"antes"_s));
    const QMap<QString, QByteArray> antes = registrosDe(arquivo(u"antes"_s));
    {
        RestauracaoParada morta(z, dir.path(), dir.path(), arquivo(u"RESTAURA.TMP/PRO00.DBF"_s), true);
        ASSERT_TRUE(morta.parou());
    }
    ASSERT_TRUE(temMarca(dir.path()));
    ASSERT_TRUE(QFile::remove(arquivo(u"RESTAURA.TMP/VB00.DBF"_s)));
    script->clear();
    manut::CHECA_VERSAO();
    EXPECT_EQ(textos(),
              QStringList{u"A restauração do backup foi interrompida antes de terminar e foi desfeita "
                          u"agora, porque não pôde ser concluída (O arquivo VB00.DBF do backup não "
                          u"está mais em "_s +
                          arquivo(u"RESTAURA.TMP"_s) + u".): os dados são os de antes da restauração."_s});
    EXPECT_EQ(registrosDe(dir.path()), antes) << diferenca(registrosDe(dir.path()), antes);
    EXPECT_EQ(QDir(dir.path()).entryList({u"RESTAURA.*"_s}, QDir::AllEntries), QStringList());
}

// A restore that first settles one cut short (another station's, killed
// while this program ran) and is then refused says what the data now is.
TEST_F(Backup, RestauracaoRecusadaDizOQueAcertouAntes) {
    const QString z = fazBackup();
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000001"_s}});
    CLOSE_ALL();
    python(
        u"import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w'); z.writestr('CLI00.DBF', 'x'); z.close()"_s,
        {arquivo(u"so_clientes.zip"_s)});
    {
        RestauracaoParada morta(z, dir.path(), dir.path(), arquivo(u"RESTAURA.TMP/PRO00.DBF"_s), true);
        ASSERT_TRUE(morta.parou());
    }
    EXPECT_EQ(
        manut::RESTAURA_ARQUIVOS(arquivo(u"so_clientes.zip"_s), dir.path(), dir.path(), false),
        u"A restauração do backup foi interrompida antes de terminar e foi concluída agora: os dados são "
        u"os do backup restaurado. Falta no backup o arquivo CCV00.DBF."_s);
    EXPECT_EQ(linhas(u"CLI"_s), 0);
    EXPECT_EQ(QDir(dir.path()).entryList({u"RESTAURA.*"_s}, QDir::AllEntries), QStringList());
}

// What a restore says when the disk or a file refuses it, named as it is:
// a full disk while a dead unit is undone (the staging filled it) or while
// the old tables are copied where links are refused; the mark that cannot
// be removed once every table is in place (the data is restored, and the
// next opening finishes); config.ini that cannot be replaced (the data is
// restored). Each with the system's reason.
TEST_F(Backup, PalavrasDaRestauracaoQuandoODiscoRecusa) {
    const QString z = backupEDepoisOutro();
    struct Desliga {
        ~Desliga() {
            engine::os::setRemovalRefusal({});
            engine::os::setWriteRefusal({});
        }
    } desliga;
    // Whether the program ended (no question of the reindex, then).
    const auto restaura = [this, &z](bool comIni, bool encerra = false) {
        script->clear();
        script->answer(true);  // server
        script->chooseFile(z);
        script->answer(comIni);
        if (!encerra) script->answer(false);  // reindex: not the server
        const bool fim = restauraAteOFim();
        engine::os::setRemovalRefusal({});
        engine::os::setWriteRefusal({});
        return fim;
    };

    // A full disk while a dead unit is undone.
    ASSERT_NO_FATAL_FAILURE(metadeNoDisco());
    const QString diario = arquivo(QDir(dir.path()).entryList({u"UOW-*.JNL"_s}, QDir::Files).value(0));
    engine::os::setWriteRefusal([&](const QString& path) {
        return QFileInfo(path).absolutePath() == dir.path() &&
                       (path.endsWith(u".DBF"_s) || path.endsWith(u".CDX"_s))
                   ? ENOSPC
                   : 0;
    });
    EXPECT_FALSE(restaura(false));
    ASSERT_GE(caixas().size(), 1);
    EXPECT_TRUE(caixas()[0].text.startsWith(
        u"Restauração não pode ser realizado\r\nO disco está cheio: a alteração interrompida guardada no "
        u"arquivo "_s +
        diario + u" não pôde ser desfeita na tabela "_s))
        << caixas()[0].text.toStdString();
    EXPECT_TRUE(
        caixas()[0].text.endsWith(u" (No space left on device). Libere espaço no disco e tente novamente."_s))
        << caixas()[0].text.toStdString();
    EXPECT_EQ(linhas(u"CLI"_s), 2);

    // Links refused (the set-aside folder on a disk of its own) and that disk full.
    if (::geteuid() == 0) {
        SmallDisk guarda(arquivo(u"RESTAURA.ANT"_s), "4k");
        if (guarda.mounted()) {
            EXPECT_FALSE(restaura(false));
            ASSERT_GE(caixas().size(), 1);
            EXPECT_EQ(caixas()[0].text,
                      u"Restauração não pode ser realizado\r\nO disco está cheio: os arquivos "
                      u"atuais não puderam ser guardados em "_s +
                          arquivo(u"RESTAURA.ANT"_s) +
                          u" (No space left on device). Libere espaço no disco e tente "
                          u"novamente; nenhum arquivo foi substituído."_s);
            EXPECT_EQ(linhas(u"CLI"_s), 2);
        }
    }

    // The mark not removed once every table is in place.
    const QString marca = arquivo(u"RESTAURA.ATU"_s);
    engine::os::setRemovalRefusal([&](const QString& path) {
        return path == marca && !le(u"CLI00.DBF"_s).contains("000002") ? EIO : 0;  // the archive's in place
    });
    EXPECT_TRUE(restaura(false, true));
    ASSERT_GE(caixas().size(), 1);
    EXPECT_EQ(caixas()[0].text,
              u"Restauração Realizada com Sucesso\r\nO arquivo "_s + marca +
                  u" não pôde ser removido (Input/output error). O programa será encerrado; "
                  u"a restauração termina quando ele for aberto de novo."_s);
    EXPECT_EQ(caixas()[0].title, u"Informação"_s);
    script->clear();
    manut::CHECA_VERSAO();
    EXPECT_EQ(textos(),
              QStringList{u"A restauração do backup foi interrompida antes de terminar e foi concluída "
                          u"agora: os dados são os do backup restaurado."_s});
    EXPECT_EQ(QDir(dir.path()).entryList({u"RESTAURA.*"_s}, QDir::AllEntries), QStringList());
    EXPECT_EQ(linhas(u"CLI"_s), 1);

    // config.ini not replaced.
    linha(u"CLI"_s, {{u"CLI_Codigo"_s, u"000002"_s}});
    CLOSE_ALL();
    const QString ini = CAMINHO_INI(dir.path());
    const QByteArray iniAntes = le(QFileInfo(ini).fileName());
    engine::os::setRemovalRefusal(
        [&](const QString& path) { return path == ini + u".restaurado"_s ? EACCES : 0; });
    EXPECT_FALSE(restaura(true));
    ASSERT_GE(caixas().size(), 1);
    EXPECT_EQ(caixas()[0].text,
              u"Restauração Realizada com Sucesso\r\nOs dados do backup foram restaurados, mas "
              u"as configurações desta máquina ("_s +
                  ini + u") não puderam ser substituídas pelas do backup (Permission denied)."_s);
    EXPECT_EQ(linhas(u"CLI"_s), 1);
    EXPECT_EQ(le(QFileInfo(ini).fileName()), iniAntes);
    EXPECT_EQ(QDir(dir.path()).entryList({u"RESTAURA.*"_s, u"*.restaurado"_s}, QDir::AllEntries),
              QStringList());
}
