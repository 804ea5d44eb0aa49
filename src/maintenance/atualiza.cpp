/*
 * Brings a data folder and config.ini from the release stored in VERSAO.DBF up to the program's
 * own. CHECA_VERSAO first settles an interrupted restore and then calls ATUALIZA_PASTA for one or
 * two folders; that holds VERSAO.DBF exclusively and runs the pending entries of passos() in
 * order. Execucao carries out their table changes: each is built in a staging file, noted in
 * VERSAO.ATU and put in place by a rename, so a run cut short continues where it stopped. Older
 * layouts are derived backwards from the catalogue, which makes the order of the steps part of the
 * data. The new version is stamped last.
 */
#include "maintenance/atualiza.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>

#include "common/numeros.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/chaves.h"
#include "data/configini.h"
#include "engine/dbf.h"
#include "engine/osfile.h"
#include "kit/msg.h"
#include "maintenance/arquivos_seguros.h"
#include "maintenance/restauracao.h"

using namespace Qt::Literals::StringLiterals;
using engine::FieldDef;
using engine::FieldType;
using engine::OpenMode;
using engine::Table;

namespace manut {

// A release's position in this list is its number everywhere else: Passo::ate and LAYOUT_NA_VERSAO
// count in it. "1.1.0-22012007" stands at 8, so the step with `ate` 8 runs for positions 0 to 7.
// Inserting, removing or reordering an entry would shift which steps run for stored data. The
// order is by release, so 1.10.0 comes after 1.9.7.
const QStringList& VERSOES_ANTIGAS() {
    static const QStringList v = {
        "1.0.0-17102006",  "1.0.1-20102006",  "1.0.2-25102006",  "1.0.3-17112006",  "1.0.4-22112006",
        "1.0.5-06122006",  "1.0.6-14122006",  "1.0.7-09012007",  "1.1.0-22012007",  "1.1.1-24012007",
        "1.1.2-30012007",  "1.2.0-05032007",  "1.2.1-12032007",  "1.2.2-28052007",  "1.2.3-27062007",
        "1.2.4-28062007",  "1.2.5-03072007",  "1.3.0-30072007",  "1.3.1-06082007",  "1.3.2-15082007",
        "1.3.3-17082007",  "1.3.4-19092007",  "1.3.5-04102007",  "1.3.6-12112007",  "1.3.7-22112007",
        "1.3.8-23112007",  "1.4.0-18122007",  "1.4.1-19122007",  "1.4.2-21012008",  "1.4.3-14022008",
        "1.5.0-07042008",  "1.5.1-08042008",  "1.5.2-16052008",  "1.5.3-19052008",  "1.5.4-30062008",
        "1.5.5-03072008",  "1.5.6-07072008",  "1.5.7-07072008",  "1.6.0-15072008",  "1.6.1-16072008",
        "1.6.2-31072008",  "1.6.3-11082008",  "1.6.4-18082008",  "1.6.5-11092008",  "1.6.6-14102008",
        "1.6.7-06112008",  "1.6.8-10112008",  "1.6.9-13012009",  "1.6.10-22012009", "1.7.0-12022009",
        "1.7.1-13022009",  "1.7.2-19022009",  "1.7.3-02032009",  "1.7.4-06032009",  "1.8.0-31052009",
        "1.8.1-01062009",  "1.8.2-14072009",  "1.8.3-30072009",  "1.8.4-25082009",  "1.9.0-31082009",
        "1.9.1-01092009",  "1.9.2-04092009",  "1.9.3-17092009",  "1.9.4-18092009",  "1.9.5-13102009",
        "1.9.6-20102009",  "1.9.7-21102009",  "1.10.0-13122009", "1.10.1-14122009", "1.10.2-17122009",
        "1.10.3-03032010", "1.10.4-03032010", "1.10.5-04032010", "1.10.6-09032010", "1.10.7-22032010",
        "1.10.8-06042010", "2.0.0-11042010",  "2.0.1-12042010",  "2.0.2-14042010",  "2.0.3-15042010",
        "2.0.4-19042010",  "2.0.5-03052010",  "2.0.6-08092010",  "2.1.0-15092010",  "2.1.1-17092010",
        "2.1.2-17092010",  "2.1.3-24092010",  "2.1.4-28102010",  "2.1.5-22112010",  "2.2.0-23112010",
        "2.2.1-24112010",  "2.2.2-30112010",  "2.3.0-20012011",  "2.3.1-21012011",  "2.3.2-19042011",
        "2.4.0-25042011",  "2.4.1-26042011",  "2.4.2-16062011",  "2.4.3-11072011",  "3.0.0-08112011",
        "3.0.1-10112011",  "3.0.2-11112011",  "3.0.3-25112011",  "3.0.4-13122011",  "3.0.5-09012012",
        "3.0.6-12012012",  "3.0.7-20012012",  "3.0.8-02022012",  "3.0.9-29062012",  "3.0.10-24052013",
        "3.0.11-28112013", "3.0.12-21052014", "3.0.13-23052014", "3.0.14-05032015", "3.0.15-09042015"};
    return v;
}

namespace {

// ---------------------------------------------------------------------------
// What each step writes, as data.

struct Chave {
    const char* secao;
    const char* chave;
    const char* valor;
};

// One permission row that concede writes for each user. Both texts are read as UTF-8 because the
// descriptions carry accents.
struct Concessao {
    const char* codigo;
    const char* desc;
};

// A table a step rebuilds: the backup name, the fields it adds and the
// fields whose older form it replaces (name and older definition).
struct Reconstrucao {
    // The table's name without extension, compared without regard to case when an older layout is
    // worked out.
    QString tabela;
    QString backup;
    // Names the step brings in. layoutAntesDoPasso leaves them out of the layout while the step is
    // pending, so a field missing here would seem to have existed in the older table too.
    QStringList novos;
    // The full definitions the fields had before the step, put in place of the catalogue's while
    // the step is pending.
    QList<FieldDef> antigos;
};

class Execucao;

// One upgrade step. Its position in passos() is the number its function receives, and the position
// of an entry in `reconstrucoes` is the `k` that function hands to reconstroi.
struct Passo {
    QString nome;
    // The first position in VERSOES_ANTIGAS that no longer needs the step: it runs only when the
    // stored release stands below it.
    int ate;
    // A view over one of the constant arrays below, not a copy; the arrays have static storage, so
    // they outlast it.
    std::span<const Chave> chaves;
    QList<Reconstrucao> reconstrucoes;
    // The step's work on the tables, in the order it makes its changes.
    void (*tabelas)(Execucao& ex, int passo);
};

FieldDef campoC(const char* nome, int largura) {
    return {QString::fromLatin1(nome), FieldType::Character, largura, 0};
}

QStringList campos(std::initializer_list<const char*> l) {
    QStringList r;
    for (const char* c : l) r << QString::fromLatin1(c);
    return r;
}

// Two fixed names plus 4 letters x 3 widths x 6 lines, 74 in all, from OBSFV801 to OBSFX486. Both
// OBSFVB and OBSFOS get this same set.
QStringList camposOBSFNovos() {
    QStringList r = {u"OBSFCARNE1"_s, u"OBSFCARNE2"_s};
    for (const char* letra : {"V", "P", "H", "X"})
        for (const char* largura : {"80", "40", "48"})
            for (int i = 1; i <= 6; ++i)
                r << u"OBSF"_s + QString::fromLatin1(letra) + QString::fromLatin1(largura) +
                         QString::number(i);
    return r;
}

// The config.ini keys each step writes, with their values.
constexpr Chave CHAVES_V103[] = {{"CONFIGOS", "OBSOS", "N"},    {"CONFIGVB", "OBSVB", "N"},
                                 {"CONFIGORC", "ColORC", "80"}, {"CONFIGORC", "LinORC", "4"},
                                 {"CONFIGORC", "CORC12", "2"},  {"CONFIGORC", "OBSORC", "S"}};
constexpr Chave CHAVES_V110[] = {{"CONFIGPDC", "OBSPDC", "N"}};
constexpr Chave CHAVES_V120[] = {{"CONFIGVB", "ESTQMENORVB", "S"},
                                 {"CONFIGVB", "OBSFVB", "N"},
                                 {"CONFIGCCV", "COMIP", "N"},
                                 {"CONFIGOS", "OBSFOS", "N"}};
constexpr Chave CHAVES_V130[] = {{"TI", "IMPRIMIRI", "N"},      {"TI", "PATHIMAGEM", ""},
                                 {"TI", "LIMAGEM", "16"},       {"TI", "AIMAGEM", "3"},
                                 {"CONFIGORS", "ColORS", "80"}, {"CONFIGORS", "LinORS", "4"},
                                 {"CONFIGORS", "CORS12", "2"},  {"CONFIGORS", "OBSORS", "S"}};
constexpr Chave CHAVES_V141[] = {
    {"CONFIGVCO", "ColVCO", "80"},          {"CONFIGVCO", "LinVCO", "4"},
    {"CONFIGVCO", "CVCO12", "2"},           {"CONFIGVCO", "OBSVCO", "S"},
    {"CONFIGVCO", "FOCOCODBARVCO", "N"},    {"CONFIGVCO", "CODBARGDIRETOVCO", "N"},
    {"CONFIGVCO", "TOTQUANTVCO", "N"},      {"CONFIGORS", "FOCOCODBARORS", "N"},
    {"CONFIGORS", "CODBARGDIRETOORS", "N"}, {"CONFIGORS", "TOTQUANTORS", "N"},
    {"CONFIGOS", "DESCMAXSNPOS", "N"},      {"CONFIGOS", "DESCMAXSNSOS", "N"},
    {"CONFIGOS", "DESCMAXPOS", "0"},        {"CONFIGOS", "DESCMAXSOS", "0"},
    {"CONFIGOS", "FocoCodBarOS", "N"},      {"CONFIGOS", "CodBarGDiretoOS", "N"},
    {"CONFIGOS", "CopiasAOS", "N"},         {"CONFIGOS", "NroCopiasOS", "1"},
    {"CONFIGOS", "ImprimirDOS", "N"},       {"CONFIGOS", "TotQuantOS", "N"},
    {"CONFRECCR", "ColRCR", "80"},          {"CONFRECCR", "CopAuto", "S"},
    {"CONFRECCR", "NroCopias", "1"},        {"CONFRECCR", "ImpAuto", "N"},
    {"CONFIGVB", "DESCMAXSNVB", "N"},       {"CONFIGVB", "DESCMAXVB", "0"},
    {"CONFIGVB", "FocoCodBarVB", "N"},      {"CONFIGVB", "CodBarGDiretoVB", "N"},
    {"CONFIGVB", "CopiasAVB", "N"},         {"CONFIGVB", "NroCopiasVB", "1"},
    {"CONFIGVB", "ImprimirDVB", "N"},       {"CONFIGVB", "RazaoVB", "N"},
    {"CONFIGVB", "TotQuantVB", "N"},        {"CONFIGF12", "F12Margem", "S"},
    {"CONFIGF12", "F12PCusto", "S"},        {"CONFIGF12", "F12Refer", "S"},
    {"CONFIGF12", "F12Quant", "S"},         {"CONFIGPDC", "TOTQUANTPDC", "N"},
    {"CONFIGORC", "FOCOCODBARORC", "N"},    {"CONFIGORC", "CODBARGDIRETOORC", "N"},
    {"CONFIGORC", "RAZAOORC", "N"},         {"CONFIGORC", "TOTQUANTORC", "N"}};
constexpr Chave CHAVES_V151[] = {
    {"CONFIGOS", "TotROS", "S"}, {"CONFIGMMC", "MMCGPVM", "N"}, {"CONFIGCLI", "CLICNPJV", "N"}};
constexpr Chave CHAVES_V161[] = {{"CONFIGMMC", "RELMOVQ", "N"},   {"PRINCIPAL", "LD", "D"},
                                 {"PRINCIPAL", "PATHIMAGEM", ""}, {"PRINCIPAL", "LIMAGEM", "200"},
                                 {"PRINCIPAL", "AIMAGEM", "200"}, {"PRINCIPAL", "MSPRI", "100"},
                                 {"PRINCIPAL", "MEPRI", "100"}};
constexpr Chave CHAVES_V171[] = {
    {"TI", "MARGEMS", "0"},           {"TI", "MARGEME", "1.2"},        {"CONFIGOS", "LocalOS", "N"},
    {"CONFIGOS", "MostrarCliA", "N"}, {"CONFIGOS", "VenderCliA", "S"}, {"CONFIGOS", "VenderCliL", "S"},
    {"CONFIGOS", "Assinatura", "S"},  {"CONFIGOS", "SoNome", "N"},     {"CONFIGOS", "AltPrecoP", "S"},
    {"CONFIGOS", "AltPrecoS", "S"},   {"CONFIGVB", "Local", "N"},      {"CONFIGVB", "MostrarCliA", "N"},
    {"CONFIGVB", "VenderCliA", "S"},  {"CONFIGVB", "VenderCliL", "S"}, {"CONFIGVB", "Assinatura", "S"},
    {"CONFIGVB", "SoNome", "N"},      {"CONFIGVB", "AltPreco", "S"},   {"CONFIGVB", "ColCarne", "80"},
    {"CONFIGVB", "LinCarne", "4"},    {"CONFIGVB", "Carne", "S"},      {"CONFIGORC", "LOCALORC", "N"},
    {"CONFIGORC", "AltPreco", "S"},   {"CONFIGORS", "LOCALORS", "N"},  {"CONFIGORS", "AltPrecoP", "S"},
    {"CONFIGORS", "AltPrecoS", "S"},  {"CONFRECCR", "DadosParc", "S"}, {"CONFIGVCO", "LOCALVCO", "N"},
    {"CONFIGVCO", "ALTPRECO", "S"}};
constexpr Chave CHAVES_V181[] = {{"CONFIGOS", "ColCarne", "80"},
                                 {"CONFIGOS", "LinCarne", "4"},
                                 {"CONFIGOS", "Carne", "S"},
                                 {"CONFIGOS", "CodigoGDiretoOS", "N"},
                                 {"CONFIGORC", "CodigoGDiretoORC", "N"},
                                 {"CONFIGVCO", "CodigoGDiretoVCO", "N"},
                                 {"CONFIGORS", "CodigoGDiretoORS", "N"},
                                 {"CONFIGVB", "CodigoGDiretoVB", "N"}};
constexpr Chave CHAVES_V191[] = {{"CONFIGOS", "EstMinOS", "N"},
                                 {"CONFIGVB", "EstMinVB", "N"},
                                 {"CONFIGVB", "EnderCVB", "S"},
                                 {"CONFIGFOR", "FORCNPJV", "N"}};
constexpr Chave CHAVES_V1101[] = {{"CONFIGORC", "OrcObsVB", "N"},   {"CONFIGORC", "OrcObsF", "N"},
                                  {"CONFIGORS", "OrsObsOS", "N"},   {"CONFIGORS", "OrsObsF", "N"},
                                  {"CONFIGVB", "BaixarProVB", "N"}, {"CONFIGOS", "BaixarProOS", "N"},
                                  {"SUPORTE", "EMAIL", ""}};
constexpr Chave CHAVES_V201[] = {{"CONFIGPDC", "PDCMUDARPVENDA", "N"},
                                 {"INICIALIZACAO", "MOSTRARNVERSAOE", "N"},
                                 {"INICIALIZACAO", "MOSTRARNVERSAOB", "N"},
                                 {"INICIALIZACAO", "MOSTRARPAG", "N"},
                                 {"INICIALIZACAO", "MOSTRARREC", "N"},
                                 {"INICIALIZACAO", "MOSTRARESTQMIN", "N"},
                                 {"CASAS", "CASASQ", "3"}};
constexpr Chave CHAVES_V231[] = {{"INICIALIZACAO", "MOSTRARAGENDA", "N"},
                                 {"CONFIGOS", "OBSFOSCARNE", "N"},
                                 {"CONFIGOS", "OBSFOSFormaP", "N"},
                                 {"CONFIGVB", "OBSFVBCARNE", "N"},
                                 {"CONFIGVB", "OBSFVBFormaP", "N"}};

// Declared ahead because the layouts and Execucao read the step table, while the table itself
// points to the step functions, which need Execucao complete.
const QList<Passo>& passos();

// Tables this program's first release brought (none of the older ones had them).
bool tabelaNovaV400(const QString& tabela) {
    // LAYOUT_NA_VERSAO answers an empty layout for these. No step lists them as rebuilt, so
    // working backwards from the catalogue would wrongly show them as present in older data.
    static const QStringList novas = {"PPA00", "RRE00", "GPA00", "SGP00", "GRE00",
                                      "SGR00", "BAN00", "COB00", "LCB00", "CEM00"};
    return novas.contains(tabela, Qt::CaseInsensitive);
}

// The fields of a table once every step before `primeiroPendente` ran.
QList<FieldDef> layoutAntesDoPasso(const QString& tabela, int primeiroPendente) {
    // The catalogue holds only the newest layout. Older ones come from undoing the pending steps:
    // a field that one of them adds is dropped, and a field that one of them changes gets its
    // earlier definition back.
    const DefTabela* tdef = tabelaPorArquivo(tabela);
    if (!tdef) return {};
    QList<FieldDef> r;
    for (const FieldDef& f : tdef->fields) {
        bool ausente = false;
        FieldDef def = f;
        bool trocado = false;
        // Steps are walked from the first pending one upwards, and a single pending step that adds
        // the field is enough to drop it. CLI_AI, for example, is absent while ATUALIZA_V161 is
        // pending and present once the first pending step is ATUALIZA_V171.
        for (int i = primeiroPendente; i < passos().size() && !ausente; ++i)
            for (const Reconstrucao& rc : passos()[i].reconstrucoes) {
                if (rc.tabela.compare(tabela, Qt::CaseInsensitive) != 0) continue;
                if (rc.novos.contains(f.name, Qt::CaseInsensitive)) ausente = true;
                // The first match wins: the earliest pending step knows the form the table has at
                // that point, while a later step would describe a form not reached yet.
                for (const FieldDef& a : rc.antigos)
                    if (!trocado && a.name.compare(f.name, Qt::CaseInsensitive) == 0) {
                        def = a;
                        trocado = true;
                    }
            }
        if (!ausente) r << def;
    }
    return r;
}

QString aparado(const QString& s) { return s.trimmed(); }

// The progress file's name of one change a step makes.
QString idPasso(int passo, const QString& nome) { return passos()[passo].nome + u":"_s + nome; }

// The number of calls to Execucao::ponto left before one throws; 0 switches the simulation off. It
// is back at 0 when the throw happens, so the next run in the same process goes through.
int g_quedaApos = 0;

// ---------------------------------------------------------------------------
// One run of the steps over one folder.

class Execucao {
public:
    // Opens the record of an earlier attempt, or begins one. The first line is "de " and the
    // stored release; after it, "+id" means a change is in place and "~id" means its staging file
    // is complete and waits for the rename.
    Execucao(const QString& pasta, Parte parte, const QString& origem) : pasta_(pasta), parte_(parte) {
        progresso_ = QDir(pasta_).filePath(u"VERSAO.ATU"_s);
        // Only one there: a new one is made whole by anota, with the tables' rights.
        if (engine::os::File f = engine::os::File::openQuietly(progresso_, engine::os::Existing::ReadWrite);
            f.isOpen()) {
            // A line cut short by a crash is no record: only whole lines count,
            // and the tail is dropped so later records start on a line of their own.
            QByteArray dados(qsizetype(f.status().st_size), '\0');
            // Cut to what was really read, so zero bytes from the buffer cannot pass for content.
            dados.resize(qsizetype(f.readAt(dados.data(), size_t(dados.size()), 0)));
            // Without any line end lastIndexOf gives -1, so `fim` is 0 and the whole content is
            // dropped. The first line is then missing and the progress file is started again.
            const qsizetype fim = dados.lastIndexOf('\n') + 1;
            if (fim != dados.size()) {
                dados.truncate(fim);
                f.truncateQuietly(fim);
            }
            const QStringList linhas = QString::fromUtf8(dados).split(u'\n', Qt::SkipEmptyParts);
            // A progress file of another upgrade (another stored version) is stale.
            if (!linhas.isEmpty() && linhas.first() == u"de "_s + origem) {
                for (const QString& l : linhas.mid(1)) {
                    // An id can stand under both signs; emEstagio asks for the finished one first,
                    // so a completed change is not taken up again.
                    if (l.startsWith(u'+')) feitos_.insert(l.mid(1));
                    if (l.startsWith(u'~')) pendentes_.insert(l.mid(1));
                }
            } else {
                f.close();
                QFile::remove(progresso_);
            }
        }
        // Covers both a first run and a stale file removed just above. The origin line has to come
        // first, since the next start compares it before it believes the rest.
        if (!QFileInfo::exists(progresso_)) anota(u"de "_s + origem);
    }

    // Parte::Dados works on tables only, Parte::Estacao on the settings only, and the remaining
    // value on both.
    bool tabelas() const { return parte_ != Parte::Estacao; }
    bool ajustes() const { return parte_ != Parte::Dados; }

    QString caminho(const QString& nome) const { return Table::resolvePath(QDir(pasta_).filePath(nome)); }
    bool existe(const QString& nome) const { return QFileInfo::exists(caminho(nome)); }

    // Must be called only after the new version is stamped. Until then these records are all that
    // keeps finished steps from running a second time.
    void terminou() { QFile::remove(progresso_); }

    // Crash simulation for the tests.
    static void ponto() {
        // Placed between the stages of a change so that a test can stop at each one: with n = 2
        // the first call passes and the second throws.
        if (g_quedaApos > 0 && --g_quedaApos == 0) throw QuedaSimulada{};
    }

    // A change of one table made whole on a staging copy: `monta` writes the
    // new file; it replaces the table by one rename, once.
    void emEstagio(const QString& id, const QString& tabela,
                   const std::function<void(const QString&)>& monta) {
        // Each change must take effect exactly once, because many are not repeatable: in PER00,
        // step ATUALIZA_V120 turns "3.1.2" into "3.1.3", and a second pass would make it "3.1.4".
        if (feitos_.contains(id)) return;
        const QString alvo = QDir(pasta_).filePath(QFileInfo(caminho(tabela + u".DBF"_s)).fileName());
        // In the same folder as the table, so the final rename stays within one file system and
        // can replace the table in one step.
        const QString estagio = QDir(pasta_).filePath(u"UPG_"_s + tabela + u".DBF"_s);
        // An earlier run completed the staging file. If it is still there, only the rename is
        // missing; if it is gone, the rename took place and only the record is missing. In neither
        // case may `monta` run again, as it could then read the table already changed.
        if (pendentes_.contains(id)) {
            if (QFileInfo::exists(estagio)) substitui(estagio, alvo);
            marca(id);
            return;
        }
        // Without a "~" record a staging file found here may be half written, so it is thrown away
        // and built anew.
        QFile::remove(estagio);
        monta(estagio);
        // The content is flushed before the "~" record is written; the record promises a complete
        // file, and a resumed run renames it without looking inside.
        sincroniza(estagio);
        ponto();
        anota(u"~"_s + id);
        pendentes_.insert(id);
        ponto();
        // The old index describes the rows of the table about to be replaced. A run resumed after
        // the "~" record skips this line, but ATUALIZA_PASTA has erased the index files before its
        // first step.
        apagaIndice(tabela);
        substitui(estagio, alvo);
        ponto();
        marca(id);
    }

    // The rows of a table changed in place by step `passo` (on the staging copy).
    void modifica(int passo, const QString& tabela, const std::function<void(Table&)>& muda) {
        const QString id = idPasso(passo, tabela);
        // A table the folder does not have is passed over without a record; the step's other work
        // goes on.
        if (feitos_.contains(id) || !existe(tabela + u".DBF"_s)) return;
        emEstagio(id, tabela, [&](const QString& estagio) {
            // `muda` works on a full copy, so the table itself stays as it was until the rename.
            // The handle closes when the lambda ends, before emEstagio flushes and renames the
            // file.
            copiaDuravel(caminho(tabela + u".DBF"_s), estagio);
            auto t = Table::open(estagio, OpenMode::Exclusive);
            muda(*t);
        });
    }

    using Ajuste = std::function<void(Table& velho, Table& novo)>;

    // Rebuilds the table of reconstruction `k` of step `passo` from its backup
    // copy in the layout it has after the step: fields copied by name, new
    // numbers 0, deleted rows left out.
    void reconstroi(int passo, int k, const Ajuste& ajuste = {},
                    const std::function<void(Table&)>& depois = {}) {
        // `k` is the place of the table in the step's list in passos(), so the numbers in the step
        // functions must follow any change of order there.
        const Reconstrucao& rc = passos()[passo].reconstrucoes[k];
        const QString id = idPasso(passo, rc.backup);
        if (feitos_.contains(id) || !existe(rc.tabela + u".DBF"_s)) return;
        const QString backup = QDir(pasta_).filePath(rc.backup);
        // The backup has a record of its own, apart from the rebuild's, since a run can stop
        // between the two. Once it is recorded, later attempts read from it as it is.
        if (!feitos_.contains(id + u":copia"_s)) {
            // The backup is written once: a later attempt never replaces it
            // with a table this upgrade already changed.
            QFile::remove(caminho(rc.backup));
            // Where the file system allows it, the backup is a hard link and shares its bytes with
            // the table. It keeps the old content because the table is then replaced by a rename;
            // a change made in place would reach the backup as well.
            ligaOuCopia(caminho(rc.tabela + u".DBF"_s), backup);
            ponto();
            marca(id + u":copia"_s);
        }
        // Counting from the step after this one gives the layout as this step leaves it. Fields
        // that later steps bring in are still absent, so each of those steps can add its own.
        const QList<FieldDef> layout = layoutAntesDoPasso(rc.tabela, passo + 1);
        emEstagio(id, rc.tabela, [&](const QString& estagio) {
            Table::create(estagio, layout);
            auto novo = Table::open(estagio, OpenMode::Exclusive);
            // Rows come from the backup and not from the table, so derived values start from the
            // figures held before the step, on a repeated attempt too.
            auto velho = Table::open(caminho(rc.backup), OpenMode::Exclusive);
            copiaLinhas(*velho, *novo, ajuste);
            // Sees the new table after all rows are copied, which suits work on the table as a
            // whole, such as adding rows only when their code is missing.
            if (depois) depois(*novo);
        });
    }

    void apagaIndices() {
        // Goes by the fixed list and not by the files in the folder, so a table with an index has
        // to be named in TABELAS_INDICE to be reached.
        for (const QString& t : TABELAS_INDICE()) apagaIndice(t);
    }

    void apagaIndice(const QString& tabela) {
        const QString cdx = caminho(tabela + u".CDX"_s);
        // A missing index is fine. One that cannot be deleted stops the upgrade, since it would
        // stay beside a table whose rows have changed.
        if (QFileInfo::exists(cdx) && !QFile::remove(cdx))
            throw engine::Error(engine::Error::Kind::Io, cdx, u"não foi possível apagar"_s);
    }

    std::unique_ptr<Table> abre(const QString& tabela) {
        // A folder may lack the table, so the answer can be null and callers test it before use.
        if (!existe(tabela + u".DBF"_s)) return nullptr;
        return Table::open(caminho(tabela + u".DBF"_s), OpenMode::Exclusive);
    }

    const QString& pasta() const { return pasta_; }

private:
    void anota(const QString& linha) {
        const QByteArray b = (linha + u"\n"_s).toUtf8();
        if (!QFileInfo::exists(progresso_)) {
            // Made whole with its first line and the rights of the folder's
            // tables: a station of another user carries on what this one began.
            try {
                // A false answer is no failure: the line is then appended by the code below. Only
                // an exception means that nothing could be written.
                if (engine::os::writeNewFile(progresso_, b, false)) return;
            } catch (const engine::Error&) {
                throw engine::Error(engine::Error::Kind::Io, progresso_, u"não foi possível gravar"_s);
            }
        }
        try {
            engine::os::File f = engine::os::File::open(progresso_, engine::os::Existing::ReadWrite);
            // Written at the current end of the file; the constructor has cut off any incomplete
            // last line, so the record starts on a line of its own.
            f.writeAt(b.constData(), size_t(b.size()), f.status().st_size);
            // Flushed at once, because what follows relies on the record being on disk: after
            // "~id" comes the rename, and after "+id" the change is not looked at again.
            f.syncAll();
        } catch (const engine::Error&) {
            throw engine::Error(engine::Error::Kind::Io, progresso_, u"não foi possível gravar"_s);
        }
    }
    void marca(const QString& id) {
        // Disk first, memory second: if the write fails, the exception leaves the change unmarked
        // in both.
        anota(u"+"_s + id);
        feitos_.insert(id);
    }

    QString pasta_;
    Parte parte_;
    QString progresso_;
    // Ids read from "+" lines or added by marca. Besides whole changes it holds the ":copia" marks
    // of backups already made.
    QSet<QString> feitos_;
    // Ids whose staging file is complete. They stay here after the rename, which does no harm
    // because `feitos_` is tested first.
    QSet<QString> pendentes_;
};

// ---------------------------------------------------------------------------
// Step helpers on tables.

void concede(Table& per, Table& usu, const QList<Concessao>& lista) {
    // Adds one row per user and list entry without looking for an existing one: three users and a
    // list of two give six rows. It relies on emEstagio to run once. Every user gets the new
    // permissions switched on ("S"), whatever their other rows say.
    usu.goTop();
    while (!usu.eof()) {
        const QString codigo = usu.str(u"USU_Codigo"_s);
        for (const Concessao& c : lista) {
            if (!per.append()) throw engine::Error(engine::Error::Kind::InUse, per.path(), u"append"_s);
            per.setValue(u"PER_CodUSU"_s, codigo);
            per.setValue(u"PER_CodMOD"_s, QString::fromUtf8(c.codigo));
            per.setValue(u"PER_Desc"_s, QString::fromUtf8(c.desc));
            per.setValue(u"PER_Ativo"_s, u"S"_s);
            per.commit();
        }
        usu.skip();
    }
}

// Walks every visible row of `t`, calling `f` on each.
void paraCada(Table& t, const std::function<void(Table&)>& f) {
    // With an index in use, a change to a key field could move the row ahead of or behind the
    // walk, and rows would be met twice or missed. `f` must leave the table on the row it was
    // given, since the walk goes on from there.
    t.setOrder(0);
    t.goTop();
    while (!t.eof()) {
        f(t);
        t.skip();
    }
}

void permissoes(Execucao& ex, int passo, const std::function<void(Table& per)>& muda,
                const QList<Concessao>& lista, bool concederPrimeiro = false) {
    // `muda` and the grants share one staging copy and therefore take effect together. Without a
    // users table there is nobody to grant to, and only `muda` applies.
    ex.modifica(passo, u"PER00"_s, [&](Table& per) {
        auto usu = ex.abre(u"USU00"_s);
        // The order matters when `muda` touches a code that `lista` also brings. Granting first is
        // only for steps whose list holds no code that `muda` changes or deletes.
        if (concederPrimeiro && usu) concede(per, *usu, lista);
        if (muda) muda(per);
        if (!concederPrimeiro && usu) concede(per, *usu, lista);
    });
}

// Amounts stored in different tables are matched to the cent, so a difference beyond two places
// does not separate them.
bool mesmo(double a, double b) { return ARRED(a, 2) == ARRED(b, 2); }

// ---------------------------------------------------------------------------
// The steps' work on the tables, one function per step, named after it and
// listed with it in passos(). Each gets the run and its own place in the
// table; `ex.reconstroi(i, k)` rebuilds the k-th table the step lists.

void tabelasV102(Execucao& ex, int i) { ex.reconstroi(i, 0); }

void tabelasV110(Execucao& ex, int i) {
    ex.reconstroi(i, 0);
    ex.reconstroi(i, 1);
}

void tabelasV120(Execucao& ex, int i) {
    // The fields treated this way were 3 or 6 characters wide and get a narrower form here.
    // Rewriting the value trimmed puts the letter itself in the new field: " B " becomes "B". The
    // field name is captured by value because the function is called after this lambda's argument
    // is gone.
    auto umCaractere = [](const char* campo) {
        return [c = QString::fromLatin1(campo)](Table& v, Table& nv) { nv.setValue(c, aparado(v.str(c))); };
    };
    ex.reconstroi(i, 0, umCaractere("CEE_MOD"));
    ex.reconstroi(i, 1, umCaractere("CHE_MOD"));
    ex.reconstroi(i, 2, umCaractere("VB_Situ"));
    ex.reconstroi(i, 3);
    // The grants come after the renumbering: the new "3.1.2" would otherwise be caught by the move
    // and end up as "3.1.3".
    permissoes(ex, i,
               [](Table& per) {
                   // Each row moves up by one code, once.
                   static const QHash<QString, QString> move = {
                       {"3.1.2", "3.1.3"}, {"3.1.3", "3.1.4"}, {"3.1.4", "3.1.5"}, {"3.1.5", "3.1.6"}};
                   paraCada(per, [](Table& t) {
                       // Read once per row and looked up once, so the moves do not chain: an old
                       // "3.1.2" stops at "3.1.3" although that code is in the map too.
                       const QString c = aparado(t.str(u"PER_CodMOD"_s));
                       if (move.contains(c)) t.setValue(u"PER_CodMOD"_s, move.value(c));
                       t.commit();
                   });
               },
               {{"3.4.7", "Faturamento->Contas a Receber->Imprimir Recibo"},
                {"3.1.2", "Faturamento->Vendas->Alterar Código"},
                {"5.14", "Utilitários->Configuração de Comissão de Vend./Func."}});
}

void tabelasV130(Execucao& ex, int i) {
    permissoes(ex, i,
               [](Table& per) {
                   // Rows are found by description here, because their present codes overlap with
                   // the new ones; a move by code could not tell a row already moved from one
                   // still waiting.
                   static const QList<QPair<QString, QString>> porDesc = {
                       {"Faturamento->Vendas->Alterar Código", "3.1.3"},
                       {"Faturamento->Vendas->Continuar", "3.1.4"},
                       {"Faturamento->Vendas->Consultar", "3.1.5"},
                       {"Faturamento->Vendas->Cancelar", "3.1.6"},
                       {"Faturamento->Vendas->Imprimir", "3.1.7"},
                       {"Faturamento->Pedido de Compra de Fornecedor->Continuar", "3.10.3"},
                       {"Faturamento->Pedido de Compra de Fornecedor->Cancelar", "3.10.4"},
                       {"Faturamento->Pedido de Compra de Fornecedor->Consultar", "3.10.5"},
                       {"Faturamento->Pedido de Compra de Fornecedor->Imprimir", "3.10.6"},
                       {"Faturamento->Orçamentos->Continuar", "3.3.3"},
                       {"Faturamento->Orçamentos->Cancelar", "3.3.4"},
                       {"Faturamento->Orçamentos->Transformar", "3.3.5"},
                       {"Faturamento->Orçamentos->Consultar", "3.3.6"},
                       {"Faturamento->Orçamentos->Imprimir", "3.3.7"},
                       {"Faturamento->Ordem de Serviço->Continuar", "3.2.3"},
                       {"Faturamento->Ordem de Serviço->Consultar", "3.2.4"},
                       {"Faturamento->Ordem de Serviço->Cancelar", "3.2.5"},
                       {"Faturamento->Ordem de Serviço->Imprimir", "3.2.6"}};
                   static const QList<QPair<QString, QString>> porCodigo = {
                       {"3.3", "Faturamento->Orçamento de Venda"},
                       {"3.3.1", "Faturamento->Orçamento de Venda->Novo"},
                       {"3.3.2", "Faturamento->Orçamento de Venda->Alterar Cabec."},
                       {"3.3.3", "Faturamento->Orçamento de Venda->Continuar"},
                       {"3.3.4", "Faturamento->Orçamento de Venda->Cancelar"},
                       {"3.3.5", "Faturamento->Orçamento de Venda->Transformar"},
                       {"3.3.6", "Faturamento->Orçamento de Venda->Consultar"},
                       {"3.3.7", "Faturamento->Orçamento de Venda->Imprimir"},
                       {"5.9", "Utilitários->Tipo de Impressora/Config.Relatórios"},
                       {"4.6", "Relatórios->Orçamentos de Venda"},
                       {"5.12", "Utilitários->Configuração de Orçamento de Venda"}};
                   // The codes have to be right before the second loop renames by code. The row
                   // "Orçamentos->Continuar" first gets 3.3.3 and then, as 3.3.3, the description
                   // "Orçamento de Venda->Continuar". In reverse order a description would land on
                   // whichever row held the code before.
                   for (const auto& [desc, codigo] : porDesc)
                       paraCada(per, [&](Table& t) {
                           if (aparado(t.str(u"PER_Desc"_s)) == desc) t.setValue(u"PER_CodMOD"_s, codigo);
                           t.commit();
                       });
                   for (const auto& [codigo, desc] : porCodigo)
                       paraCada(per, [&](Table& t) {
                           if (aparado(t.str(u"PER_CodMOD"_s)) == codigo) t.setValue(u"PER_Desc"_s, desc);
                           t.commit();
                       });
               },
               {{"4.17", "Relatórios->Orçamentos de Ordem de Serviço"},
                {"5.15", "Utilitários->Configurações de Orçamento de O.S."},
                {"3.2.2", "Faturamento->Ordem de Serviço->Alterar.Cabec."},
                {"3.10.2", "Faturamento->Pedido de Compra de Fornecedor->Alterar Cabec."},
                {"3.1.2", "Faturamento->Vendas->Alterar Cabec."},
                {"3.3.2", "Faturamento->Orçamento de Venda->Alterar Cabec."},
                {"3.11", "Faturamento->Orçamento de O.S."},
                {"3.11.1", "Faturamento->Orçamento de O.S.->Novo"},
                {"3.11.2", "Faturamento->Orçamento de O.S.->Alterar Cabec."},
                {"3.11.3", "Faturamento->Orçamento de O.S.->Continuar"},
                {"3.11.4", "Faturamento->Orçamento de O.S.->Cancelar"},
                {"3.11.5", "Faturamento->Orçamento de O.S.->Transf.em O.S."},
                {"3.11.6", "Faturamento->Orçamento de O.S.->Consultar"},
                {"3.11.7", "Faturamento->Orçamento de O.S.->Imprimir"}});
    ex.apagaIndices();
}

void tabelasV141(Execucao& ex, int i) {
    // Both code and description must match, so only the "Excluir" row leaves 1.2.1 for 1.2.3; a
    // row with that code and another description stays.
    permissoes(ex, i,
               [](Table& per) {
                   paraCada(per, [](Table& t) {
                       if (aparado(t.str(u"PER_CodMOD"_s)) == u"1.2.1"_s &&
                           aparado(t.str(u"PER_Desc"_s)) == u"Cadastros->Grupo de Fornecedores->Excluir"_s)
                           t.setValue(u"PER_CodMOD"_s, u"1.2.3"_s);
                       t.commit();
                   });
               },
               {{"5.18", "Utilitários->Configurações de Consulta F12 / Busca de Produtos"},
                {"5.16", "Utilitários->Configurações de Recibo de C.Receber"},
                {"5.17", "Utilitários->Configurações de Vendas Consignadas"},
                {"4.18", "Relatórios->Vendas Consignadas"},
                {"3.12", "Faturamento->Venda Consignada"},
                {"3.12.1", "Faturamento->Venda Consignada->Nova"},
                {"3.12.2", "Faturamento->Venda Consignada->Alterar Cabec."},
                {"3.12.3", "Faturamento->Venda Consignada->Continuar"},
                {"3.12.4", "Faturamento->Venda Consignada->Cancelar"},
                {"3.12.5", "Faturamento->Venda Consignada->Transformar"},
                {"3.12.6", "Faturamento->Venda Consignada->Consultar"},
                {"3.12.7", "Faturamento->Venda Consignada->Imprimir"}});
    ex.apagaIndices();
}

void tabelasV151(Execucao& ex, int i) {
    permissoes(ex, i, {},
               {{"5.19", "Utilitários->Configurações de Movimentação de Estoque"},
                {"5.20", "Utilitários->Configurações do Cadastro de Clientes"},
                {"3.5.6", "Faturamento->Contas a Pagar->Recibo"},
                {"3.13", "Faturamento->Pagtos a Vendedores"},
                {"3.13.1", "Faturamento->Pagtos a Vendedores->Novo"},
                {"3.13.2", "Faturamento->Pagtos a Vendedores->Cancelar"},
                {"3.13.3", "Faturamento->Pagtos a Vendedores->Consultar"},
                {"4.19", "Relatórios->Pagamentos a Vendedores"}},
               true);
    ex.reconstroi(i, 0);
    // Here and in the other adjustments, the first table is the backup on its old row and the
    // second is the new table on the matching new row. The amount paid so far goes whole into
    // REC_VPagoD, leaving REC_VPagoH at 0; tabelasV181 splits the payables the same way.
    ex.reconstroi(i, 1, [](Table& v, Table& nv) {
        nv.setValue(u"REC_VPagoD"_s, v.num(u"REC_VPAGO"_s));
        nv.setValue(u"REC_VPagoH"_s, 0.0);
    });
    ex.reconstroi(i, 2, [](Table& v, Table& nv) {
        // Only a sale with VB_SITU "F" gets a date, and the sale's own date stands in for it; the
        // others get an empty date.
        nv.setValue(u"VB_DFIN"_s, aparado(v.str(u"VB_SITU"_s)) == u"F"_s ? v.date(u"VB_DATA"_s) : QDate());
    });
    ex.reconstroi(i, 3);
    ex.apagaIndices();
}

void tabelasV161(Execucao& ex, int i) {
    permissoes(ex, i, {},
               {{"4.20", "Relatórios->Agendamentos de Visitas"},
                {"5.21", "Utilitários->Configurações da Tela Principal"},
                {"3.2.7", "Faturamento->Ordem de Serviço->Alterar Código"},
                {"1.8", "Cadastros->Agendamentos de Visitas"},
                {"1.8.1", "Cadastros->Agendamentos de Visitas->Novo"},
                {"1.8.2", "Cadastros->Agendamentos de Visitas->Alterar"},
                {"1.8.3", "Cadastros->Agendamentos de Visitas->Cancelar"},
                {"1.8.4", "Cadastros->Agendamentos de Visitas->Visitado"},
                {"1.8.5", "Cadastros->Agendamentos de Visitas->Consultar"},
                {"1.8.6", "Cadastros->Agendamentos de Visitas->Excluir"}},
               true);
    ex.reconstroi(i, 0, [](Table&, Table& nv) { nv.setValue(u"CLI_AI"_s, u"A"_s); });
    ex.apagaIndices();
    // No record is kept of this message, so a run resumed within this step shows it again.
    kit::MsgInfo(
        u"Clique no botão abaixo para iniciar as atualizações no banco de dados, essas "
        u"atualizações podem demorar alguns minutos para serem precessadas"_s,
        u"Informação"_s);
    // Sales on instalments: their receivables and commissions move from
    // origin "V" to "B". The receivables are read once, before any change.
    QSet<QString> vendas;
    // Selects sales by three marks together: VB_VS "V", VB_SITU "F" and VB_FORMAP "P". Only their
    // receivables change origin below; other "V" receivables keep theirs.
    if (auto vb = ex.abre(u"VB00"_s))
        paraCada(*vb, [&](Table& t) {
            if (t.str(u"VB_VS"_s) == u"V"_s && aparado(t.str(u"VB_SITU"_s)) == u"F"_s &&
                t.str(u"VB_FORMAP"_s) == u"P"_s)
                vendas.insert(t.str(u"VB_CODIGO"_s));
        });
    // Serves both changes below: the keys pick the receivables to change, and the values help to
    // recognise their commission rows.
    QHash<QString, double> receber;  // receivable code -> value
    if (auto rec = ex.abre(u"REC00"_s))
        paraCada(*rec, [&](Table& t) {
            if (t.str(u"REC_MOD"_s) == u"V"_s && vendas.contains(t.str(u"REC_DOC"_s)))
                receber.insert(t.str(u"REC_CODIGO"_s), t.num(u"REC_VALOR"_s));
        });
    // Commissions come before receivables on purpose. A run stopped between the two reads REC00
    // again and still finds its rows under "V"; had REC00 gone first, `receber` would then be
    // empty and the commissions would stay behind.
    ex.modifica(i, u"CCV00"_s, [&](Table& ccv) {
        paraCada(ccv, [&](Table& t) {
            const QString doc = t.str(u"CCV_DOC"_s);
            // CCV_DOC is matched against the receivable's code, not the sale's, and the amount
            // must agree as well. With receivable "0007" of 50.00, a "V" row for "0007" with
            // CCV_VALORT 50.00 becomes "B", while one with 49.99 stays "V".
            if (t.str(u"CCV_OP"_s) == u"V"_s && receber.contains(doc) &&
                mesmo(t.num(u"CCV_VALORT"_s), receber.value(doc))) {
                t.setValue(u"CCV_OP"_s, u"B"_s);
                t.commit();
            }
        });
    });
    ex.modifica(i, u"REC00"_s, [&](Table& rec) {
        paraCada(rec, [&](Table& t) {
            if (t.str(u"REC_MOD"_s) == u"V"_s && receber.contains(t.str(u"REC_CODIGO"_s))) {
                t.setValue(u"REC_MOD"_s, u"B"_s);
                t.commit();
            }
        });
    });
}

void tabelasV171(Execucao& ex, int i) {
    permissoes(ex, i, {},
               {{"1.5.5", "Cadastros->Produtos->Alterar Código"},
                {"1.5.6", "Cadastros->Produtos->Reajustar"},
                {"4.21", "Relatórios->Log de Usuários"},
                {"1.4.5", "Cadastros->Clientes->Alterar Código"},
                {"1.9", "Cadastros->Grupos de Clientes"},
                {"1.9.1", "Cadastros->Grupos de Clientes->Novo"},
                {"1.9.2", "Cadastros->Grupos de Clientes->Alterar"},
                {"1.9.3", "Cadastros->Grupos de Clientes->Excluir"},
                {"6.1", "Permissão para Alterar o valor do produto na Venda"},
                {"6.2", "Permissão para Alterar o valor do produto na O.S."},
                {"6.3", "Permissão para Alterar o valor do serviço na O.S."},
                {"6.4", "Permissão para Alterar o valor do produto no Orç.de Venda"},
                {"6.5", "Permissão para Alterar o valor do produto no Orç.de O.S."},
                {"6.6", "Permissão para Alterar o valor do serviço no Orç.de O.S."},
                {"6.7", "Permissão para Alterar o valor do Produto na V.Consignada"}},
               true);
    ex.reconstroi(i, 0);
    ex.reconstroi(i, 1);
    ex.apagaIndices();
}

void tabelasV181(Execucao& ex, int i) {
    // The payables' counterpart of the receivables in tabelasV151: what was paid before goes whole
    // into the first of the two new fields.
    ex.reconstroi(i, 0, [](Table& v, Table& nv) {
        nv.setValue(u"PAG_VPagoD"_s, v.num(u"PAG_VPAGO"_s));
        nv.setValue(u"PAG_VPagoH"_s, 0.0);
    });
    ex.apagaIndices();
}

void tabelasV191(Execucao& ex, int i) {
    permissoes(ex, i, {}, {{"5.22", "Utilitários->Configurações do Cadastro de Fornecedores"}}, true);
    ex.reconstroi(i, 0);
    ex.apagaIndices();
}

void tabelasV1101(Execucao& ex, int i) {
    permissoes(ex, i, {},
               {{"1.10", "Cadastros->Convênios"},
                {"1.10.1", "Cadastros->Convênios->Novo"},
                {"1.10.2", "Cadastros->Convênios->Alterar"},
                {"1.10.3", "Cadastros->Convênios->Consultar"},
                {"1.10.4", "Cadastros->Convênios->Excluir"},
                {"4.22", "Relatórios->Lançamentos de Convênios"},
                {"4.23", "Relatórios->Estatísticas"},
                {"3.14", "Faturamento->Lançamentos de Convênios"},
                {"3.14.1", "Faturamento->Lançamentos de Convênios->Quitar"},
                {"3.14.2", "Faturamento->Lançamentos de Convênios->Quitar Todos"},
                {"3.14.3", "Faturamento->Lançamentos de Convênios->Cancelar"}},
               true);
    ex.reconstroi(i, 0);
    // Every row carried over starts as "N", so the new field is not left blank in older items.
    ex.reconstroi(i, 1, [](Table&, Table& nv) { nv.setValue(u"IVB_Baixou"_s, u"N"_s); });
    ex.apagaIndices();
}

void tabelasV1107(Execucao& ex, int i) {
    ex.modifica(i, u"IVB00"_s, [](Table& ivb) {
        paraCada(ivb, [](Table& t) {
            // Fills only blanks, and only in rows of type "P". Data that passed through
            // tabelasV1101 in the same upgrade already has "N" in each row, so this matters for
            // folders whose stored release came after that step.
            if (t.str(u"IVB_Tipo"_s) == u"P"_s && aparado(t.str(u"IVB_Baixou"_s)).isEmpty()) {
                t.setValue(u"IVB_Baixou"_s, u"N"_s);
                t.commit();
            }
        });
    });
    ex.apagaIndices();
}

void tabelasV1108(Execucao& ex, int i) {
    struct Rec {
        QString codigo;
        double valor, comissao;
    };
    // Read before CCV00 is touched. REC00 itself changes last, so a run stopped in between can
    // collect the same "O" rows again.
    QList<Rec> recs;
    if (auto rec = ex.abre(u"REC00"_s))
        paraCada(*rec, [&](Table& t) {
            if (t.str(u"REC_MOD"_s) == u"O"_s)
                recs.append({t.str(u"REC_CODIGO"_s), t.num(u"REC_VALOR"_s), t.num(u"REC_COMIR"_s)});
        });
    ex.modifica(i, u"CCV00"_s, [&](Table& ccv) {
        // Commission rows of origin "O" by document, in physical order.
        QHash<QString, QList<int>> porDoc;
        // The positions are gathered in one walk, so each receivable is looked up by document
        // instead of scanning the table again. They stay valid because the changes below neither
        // add nor remove rows.
        paraCada(ccv, [&](Table& t) {
            if (t.str(u"CCV_OP"_s) == u"O"_s) porDoc[t.str(u"CCV_DOC"_s)].append(t.recNo());
        });
        for (const Rec& r : recs) {
            // Each receivable converts at most one commission: the first row of its document with
            // the same value and the same commission, both to the cent.
            for (int recno : porDoc.value(r.codigo)) {
                ccv.goTo(recno);
                // The origin is tested again because an earlier turn of the loop may have made
                // this row "Z"; an equal second receivable then takes the next matching row
                // instead of the same one.
                if (ccv.str(u"CCV_OP"_s) == u"O"_s && mesmo(ccv.num(u"CCV_VALORT"_s), r.valor) &&
                    mesmo(ccv.num(u"CCV_VALOR"_s), r.comissao)) {
                    ccv.setValue(u"CCV_OP"_s, u"Z"_s);
                    ccv.commit();
                    break;
                }
            }
        }
    });
    ex.modifica(i, u"REC00"_s, [](Table& rec) {
        paraCada(rec, [](Table& t) {
            if (t.str(u"REC_MOD"_s) == u"O"_s) {
                t.setValue(u"REC_MOD"_s, u"Z"_s);
                t.commit();
            }
        });
    });
    ex.apagaIndices();
}

void tabelasV201(Execucao& ex, int i) {
    permissoes(ex, i,
               [](Table& per) {
                   paraCada(per, [](Table& t) {
                       const QString c = aparado(t.str(u"PER_CodMOD"_s));
                       const QString d = aparado(t.str(u"PER_Desc"_s));
                       // The two moves sit in one if/else, so a "Cancelar" row that has just
                       // become 3.5.6 is not moved on to 3.5.7. The description is needed to tell
                       // it from the "Recibo" row, which tabelasV151 granted under 3.5.6. The code
                       // 3.5.5 is free again when the new permission is granted under it.
                       if (c == u"3.5.5"_s && d == u"Faturamento->Contas a Pagar->Cancelar"_s)
                           t.setValue(u"PER_CodMOD"_s, u"3.5.6"_s);
                       else if (c == u"3.5.6"_s && d == u"Faturamento->Contas a Pagar->Recibo"_s)
                           t.setValue(u"PER_CodMOD"_s, u"3.5.7"_s);
                       t.commit();
                   });
               },
               {{"5.24", "Utilitários->Configurações de Inicialização"},
                {"5.25", "Utilitários->Atualização do Sistema"},
                {"5.26", "Utilitários->Configurações de Casas Decimais"},
                {"4.24", "Relatórios->Produtos"},
                {"4.25", "Relatórios->Grupos de Clientes"},
                {"4.26", "Relatórios->Grupos de Fornecedores"},
                {"4.27", "Relatórios->Grupos de Produtos"},
                {"4.28", "Relatórios->Impressão de Códigos de Barras(EAN13)"},
                {"3.5.5", "Faturamento->Contas a Pagar->Quitar Todas p/Cli."}});
    ex.reconstroi(i, 0, [](Table&, Table& nv) { nv.setValue(u"VEN_Sala"_s, 0.0); });
    // The interest is worked out from the backup's rows, so it is applied once.
    ex.reconstroi(i, 1, [](Table& v, Table& nv) {
        // Sales with another payment form keep VB_TipoJ as the copy left it and their total
        // unchanged.
        const QString forma = v.str(u"VB_FORMAP"_s);
        if (forma != u"P"_s && forma != u"X"_s) return;
        // Set before the interest is tested, so instalment sales without interest are marked "A"
        // too.
        nv.setValue(u"VB_TipoJ"_s, u"A"_s);
        const double juros = v.num(u"VB_JUROS"_s);
        if (juros <= 0) return;
        const double entrada = v.num(u"VB_ENTRADA"_s);
        const int npar = int(v.num(u"VB_NPAR"_s));
        // The share of each instalment before interest; the down payment bears none and is added
        // back at the end.
        const double base = DIVIDE(v.num(u"VB_VALORP"_s) - entrada, npar);
        double parcela = base, soma = 0;
        // Interest compounds once per instalment: the first bears one period, the second two. With
        // a total of 220, a down payment of 20, two instalments and 10 percent, the base is 100,
        // the instalments are 110 and 121, and the new total is 231 + 20 = 251.
        for (int k = 0; k < npar; ++k) {
            parcela *= 1 + juros / 100;
            soma += parcela;
        }
        nv.setValue(u"VB_VALORP"_s, ARRED(soma + entrada, 2));
    });
    ex.apagaIndices();
}

// Changes no rows; it has the indexes built anew at the next start, so it ignores its own place in
// the table.
void tabelasV212(Execucao& ex, int) { ex.apagaIndices(); }

void tabelasV221(Execucao& ex, int i) {
    permissoes(ex, i, {},
               {{"3.1.8", "Faturamento->Vendas->Alterar Parcela Venda a Prazo"},
                {"3.2.8", "Faturamento->Ordem de Serviço->Alterar Parcela O.S. a Prazo"},
                {"3.10.7", "Faturamento->Pedido de Compra de Fornecedor->Alterar Parcela Fat.a Prazo"}},
               true);
    ex.reconstroi(i, 0, [](Table& v, Table& nv) {
        const QString mod = v.str(u"REC_MOD"_s);
        // "B" and "Z" are the origins tabelasV161 and tabelasV1108 assign, so both must have run
        // before this. The copy of REC_DOC keeps the link to the sale or service order; with any
        // other origin the field is emptied.
        nv.setValue(u"REC_CVBOS"_s, mod == u"B"_s || mod == u"Z"_s ? v.str(u"REC_DOC"_s) : QString());
    });
    ex.reconstroi(i, 1, [](Table& v, Table& nv) {
        // PDC_DENT stands in for the new date only where PDC_SITU is "E"; other orders get an
        // empty date.
        nv.setValue(u"PDC_DFat"_s, aparado(v.str(u"PDC_SITU"_s)) == u"E"_s ? v.date(u"PDC_DENT"_s) : QDate());
        nv.setValue(u"PDC_AcreRP"_s, u"R"_s);
    });
    ex.apagaIndices();
}

void tabelasV231(Execucao& ex, int i) {
    // Agreement of each sale or service order, from the first entry of its document.
    QHash<QString, QString> convenio;  // "X"/"Y" + document -> agreement code
    if (auto lco = ex.abre(u"LCO00"_s))
        paraCada(*lco, [&](Table& t) {
            // The key joins origin and document, because a sale and a service order can share a
            // number: "X0012" and "Y0012" are different entries.
            const QString chave = aparado(t.str(u"LCO_MOD"_s)) + t.str(u"LCO_DOC"_s);
            if (!convenio.contains(chave)) convenio.insert(chave, t.str(u"LCO_CodCon"_s));
        });
    ex.reconstroi(i, 0, [&](Table& v, Table& nv) {
        // Only payment form "X" is looked up. VB_VS then gives the letter used in the entries, "V"
        // for "X" and "S" for "Y"; with any other value no code is set.
        if (v.str(u"VB_FORMAP"_s) != u"X"_s) return;
        const QString vs = v.str(u"VB_VS"_s);
        const QString mod = vs == u"V"_s ? u"X"_s : vs == u"S"_s ? u"Y"_s : QString();
        const QString chave = mod + v.str(u"VB_CODIGO"_s);
        if (!mod.isEmpty() && convenio.contains(chave)) nv.setValue(u"VB_CodCon"_s, convenio.value(chave));
    });
    ex.reconstroi(i, 1, [](Table&, Table& nv) { nv.setValue(u"CLI_CRenda"_s, 0.0); });
    ex.reconstroi(i, 2);
    ex.reconstroi(i, 3);
    ex.reconstroi(i, 4);
    // This table needs no change per row, so the row adjustment is empty and the work is done
    // once, after the copy.
    ex.reconstroi(i, 5, {}, [](Table& cba) {
        struct Modelo {
            int codigo;
            const char* desc;
            double me, ms;
            int lin, col;
        };
        static const Modelo modelos[] = {
            {4, "Pimaco A4355-3 Colunas-27 etiquetas p/página(Sem Preço)", 0.72, 0.9, 9, 3},
            {5, "Pimaco A4351-P 5 Colunas-65 etiquetas p/página(Sem Preço)", 0.45, 1.07, 13, 5},
            {6, "Pimaco 6180 3 Colunas-30 etiquetas p/página(Sem Preço)", 0.48, 1.27, 10, 3}};
        // Codes already in use are left alone: if the table has a row with code 5, only models 4
        // and 6 are added.
        QSet<int> existentes;
        paraCada(cba, [&](Table& t) { existentes.insert(int(t.num(u"CBA_Codigo"_s))); });
        for (const Modelo& m : modelos) {
            if (existentes.contains(m.codigo)) continue;
            if (!cba.append()) throw engine::Error(engine::Error::Kind::InUse, cba.path(), u"append"_s);
            cba.setValue(u"CBA_Codigo"_s, m.codigo);
            cba.setValue(u"CBA_Desc"_s, QString::fromUtf8(m.desc));
            cba.setValue(u"CBA_ME"_s, m.me);
            cba.setValue(u"CBA_MS"_s, m.ms);
            // The second pair of fields starts with the same values as the first.
            cba.setValue(u"CBA_DME"_s, m.me);
            cba.setValue(u"CBA_DMS"_s, m.ms);
            cba.setValue(u"CBA_Lin"_s, m.lin);
            cba.setValue(u"CBA_Col"_s, m.col);
            cba.commit();
        }
    });
    ex.apagaIndices();
}

void tabelasV3012(Execucao& ex, int i) {
    struct Venda {
        double valorp;
        QString cliente;
    };
    QHash<QString, Venda> vendas;  // first sale of each code
    // Lets the step leave VB00 unread and REC00 unwritten when no "B" receivable differs from its
    // link. That is the case when tabelasV221 ran in the same upgrade, since it makes the two
    // fields equal.
    bool precisa = false;
    if (auto rec = ex.abre(u"REC00"_s))
        paraCada(*rec, [&](Table& t) {
            if (t.str(u"REC_MOD"_s) == u"B"_s && t.str(u"REC_DOC"_s) != t.str(u"REC_CVBOS"_s)) precisa = true;
        });
    if (precisa)
        if (auto vb = ex.abre(u"VB00"_s))
            paraCada(*vb, [&](Table& t) {
                if (t.str(u"VB_VS"_s) != u"V"_s) return;
                const QString c = t.str(u"VB_CODIGO"_s);
                if (!vendas.contains(c)) vendas.insert(c, {t.num(u"VB_VALORP"_s), t.str(u"VB_CODCLI"_s)});
            });
    if (precisa)
        ex.modifica(i, u"REC00"_s, [&](Table& rec) {
            paraCada(rec, [&](Table& t) {
                const QString doc = t.str(u"REC_DOC"_s);
                if (t.str(u"REC_MOD"_s) != u"B"_s || doc == t.str(u"REC_CVBOS"_s)) return;
                auto it = vendas.constFind(doc);
                // The document number alone is not trusted, so the sale's total and its customer
                // must agree too. A row that fails any of the three tests keeps the REC_CVBOS it
                // had.
                if (it != vendas.constEnd() && mesmo(it->valorp, t.num(u"REC_TOTAL"_s)) &&
                    it->cliente == t.str(u"REC_CODCLI"_s)) {
                    t.setValue(u"REC_CVBOS"_s, doc);
                    t.commit();
                }
            });
        });
    ex.apagaIndices();
}

void tabelasV400(Execucao& ex, int i) {
    // None of the codes in the list is renamed or deleted by the function above it, so granting
    // first gives the same rows as granting last would.
    permissoes(
        ex, i,
        [](Table& per) {
            static const QList<QPair<QString, QString>> porCodigo = {
                {"3.6", "Faturamento->Caixa"},
                {"4.12", "Relatórios->Caixa"},
                {"5.9", "Utilitários->Configurações de Relatórios"},
                {"3.5.1", "Faturamento->Contas a Pagar->Novo(Várias Parcelas)"},
                {"3.4.1", "Faturamento->Contas a Receber->Novo(Várias Parcelas)"}};
            paraCada(per, [](Table& t) {
                const QString c = aparado(t.str(u"PER_CodMOD"_s));
                for (const auto& [codigo, desc] : porCodigo)
                    if (c == codigo) t.setValue(u"PER_Desc"_s, desc);
                t.commit();
            });
            // Removes the permissions 5.5, 2.3 and 2.4 from every user, in a walk of its own after
            // the descriptions are set.
            paraCada(per, [](Table& t) {
                const QString c = aparado(t.str(u"PER_CodMOD"_s));
                if (c == u"5.5"_s || c == u"2.3"_s || c == u"2.4"_s) t.deleteRow();
            });
        },
        {{"3.4.8", "Faturamento->Contas a Receber->Novo(Uma Parcela)"},
         {"3.5.8", "Faturamento->Contas a Pagar->Novo(Uma Parcela)"},
         {"1.15", "Cadastros->Grupos de Contas a Receber"},
         {"1.15.1", "Cadastros->Grupos de Contas a Receber->Novo"},
         {"1.15.2", "Cadastros->Grupos de Contas a Receber->Alterar"},
         {"1.15.3", "Cadastros->Grupos de Contas a Receber->Excluir"},
         {"1.16", "Cadastros->Subgrupos de Contas a Receber"},
         {"1.16.1", "Cadastros->Subgrupos de Contas a Receber->Novo"},
         {"1.16.2", "Cadastros->Subgrupos de Contas a Receber->Alterar"},
         {"1.16.3", "Cadastros->Subgrupos de Contas a Receber->Excluir"},
         {"1.14", "Cadastros->Subgrupos de Contas a Pagar"},
         {"1.14.1", "Cadastros->Subgrupos de Contas a Pagar->Novo"},
         {"1.14.2", "Cadastros->Subgrupos de Contas a Pagar->Alterar"},
         {"1.14.3", "Cadastros->Subgrupos de Contas a Pagar->Excluir"},
         {"1.13", "Cadastros->Grupos de Contas a Pagar"},
         {"1.13.1", "Cadastros->Grupos de Contas a Pagar->Novo"},
         {"1.13.2", "Cadastros->Grupos de Contas a Pagar->Alterar"},
         {"1.13.3", "Cadastros->Grupos de Contas a Pagar->Excluir"},
         {"3.8.7", "Faturamento->Cheques Emitidos->Excluir"},
         {"1.11", "Cadastros->Bancos"},
         {"1.11.1", "Cadastros->Bancos->Novo"},
         {"1.11.2", "Cadastros->Bancos->Alterar"},
         {"1.11.3", "Cadastros->Bancos->Excluir"},
         {"1.12", "Cadastros->Contas Bancárias"},
         {"1.12.1", "Cadastros->Contas Bancárias->Nova"},
         {"1.12.2", "Cadastros->Contas Bancárias->Alterar"},
         {"1.12.3", "Cadastros->Contas Bancárias->Consultar"},
         {"1.12.4", "Cadastros->Contas Bancárias->Excluir"},
         {"3.15", "Faturamento->Lançamentos de Contas Bancárias"},
         {"3.15.1", "Faturamento->Lançamentos de Contas Bancárias->Novo Lançamento"},
         {"3.15.2", "Faturamento->Lançamentos de Contas Bancárias->Excluir Lançamento"},
         {"3.15.3", "Faturamento->Lançamentos de Contas Bancárias->Transferência Entre Contas"},
         {"3.15.4", "Faturamento->Lançamentos de Contas Bancárias->Transferência Para o Caixa"},
         {"3.15.5", "Faturamento->Lançamentos de Contas Bancárias->Imprimir"},
         {"4.29", "Relatórios->Lançamentos de Contas Bancárias"},
         {"3.6.1", "Faturamento->Caixa->Incluir"},
         {"3.6.2", "Faturamento->Caixa->Excluir"},
         {"3.6.3", "Faturamento->Caixa->Transferir para Conta Bancária"}},
        true);
    // The name from the first company row, or empty when there is no table or no row; the rebuild
    // goes on either way.
    QString empresa;
    if (auto emp = ex.abre(u"EMP00"_s)) {
        emp->goTop();
        if (!emp->eof()) empresa = emp->str(u"EMP_NOME"_s);
    }
    // Each row of CAB00 receives the name, cut to 40 and 48 characters for the two narrower fields
    // and whole for the first.
    ex.reconstroi(i, 0, [&](Table&, Table& nv) {
        nv.setValue(u"CAB_800"_s, empresa);
        nv.setValue(u"CAB_400"_s, empresa.left(40));
        nv.setValue(u"CAB_480"_s, empresa.left(48));
    });
    // Marks each order that exists at the time of the upgrade, so orders carried over can be told
    // from those made later.
    ex.reconstroi(i, 1, [](Table&, Table& nv) { nv.setValue(u"PDC_PreV4"_s, u"S"_s); });
    // Payment histories of what was paid before: one row per instalment, written once.
    auto historico = [&](const char* tabela, const char* origem, const char* prefixo) {
        const QString t = QString::fromLatin1(tabela);
        const QString o = QString::fromLatin1(origem);
        const QString p = QString::fromLatin1(prefixo);
        // Goes to emEstagio directly because modifica would pass over a table that does not exist
        // yet. The history table is started from its catalogue layout in that case, or from a copy
        // of the present one.
        ex.emEstagio(idPasso(i, t), t, [&](const QString& estagio) {
            if (ex.existe(t + u".DBF"_s))
                copiaDuravel(ex.caminho(t + u".DBF"_s), estagio);
            else
                Table::create(estagio, tabelaPorArquivo(t)->fields);
            auto h = Table::open(estagio, OpenMode::Exclusive);
            auto orig = ex.abre(o);
            // Without the source ledger the staging file still takes its place, so the history
            // table exists afterwards with no rows added.
            if (!orig) return;
            // "PAG" or "REC", the start of the source's field names; it also decides which field
            // receives the instalment's code.
            const QString pre = o.left(3);
            int id = 0;
            paraCada(*orig, [&](Table& r) {
                // Instalments with nothing paid get no row and use up no number: paid amounts of
                // 0, 80 and 30 give rows 1 and 2, for 80 and 30.
                if (r.num(pre + u"_VPAGO"_s) <= 0) return;
                if (!h->append()) throw engine::Error(engine::Error::Kind::InUse, h->path(), u"append"_s);
                h->setValue(p + u"_ID"_s, ++id);
                h->setValue(p + (pre == u"PAG"_s ? u"_PAGCod"_s : u"_RECCod"_s), r.str(pre + u"_CODIGO"_s));
                h->setValue(p + u"_Data"_s, r.date(pre + u"_DPAGTO"_s));
                // The ledger row gives one total and one date, so earlier payments become a single
                // entry, each under the means "DIN".
                h->setValue(p + u"_FormaP"_s, u"DIN"_s);
                h->setValue(p + u"_Valor"_s, r.num(pre + u"_VPAGO"_s));
                h->commit();
            });
        });
    };
    historico("PPA00", "PAG00", "PPA");
    historico("RRE00", "REC00", "RRE");
    // Rebuilt after both histories are written. As reconstroi gives new number fields 0, each
    // older instalment starts without a group or subgroup.
    ex.reconstroi(i, 2);
    ex.reconstroi(i, 3);
    ex.apagaIndices();
}

// The steps in release order: the releases each converts, its config.ini
// keys, the tables it rebuilds and its work on the tables.
const QList<Passo>& passos() {
    // `ate` must rise from entry to entry, since LAYOUT_NA_VERSAO stops at the first one above the
    // stored release. An entry with no new and no older fields still has a purpose: the table is
    // written again from its backup without the deleted rows, and the step can set values on the
    // way. A new step goes at the end, and any field it brings must be listed, or older layouts
    // would already show it.
    static const QList<Passo> p = {
        {u"ATUALIZA_V102"_s, 2, {}, {{u"VB00"_s, u"VBOLD102.DBF"_s, campos({"VB_JUROS"}), {}}}, tabelasV102},
        {u"ATUALIZA_V103"_s, 3, CHAVES_V103, {}, nullptr},
        {u"ATUALIZA_V110"_s,
         8,
         CHAVES_V110,
         {{u"PAG00"_s, u"PAGOLD110.DBF"_s, campos({"PAG_CodPDC"}), {}},
          {u"CEE00"_s, u"CEEOLD110.DBF"_s, campos({"CEE_CodPDC"}), {}}},
         tabelasV110},
        {u"ATUALIZA_V120"_s,
         11,
         CHAVES_V120,
         {{u"CEE00"_s, u"CEEOLD120.DBF"_s, {}, {campoC("CEE_MOD", 3)}},
          {u"CHE00"_s, u"CHEOLD120.DBF"_s, {}, {campoC("CHE_MOD", 3)}},
          {u"VB00"_s, u"VBOLD120.DBF"_s, {}, {campoC("VB_Situ", 6)}},
          {u"MMC00"_s, u"MMCOLD120.DBF"_s, campos({"MMC_Mod"}), {}}},
         tabelasV120},
        {u"ATUALIZA_V130"_s, 17, CHAVES_V130, {}, tabelasV130},
        {u"ATUALIZA_V141"_s, 27, CHAVES_V141, {}, tabelasV141},
        {u"ATUALIZA_V151"_s,
         31,
         CHAVES_V151,
         {{u"CCV00"_s, u"CCVOLD151.DBF"_s, campos({"CCV_CodCli"}), {}},
          {u"REC00"_s, u"RECOLD151.DBF"_s, campos({"REC_VPagoD", "REC_VPagoH", "REC_CVBOS"}), {}},
          {u"VB00"_s, u"VBOLD151.DBF"_s, campos({"VB_DFIN"}), {}},
          {u"CLI00"_s, u"CLIOLD151.DBF"_s, campos({"CLI_CidN"}), {}}},
         tabelasV151},
        {u"ATUALIZA_V161"_s,
         39,
         CHAVES_V161,
         {{u"CLI00"_s, u"CLIOLD161.DBF"_s, campos({"CLI_AI", "CLI_MI"}), {}}},
         tabelasV161},
        {u"ATUALIZA_V171"_s,
         50,
         CHAVES_V171,
         {{u"CLI00"_s, u"CLIOLD171.DBF"_s, campos({"CLI_CodGRU"}), {}},
          {u"FLU00"_s, u"FLUOLD171.DBF"_s, campos({"FLU_CodFor"}), {}}},
         tabelasV171},
        {u"ATUALIZA_V181"_s,
         55,
         CHAVES_V181,
         {{u"PAG00"_s, u"PAGOLD181.DBF"_s, campos({"PAG_VPagoD", "PAG_VPagoH"}), {}}},
         tabelasV181},
        {u"ATUALIZA_V191"_s,
         60,
         CHAVES_V191,
         {{u"VB00"_s, u"VBOLD191.DBF"_s, campos({"VB_Troco"}), {}}},
         tabelasV191},
        {u"ATUALIZA_V1101"_s,
         68,
         CHAVES_V1101,
         {{u"VB00"_s, u"VOLD1101.DBF"_s, campos({"VB_CodCon"}), {}},
          {u"IVB00"_s, u"IVOLD1101.DBF"_s, campos({"IVB_Baixou"}), {}}},
         tabelasV1101},
        {u"ATUALIZA_V1107"_s, 74, {}, {}, tabelasV1107},
        {u"ATUALIZA_V1108"_s, 75, {}, {}, tabelasV1108},
        {u"ATUALIZA_V201"_s,
         77,
         CHAVES_V201,
         {{u"VEN00"_s, u"VENOLD201.DBF"_s, campos({"VEN_Sala", "VEN_Obs"}), {}},
          {u"VB00"_s, u"VBOLD201.DBF"_s, campos({"VB_TipoJ"}), {}}},
         tabelasV201},
        {u"ATUALIZA_V212"_s, 85, {}, {}, tabelasV212},
        {u"ATUALIZA_V221"_s,
         90,
         {},
         {{u"REC00"_s, u"RECOLD221.DBF"_s, {}, {}},
          {u"PDC00"_s, u"PDCOLD221.DBF"_s, campos({"PDC_DFat", "PDC_AcreRP", "PDC_Acre", "PDC_VAcre"}), {}}},
         tabelasV221},
        {u"ATUALIZA_V231"_s,
         93,
         CHAVES_V231,
         {{u"VB00"_s, u"VBOLD231.DBF"_s, campos({"VB_HoraF"}), {}},
          {u"CLI00"_s,
           u"CLIOLD231.DBF"_s,
           campos({"CLI_CEmp", "CLI_CCargo", "CLI_CETel", "CLI_CEResp", "CLI_CRenda", "CLI_DAEmp",
                   "CLI_CDAEmp"}),
           {}},
          {u"OBSFVB"_s, u"OFVB231.DBF"_s, camposOBSFNovos(), {}},
          {u"OBSFOS"_s, u"OFOS231.DBF"_s, camposOBSFNovos(), {}},
          {u"PRO00"_s, u"PROOLD231.DBF"_s, {}, {}},
          {u"CBA00"_s, u"CBAOLD231.DBF"_s, {}, {}}},
         tabelasV231},
        {u"ATUALIZA_V3012"_s, 111, {}, {}, tabelasV3012},
        {u"ATUALIZA_V400"_s,
         115,
         {},
         {{u"CAB00"_s, u"CABOLD400.DBF"_s, {}, {}},
          {u"PDC00"_s, u"PDCOLD400.DBF"_s, campos({"PDC_PreV4"}), {}},
          {u"PAG00"_s, u"PAGOLD400.DBF"_s, campos({"PAG_IDGPA", "PAG_IDSGP"}), {}},
          {u"REC00"_s, u"RECOLD400.DBF"_s, campos({"REC_IDGRE", "REC_IDSGR"}), {}}},
         tabelasV400},
    };
    return p;
}

// A step's settings keys that config.ini could not take: the upgrade stops
// there, unstamped, and the start says so in `texto`.
struct AjustesNaoGravados {
    // Thrown as a type of its own, so it passes by the handlers for engine::Error and is caught
    // only in ATUALIZA_PASTA.
    QString texto;
};

void passoAjustes(ArquivoIni& ini, const Passo& p) {
    // A step without keys does not touch the file, so a user who cannot write to it is not stopped
    // by that step.
    if (p.chaves.empty()) return;
    // Settings are not recorded in VERSAO.ATU. A resumed upgrade sets the same keys to the same
    // values again, including those of steps whose tables are already done.
    for (const Chave& c : p.chaves)
        ini.escrever(QString::fromLatin1(c.secao), QString::fromLatin1(c.chave),
                     QString::fromLatin1(c.valor));
    if (QString motivo; !ini.salvar(&motivo))
        throw AjustesNaoGravados{
            u"A atualização dos dados não terminou: as configurações desta versão não puderam ser gravadas "
            u"no arquivo "_s +
            ini.caminho() + u" ("_s + motivo +
            u"). Ela será feita de novo quando o programa for aberto por um usuário que possa gravar nesse "
            u"arquivo."_s};
}

// Master tables whose rows show the folder holds a company's data (the
// tables created with seed rows do not count).
bool pastaTemDados(const QString& pasta) {
    // These can hold rows without anyone having entered data, so they say nothing about whether
    // the folder is in use.
    static const QStringList semente = {"VERSAO", "EMP00", "C000", "CAB00", "UBA00", "CBA00"};
    for (const DefTabela& t : CATALOGO()) {
        if (t.folder != Pasta::Dados || semente.contains(t.file)) continue;
        const QString p = Table::resolvePath(QDir(pasta).filePath(t.dbfName()));
        if (!QFileInfo::exists(p)) continue;
        try {
            // One row in any other data table is enough, and the search ends there.
            if (Table::open(p, OpenMode::Shared)->recCount() > 0) return true;
        } catch (const engine::Error&) {
            return true;  // unreadable or busy: not an empty installation
        }
    }
    return false;
}

[[noreturn]] void recusa(const QString& texto) {
    // Shown before the program ends, as there is no window yet to tell the user anything. Callers
    // rely on this function not returning: ATUALIZA_PASTA uses its table handles right after the
    // places that call it.
    kit::MsgStop(texto, u"Informação"_s);
    kit::endProgram(1);
}

// Every existing master of the folder opened exclusive once: no other
// workstation may work on tables that are about to change.
void exigeExclusivo(const QString& pasta) {
    // A test at one moment, not a lock: each table is closed again before the next is opened. What
    // keeps other stations out during the upgrade is the exclusive hold on VERSAO.DBF, which they
    // open at their own start.
    for (const DefTabela& t : CATALOGO()) {
        if (t.folder != Pasta::Dados) continue;
        const QString p = Table::resolvePath(QDir(pasta).filePath(t.dbfName()));
        if (!QFileInfo::exists(p)) continue;
        try {
            // The table file alone: an older release's index file is no concern here.
            engine::DbfFile f(p, OpenMode::Exclusive);
        } catch (const engine::Error& e) {
            // Only a table in use or without write permission gets the explanation for the user;
            // any other failure goes up with its own message.
            if (e.kind() != engine::Error::Kind::InUse && e.kind() != engine::Error::Kind::AccessDenied)
                throw;
            recusa(u"A tabela "_s + p +
                   u" está aberta em outra estação ou sem permissão de gravação. Para "
                   u"atualizar os dados para a versão "_s +
                   AMB().CVERSAO + u" feche o programa em todas as outras estações e abra-o novamente."_s);
        }
    }
}

// A release string "major.minor.patch-ddmmyyyy", compared number by number
// and then by date.
struct Versao {
    int maior = 0, menor = 0, correcao = 0;
    QDate data;
    // Compares numbers and not text, so 1.10.0 is newer than 1.9.7; the date decides only between
    // equal numbers.
    bool operator<(const Versao& o) const {
        if (maior != o.maior) return maior < o.maior;
        if (menor != o.menor) return menor < o.menor;
        if (correcao != o.correcao) return correcao < o.correcao;
        return data < o.data;
    }
};

std::optional<Versao> leVersao(const QString& texto) {
    // The whole text must fit the pattern after trimming. Anything before or after it makes the
    // version unreadable, and the caller then refuses it.
    static const QRegularExpression re(u"^(\\d+)\\.(\\d+)\\.(\\d+)-(\\d{8})$"_s);
    const QRegularExpressionMatch m = re.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // Day, month, year: "09042015" is split into 09, 04 and 2015.
    const QString d = m.captured(4);
    Versao v{.maior = m.captured(1).toInt(),
             .menor = m.captured(2).toInt(),
             .correcao = m.captured(3).toInt(),
             .data = QDate(d.mid(4, 4).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt())};
    // Eight digits may still be no date, as in "31022015"; such a text counts as unreadable.
    if (!v.data.isValid()) return std::nullopt;
    return v;
}

void gravaVersao(Table& t, const QString& versao) {
    t.goTop();
    // The table holds one row. A new or emptied table gets its first row here, otherwise the
    // existing row is locked and overwritten, so a second one does not appear.
    if (t.eof()) {
        if (!t.append()) throw engine::Error(engine::Error::Kind::InUse, t.path(), u"append"_s);
    } else if (!t.lock()) {
        throw engine::Error(engine::Error::Kind::InUse, t.path(), u"lock"_s);
    }
    t.setValue(u"VERSAO"_s, versao);
    t.commit();
    t.unlock();
}

}  // namespace

// ---------------------------------------------------------------------------

const QStringList& TABELAS_INDICE() {
    // Names without extension; apagaIndice adds ".CDX". A table left out would keep its old index
    // through an upgrade.
    static const QStringList l = {
        "CCV00", "CEE00", "CEE01", "CHE00", "CHE01", "CLI00", "EMP00", "FLU00", "FOR00", "GRF00",
        "GRP00", "IVB00", "IOO00", "IOR00", "IPC00", "LOG00", "MMC00", "ORS00", "OVB00", "PAG00",
        "PAG01", "PDC00", "PER00", "PPG00", "PRE00", "PRO00", "REC00", "REC01", "REC02", "SER00",
        "TCV00", "TOO00", "TOR00", "TPD00", "TRE00", "TVB00", "USU00", "VB00",  "VEN00", "ORC00",
        "VCO00", "PVE00", "IVC00", "AVI00", "GRC00", "CON00", "LCO00", "CBA00", "ETI00", "BAN00",
        "COB00", "LCB00", "CEM00", "GPA00", "SGP00", "GRE00", "SGR00", "PPA00", "RRE00"};
    return l;
}

QList<FieldDef> LAYOUT_NA_VERSAO(const QString& tabela, int versao) {
    // A negative number means the present layout: with no step pending, nothing is taken back from
    // the catalogue.
    if (versao < 0) return layoutAntesDoPasso(tabela, passos().size());
    if (tabelaNovaV400(tabela)) return {};
    // Steps already behind the given release are counted off. For position 40, ATUALIZA_V161 (39)
    // is done and ATUALIZA_V171 (50) is the first pending one, so the layout lacks what that step
    // and the later ones add.
    int primeiro = 0;
    while (primeiro < passos().size() && passos()[primeiro].ate <= versao) ++primeiro;
    return layoutAntesDoPasso(tabela, primeiro);
}

// Takes effect at the n-th stopping point from now on, across all changes and folders, not per
// table.
void SIMULA_QUEDA_APOS(int n) { g_quedaApos = n; }

bool ATUALIZA_PASTA(const QString& pasta, Parte parte, const QString& iniPath) {
    // Comes before any table is opened, so the functions are known by the time an index expression
    // may need them.
    REGISTRA_FUNCOES_INDICE();
    const QString cversao = AMB().CVERSAO.trimmed();
    const QString arquivo = Table::resolvePath(QDir(pasta).filePath(u"VERSAO.DBF"_s));
    // Deletes and creates the file again instead of repairing it, so a VERSAO.DBF with an empty
    // table or a blank version ends up in the catalogue's form.
    const auto novaVersao = [&] {
        if (QFileInfo::exists(arquivo)) QFile::remove(arquivo);
        Table::create(arquivo, tabelaPorArquivo(u"VERSAO"_s)->fields);
        auto t = Table::open(arquivo, OpenMode::Exclusive);
        gravaVersao(*t, cversao);
    };
    QString guardada;
    if (QFileInfo::exists(arquivo)) {
        // Lives only in this block: the shared handle has to be closed before the same file is
        // opened exclusively further down.
        std::unique_ptr<Table> t;
        try {
            t = Table::open(arquivo, OpenMode::Shared);  // exclusive only once an upgrade is due
        } catch (const engine::Error& e) {
            if (e.kind() != engine::Error::Kind::InUse) throw;
            recusa(u"O arquivo "_s + arquivo +
                   u" está em uso por outra estação, que pode estar atualizando os "
                   u"dados. Aguarde e abra o programa novamente."_s);
        }
        t->goTop();
        if (!t->eof()) guardada = t->str(u"VERSAO"_s).trimmed();
    }
    // Covers a missing file, a table without rows and a blank field alike. A station folder is
    // stamped without the check for data, as its run converts no tables.
    if (guardada.isEmpty()) {
        // A new installation gets the program's version; tables holding rows
        // without a version are never guessed at.
        if (parte != Parte::Estacao && pastaTemDados(pasta))
            recusa(
                u"Não foi encontrada a versão dos dados no arquivo "_s + arquivo +
                u". A pasta tem tabelas com dados, e sem esse arquivo não é possível saber se eles precisam "
                u"ser atualizados. Restaure o arquivo "_s +
                QFileInfo(arquivo).fileName() + u" (de um backup) antes de abrir o programa."_s);
        novaVersao();
        return false;
    }
    if (guardada == cversao) {
        // A progress file can remain when a run stopped after stamping the version but before
        // deleting it; its records no longer apply.
        QFile::remove(QDir(pasta).filePath(u"VERSAO.ATU"_s));
        return false;
    }
    int versao = VERSOES_ANTIGAS().indexOf(guardada);
    if (versao < 0) {
        // Not a listed release: an older one is stamped with this program's
        // version without conversion; a newer or unreadable one stops the start.
        const std::optional<Versao> lida = leVersao(guardada);
        // The program's own version goes through the same reading. If it cannot be read there is
        // nothing to compare with, and the start is refused as for newer data.
        const std::optional<Versao> propria = leVersao(cversao);
        if (!lida)
            recusa(u"A versão dos dados gravada em "_s + arquivo + u" é "_s + guardada +
                   u", que esta versão do programa ("_s + cversao +
                   u") não reconhece. Os dados não foram alterados."_s);
        if (!propria || *propria < *lida)
            recusa(u"A versão dos dados gravada em "_s + arquivo + u" é "_s + guardada +
                   u", mais nova que esta versão do programa ("_s + cversao +
                   u"). Instale essa versão do programa ou uma mais nova. Os dados não foram alterados."_s);
        versao = int(VERSOES_ANTIGAS().size());  // no step runs
    }

    // Held to the end: one upgrade at a time; another station that got there
    // first may have finished it meanwhile.
    std::unique_ptr<Table> versaoAberta;
    try {
        versaoAberta = Table::open(arquivo, OpenMode::Exclusive);
    } catch (const engine::Error& e) {
        if (e.kind() != engine::Error::Kind::InUse) throw;
        recusa(u"O arquivo "_s + arquivo +
               u" está em uso por outra estação, que pode estar atualizando os "
               u"dados. Aguarde e abra o programa novamente."_s);
    }
    versaoAberta->goTop();
    // The version was first read with a shared handle, and another station may have upgraded
    // between the two openings. A changed value means it finished, so there is nothing left to do
    // here and no success to report.
    if (!versaoAberta->eof() && versaoAberta->str(u"VERSAO"_s).trimmed() != guardada) return false;
    // Reached only by the unlisted older releases: stamped and done, with no progress file and no
    // test of the other tables.
    if (versao >= VERSOES_ANTIGAS().size()) {
        gravaVersao(*versaoAberta, cversao);
        return true;
    }
    if (parte != Parte::Estacao) exigeExclusivo(pasta);

    // Built only once VERSAO.DBF is held and the tables have been tested, since the constructor
    // already reads, trims or creates the progress file.
    Execucao ex(pasta, parte, guardada);
    // Every step that runs erases the index files (the start makes them
    // again); an older release's index is never read on the way.
    ex.apagaIndices();
    ArquivoIni ini = iniPath.isEmpty() ? ArquivoIni() : ArquivoIni(iniPath);
    try {
        for (int i = 0; i < passos().size(); ++i) {
            // Steps at or below the stored release are passed over here; within the others,
            // Execucao skips the changes a previous run recorded.
            if (versao >= passos()[i].ate) continue;
            // A step's settings come before its tables. If they cannot be saved, the upgrade stops
            // with that step's tables untouched, and the earlier steps' tables are recorded as
            // done.
            if (ex.ajustes() && !iniPath.isEmpty()) passoAjustes(ini, passos()[i]);
            if (ex.tabelas()) {
                if (passos()[i].tabelas) passos()[i].tabelas(ex, i);
            } else
                ex.apagaIndices();
        }
    } catch (const AjustesNaoGravados& a) {
        // Said once the version file is free: every step runs again at the next start.
        versaoAberta.reset();
        recusa(a.texto);
    }
    // The order of these lines matters. A stop after the stamp leaves only a stale progress file,
    // which the next start deletes. Deleting the progress file first could leave the old version
    // without its records, and the steps would then run again over converted tables.
    gravaVersao(*versaoAberta, cversao);
    versaoAberta.reset();
    ex.terminou();
    return true;
}

void CHECA_VERSAO() {
    const QString prog = PASTA_PROGRAMA();
    const QString ini = CAMINHO_INI(prog);
    // The data folder named in config.ini; an empty entry means the tables are in the program's
    // own folder.
    const QString dados = CAMINHO_PASTA(ArquivoIni(ini).ler(u"DADOS"_s, u"PATH"_s));
    // Canonical paths resolve links and relative parts, so two spellings of one folder compare
    // equal and it is upgraded once as a whole. For a path that does not exist Qt gives an empty
    // text, which makes it count as a separate folder.
    const bool mesma =
        dados.isEmpty() || QFileInfo(dados).canonicalFilePath() == QFileInfo(prog).canonicalFilePath();
    // A restore cut short is finished or undone before any table is read.
    const Retomada r = retomaRestauracao(mesma ? prog : dados, ini);
    // Ends the program before the version is looked at, because a half-restored folder could mix
    // tables of two releases.
    if (r.como == Retomada::Impedida) recusa(r.texto);
    if (r.como != Retomada::Nada) kit::MsgInfo(r.texto, u"Informação"_s);
    if (const QString aviso = avisoDaRestauracao(mesma ? prog : dados, ini); !aviso.isEmpty())
        kit::MsgInfo(aviso, u"Informação"_s);
    bool mudou = false;
    if (mesma) {
        // One folder holds settings and tables, so a single run does both, under one progress
        // file.
        mudou = ATUALIZA_PASTA(prog, Parte::Tudo, ini);
    } else {
        // The program folder is stamped for its settings and the data folder for its tables, each
        // with its own VERSAO.DBF. The data folder gets an empty settings path because the
        // settings are already handled here. In the line that combines the results the call stands
        // left of the `||`, so it also runs when the first folder has changed.
        mudou = ATUALIZA_PASTA(prog, Parte::Estacao, ini);
        // A data folder out of reach is reported when the tables are opened.
        if (QFileInfo::exists(Table::resolvePath(dados + u"GRP00.DBF"_s)))
            mudou = ATUALIZA_PASTA(dados, Parte::Dados, QString()) || mudou;
    }
    // Said once, whether one folder changed or both; a new installation that was only stamped
    // answers false and stays silent.
    if (mudou) kit::MsgInfo(u"Versão Atualizada com Sucesso"_s, u"Informação"_s);
}

}  // namespace manut
