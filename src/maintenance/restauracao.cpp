#include "maintenance/restauracao.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>

#include "data/configini.h"
#include "engine/osfile.h"
#include "engine/table.h"
#include "kit/msg.h"
#include "maintenance/arquivos_seguros.h"

using namespace Qt::Literals::StringLiterals;

namespace manut {

namespace {

namespace os = engine::os;

constexpr char kPreparando = 'P';  // nothing of the data folder replaced yet
constexpr char kTrocando = 'T';    // the staged files go in
constexpr char kFeita = 'F';       // all in place: only the restore's folders are left to go
constexpr char kDesfazendo = 'D';  // the old files go back
constexpr int64_t kByteDoDono = 0;

struct Arquivo {
    QString nome;        // bare name, in the data folder and in the staging folder
    bool existia;        // the data folder had one, kept in RESTAURA.ANT
    bool copia = false;  // ... as a copy (the file system refused a second name)
};

QString textoDoSistema(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

bool discoCheio(const engine::Error& e) { return e.systemError() == ENOSPC || e.systemError() == EDQUOT; }

bool existe(const QString& caminho) {
    struct stat st {};
    return os::statusIfThere(caminho, st);
}

// The paths of one data folder's restore.
struct Pasta {
    QString dados;
    QString estagio(const QString& nome = {}) const { return dentro(PASTA_ESTAGIO(), nome); }
    QString guarda(const QString& nome = {}) const { return dentro(u"RESTAURA.ANT"_s, nome); }
    QString marca() const { return QDir(dados).filePath(u"RESTAURA.ATU"_s); }
    QString alvo(const QString& nome) const { return engine::Table::resolvePath(QDir(dados).filePath(nome)); }
    QString dentro(const QString& pasta, const QString& nome) const {
        const QString p = QDir(dados).filePath(pasta);
        return nome.isEmpty() ? p : QDir(p).filePath(nome);
    }
    // The folder's tables, whose rights what the restore makes takes.
    QStringList tabelas() const {
        QStringList r;
        for (const QString& n : QDir(dados).entryList({u"*.dbf"_s}, QDir::Files))
            r << QDir(dados).filePath(n);
        return r;
    }
};

// Gives the file `caminho` the rights of the files `origens`; one the file
// system leaves narrower is told as `nome` (where it is to stand).
void daDireitos(const QString& caminho, const QStringList& origens, const QString& nome) {
    os::File f = os::File::open(caminho, os::Existing::ReadWrite);
    os::SharedRights direitos;
    direitos.start(f);
    for (const QString& o : origens) direitos.takeFrom(f, o);
    direitos.checkReached(f, nome);
}

// A table's index file goes with the table it was built for; the next open
// builds it again from the table in place.
void apagaIndice(const Pasta& p, const QString& nome) {
    if (!nome.endsWith(u".DBF"_s)) return;
    const QString cdx = p.alvo(nome.left(nome.size() - 4) + u".CDX"_s);
    if (existe(cdx)) os::removeQuietly(cdx);
}

// The words of a restore another station holds the folder for.
QString emAndamento(const Pasta& p) {
    return u"Uma restauração do backup está em andamento em outra estação (arquivo "_s + p.marca() +
           u"). Nada foi lido nem gravado nas tabelas; aguarde ela terminar e tente novamente."_s;
}

// A restore cut short that could be neither finished nor undone, `por` why.
Retomada impedida(const QString& por) {
    return {Retomada::Impedida,
            u"A restauração do backup foi interrompida antes de terminar e não pôde ser concluída "
            u"nem desfeita: "_s +
                por +
                u" As tabelas não podem ser usadas assim; abra o programa novamente quando "
                u"isso estiver resolvido."_s};
}

// A sentence to follow other words: its first letter small.
QString emSeguida(const QString& frase) { return frase.left(1).toLower() + frase.mid(1); }

// Every file of a folder of ours, then the folder.
void limpa(const QString& pasta) {
    for (const QString& n : QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System))
        os::removeQuietly(QDir(pasta).filePath(n));
    QDir(pasta).removeRecursively();
}

// Whether two files hold the same bytes.
bool mesmoConteudo(const QString& a, const QString& b) {
    const os::File fa = os::File::openQuietly(a, os::Existing::Read);
    const os::File fb = os::File::openQuietly(b, os::Existing::Read);
    try {
        if (!fa.isOpen() || !fb.isOpen() || fa.status().st_size != fb.status().st_size) return false;
        QByteArray pa(1 << 20, '\0'), pb(1 << 20, '\0');
        for (int64_t feito = 0;;) {
            const size_t na = fa.readAt(pa.data(), size_t(pa.size()), feito);
            const size_t nb = fb.readAt(pb.data(), size_t(pb.size()), feito);
            if (na != nb || std::memcmp(pa.constData(), pb.constData(), na) != 0) return false;
            if (na == 0) return true;
            feito += int64_t(na);
        }
    } catch (const engine::Error&) {
        return false;
    }
}

// Where the backup's config.ini goes, as the mark keeps it: a file of the
// data folder (the restoring station's program folder is the data folder,
// and every station reaches that file), or the machine and the path of the
// restoring station's own.
struct DestinoIni {
    QString nome;
    QString maquina, caminho;

    bool vazio() const { return nome.isEmpty() && caminho.isEmpty(); }
    static DestinoIni de(const Pasta& p, const QString& ini) {
        if (ini.isEmpty()) return {};
        const QFileInfo fi(ini);
        if (QFileInfo(fi.absolutePath()).canonicalFilePath() == QFileInfo(p.dados).canonicalFilePath())
            return {fi.fileName(), {}, {}};
        return {{}, QSysInfo::machineHostName(), fi.absoluteFilePath()};
    }
    QByteArray linha() const {
        if (!nome.isEmpty()) return 'I' + nome.toUtf8() + '\n';
        return 'I' + maquina.toUtf8() + '\t' + caminho.toUtf8() + '\n';
    }
    // A line of the mark, without its "I"; false when it is none of ours.
    bool le(const QByteArray& l) {
        const QString t = QString::fromUtf8(l);
        const qsizetype tab = t.indexOf(u'\t');
        if (tab < 0) {
            nome = t;
            return nome.compare(u"config.ini"_s, Qt::CaseInsensitive) == 0;
        }
        maquina = t.left(tab);
        caminho = t.mid(tab + 1);
        return !caminho.isEmpty() && QFileInfo(caminho).isAbsolute();
    }
    // The file it names when that is this station's config.ini (`ini`);
    // empty when it is another station's.
    QString aqui(const Pasta& p, const QString& ini) const {
        if (!nome.isEmpty()) return QDir(p.dados).filePath(nome);
        if (ini.isEmpty() || maquina != QSysInfo::machineHostName()) return {};
        const QFileInfo meu(ini), dele(caminho);
        const bool mesmo = meu.absoluteFilePath() == dele.absoluteFilePath() ||
                           (meu.exists() && meu.canonicalFilePath() == dele.canonicalFilePath());
        return mesmo ? ini : QString();
    }
};

// The staged config.ini in place of `alvo`, with that file's rights: copied
// (the staged one stays, should this be done again), then renamed. Throws
// engine::Error.
void poeIni(const Pasta& p, const QString& alvo) {
    const QString provisorio = alvo + u".restaurado"_s;
    try {
        copiaDuravel(p.estagio(u"CONFIG.INI"_s), provisorio, {alvo});
        os::rename(provisorio, alvo);
        os::syncFolder(QFileInfo(alvo).absolutePath());
    } catch (const engine::Error&) {
        QFile::remove(provisorio);
        throw;
    }
}

// The marks this process holds, by file: its own opens go through the guard.
std::mutex g_marcasMutex;
std::set<std::pair<dev_t, ino_t>> g_marcas;

bool marcaNossa(const struct stat& st) {
    std::lock_guard<std::mutex> l(g_marcasMutex);
    return g_marcas.count({st.st_dev, st.st_ino}) > 0;
}

// The mark, held (locked) by the process that works on the change.
class Marca {
public:
    Marca() = default;
    ~Marca() { fecha(); }
    Marca(const Marca&) = delete;
    Marca& operator=(const Marca&) = delete;

    // Makes the mark "P" where there is none, held by this process and with
    // the rights of the folder's tables. Existe: there is one.
    enum Criacao { Criada, Existe, Falhou };
    Criacao cria(const Pasta& p, QString& falha) {
        const auto naoFez = [&](const char* como, const engine::Error& e) {
            falha = u"O arquivo "_s + p.marca() + u" não pôde ser "_s + QString::fromUtf8(como) + u" ("_s +
                    e.reason() + u")."_s;
            return Falhou;
        };
        // Held, with the rights of the folder's tables and saying "P", before
        // it has its name: no station ever meets it narrower, nor takes it for
        // one cut short before it says anything.
        std::optional<os::NewFile> nova;
        try {
            nova.emplace(p.marca(), p.tabelas());
        } catch (const engine::Error& e) {
            return naoFez("criado", e);
        }
        try {
            nova->file().tryLock(kByteDoDono);
            const char estado[] = {kPreparando, '\n'};
            nova->file().writeAt(estado, sizeof estado, 0);
            nova->file().syncData();
        } catch (const engine::Error& e) {
            return naoFez("gravado", e);
        }
        try {
            if (!nova->nameNew()) return Existe;
        } catch (const engine::Error& e) {
            return naoFez("criado", e);
        }
        f_ = nova->take();
        segura();
        try {
            os::syncFolder(p.dados);
        } catch (const engine::Error& e) {
            naoFez("gravado", e);
            remove(p);
            return Falhou;
        }
        return Criada;
    }

    // The mark of a change cut short, held by this process: Lida, or why
    // not, with the words in `falha`. An empty mark is one killed before it
    // said anything: nothing was replaced.
    enum Abertura { Lida, EmUso, Ilegivel, Acabada };
    Abertura abre(const Pasta& p, char& estado, QList<Arquivo>& arquivos, DestinoIni& ini, QString& falha) {
        f_ = os::File::openQuietly(p.marca(), os::Existing::ReadWrite);
        const int erro = errno;
        // An older release made the mark under its name and gave it its
        // rights after: one whose maker was killed in between (nothing
        // replaced yet) is looked at, and removed, all the same; one this
        // user may not even read was killed before it got its rights, so
        // before it said anything.
        const bool soLeitura = !f_.isOpen() && (erro == EACCES || erro == EPERM);
        if (soLeitura) f_ = os::File::openQuietly(p.marca(), os::Existing::Read);
        const auto naoAbre = [&] {
            falha =
                u"O arquivo "_s + p.marca() + u" não pôde ser aberto ("_s + textoDoSistema(erro) + u")."_s;
            return Ilegivel;
        };
        struct stat vazia {};
        if (!f_.isOpen() && soLeitura && os::statusIfThere(p.marca(), vazia) && vazia.st_size == 0) {
            estado = kPreparando;
            return Lida;
        }
        if (!f_.isOpen()) return naoAbre();
        if (!f_.tryLock(kByteDoDono, soLeitura ? os::Lock::Shared : os::Lock::Exclusive)) {
            fecha();
            falha = emAndamento(p);
            return EmUso;
        }
        try {
            const struct stat st = f_.status();
            if (st.st_nlink == 0) return Acabada;  // the station that held it finished meanwhile
            segura();
            QByteArray texto(qsizetype(st.st_size), '\0');
            texto.truncate(qsizetype(f_.readAt(texto.data(), size_t(texto.size()), 0)));
            const QList<QByteArray> linhas = texto.split('\n');
            const QByteArray primeira = linhas.value(0);
            // "P": nothing was replaced, and the list may be half written.
            if (primeira.isEmpty() || primeira == QByteArray(1, kPreparando)) {
                estado = kPreparando;
                return Lida;
            }
            if (soLeitura) return naoAbre();
            bool valido = primeira.size() == 1 && QByteArray("TFD").contains(primeira[0]);
            estado = primeira[0];
            for (qsizetype i = 1; valido && i < linhas.size(); ++i) {
                const QByteArray& l = linhas[i];
                if (l.isEmpty()) continue;
                if (l[0] == 'I') {
                    valido = ini.le(l.mid(1));
                    continue;
                }
                const QString nome = QString::fromLatin1(l.mid(1));
                // Bare names only: the mark never reaches outside the data folder.
                valido = (l[0] == '+' || l[0] == '#' || l[0] == '-') && !nome.isEmpty() && nome != u".."_s &&
                         nome != u"."_s && !nome.contains(u'/') && !nome.contains(u'\\');
                arquivos << Arquivo{nome, l[0] != '-', l[0] == '#'};
            }
            if (valido) return Lida;
            falha = u"O arquivo "_s + p.marca() + u" não é de uma restauração deste programa."_s;
        } catch (const engine::Error& e) {
            falha = u"O arquivo "_s + p.marca() + u" não pôde ser lido ("_s + e.reason() + u")."_s;
        }
        return Ilegivel;
    }

    // The files and where config.ini goes, flushed, the mark still "P".
    // Throws engine::Error.
    void lista(const QList<Arquivo>& arquivos, const DestinoIni& ini) {
        QByteArray texto(1, kPreparando);
        texto += '\n';
        if (!ini.vazio()) texto += ini.linha();
        for (const Arquivo& a : arquivos)
            texto += (!a.existia ? '-' : a.copia ? '#' : '+') + a.nome.toLatin1() + '\n';
        f_.writeAt(texto.constData(), size_t(texto.size()), 0);
        f_.syncData();
    }
    // From now on the change is in that state, whatever happens. Throws engine::Error.
    void muda(char estado) {
        f_.writeAt(&estado, 1, 0);
        f_.syncData();
    }
    // The change is over, one way or the other: the mark goes. False when it
    // could not be removed (the reason in `falha`): the next opening meets
    // it, with nothing left to do.
    bool remove(const Pasta& p, QString* falha = nullptr) {
        const bool removida = os::removeQuietly(p.marca());
        const int erro = errno;
        if (removida) {
            try {
                os::syncFolder(p.dados);
            } catch (const engine::Error&) {
            }
        } else if (falha) {
            *falha =
                u"O arquivo "_s + p.marca() + u" não pôde ser removido ("_s + textoDoSistema(erro) + u")."_s;
        }
        fecha();
        return removida;
    }
    // Let go, the mark left as it is.
    void fecha() {
        if (id_) {
            std::lock_guard<std::mutex> l(g_marcasMutex);
            g_marcas.erase(*id_);
            id_.reset();
        }
        f_.close();
    }

private:
    void segura() {
        const struct stat st = f_.status();
        id_ = std::make_pair(st.st_dev, st.st_ino);
        std::lock_guard<std::mutex> l(g_marcasMutex);
        g_marcas.insert(*id_);
    }
    os::File f_;
    std::optional<std::pair<dev_t, ino_t>> id_;
};

// The restore is over with every file whole: its folders go, then the mark.
// False when the mark stays (its words in `falha`).
bool encerra(const Pasta& p, Marca& marca, QString* falha = nullptr) {
    limpa(p.guarda());
    limpa(p.estagio());
    return marca.remove(p, falha);
}

// Whether the archive's file `a` is in place already, its staged file gone:
// the file in the data folder is no more the old one (a second name of the
// same file; where links are refused, a copy, which tells only by its
// bytes: the same bytes may be the old file still, and count as not put).
bool jaPosto(const Pasta& p, const Arquivo& a) {
    struct stat alvo {
    }, velho{};
    if (!os::statusIfThere(p.alvo(a.nome), alvo)) return false;
    if (!a.existia || !os::statusIfThere(p.guarda(a.nome), velho)) return true;
    if (!a.copia) return alvo.st_dev != velho.st_dev || alvo.st_ino != velho.st_ino;
    return !mesmoConteudo(p.alvo(a.nome), p.guarda(a.nome));
}

// The staged files renamed over the data folder's, their index files
// erased, and only when every one is there: a file lost would leave an old
// table among the archive's. Empty text when all are in place.
QString poe(const Pasta& p, const QList<Arquivo>& arquivos) {
    for (const Arquivo& a : arquivos)
        if (!existe(p.estagio(a.nome)) && !jaPosto(p, a))
            return u"O arquivo "_s + a.nome + u" do backup não está mais em "_s + p.estagio() + u"."_s;
    for (const Arquivo& a : arquivos) {
        const QString alvo = p.alvo(a.nome);
        try {
            if (existe(p.estagio(a.nome))) os::rename(p.estagio(a.nome), alvo);
        } catch (const engine::Error& e) {
            return u"O arquivo "_s + alvo + u" não pôde ser substituído pelo do backup ("_s + e.reason() +
                   u")."_s;
        }
        apagaIndice(p, a.nome);
    }
    try {
        os::syncFolder(p.dados);
    } catch (const engine::Error& e) {
        return u"A pasta "_s + p.dados + u" não pôde ser gravada no disco ("_s + e.reason() + u")."_s;
    }
    return QString();
}

// The old files back in their places (those the data folder did not have
// removed). The mark says so first. Empty text when all are back.
QString volta(const Pasta& p, Marca& marca, const QList<Arquivo>& arquivos) {
    try {
        marca.muda(kDesfazendo);
    } catch (const engine::Error& e) {
        return u"O arquivo "_s + p.marca() + u" não pôde ser gravado ("_s + e.reason() + u")."_s;
    }
    for (const Arquivo& a : arquivos) {
        const QString alvo = p.alvo(a.nome);
        try {
            if (a.existia) {
                // A file never replaced is the same file under both names: the rename leaves it as it is.
                if (existe(p.guarda(a.nome))) os::rename(p.guarda(a.nome), alvo);
            } else if (!existe(p.estagio(a.nome)) && existe(alvo)) {
                if (!os::removeQuietly(alvo)) throw os::errorFor(errno, alvo, u"remove"_s);
                apagaIndice(p, a.nome);
            }
        } catch (const engine::Error& e) {
            return u"O arquivo "_s + alvo + u" não pôde voltar a ser o de antes da restauração ("_s +
                   e.reason() + u")."_s;
        }
    }
    try {
        os::syncFolder(p.dados);
    } catch (const engine::Error& e) {
        return u"A pasta "_s + p.dados + u" não pôde ser gravada no disco ("_s + e.reason() + u")."_s;
    }
    return QString();
}

QString naoSubstituidas(const QString& ini, const engine::Error& e) {
    return u"As configurações desta máquina ("_s + ini +
           u") não puderam ser substituídas pelas do backup ("_s + e.reason() + u")."_s;
}

// What became of config.ini when a restore cut short is finished, as the
// words that follow the data's. `feita`: the restore had got past its own
// config.ini step; it is done again when the staged copy is still there and
// not in place, and nothing is said once that copy is gone (nothing known).
QString iniNaRetomada(const Pasta& p, const DestinoIni& destino, const QString& iniDaEstacao, bool feita) {
    const QString aqui = destino.aqui(p, iniDaEstacao);
    if (aqui.isEmpty()) {
        if (destino.vazio() || feita) return {};
        return u" As configurações da estação que fazia a restauração (o arquivo "_s + destino.caminho +
               u" na máquina "_s + destino.maquina +
               u") não foram substituídas pelas do backup; restaure o backup de novo naquela estação para "
               u"substituí-las."_s;
    }
    const QString copia = p.estagio(u"CONFIG.INI"_s);
    if (feita && !existe(copia)) return {};
    const QString substituidas =
        u" As configurações desta máquina ("_s + aqui + u") também foram substituídas pelas do backup."_s;
    if (feita && mesmoConteudo(copia, aqui)) return substituidas;
    try {
        poeIni(p, aqui);
        return substituidas;
    } catch (const engine::Error& e) {
        return u" "_s + naoSubstituidas(aqui, e);
    }
}

// Where the restoring station hears, at its next start, of its restore that
// another station settled: a file of the data folder named after that
// station's config.ini.
QString arquivoDoAviso(const Pasta& p, const DestinoIni& estacao) {
    const QByteArray chave = QCryptographicHash::hash((estacao.maquina + u'\t' + estacao.caminho).toUtf8(),
                                                      QCryptographicHash::Sha1)
                                 .toHex()
                                 .left(16);
    return QDir(p.dados).filePath(u"RESTAURA-"_s + QString::fromLatin1(chave).toUpper() + u".AVI"_s);
}

// The restoring station's user asked for its config.ini too, and another
// station, which cannot reach that file, settled the restore: that user is
// told at the station's next start (as far as the folder lets the words be
// left). `concluida`: the data is the archive's.
void avisaEstacao(const Pasta& p, const DestinoIni& destino, const QString& iniDaEstacao, bool concluida) {
    if (destino.vazio() || !destino.nome.isEmpty() || !destino.aqui(p, iniDaEstacao).isEmpty()) return;
    const QString texto =
        u"A restauração do backup feita nesta estação foi interrompida antes de terminar e foi "_s +
        (concluida ? u"concluída por outra estação: os dados são os do backup restaurado, mas as "
                     u"configurações desta máquina ("_s +
                         destino.caminho +
                         u") não foram substituídas pelas do backup; restaure o backup de novo nesta "
                         u"estação para substituí-las."_s
                   : u"desfeita por outra estação: os dados são os de antes da restauração, e as "
                     u"configurações desta máquina ("_s +
                         destino.caminho + u") não foram substituídas pelas do backup."_s);
    try {
        os::writeNewFile(arquivoDoAviso(p, destino), texto.toUtf8(), true);
    } catch (const engine::Error&) {
    }
}

// A restore cut short, its mark held here: finished or undone.
Retomada retoma(const Pasta& p, Marca& marca, char estado, const QList<Arquivo>& arquivos,
                const DestinoIni& destino, const QString& iniDaEstacao) {
    const QString interrompida = u"A restauração do backup foi interrompida antes de terminar e foi "_s;
    const QString concluida = interrompida + u"concluída agora: os dados são os do backup restaurado."_s;
    Retomada r;
    QString falha;
    if (estado == kTrocando) {
        falha = poe(p, arquivos);
        if (falha.isEmpty()) {
            // One station's settings, not the data: replaced once the data is.
            r = {Retomada::Concluida, concluida + iniNaRetomada(p, destino, iniDaEstacao, false)};
            avisaEstacao(p, destino, iniDaEstacao, true);
            try {
                marca.muda(kFeita);
            } catch (const engine::Error&) {
                return r;  // every file in place; the next opening clears what is left
            }
        }
    } else if (estado == kFeita) {
        r = {Retomada::Concluida, concluida + iniNaRetomada(p, destino, iniDaEstacao, true)};
    }
    if (r.como == Retomada::Nada) {
        if (estado != kPreparando)
            if (const QString atraso = volta(p, marca, arquivos); !atraso.isEmpty())
                return impedida(falha.isEmpty() ? atraso : falha + u" "_s + atraso);
        r = {Retomada::Desfeita,
             interrompida + u"desfeita agora"_s +
                 (falha.isEmpty() ? QString() : u", porque não pôde ser concluída ("_s + falha + u")"_s) +
                 u": os dados são os de antes da restauração."_s};
        avisaEstacao(p, destino, iniDaEstacao, false);
    }
    encerra(p, marca);
    return r;
}

// What follows the words of a mark left in the folder: the restoring program ends.
const QString kEncerra =
    u" O programa será encerrado; a restauração termina quando ele for aberto de novo."_s;

}  // namespace

// ---------------------------------------------------------------------------

struct Restauracao::Impl {
    Pasta p;
    Marca marca;
    // Livre: not held; Preparando: held, nothing replaced; Pendente: the
    // mark stays for the next opening; Terminada: over, nothing left.
    enum Fase { Livre, Preparando, Pendente, Terminada } fase = Livre;
    QString retomada;  // what comeca found of a restore cut short and settled
};

Restauracao::Restauracao(const QString& dados) : d(std::make_unique<Impl>()) { d->p.dados = dados; }

Restauracao::~Restauracao() { desiste(); }

QString Restauracao::desiste() {
    if (d->fase != Impl::Preparando) return {};
    QString resto;
    d->fase = encerra(d->p, d->marca, &resto) ? Impl::Terminada : Impl::Pendente;
    return resto.isEmpty() ? resto : u" "_s + resto + kEncerra;
}

QString Restauracao::estagio() const { return d->p.estagio(); }

QString Restauracao::retomada() const { return d->retomada; }

QString Restauracao::comeca(const QString& iniDaEstacao) {
    const Pasta& p = d->p;
    for (int vez = 0; vez < 3; ++vez) {
        // A restore cut short before is finished or undone first.
        const Retomada r = retomaRestauracao(p.dados, iniDaEstacao);
        if (r.como == Retomada::Impedida) return r.texto;
        if (r.como != Retomada::Nada) d->retomada = r.texto;
        QString falha;
        switch (d->marca.cria(p, falha)) {
            case Marca::Existe:
                continue;
            case Marca::Falhou:
                return falha;
            case Marca::Criada:
                break;
        }
        d->fase = Impl::Preparando;
        // What a restore left behind is this one's to clear now.
        limpa(p.guarda());
        limpa(p.estagio());
        try {
            os::makeFolder(p.estagio(), p.tabelas());
        } catch (const engine::Error& e) {
            return u"Não foi possível criar a pasta "_s + p.estagio() + u" ("_s + e.reason() + u")."_s;
        }
        return QString();
    }
    return emAndamento(p);
}

Troca Restauracao::troca(const QStringList& nomes, const QString& ini) {
    const Pasta& p = d->p;
    Marca& marca = d->marca;
    QList<Arquivo> arquivos;
    try {
        const QStringList tabelas = p.tabelas();
        os::makeFolder(p.guarda(), tabelas);
        for (const QString& nome : nomes) {
            const QString alvo = p.alvo(nome);
            const bool existia = existe(alvo);
            const bool copia = existia && !ligaOuCopia(alvo, p.guarda(nome));
            // A restored file keeps the rights of the one it replaces; a
            // file new to the folder takes those of the folder's tables.
            daDireitos(p.estagio(nome), existia ? QStringList{alvo} : tabelas, alvo);
            arquivos << Arquivo{nome, existia, copia};
        }
        os::syncFolder(p.guarda());
        os::syncFolder(p.estagio());
    } catch (const engine::Error& e) {
        const QString onde = u"Os arquivos atuais não puderam ser guardados em "_s + p.guarda() + u" ("_s +
                             e.reason() + u")"_s;
        if (discoCheio(e))
            return {Troca::Recusada, u"O disco está cheio: "_s + emSeguida(onde) +
                                         u". Libere espaço no disco e tente novamente; nenhum arquivo foi "
                                         u"substituído."_s};
        return {Troca::Recusada, onde + u"; nenhum arquivo foi substituído."_s};
    }
    const DestinoIni destino = DestinoIni::de(p, ini);
    try {
        marca.lista(arquivos, destino);
        marca.muda(kTrocando);
    } catch (const engine::Error& e) {
        return {Troca::Recusada, u"O arquivo "_s + p.marca() + u" não pôde ser gravado ("_s + e.reason() +
                                     u"); nenhum arquivo foi substituído."_s};
    }
    const QString falha = poe(p, arquivos);
    if (!falha.isEmpty()) {
        if (const QString atraso = volta(p, marca, arquivos); !atraso.isEmpty()) {
            d->fase = Impl::Pendente;
            marca.fecha();
            return {Troca::Pendente,
                    falha + u" Os arquivos já substituídos não puderam ser postos de volta: "_s + atraso +
                        u" A restauração será concluída ou desfeita quando o programa for aberto de novo."_s};
        }
        QString resto;
        d->fase = encerra(p, marca, &resto) ? Impl::Terminada : Impl::Pendente;
        return {Troca::Recusada,
                falha +
                    u" Nenhum arquivo foi substituído: os que já tinham sido voltaram a ser os "
                    u"de antes."_s +
                    (resto.isEmpty() ? QString() : u" "_s + resto + kEncerra)};
    }
    Troca t;
    // One station's settings, not the data: replaced once the data is.
    if (const QString aqui = destino.aqui(p, ini); !aqui.isEmpty()) {
        try {
            poeIni(p, aqui);
        } catch (const engine::Error& e) {
            t.texto = u"Os dados do backup foram restaurados, mas "_s + emSeguida(naoSubstituidas(aqui, e));
        }
    }
    QString resto;
    try {
        marca.muda(kFeita);
        if (encerra(p, marca, &resto)) {
            d->fase = Impl::Terminada;
            return t;
        }
    } catch (const engine::Error& e) {
        resto = u"O arquivo "_s + p.marca() + u" não pôde ser gravado ("_s + e.reason() + u")."_s;
    }
    d->fase = Impl::Pendente;
    marca.fecha();
    t.texto += (t.texto.isEmpty() ? QString() : u" "_s) + resto + kEncerra;
    return t;
}

bool restauracaoPendente(const QString& dados) { return existe(Pasta{dados}.marca()); }

Retomada retomaRestauracao(const QString& dados, const QString& ini) {
    const Pasta p{dados};
    if (!existe(p.marca())) {
        // What a restore left behind goes, once no restore is under way.
        if (existe(p.estagio()) || existe(p.guarda())) {
            Marca marca;
            QString falha;
            if (marca.cria(p, falha) == Marca::Criada) encerra(p, marca);
        }
        return {};
    }
    Marca marca;
    char estado = kTrocando;
    QList<Arquivo> arquivos;
    DestinoIni destino;
    QString falha;
    switch (marca.abre(p, estado, arquivos, destino, falha)) {
        case Marca::Lida:
            break;
        case Marca::Acabada:
            return {};
        case Marca::EmUso:
            return {Retomada::Impedida, falha};
        case Marca::Ilegivel:
            if (!existe(p.marca())) return {};  // finished meanwhile by the station that held it
            return impedida(falha);
    }
    return retoma(p, marca, estado, arquivos, destino, ini);
}

QString avisoDaRestauracao(const QString& dados, const QString& ini) {
    const Pasta p{dados};
    const DestinoIni estacao = DestinoIni::de(p, ini);
    if (estacao.vazio() || !estacao.nome.isEmpty()) return {};
    const QString arquivo = arquivoDoAviso(p, estacao);
    QByteArray bytes;
    if (!os::readWhole(arquivo, bytes)) return {};
    os::removeQuietly(arquivo);
    return QString::fromUtf8(bytes);
}

bool guardaRestauracao(const QString& tabela) {
    const Pasta p{QFileInfo(tabela).absolutePath()};
    struct stat st {};
    if (!os::statusIfThere(p.marca(), st) || marcaNossa(st)) return true;
    const Retomada r = retomaRestauracao(p.dados, CAMINHO_INI(PASTA_PROGRAMA()));
    if (r.como == Retomada::Impedida) throw engine::OpenWithheld(tabela, r.texto);
    if (r.como != Retomada::Nada) kit::MsgInfo(r.texto, u"Informação"_s);
    return false;
}

}  // namespace manut
