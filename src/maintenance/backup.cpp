#include "maintenance/backup.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "common/erros_tabela.h"
#include "common/fabricante.h"
#include "commonscreens/login.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/chaves.h"
#include "data/configini.h"
#include "engine/dbf.h"
#include "engine/osfile.h"
#include "engine/table.h"
#include "engine/unitofwork.h"
#include "kit/filedialog.h"
#include "kit/msg.h"
#include "maintenance/arquivos_seguros.h"
#include "maintenance/atualiza.h"
#include "maintenance/restauracao.h"

using namespace Qt::Literals::StringLiterals;

namespace manut {

const QStringList& ARQUIVOS_BACKUP() {
    static const QStringList l = {
        "CCV00.DBF",  "CEE00.DBF",  "CHE00.DBF", "CLI00.DBF",   "EMP00.DBF",   "FLU00.DBF",  "FOR00.DBF",
        "GRF00.DBF",  "GRP00.DBF",  "IVB00.DBF", "MMC00.DBF",   "OVB00.DBF",   "PAG00.DBF",  "PRO00.DBF",
        "REC00.DBF",  "SER00.DBF",  "USU00.DBF", "VB00.DBF",    "VEN00.DBF",   "VERSAO.DBF", "ORC00.DBF",
        "IOR00.DBF",  "CONFIG.INI", "PDC00.DBF", "IPC00.DBF",   "C000.DBF",    "PER00.DBF",  "LOG00.DBF",
        "OBSFVB.DBF", "OBSFOS.DBF", "ORS00.DBF", "IOO00.DBF",   "VCO00.DBF",   "IVC00.DBF",  "PVE00.DBF",
        "CAB00.DBF",  "AVI00.DBF",  "GRC00.DBF", "OBSFORC.DBF", "OBSFORS.DBF", "CON00.DBF",  "LCO00.DBF",
        "CBA00.DBF",  "UBA00.DBF",  "BAN00.DBF", "COB00.DBF",   "LCB00.DBF",   "CEM00.DBF",  "GPA00.DBF",
        "SGP00.DBF",  "GRE00.DBF",  "SGR00.DBF", "PPA00.DBF",   "RRE00.DBF"};
    return l;
}

QString NOME_PADRAO_BACKUP(const QDateTime& quando) {
    return u"backup__"_s + quando.date().toString(u"dd/MM/yyyy"_s).replace(u'/', u'_') + u"__"_s +
           quando.time().toString(u"HH:mm:ss"_s).replace(u':', u'_');
}

QString NOME_ARQUIVO_BACKUP(const QString& escolhido) {
    QString n = escolhido.trimmed();
    n.remove(u".zip"_s, Qt::CaseSensitive);
    return n + u".zip"_s;
}

namespace {

QString pastaOuAtual(const QString& p) { return p.isEmpty() ? QDir::currentPath() : p; }

// Where a backup member lives: config.ini in the program folder, the rest
// in the data folder (found without regard to letter case).
QString origem(const QString& nome, const QString& dados, const QString& programa) {
    if (nome == u"CONFIG.INI"_s) return CAMINHO_INI(programa);
    return engine::Table::resolvePath(QDir(dados).filePath(nome));
}

QString erroZip(zip_t* z) { return QString::fromLocal8Bit(zip_strerror(z)); }

struct Zip {
    zip_t* z = nullptr;
    ~Zip() {
        if (z) zip_discard(z);
    }
};

// Rollback journals of units of work in a folder (`quais` of them), as
// names. A folder that cannot be listed may hide one: `falha` gets its
// words (and nothing is listed).
QStringList diarios(const QString& pasta, QString& falha, engine::UnitOfWork::Journals quais) {
    QStringList nomes;
    try {
        for (const QString& d : engine::UnitOfWork::journalsIn(pasta, quais))
            nomes << QFileInfo(d).fileName();
    } catch (const engine::FolderUnreadable& e) {
        falha = pastaIlegivel(e);
        return {};
    }
    return nomes;
}

// A unit of work still running in some workstation, as a text for the user; empty when none.
// A folder that cannot be listed may hide one, or a change cut short: said so.
QString unidadeEmAndamento(const QString& pasta) {
    QString falha;
    for (const QString& d : diarios(pasta, falha, engine::UnitOfWork::Journals::InProgress))
        return u"Uma gravação está em andamento em outra estação (arquivo "_s + QDir(pasta).filePath(d) +
               u"); feche o programa nas outras estações e tente novamente."_s;
    return falha;
}

// A journal in the folder of a unit running or of one cut short and not
// undone, as a text for the user; empty when none. One the engine emptied
// when it undid its unit (the folder did not let it be removed) is done.
QString diarioNaPasta(const QString& pasta) {
    if (const QString andamento = unidadeEmAndamento(pasta); !andamento.isEmpty()) return andamento;
    QString falha;
    for (const QString& d : diarios(pasta, falha, engine::UnitOfWork::Journals::Unfinished))
        return u"Uma alteração interrompida em outra estação (arquivo "_s + QDir(pasta).filePath(d) +
               u") ainda não foi desfeita; tente novamente."_s;
    return falha;
}

QString abertaEmOutraEstacao(const QString& caminho) {
    return u"A tabela "_s + caminho +
           u" está aberta em outra estação; feche o programa nas outras estações e tente novamente."_s;
}

// Why table `caminho` could not be opened or held for the backup or the restore.
QString tabelaRecusada(const QString& caminho, const engine::Error& e) {
    // Whatever stands in the way (another user's journal, a file made
    // immutable, a folder mounted read-only), the system's own reason.
    if (const auto* u = dynamic_cast<const engine::UnrecoveredUnit*>(&e)) {
        // A full disk stands in the way here, not another station.
        if (u->systemError() == ENOSPC || u->systemError() == EDQUOT)
            return u"O disco está cheio: a alteração interrompida guardada no arquivo "_s + u->journal() +
                   u" não pôde ser desfeita na tabela "_s + caminho + u" ("_s + e.reason() +
                   u"). Libere espaço no disco e tente novamente."_s;
        return u"A tabela "_s + caminho + u" tem uma alteração interrompida, guardada no arquivo "_s +
               u->journal() + u", que não pôde ser desfeita nesta estação ("_s + u->reason() + u")."_s;
    }
    // The folder held by a restore: the words of the guard that refused it.
    if (const QString texto = aberturaRetida(e); !texto.isEmpty()) return texto;
    if (const QString texto = pastaIlegivel(e); !texto.isEmpty()) return texto;
    if (e.kind() == engine::Error::Kind::InUse) return abertaEmOutraEstacao(caminho);
    return u"Não foi possível ler "_s + caminho + u": "_s + e.detail();
}

// Before the tables `nomes` are read whole (backup) or replaced (restore):
// no unit of work running on any station, every unit cut short undone as the
// opening of its tables undoes it, every table held exclusive (in `presas`:
// no unit of another station can be half-way through them), and the look
// for journals made again with them held, so a unit that died meanwhile is
// not missed. Empty text when the tables are held, else why not (nothing
// changed but units undone). For a restore, a table the data folder does not
// have, or one the engine cannot read (what a restore is there to mend), is
// no refusal.
QString prendeTabelas(const QString& dados, const QString& programa, const QStringList& nomes,
                      bool restauracao, std::vector<std::unique_ptr<engine::DbfFile>>& presas) {
    if (const QString andamento = unidadeEmAndamento(dados); !andamento.isEmpty()) return andamento;
    const auto recusa = [restauracao](const engine::Error& e) {
        return !restauracao || e.kind() == engine::Error::Kind::InUse ||
               dynamic_cast<const engine::FolderUnreadable*>(&e);
    };
    // The journal of a unit cut short is rolled back by the engine when one
    // of its tables is opened. Whatever stops that (a folder that cannot be
    // listed, a unit that cannot be undone from here) stops the work: an
    // archive never holds half of a change, and a restore never sets one aside.
    QString falha;
    const QStringList achados = diarios(dados, falha, engine::UnitOfWork::Journals::Unfinished);
    if (!falha.isEmpty()) return falha;
    if (!achados.isEmpty())
        for (const QString& nome : nomes) {
            const QString caminho = origem(nome, dados, programa);
            if (!nome.endsWith(u".DBF"_s) || !QFileInfo::exists(caminho)) continue;  // missing: said below
            try {
                engine::Table::open(caminho, engine::OpenMode::Exclusive);
            } catch (const engine::Error& e) {
                if (recusa(e)) return tabelaRecusada(caminho, e);
            }
        }
    for (const QString& nome : nomes) {
        const QString caminho = origem(nome, dados, programa);
        if (!QFileInfo::exists(caminho)) {
            if (restauracao) continue;
            return u"Falta o arquivo "_s + caminho + u"."_s;
        }
        if (!nome.endsWith(u".DBF"_s)) continue;
        try {
            presas.push_back(std::make_unique<engine::DbfFile>(caminho, engine::OpenMode::Exclusive));
        } catch (const engine::Error& e) {
            if (recusa(e)) return tabelaRecusada(caminho, e);
        }
    }
    // The look that allows the work, made with every table held: a unit
    // that died after the look above left its journal, and its half, behind.
    return diarioNaPasta(dados);
}

}  // namespace

QString GRAVA_BACKUP(const QString& destino, const QString& pastaDados, const QString& pastaPrograma,
                     const Progresso& progresso) {
    REGISTRA_FUNCOES_INDICE();
    const QString dados = pastaOuAtual(pastaDados);
    const QString programa = pastaOuAtual(pastaPrograma);
    QStringList nomes = ARQUIVOS_BACKUP();
    if (QFileInfo::exists(engine::Table::resolvePath(QDir(dados).filePath(ARQUIVO_CHAVE()))))
        nomes << ARQUIVO_CHAVE();

    // Every table held exclusive until the archive is written.
    std::vector<std::unique_ptr<engine::DbfFile>> presas;
    if (const QString falha = prendeTabelas(dados, programa, nomes, false, presas); !falha.isEmpty())
        return falha;

    // The archive is written beside `destino` under a name of its own, and
    // takes its place (one rename) only once whole and on disk: a backup
    // that fails leaves an older archive of that name as it was, and no
    // half-written file behind.
    const QFileInfo alvo(destino);
    QTemporaryFile reserva(alvo.absoluteDir().filePath(alvo.fileName() + u".XXXXXX.tmp"_s));
    if (!reserva.open()) return u"Não foi possível criar "_s + destino + u": "_s + reserva.errorString();
    const QString provisorio = reserva.fileName();
    reserva.close();
    int erro = 0;
    Zip zip;
    // libzip too writes under a name of its own and renames it over `provisorio` only at a complete close.
    zip.z = zip_open(QFile::encodeName(provisorio).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!zip.z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, erro);
        const QString t = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return u"Não foi possível criar "_s + destino + u": "_s + t;
    }
    // Every member carries the moment of the backup: a restore reads it
    // back as the date of the last backup.
    const time_t agora = time_t(QDateTime::currentSecsSinceEpoch());
    for (const QString& nome : nomes) {
        const QString caminho = origem(nome, dados, programa);
        zip_source_t* src = zip_source_file(zip.z, QFile::encodeName(caminho).constData(), 0, -1);
        if (!src) return caminho + u": "_s + erroZip(zip.z);
        const zip_int64_t idx = zip_file_add(zip.z, nome.toLatin1().constData(), src, ZIP_FL_OVERWRITE);
        if (idx < 0) {
            zip_source_free(src);
            return caminho + u": "_s + erroZip(zip.z);
        }
        zip_set_file_compression(zip.z, zip_uint64_t(idx), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(zip.z, zip_uint64_t(idx), agora, 0);
    }
    struct Estado {
        const Progresso* p;
        int total;
    } estado{&progresso, int(nomes.size())};
    if (progresso) {
        progresso(0, estado.total);
        zip_register_progress_callback_with_state(
            zip.z, 0.01,
            [](zip_t*, double f, void* ud) {
                auto* e = static_cast<Estado*>(ud);
                (*e->p)(int(f * e->total), e->total);
            },
            nullptr, &estado);
    }
    if (zip_close(zip.z) != 0) {
        const QString t = erroZip(zip.z);
        return u"Não foi possível gravar "_s + destino + u": "_s + t;
    }
    zip.z = nullptr;
    // The rights an archive written straight under its name would have had:
    // the older archive's, or those of a new file (the temporary name is
    // made for this user alone).
    struct stat antigo {};
    mode_t modo = 0;
    if (::stat(QFile::encodeName(destino).constData(), &antigo) == 0) {
        modo = antigo.st_mode & 07777;
    } else {
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        modo = 0666 & ~mascara;
    }
    ::chmod(QFile::encodeName(provisorio).constData(), modo);
    try {
        sincroniza(provisorio);
        substitui(provisorio, destino);
    } catch (const engine::Error& e) {
        return u"Não foi possível gravar "_s + destino + u": "_s + e.detail();
    }
    reserva.setAutoRemove(false);  // its name is the archive's now
    if (progresso) progresso(estado.total, estado.total);
    return QString();
}

namespace {

// The backup member a zip entry stands for, or empty when the entry is
// anything else (a path, "..", a link, a folder, an unknown name).
QString membroValido(zip_t* z, zip_uint64_t i, const QStringList& aceitos) {
    const char* bruto = zip_get_name(z, i, ZIP_FL_ENC_RAW);
    if (!bruto) return {};
    const QString nome = QString::fromLatin1(bruto);
    if (nome.contains(u'/') || nome.contains(u'\\') || nome.contains(u':')) return {};
    zip_uint8_t so = 0;
    zip_uint32_t atributos = 0;
    if (zip_file_get_external_attributes(z, i, 0, &so, &atributos) == 0 && so == ZIP_OPSYS_UNIX) {
        const mode_t modo = mode_t(atributos >> 16);
        if ((modo & S_IFMT) != 0 && !S_ISREG(modo)) return {};
    }
    for (const QString& a : aceitos)
        if (nome.compare(a, Qt::CaseInsensitive) == 0) return a;
    return {};
}

// What stopped an extraction: the archive (`gravacao` false), or the
// file written here, with the system's error number.
struct FalhaExtracao {
    QString texto;
    bool gravacao = false;
    int erroSistema = 0;
    bool vazia() const { return texto.isEmpty(); }
};

// Extracts entry i into `arquivo` whole (size and CRC checked), flushed; it
// takes the place of a file of that name only then, with the rights of the
// tables beside it.
FalhaExtracao extrai(zip_t* z, zip_uint64_t i, const QString& arquivo) {
    zip_stat_t st;
    if (zip_stat_index(z, i, 0, &st) != 0) return {erroZip(z)};
    zip_file_t* f = zip_fopen_index(z, i, 0);
    if (!f) return {erroZip(z)};
    std::vector<char> buf(64 * 1024);
    zip_uint64_t total = 0;
    FalhaExtracao falha;
    try {
        engine::os::NewFile saida(arquivo);
        for (;;) {
            const zip_int64_t n = zip_fread(f, buf.data(), buf.size());
            if (n < 0) {
                falha.texto = QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(f)));
                break;
            }
            if (n == 0) break;
            saida.file().writeAt(buf.data(), size_t(n), int64_t(total));
            total += zip_uint64_t(n);
        }
        if (falha.vazia() && (st.valid & ZIP_STAT_SIZE) && total != st.size)
            falha.texto = u"arquivo incompleto"_s;
        if (falha.vazia()) {
            saida.file().syncData();
            saida.nameOver();
        }
    } catch (const engine::Error& e) {
        falha = {e.reason(), true, e.systemError()};
    }
    zip_fclose(f);
    return falha;
}

// The date of a backup: the newest time of its members (each one carries
// the moment the backup was written); null when none has one.
QDate dataDoBackup(zip_t* z) {
    time_t maior = 0;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME))
            maior = std::max(maior, st.mtime);
    }
    return maior > 0 ? QDateTime::fromSecsSinceEpoch(qint64(maior)).date() : QDate();
}

// What the user is told when the disk, not the archive, refused a member
// `nome` extracted into `arquivo` in `pasta`: a full disk said as such, any
// other write error with the system's reason; empty when the disk did not.
QString discoRecusou(const FalhaExtracao& falha, const QString& nome, const QString& arquivo,
                     const QString& pasta) {
    if (falha.erroSistema == ENOSPC || falha.erroSistema == EDQUOT)
        return u"O disco está cheio: o arquivo "_s + nome + u" do backup não pôde ser extraído em "_s +
               pasta + u" ("_s + falha.texto +
               u"). Libere espaço no disco e tente novamente; nenhum arquivo foi substituído."_s;
    if (falha.gravacao)
        return u"Não foi possível gravar "_s + arquivo + u" ("_s + falha.texto +
               u"); nenhum arquivo foi substituído."_s;
    return {};
}

}  // namespace

bool gravaDataBackup(engine::Table& uba, const QDate& data) {
    uba.goTop();
    if (uba.eof() ? !uba.append() : !uba.lock()) return false;
    uba.setValue(u"UBA_Data"_s, data);
    uba.commit();
    uba.unlock();
    return true;
}

QString PRERESTAURACAO(const QString& zipPath, const QString& pastaPrograma) {
    const QString pasta = QDir(pastaOuAtual(pastaPrograma)).filePath(u"versaob"_s);
    // The folder and its file take the rights of the tables beside them, so
    // any station that may write the tables reads the next backup's version
    // here; what cannot be made is said when the file is written.
    try {
        engine::os::makeFolder(pasta);
    } catch (const engine::Error&) {
    }
    const QString arquivo = QDir(pasta).filePath(u"versao.dbf"_s);
    QFile::remove(engine::Table::resolvePath(arquivo));
    int erro = 0;
    Zip zip;
    zip.z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &erro);
    if (!zip.z) return u"erro"_s;
    const zip_int64_t n = zip_get_num_entries(zip.z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        if (membroValido(zip.z, zip_uint64_t(i), {u"VERSAO.DBF"_s}).isEmpty()) continue;
        QString lido = arquivo;
        FalhaExtracao falha = extrai(zip.z, zip_uint64_t(i), lido);
        // A versaob this user may not write (an older release left it so,
        // another user's): the version is read from a copy of this user's own.
        std::optional<QTemporaryDir> propria;
        if (falha.gravacao && (falha.erroSistema == EACCES || falha.erroSistema == EPERM) &&
            propria.emplace().isValid()) {
            lido = propria->filePath(u"versao.dbf"_s);
            falha = extrai(zip.z, zip_uint64_t(i), lido);
        }
        const QString recusa = discoRecusou(falha, u"VERSAO.DBF"_s, arquivo, pasta);
        if (!recusa.isEmpty()) throw ExtracaoRecusada{recusa};
        if (!falha.vazia()) return u"erro"_s;
        try {
            auto t = engine::Table::open(lido, engine::OpenMode::Shared);
            t->goTop();
            if (t->eof() || !t->fieldExists(u"VERSAO"_s)) return u"erro"_s;
            return t->str(u"VERSAO"_s);
        } catch (const engine::FolderUnreadable&) {
            throw;  // says nothing of the archive: the caller tells it as it is
        } catch (const engine::Error&) {
            return u"erro"_s;
        }
    }
    return u"erro"_s;
}

namespace {

// Whether a table of the archive has the fields this release gives it, as
// the upgrade knows them (LAYOUT_NA_VERSAO: names, types, widths, decimals,
// in any order, nothing more). An archive is restored only when it was made
// by this release, so that is the one layout its tables may have; USU00 may
// still lack the password hash field, which every start adds.
bool formaConhecida(const QString& arquivo, const QString& nome) {
    const QString tabela = nome.left(nome.size() - 4);
    const QList<engine::FieldDef> esperados = LAYOUT_NA_VERSAO(tabela, -1);
    if (esperados.isEmpty()) return false;
    QMap<QString, engine::FieldDef> tem;
    try {
        engine::DbfFile f(arquivo, engine::OpenMode::Shared);
        for (const engine::DbfField& c : f.fields()) tem.insert(c.def.name.toUpper(), c.def);
    } catch (const engine::Error&) {
        return false;
    }
    const auto igual = [&tem](const engine::FieldDef& e) {
        const auto it = tem.constFind(e.name.toUpper());
        return it != tem.constEnd() && it->type == e.type && it->width == e.width &&
               (e.type != engine::FieldType::Numeric || it->decimals == e.decimals);
    };
    int faltando = 0;
    for (const engine::FieldDef& e : esperados) {
        if (igual(e)) continue;
        if (tabela.compare(u"USU00"_s, Qt::CaseInsensitive) == 0 &&
            e.name.compare(CAMPO_HASH(), Qt::CaseInsensitive) == 0 && !tem.contains(e.name.toUpper())) {
            ++faltando;
            continue;
        }
        return false;
    }
    return tem.size() + faltando == esperados.size();
}

// Journals moved aside before a restore: where to, and which.
struct DiariosSeparados {
    QString guarda;
    QStringList movidos;
};

// Puts back into the data folder the journals a restore that did not happen
// had moved aside, and removes their folder. Empty text when all went back.
QString devolveDiarios(const QString& dados, const DiariosSeparados& s) {
    for (const QString& d : s.movidos) {
        try {
            engine::os::rename(QDir(s.guarda).filePath(d), QDir(dados).filePath(d));
        } catch (const engine::Error& e) {
            return u" O arquivo "_s + QDir(s.guarda).filePath(d) +
                   u" não pôde voltar para a pasta de dados ("_s + e.reason() +
                   u"); mova-o de volta antes de abrir o programa."_s;
        }
    }
    if (!s.guarda.isEmpty()) QDir().rmdir(s.guarda);
    return QString();
}

// Moves every journal of the folder into a new folder
// "diarios_antes_da_restauracao_<time>" before the restored tables replace
// the old ones. Every unit cut short was undone before, so none holds a
// change; one that does (a unit that died since) and cannot be moved refuses
// the restore: those already moved are put back, so the next opening of
// their tables still undoes their units, and no folder is left. A journal
// that holds nothing and cannot be moved (the sticky bit, another user's
// file) stays. Empty text on success, `separados` saying what went where.
QString separaDiarios(const QString& dados, DiariosSeparados& separados) {
    QString falha;
    const QStringList todos = diarios(dados, falha, engine::UnitOfWork::Journals::All);
    if (!falha.isEmpty()) return falha;
    if (todos.isEmpty()) return QString();
    const QStringList pendentes = diarios(dados, falha, engine::UnitOfWork::Journals::Unfinished);
    if (!falha.isEmpty()) return falha;
    const QString guarda = QDir(dados).filePath(u"diarios_antes_da_restauracao_"_s +
                                                QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss"_s));
    try {
        engine::os::makeFolder(guarda);
    } catch (const engine::Error&) {
        return u"Não foi possível criar a pasta "_s + guarda + u"."_s;
    }
    DiariosSeparados s{guarda, {}};
    for (const QString& d : todos) {
        const QString de = QDir(dados).filePath(d);
        try {
            engine::os::rename(de, QDir(guarda).filePath(d));
            s.movidos << d;
        } catch (const engine::Error& e) {
            if (!pendentes.contains(d)) continue;  // done: nothing in it to undo
            falha =
                u"O arquivo "_s + de +
                u" guarda uma alteração interrompida que ainda não foi desfeita e não pôde ser movido ("_s +
                e.reason() + u"); nenhum arquivo foi substituído."_s;
            break;
        }
    }
    if (falha.isEmpty()) {
        if (s.movidos.isEmpty())
            QDir().rmdir(guarda);
        else
            separados = s;
        return QString();
    }
    return falha + devolveDiarios(dados, s);
}

// The restore of RESTAURA_ARQUIVOS in the data folder `restauracao` holds.
QString restaura(Restauracao& restauracao, const QString& zipPath, const QString& dados,
                 const QString& programa, bool comIni, const Progresso& progresso, QString* aviso) {
    const QString estagio = restauracao.estagio();

    int erro = 0;
    Zip zip;
    zip.z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &erro);
    if (!zip.z) return u"O arquivo "_s + zipPath + u" não pôde ser lido como ZIP."_s;
    QStringList aceitos = ARQUIVOS_BACKUP();
    aceitos << ARQUIVO_CHAVE();
    QStringList extraidos;
    const zip_int64_t n = zip_get_num_entries(zip.z, 0);
    const int total = int(ARQUIVOS_BACKUP().size());
    if (progresso) progresso(0, total);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString nome = membroValido(zip.z, zip_uint64_t(i), aceitos);
        if (nome.isEmpty()) continue;  // never written anywhere
        if (extraidos.contains(nome)) return u"O backup tem o arquivo "_s + nome + u" repetido."_s;
        const QString arquivo = QDir(estagio).filePath(nome);
        const FalhaExtracao falha = extrai(zip.z, zip_uint64_t(i), arquivo);
        const QString recusa = discoRecusou(falha, nome, arquivo, estagio);
        if (!recusa.isEmpty()) return recusa;
        if (!falha.vazia()) return u"O arquivo "_s + nome + u" do backup está danificado: "_s + falha.texto;
        extraidos << nome;
        if (progresso) progresso(std::min<int>(int(extraidos.size()), total), total);
    }
    for (const QString& nome : ARQUIVOS_BACKUP())
        if (!extraidos.contains(nome)) return u"Falta no backup o arquivo "_s + nome + u"."_s;
    // Every table is checked as the start checks it (header against size)
    // before any good table is replaced by it.
    for (const QString& nome : extraidos) {
        if (!nome.endsWith(u".DBF"_s)) continue;
        try {
            engine::DbfFile::checkHeader(QDir(estagio).filePath(nome));
        } catch (const engine::Error&) {
            return u"A tabela "_s + nome + u" do backup está danificada; nenhum arquivo foi substituído."_s;
        }
        // A sound file of another shape (another table's) would be read by the wrong names.
        if (!formaConhecida(QDir(estagio).filePath(nome), nome))
            return u"A tabela "_s + nome +
                   u" do backup não tem os campos que este programa usa nela; nenhum arquivo foi "
                   u"substituído."_s;
    }
    // The archive holds UBA00 as it was before this backup wrote its date:
    // the restored data was last backed up when the archive was made.
    if (const QDate quando = dataDoBackup(zip.z); quando.isValid()) {
        const QString uba = QDir(estagio).filePath(u"UBA00.DBF"_s);
        try {
            if (!gravaDataBackup(*engine::Table::open(uba, engine::OpenMode::Exclusive), quando))
                return u"Não foi possível gravar "_s + uba + u"."_s;
            engine::os::File::open(uba, engine::os::Existing::Read).syncAll();
        } catch (const engine::Error& e) {
            // The staging folder not listed says nothing of the archive.
            if (const QString texto = pastaIlegivel(e); !texto.isEmpty()) return texto;
            if (e.kind() != engine::Error::Kind::Damaged)
                return u"Não foi possível gravar "_s + uba + u" ("_s + e.reason() +
                       u"); nenhum arquivo foi substituído."_s;
            return u"O arquivo UBA00.DBF do backup está danificado: "_s + e.detail();
        }
    }
    QStringList tabelas = extraidos;  // what goes into the data folder
    tabelas.removeAll(u"CONFIG.INI"_s);

    // Every unit cut short undone first, so no journal set aside holds a
    // change; the tables held meanwhile (a table another station has open
    // would go on being written under the old file).
    std::vector<std::unique_ptr<engine::DbfFile>> presas;
    if (const QString falha = prendeTabelas(dados, programa, tabelas, true, presas); !falha.isEmpty())
        return falha;
    // Journals of units of work that were open before: set aside, never applied to the restored rows.
    DiariosSeparados separados;
    if (const QString falha = separaDiarios(dados, separados); !falha.isEmpty()) return falha;
    // The old tables stay until every one of the archive's is in place.
    const Troca troca = restauracao.troca(tabelas, comIni ? CAMINHO_INI(programa) : QString());
    presas.clear();
    switch (troca.como) {
        case Troca::Feita:
            if (aviso) *aviso = troca.texto;
            return QString();
        case Troca::Recusada:
            return troca.texto + devolveDiarios(dados, separados);
        case Troca::Pendente:
            break;
    }
    return troca.texto;
}

}  // namespace

QString RESTAURA_ARQUIVOS(const QString& zipPath, const QString& pastaDados, const QString& pastaPrograma,
                          bool comIni, const Progresso& progresso, QString* aviso) {
    const QString dados = pastaOuAtual(pastaDados);
    const QString programa = pastaOuAtual(pastaPrograma);
    engine::os::NarrowRights estreitos;
    // The folder held from here to the end: a restore cut short before is
    // finished or undone first, and no station reads or writes the tables
    // meanwhile. A restore that ends before it replaced anything leaves
    // nothing of itself.
    Restauracao restauracao(dados);
    QString falha = restauracao.comeca(CAMINHO_INI(programa));
    if (falha.isEmpty()) falha = restaura(restauracao, zipPath, dados, programa, comIni, progresso, aviso);
    if (falha.isEmpty()) {
        if (const QString direitos = AVISO_DIREITOS(estreitos.files()); !direitos.isEmpty() && aviso)
            *aviso += (aviso->isEmpty() ? QString() : u" "_s) + direitos;
        return falha;
    }
    falha += restauracao.desiste();
    // A restore cut short that this one settled first leaves the data as it says.
    if (!restauracao.retomada().isEmpty()) falha = restauracao.retomada() + u" "_s + falha;
    return falha;
}

// ---------------------------------------------------------------------------

namespace {

QString pastaDados() {
    const QString d = CAMINHO_DADOS();
    return d.isEmpty() ? QDir::currentPath() : d;
}

}  // namespace

void BACKUPOK() {
    kit::MsgInfo(u"Backup realizado com sucesso."_s, u"Informação"_s);
    OPEN_FILES({u"UBA"_s});
    if (!ISOPEN(u"UBA"_s)) return;
    gravaDataBackup(engine::areas().area(u"UBA"_s), QDate::currentDate());
    engine::areas().close(u"UBA"_s);
}

void BACKUP() {
    CLOSE_ALL();
    if (!kit::MsgYesNo(
            u"Essa máquina que está fazendo o Backup é o Servidor, e todas as outras máquinas estão "
            u"fechadas ?"_s,
            u"Confirme"_s)) {
        kit::MsgInfo(
            u"O backup sempre deve ser feito no servidor, com todas as outras máquinas fechadas, caso "
            u"esse procedimento não seja feito o backup poderá não ser feito corretamente"_s,
            u"Aviso"_s);
        return;
    }
    // An archive of the chosen name is replaced without a question (once the new one is whole).
    const QString escolhido =
        kit::getSaveFile(u"Escolha um local para salvar o backup"_s, u"*.zip"_s,
                         QDir::current().filePath(NOME_PADRAO_BACKUP(QDateTime::currentDateTime())), false);
    if (escolhido.trimmed().isEmpty()) return;
    const QString destino = NOME_ARQUIVO_BACKUP(escolhido);
    QString falha;
    kit::MsgRun(u"Aguarde Fazendo Backup...."_s, u"Aguarde Fazendo Backup...."_s, [&](kit::WaitBox& box) {
        falha = GRAVA_BACKUP(destino, pastaDados(), QDir::currentPath(), [&box](int feitos, int total) {
            box.setProgress(feitos * 100 / std::max(total, 1), 100);
        });
    });
    if (falha.isEmpty())
        BACKUPOK();
    else
        kit::MsgAlert(u"Backup não pode ser realizado\r\n"_s + falha, u"Informação"_s);
}

void RESTAURA() {
    CLOSE_ALL();
    if (!kit::MsgYesNo(
            u"Essa máquina que está fazendo a Restauração do Backup é o Servidor, e todas as outras "
            u"máquinas estão fechadas ?"_s,
            u"Confirme"_s)) {
        kit::MsgInfo(
            u"A Restauração do backup sempre deve ser feito no servidor, com todas as outras máquinas "
            u"fechadas, caso esse procedimento não seja feito a restauração do backup poderá não ser "
            u"feita corretamente"_s,
            u"Aviso"_s);
        return;
    }
    const QString zip =
        kit::getOpenFile(u"Escolha o arquivo onde o backup foi gravado"_s, u"*.zip"_s, QDir::currentPath());
    if (zip.trimmed().isEmpty()) return;
    QString versao;
    try {
        versao = PRERESTAURACAO(zip, QDir::currentPath());
    } catch (const engine::FolderUnreadable& e) {
        kit::MsgAlert(u"Restauração não pode ser realizado\r\n"_s + pastaIlegivel(e), u"Informação"_s);
        return;
    } catch (const ExtracaoRecusada& e) {
        kit::MsgAlert(u"Restauração não pode ser realizado\r\n"_s + e.texto, u"Informação"_s);
        return;
    }
    if (versao == u"erro"_s) {
        kit::MsgAlert(
            u"Não foi possível restaurar o backup, verifique se o arquivo escolhido é mesmo um backup do "
            u"programa e tente novamente, qualquer dúvida entre em contato com o suporte, explique a "
            u"situação e envie o backup por email."_s,
            u"Informação"_s);
        return;
    }
    const QString cversao = AMB().CVERSAO;
    if (versao.trimmed() != cversao.trimmed()) {
        kit::MsgAlert(
            u"A versão instalada do programa é diferente da versão dos dados que tem no backup, a versão "
            u"do backup é:"_s +
                versao + u" e a versão do programa é:"_s + cversao +
                u" para restaurar esse backup é necessário ter a versão "_s + versao + u" instalada. "_s +
                u"O instalador de todas as versões antigas do sistema estão disponíveis para download "
                u"em "_s +
                u"https://"_s + FABRICANTE_SITE() + u"/vokrversoesantigas.php"_s + u"."_s,
            u"Informação"_s);
        return;
    }
    // This workstation's settings stay unless the user wants the backup's.
    const bool comIni = kit::MsgYesNo(
        u"Deseja substituir também as configurações desta máquina (config.ini) "
        u"pelas que estão no backup ?"_s,
        u"Confirme"_s);
    QString falha, aviso;
    kit::MsgRun(
        u"Aguarde Restaurando o Backup...."_s, u"Aguarde Restaurando o Backup...."_s, [&](kit::WaitBox& box) {
            falha = RESTAURA_ARQUIVOS(
                zip, pastaDados(), QDir::currentPath(), comIni,
                [&box](int feitos, int total) { box.setProgress(feitos * 100 / std::max(total, 1), 100); },
                &aviso);
        });
    if (!falha.isEmpty())
        kit::MsgAlert(u"Restauração não pode ser realizado\r\n"_s + falha, u"Informação"_s);
    else if (!aviso.isEmpty())
        kit::MsgAlert(u"Restauração Realizada com Sucesso\r\n"_s + aviso, u"Informação"_s);
    else
        kit::MsgInfo(u"Restauração Realizada com Sucesso"_s, u"Informação"_s);
    // A restore whose mark stays (some of the archive's tables and some old
    // ones, or the mark alone): the next opening finishes it or undoes it.
    if (restauracaoPendente(pastaDados())) {
        CLOSE_ALL();
        kit::endProgram(1);
    }
    REEINDEXAR();
}

void REEINDEXAR() {
    CLOSE_ALL();
    if (!kit::MsgYesNo(
            u"Essa máquina que está fazendo a Reeindexação é o Servidor, e todas as outras máquinas "
            u"estão fechadas ?"_s,
            u"Confirme"_s)) {
        kit::MsgInfo(
            u"A Reeindexação sempre deve ser feita no servidor, com todas as outras máquinas fechadas, "
            u"caso esse procedimento não seja feito a Reeindexação não será feita corretamente"_s,
            u"Aviso"_s);
        return;
    }
    REGISTRA_FUNCOES_INDICE();
    const QString programa = QDir::currentPath();
    const QString dados = pastaDados();
    const bool separada = QFileInfo(dados).canonicalFilePath() != QFileInfo(programa).canonicalFilePath();
    // An index in use elsewhere is not pulled away from under that station:
    // it goes while its table is held, so none opens the table, and with it
    // the file going, between the look and the removal.
    QStringList pastas = {programa};
    if (separada) pastas << dados;
    for (const QString& pasta : pastas)
        for (const QString& t : TABELAS_INDICE()) {
            const QString dbf = engine::Table::resolvePath(QDir(pasta).filePath(t + u".DBF"_s));
            const QString cdx = engine::Table::resolvePath(QDir(pasta).filePath(t + u".CDX"_s));
            if (!QFileInfo::exists(cdx)) continue;
            std::optional<engine::DbfFile> presa;
            if (QFileInfo::exists(dbf)) {
                try {
                    presa.emplace(dbf, engine::OpenMode::Exclusive);
                } catch (const engine::Error&) {
                    continue;  // busy: keeps its index, as a file that cannot be deleted does
                }
            }
            engine::os::removeQuietly(cdx);
        }
    engine::os::NarrowRights estreitos;
    QString falha;
    kit::MsgRun(u"Criando Arquivos"_s, u"Criando Arquivos... Aguarde !"_s, [&](kit::WaitBox& box) {
        // A file that cannot be made again here (another station restores
        // the folder; a folder with the sticky bit where the file is another
        // user's) stops the rebuilding, said in words: the tables' rows are
        // untouched, and an index file left missing is built at the next open.
        try {
            CRIA_ARQUIVOS([&box](const QString& t) { box.setText(t); });
            if (!separada) return;
            // The data folder's masters get their index files back there too.
            for (const DefTabela& t : CATALOGO()) {
                if (t.folder != Pasta::Dados || !t.hasIndex()) continue;
                const QString dbf = engine::Table::resolvePath(QDir(dados).filePath(t.dbfName()));
                const QString cdx = engine::Table::resolvePath(QDir(dados).filePath(t.cdxName()));
                if (!QFileInfo::exists(dbf) || QFileInfo::exists(cdx)) continue;
                box.setText(u"Criando Arquivo "_s + t.cdxName());
                CRIA_INDICE(t, dados);
            }
        } catch (const engine::Error& e) {
            falha = aberturaRetida(e);
            if (falha.isEmpty())
                falha = u"A Reeindexação não pôde ser concluída: o arquivo "_s +
                        QFileInfo(e.file()).absoluteFilePath() + u" não pôde ser refeito ("_s + e.reason() +
                        u"). Os dados das tabelas não foram alterados, e os índices que faltarem serão "
                        u"refeitos quando as tabelas forem abertas."_s;
        }
    });
    if (!falha.isEmpty()) kit::MsgAlert(falha, u"Informação"_s);
    if (const QString aviso = AVISO_DIREITOS(estreitos.files()); !aviso.isEmpty())
        kit::MsgAlert(aviso, u"Informação"_s);
}

}  // namespace manut
