// Data version check and upgrade steps on data sets written in the layouts
// of older releases.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <cerrno>

#include "data/configini.h"
#include "engine/osfile.h"
#include "kit/msg.h"
#include "maintenance/antigos.h"
#include "maintenance/atualiza.h"
#include "support/pasta.h"

using namespace Qt::Literals::StringLiterals;
using engine::OpenMode;
using engine::Table;

namespace {

class Atualizacao : public PastaPrograma {
protected:
    QString pasta(const QString& nome) const {
        const QString p = QDir(dir.path()).filePath(nome);
        QDir().mkpath(p);
        return p;
    }
    std::unique_ptr<Table> abreEm(const QString& p, const QString& tabela) {
        return Table::open(antigos::arquivo(p, tabela), OpenMode::Exclusive);
    }
    QString versao(const QString& p) {
        auto t = abreEm(p, u"VERSAO"_s);
        t->goTop();
        return t->str(u"VERSAO"_s).trimmed();
    }
    // Rows of a table as text (deleted rows left out), for comparisons.
    QStringList linhas(const QString& p, const QString& tabela) {
        QStringList r;
        auto t = abreEm(p, tabela);
        for (t->goTop(); !t->eof(); t->skip()) {
            QStringList c;
            for (int i = 0; i < t->fieldCount(); ++i) c << t->value(i).toString();
            r << c.join(u'|');
        }
        return r;
    }
    QStringList nomesCampos(const QString& p, const QString& tabela) {
        auto t = abreEm(p, tabela);
        QStringList r;
        for (int i = 0; i < t->fieldCount(); ++i)
            r << t->fieldDef(i).name.toUpper() + u":"_s + QString::number(t->fieldDef(i).width);
        return r;
    }
    QStringList camposAtuais(const QString& tabela) {
        QStringList r;
        for (const engine::FieldDef& f : tabelaPorArquivo(tabela)->fields)
            r << f.name.toUpper() + u":"_s + QString::number(f.width);
        return r;
    }
    int contaPermissoes(const QString& p, const QString& codigo) {
        int n = 0;
        auto t = abreEm(p, u"PER00"_s);
        for (t->goTop(); !t->eof(); t->skip())
            if (t->str(u"PER_CodMOD"_s).trimmed() == codigo) ++n;
        return n;
    }
    // Every file of the folder as stored.
    QMap<QString, QByteArray> conteudo(const QString& p) {
        QMap<QString, QByteArray> r;
        for (const QString& n : QDir(p).entryList(QDir::Files)) {
            QFile f(QDir(p).filePath(n));
            f.open(QIODevice::ReadOnly);
            QByteArray b = f.readAll();
            // The header's update date and the engine's identity stamp (bytes 16..27) are no content.
            if (n.endsWith(u".DBF"_s, Qt::CaseInsensitive) && b.size() > 32) {
                b.replace(1, 3, QByteArray(3, '\0'));
                b.replace(16, 12, QByteArray(12, '\0'));
            }
            r.insert(n, b);
        }
        return r;
    }
    void iniVazio(const QString& p) {
        QFile f(QDir(p).filePath(u"config.ini"_s));
        f.open(QIODevice::WriteOnly);
        f.write("[DADOS]\r\nPATH=\r\n");
    }
    bool atualiza(const QString& p) {
        return manut::ATUALIZA_PASTA(p, manut::Parte::Tudo, QDir(p).filePath(u"config.ini"_s));
    }
};

// The upgrade stops as a crash would after `n` recorded changes while this
// lives; off again however the upgrade ends, so no later test meets it.
struct QuedaApos {
    explicit QuedaApos(int n) { manut::SIMULA_QUEDA_APOS(n); }
    ~QuedaApos() { manut::SIMULA_QUEDA_APOS(0); }
    QuedaApos(const QuedaApos&) = delete;
    QuedaApos& operator=(const QuedaApos&) = delete;
};

const QStringList BACKUPS_TODOS = {
    "VBOLD102.DBF",  "PAGOLD110.DBF", "CEEOLD110.DBF", "CEEOLD120.DBF", "CHEOLD120.DBF", "VBOLD120.DBF",
    "MMCOLD120.DBF", "CCVOLD151.DBF", "RECOLD151.DBF", "VBOLD151.DBF",  "CLIOLD151.DBF", "CLIOLD161.DBF",
    "CLIOLD171.DBF", "FLUOLD171.DBF", "PAGOLD181.DBF", "VBOLD191.DBF",  "VOLD1101.DBF",  "IVOLD1101.DBF",
    "VENOLD201.DBF", "VBOLD201.DBF",  "RECOLD221.DBF", "PDCOLD221.DBF", "VBOLD231.DBF",  "CLIOLD231.DBF",
    "OFVB231.DBF",   "OFOS231.DBF",   "PROOLD231.DBF", "CBAOLD231.DBF", "CABOLD400.DBF", "PDCOLD400.DBF",
    "PAGOLD400.DBF", "RECOLD400.DBF"};

}  // namespace

TEST_F(Atualizacao, UmConjuntoDe3015RodaSoAV400) {
    const QString p = pasta(u"d"_s);
    antigos::criaConjunto(p, u"3.0.15-09042015"_s);
    antigos::povoa(p);
    iniVazio(p);
    ASSERT_TRUE(atualiza(p));
    EXPECT_EQ(versao(p), AMB().CVERSAO);
    // Only the V400 backups.
    for (const QString& b : BACKUPS_TODOS)
        EXPECT_EQ(QFileInfo::exists(QDir(p).filePath(b)), b.contains(u"400"_s)) << b.toStdString();
    // One history row per instalment paid in part or whole: dated with its last payment, "DIN", the whole
    // paid value.
    EXPECT_EQ(linhas(p, u"PPA00"_s), QStringList{u"1|0000000001|2011-05-02|DIN|120"_s});
    EXPECT_EQ(linhas(p, u"RRE00"_s), QStringList{u"1|0000000001|2010-04-01|DIN|200"_s});
    // Header lines: the company's name on the first line of each width.
    auto cab = abreEm(p, u"CAB00"_s);
    cab->goTop();
    EXPECT_EQ(cab->str(u"CAB_800"_s).trimmed(), u"LOJA DO ZE LTDA"_s);
    EXPECT_EQ(cab->str(u"CAB_400"_s).trimmed(), u"LOJA DO ZE LTDA"_s);
    EXPECT_EQ(cab->str(u"CAB_801"_s).trimmed(), u"RUA A, 1"_s);
    EXPECT_EQ(cab->str(u"CAB_401"_s).trimmed(), u"RUA A"_s);
    auto pdc = abreEm(p, u"PDC00"_s);
    pdc->goTop();
    EXPECT_EQ(pdc->str(u"PDC_PreV4"_s), u"S"_s);
    pdc.reset();
    cab.reset();
    // Grants for both users, "5.5" gone, earlier steps' codes untouched.
    EXPECT_EQ(contaPermissoes(p, u"3.4.8"_s), 2);
    EXPECT_EQ(contaPermissoes(p, u"5.5"_s), 0);
    EXPECT_EQ(contaPermissoes(p, u"3.1.2"_s), 2);
    for (const char* t : {"PAG00", "REC00", "PDC00", "CAB00", "PPA00", "RRE00"})
        EXPECT_EQ(nomesCampos(p, QString::fromLatin1(t)), camposAtuais(QString::fromLatin1(t))) << t;
    // No setting of an earlier step was written.
    EXPECT_TRUE(
        ArquivoIni(QDir(p).filePath(u"config.ini"_s)).ler(u"INICIALIZACAO"_s, u"MOSTRARPAG"_s).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(p).filePath(u"VERSAO.ATU"_s)));
}

TEST_F(Atualizacao, UmConjuntoDe100RodaOsVintePassos) {
    const QString p = pasta(u"d"_s);
    antigos::criaConjunto(p, u"1.0.0-17102006"_s);
    antigos::povoa(p);
    iniVazio(p);
    script->allowDefaultAnswers();
    ASSERT_TRUE(atualiza(p));
    // The box of V161 before its conversion of instalment sales.
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_TRUE(script->messages()[0].text.startsWith(u"Clique no botão abaixo"_s));
    for (const QString& b : BACKUPS_TODOS)
        EXPECT_TRUE(QFileInfo::exists(QDir(p).filePath(b))) << b.toStdString();
    // Every rebuilt table ends in this program's layout.
    for (const DefTabela& t : CATALOGO())
        if (t.folder == Pasta::Dados && QFileInfo::exists(antigos::arquivo(p, t.file)) &&
            t.file != u"USU00"_s) {
            EXPECT_EQ(nomesCampos(p, t.file), camposAtuais(t.file)) << t.file.toStdString();
        }
    // The deleted sale is gone; the instalment sale moved to origin "B" with its commission.
    const QStringList vb = linhas(p, u"VB00"_s);
    EXPECT_EQ(vb.size(), 2);
    auto rec = abreEm(p, u"REC00"_s);
    rec->goTop();
    EXPECT_EQ(rec->str(u"REC_Mod"_s), u"B"_s);
    EXPECT_EQ(rec->str(u"REC_CVBOS"_s), u"0000000001"_s);
    EXPECT_EQ(rec->num(u"REC_VPagoD"_s), 200.0);
    rec.reset();
    auto ccv = abreEm(p, u"CCV00"_s);
    ccv->goTop();
    EXPECT_EQ(ccv->str(u"CCV_OP"_s), u"B"_s);
    auto cee = abreEm(p, u"CEE00"_s);
    cee->goTop();
    EXPECT_EQ(cee->str(u"CEE_MOD"_s), u"P"_s);
    auto ivb = abreEm(p, u"IVB00"_s);
    ivb->goTop();
    EXPECT_EQ(ivb->str(u"IVB_Baixou"_s), u"N"_s);
    // V120 moved "3.1.2" up once, then granted a new "3.1.2"; V130 renamed by description.
    EXPECT_EQ(contaPermissoes(p, u"3.1.4"_s), 2);  // "Continuar" by its description
    EXPECT_EQ(contaPermissoes(p, u"3.1.3"_s), 2);  // granted by V120, renumbered by V130
    EXPECT_EQ(contaPermissoes(p, u"3.1.2"_s), 2);  // granted by V130
    // Label models 4 to 6 added once to the one already there.
    EXPECT_EQ(linhas(p, u"CBA00"_s).size(), 4);
    const ArquivoIni ini(QDir(p).filePath(u"config.ini"_s));
    EXPECT_EQ(ini.ler(u"INICIALIZACAO"_s, u"MOSTRARPAG"_s), u"N"_s);
    EXPECT_EQ(ini.ler(u"TI"_s, u"MARGEME"_s), u"1.2"_s);
}

TEST_F(Atualizacao, JurosAplicadosUmaVezELegendasNaoRepetem) {
    const QString p = pasta(u"d"_s);
    antigos::criaConjunto(p, u"2.0.0-11042010"_s);
    antigos::povoa(p);
    iniVazio(p);
    ASSERT_TRUE(atualiza(p));
    auto vb = abreEm(p, u"VB00"_s);
    vb->goTop();
    // 500 x 1.02 = 510, x 1.02 = 520.20: 1030.20 with no down payment.
    EXPECT_DOUBLE_EQ(vb->num(u"VB_ValorP"_s), 1030.2);
    EXPECT_EQ(vb->str(u"VB_TipoJ"_s), u"A"_s);
    vb->skip();
    EXPECT_DOUBLE_EQ(vb->num(u"VB_ValorP"_s), 50.0);
    EXPECT_EQ(vb->str(u"VB_TipoJ"_s), u" "_s);
}

// An upgrade stopped at any point and run again ends exactly as one run
// that was never stopped: backups, histories, grants, interest and settings.
TEST_F(Atualizacao, InterrompidaERetomadaDaOMesmoResultado) {
    const QString ref = pasta(u"ref"_s);
    antigos::criaConjunto(ref, u"2.0.0-11042010"_s);
    antigos::povoa(ref);
    iniVazio(ref);
    ASSERT_TRUE(atualiza(ref));
    const auto esperado = conteudo(ref);

    int pontos = 0;
    for (int n = 1;; ++n) {
        const QString p = pasta(u"run"_s + QString::number(n));
        antigos::criaConjunto(p, u"2.0.0-11042010"_s);
        antigos::povoa(p);
        iniVazio(p);
        bool caiu = false;
        try {
            const QuedaApos queda(n);
            atualiza(p);
        } catch (const manut::QuedaSimulada&) {
            caiu = true;
        }
        if (!caiu) break;
        ++pontos;
        EXPECT_NE(versao(p), AMB().CVERSAO);
        // A record cut short by the crash never counts as done.
        QFile progresso(QDir(p).filePath(u"VERSAO.ATU"_s));
        ASSERT_TRUE(progresso.open(QIODevice::Append));
        progresso.write("+ATUALIZA_V201:VBOLD201.DBF");
        progresso.close();
        ASSERT_TRUE(atualiza(p)) << "ponto " << n;
        const auto obtido = conteudo(p);
        ASSERT_EQ(obtido.keys(), esperado.keys()) << "ponto " << n;
        for (auto it = esperado.begin(); it != esperado.end(); ++it)
            EXPECT_TRUE(obtido.value(it.key()) == it.value())
                << "ponto " << n << " " << it.key().toStdString();
        QDir(p).removeRecursively();
    }
    EXPECT_GT(pontos, 20);
}

// The settings of a step that config.ini cannot take (a file this user may
// only read): the upgrade stops, unstamped, the file as it was, and the
// start says so; run again by one who may write it, it ends.
TEST_F(Atualizacao, ConfiguracoesQueNaoPodemSerGravadasParamAAtualizacao) {
    const QString p = pasta(u"d"_s);
    antigos::criaConjunto(p, u"2.0.0-11042010"_s);
    antigos::povoa(p);
    iniVazio(p);
    const QString ini = QDir(p).filePath(u"config.ini"_s);
    const QByteArray antes = conteudo(p).value(u"config.ini"_s);
    engine::os::setOpenRefusal([&](const QString& path, engine::os::Open how) {
        return path == ini && how == engine::os::Open::ReadWrite ? EACCES : 0;
    });
    EXPECT_THROW(atualiza(p), kit::ProgramEnd);
    engine::os::setOpenRefusal({});
    EXPECT_EQ(
        script->messageTexts(),
        QStringList{u"A atualização dos dados não terminou: as configurações desta versão não puderam ser "
                    u"gravadas no arquivo "_s +
                    ini +
                    u" (Permission denied). Ela será feita de novo quando o programa for aberto por um "
                    u"usuário que possa gravar nesse arquivo."_s});
    EXPECT_EQ(versao(p), u"2.0.0-11042010"_s);
    EXPECT_EQ(conteudo(p).value(u"config.ini"_s), antes);
    EXPECT_TRUE(atualiza(p));
    EXPECT_EQ(versao(p), AMB().CVERSAO);
    EXPECT_EQ(ArquivoIni(ini).ler(u"CASAS"_s, u"CASASQ"_s), u"3"_s);
}

// Versions not in the list of releases: an older one is stamped with this
// program's version and nothing else changes; a newer or unreadable one stops
// the start and leaves the data alone.
TEST_F(Atualizacao, VersoesForaDaLista) {
    struct Caso {
        const char* versao;
        bool comDados;
        const char* trecho;  // nullptr: accepted
    };
    const Caso casos[] = {
        {"4.0.2-10112016", true, nullptr},           // between the last release listed and this one
        {"3.0.16-01062015", false, nullptr},         // another older one
        {"4.1.0-01012018", false, "mais nova"},      // newer
        {"4.0.3-01012017", true, "mais nova"},       // same number, later
        {"texto qualquer", true, "não reconhece"},   // unreadable
        {"4.0.2-31022016", false, "não reconhece"},  // no such date
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.versao);
        const QString p = pasta(QString::fromLatin1(c.versao).replace(u' ', u'_'));
        antigos::criaConjunto(p, u"3.0.15-09042015"_s);
        if (c.comDados) antigos::povoa(p);
        {
            auto v = abreEm(p, u"VERSAO"_s);
            v->goTop();
            v->lock();
            v->setValue(u"VERSAO"_s, QString::fromLatin1(c.versao));
            v->commit();
        }
        QMap<QString, QByteArray> antes = conteudo(p);
        antes.remove(u"VERSAO.DBF"_s);
        script->clear();
        if (c.trecho) {
            EXPECT_THROW(atualiza(p), kit::ProgramEnd);
            ASSERT_EQ(script->messages().size(), 1);
            EXPECT_TRUE(script->messages()[0].text.contains(QString::fromUtf8(c.trecho)))
                << script->messages()[0].text.toStdString();
            EXPECT_EQ(versao(p), QString::fromLatin1(c.versao));
        } else {
            EXPECT_TRUE(atualiza(p));  // the start then says "Versão Atualizada com Sucesso"
            EXPECT_TRUE(script->messages().isEmpty());
            EXPECT_EQ(versao(p), AMB().CVERSAO);
        }
        QMap<QString, QByteArray> depois = conteudo(p);
        depois.remove(u"VERSAO.DBF"_s);
        EXPECT_TRUE(depois == antes);
    }
}

TEST_F(Atualizacao, SemVersaoDbf) {
    // Tables with rows and no VERSAO.DBF: the start stops naming the file.
    const QString p = pasta(u"d"_s);
    antigos::criaConjunto(p, u"3.0.15-09042015"_s);
    antigos::povoa(p);
    QFile::remove(antigos::arquivo(p, u"VERSAO"_s));
    EXPECT_THROW(atualiza(p), kit::ProgramEnd);
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_TRUE(script->messages()[0].text.contains(antigos::arquivo(p, u"VERSAO"_s)));
    EXPECT_FALSE(QFileInfo::exists(antigos::arquivo(p, u"VERSAO"_s)));
    EXPECT_EQ(linhas(p, u"PAG00"_s).size(), 2);

    // A new, empty installation gets one at this version, silently.
    const QString nova = pasta(u"nova"_s);
    EXPECT_FALSE(atualiza(nova));
    EXPECT_EQ(versao(nova), AMB().CVERSAO);
    // Current data: nothing runs, nothing is shown.
    EXPECT_FALSE(atualiza(nova));
    EXPECT_EQ(script->messages().size(), 1);
}

TEST_F(Atualizacao, PastaDeDadosSeparada) {
    // The workstation's part writes its settings; the data folder's tables
    // are converted and stamped in the data folder.
    const QString dados = pasta(u"servidor"_s);
    antigos::criaConjunto(dados, u"2.2.2-30112010"_s);
    antigos::povoa(dados);
    {
        QFile f(arquivo(u"config.ini"_s));
        f.open(QIODevice::WriteOnly);
        f.write(("[DADOS]\r\nPATH=" + dados + "\r\n").toUtf8());
    }
    antigos::criaConjunto(dir.path(), u"2.2.2-30112010"_s);  // the station's own old stamp and tables
    manut::CHECA_VERSAO();
    EXPECT_EQ(script->messageTexts(), QStringList{u"Versão Atualizada com Sucesso"_s});
    EXPECT_EQ(versao(dados), AMB().CVERSAO);
    EXPECT_EQ(versao(dir.path()), AMB().CVERSAO);
    EXPECT_TRUE(QFileInfo::exists(QDir(dados).filePath(u"VBOLD231.DBF"_s)));
    EXPECT_FALSE(QFileInfo::exists(arquivo(u"VBOLD231.DBF"_s)));
    EXPECT_EQ(ArquivoIni(arquivo(u"config.ini"_s)).ler(u"INICIALIZACAO"_s, u"MOSTRARAGENDA"_s), u"N"_s);
    EXPECT_FALSE(QFileInfo::exists(QDir(dados).filePath(u"config.ini"_s)));
    EXPECT_EQ(nomesCampos(dados, u"VB00"_s), camposAtuais(u"VB00"_s));
}

// The same with the process really killed at moments spread over the run.
TEST_F(Atualizacao, ProcessoMortoERetomadoDaOMesmoResultado) {
    const QString ref = pasta(u"ref"_s);
    antigos::criaConjunto(ref, u"2.0.0-11042010"_s);
    antigos::povoa(ref);
    iniVazio(ref);
    QElapsedTimer relogio;
    relogio.start();
    ASSERT_TRUE(atualiza(ref));
    const qint64 duracao = std::max<qint64>(relogio.elapsed(), 20);
    const auto esperado = conteudo(ref);
    for (int k = 1; k <= 8; ++k) {
        const QString p = pasta(u"morto"_s + QString::number(k));
        antigos::criaConjunto(p, u"2.0.0-11042010"_s);
        antigos::povoa(p);
        iniVazio(p);
        const pid_t filho = ::fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            try {
                atualiza(p);
            } catch (...) {
            }
            ::_exit(0);
        }
        ::usleep(useconds_t(duracao * 1000 * k / 9));
        ::kill(filho, SIGKILL);
        ::waitpid(filho, nullptr, 0);
        atualiza(p);
        EXPECT_EQ(versao(p), AMB().CVERSAO);
        const auto obtido = conteudo(p);
        ASSERT_EQ(obtido.keys(), esperado.keys()) << "k " << k;
        for (auto it = esperado.begin(); it != esperado.end(); ++it)
            EXPECT_TRUE(obtido.value(it.key()) == it.value()) << "k " << k << " " << it.key().toStdString();
    }
}
