#include "maintenance/restauracao.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "engine/osfile.h"
#include "engine/table.h"
#include "maintenance/arquivos_seguros.h"

using namespace Qt::Literals::StringLiterals;

namespace manut {

namespace {

namespace os = engine::os;

constexpr char kTrocando = 'T';    // the staged files go in
constexpr char kDesfazendo = 'D';  // the old files go back
constexpr int64_t kByteDoDono = 0;

struct Troca {
    QString nome;  // bare name, in the data folder and in the staging folder
    bool existia;  // the data folder had one, kept in RESTAURA.ANT
};

QString motivo(const engine::Error& e) {
    return e.systemError() != 0 ? QString::fromLocal8Bit(std::strerror(e.systemError())) : e.detail();
}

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
};

// A table's index file goes with the table it was built for; the next open
// builds it again from the table in place.
void apagaIndice(const Pasta& p, const QString& nome) {
    if (!nome.endsWith(u".DBF"_s)) return;
    const QString cdx = p.alvo(nome.left(nome.size() - 4) + u".CDX"_s);
    if (existe(cdx)) os::removeQuietly(cdx);
}

// Every file of a folder of ours, then the folder.
void limpa(const QString& pasta) {
    for (const QString& n : QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System))
        os::removeQuietly(QDir(pasta).filePath(n));
    QDir(pasta).removeRecursively();
}

// The mark, held (locked) by the process that works on the change.
class Marca {
public:
    // Writes the mark whole and flushed under a passing name, then gives it
    // its own: there is no mark half written. Throws engine::Error.
    void cria(const Pasta& p, const QList<Troca>& trocas) {
        const QString provisorio = p.marca() + u".TMP"_s;
        if (existe(provisorio)) os::removeQuietly(provisorio);
        f_ = os::File::open(provisorio, os::Open::Create);
        f_.tryLock(kByteDoDono);
        QByteArray texto(1, kTrocando);
        texto += '\n';
        for (const Troca& t : trocas) texto += (t.existia ? '+' : '-') + t.nome.toLatin1() + '\n';
        f_.truncate(0);
        f_.writeAt(texto.constData(), size_t(texto.size()), 0);
        f_.syncData();
        f_.rename(p.marca());
        os::syncFolder(p.dados);
    }
    // The mark of a change cut short, held by this process: Lida, or why
    // not, with the words in `falha`.
    enum Abertura { Lida, EmUso, Ilegivel, Acabada };
    Abertura abre(const Pasta& p, char& estado, QList<Troca>& trocas, QString& falha) {
        f_ = os::File::openQuietly(p.marca(), os::Open::ReadWrite);
        if (!f_.isOpen()) {
            falha = u"O arquivo "_s + p.marca() + u" não pôde ser aberto ("_s +
                    QString::fromLocal8Bit(std::strerror(errno)) + u")."_s;
            return Ilegivel;
        }
        if (!f_.tryLock(kByteDoDono)) {
            falha = u"Uma restauração do backup está em andamento em outra estação (arquivo "_s + p.marca() +
                    u"). Aguarde ela terminar e abra o programa novamente."_s;
            return EmUso;
        }
        try {
            const struct stat st = f_.status();
            if (st.st_nlink == 0) return Acabada;  // the station that held it finished meanwhile
            QByteArray texto(qsizetype(st.st_size), '\0');
            texto.truncate(qsizetype(f_.readAt(texto.data(), size_t(texto.size()), 0)));
            const QList<QByteArray> linhas = texto.split('\n');
            bool valido = !linhas.isEmpty() && linhas[0].size() == 1 &&
                          (linhas[0][0] == kTrocando || linhas[0][0] == kDesfazendo);
            if (valido) estado = linhas[0][0];
            for (qsizetype i = 1; valido && i < linhas.size(); ++i) {
                const QByteArray& l = linhas[i];
                if (l.isEmpty()) continue;
                const QString nome = QString::fromLatin1(l.mid(1));
                // Bare names only: the mark never reaches outside the data folder.
                valido = (l[0] == '+' || l[0] == '-') && !nome.isEmpty() && nome != u".."_s &&
                         nome != u"."_s && !nome.contains(u'/') && !nome.contains(u'\\');
                trocas << Troca{nome, l[0] == '+'};
            }
            if (valido) return Lida;
            falha = u"O arquivo "_s + p.marca() + u" não é de uma restauração deste programa."_s;
        } catch (const engine::Error& e) {
            falha = u"O arquivo "_s + p.marca() + u" não pôde ser lido ("_s + motivo(e) + u")."_s;
        }
        return Ilegivel;
    }
    // From now on the change goes back, whatever happens.
    void desfazendo() {
        const char d = kDesfazendo;
        f_.writeAt(&d, 1, 0);
        f_.syncData();
    }
    // The change is over, one way or the other: the mark goes (then the
    // copies). False when it could not be removed: the next opening meets it,
    // with nothing left to do.
    bool remove(const Pasta& p) {
        const bool removida = os::removeQuietly(p.marca());
        if (removida) {
            try {
                os::syncFolder(p.dados);
            } catch (const engine::Error&) {
            }
        }
        f_.close();
        return removida;
    }

private:
    os::File f_;
};

// The staged files renamed over the data folder's, their index files
// erased. Empty text when all are in place.
QString poe(const Pasta& p, const QList<Troca>& trocas) {
    for (const Troca& t : trocas) {
        const QString alvo = p.alvo(t.nome);
        try {
            if (existe(p.estagio(t.nome))) os::rename(p.estagio(t.nome), alvo);
        } catch (const engine::Error& e) {
            return u"O arquivo "_s + alvo + u" não pôde ser substituído pelo do backup ("_s + motivo(e) +
                   u")."_s;
        }
        apagaIndice(p, t.nome);
    }
    try {
        os::syncFolder(p.dados);
    } catch (const engine::Error& e) {
        return u"A pasta "_s + p.dados + u" não pôde ser gravada no disco ("_s + motivo(e) + u")."_s;
    }
    return QString();
}

// The old files back in their places (those the data folder did not have
// removed). The mark says so first. Empty text when all are back.
QString volta(const Pasta& p, Marca& marca, const QList<Troca>& trocas) {
    try {
        marca.desfazendo();
    } catch (const engine::Error& e) {
        return u"O arquivo "_s + p.marca() + u" não pôde ser gravado ("_s + motivo(e) + u")."_s;
    }
    for (const Troca& t : trocas) {
        const QString alvo = p.alvo(t.nome);
        try {
            if (t.existia) {
                // A file never replaced is the same file under both names: the rename leaves it as it is.
                if (existe(p.guarda(t.nome))) os::rename(p.guarda(t.nome), alvo);
            } else if (!existe(p.estagio(t.nome)) && existe(alvo)) {
                if (!os::removeQuietly(alvo)) throw os::errorFor(errno, alvo, u"remove"_s);
                apagaIndice(p, t.nome);
            }
        } catch (const engine::Error& e) {
            return u"O arquivo "_s + alvo + u" não pôde voltar a ser o de antes da restauração ("_s +
                   motivo(e) + u")."_s;
        }
    }
    try {
        os::syncFolder(p.dados);
    } catch (const engine::Error& e) {
        return u"A pasta "_s + p.dados + u" não pôde ser gravada no disco ("_s + motivo(e) + u")."_s;
    }
    return QString();
}

}  // namespace

QString trocaArquivos(const QString& dados, const QStringList& nomes) {
    const Pasta p{dados};
    limpa(p.guarda());
    QList<Troca> trocas;
    try {
        if (!QDir().mkpath(p.guarda()))
            throw engine::Error(engine::Error::Kind::Io, p.guarda(), u"a pasta não pôde ser criada"_s);
        for (const QString& nome : nomes) {
            const QString alvo = p.alvo(nome);
            const bool existia = existe(alvo);
            if (existia) ligaOuCopia(alvo, p.guarda(nome));
            trocas << Troca{nome, existia};
        }
        os::syncFolder(p.guarda());
        os::syncFolder(p.estagio());
    } catch (const engine::Error& e) {
        limpa(p.guarda());
        return u"Os arquivos atuais não puderam ser guardados em "_s + p.guarda() + u" ("_s + motivo(e) +
               u"); nenhum arquivo foi substituído."_s;
    }
    Marca marca;
    try {
        marca.cria(p, trocas);
    } catch (const engine::Error& e) {
        os::removeQuietly(p.marca() + u".TMP"_s);
        os::removeQuietly(p.marca());
        limpa(p.guarda());
        return u"O arquivo "_s + p.marca() + u" não pôde ser gravado ("_s + motivo(e) +
               u"); nenhum arquivo foi substituído."_s;
    }
    const QString falha = poe(p, trocas);
    if (falha.isEmpty()) {
        if (marca.remove(p)) limpa(p.guarda());
        return QString();
    }
    if (const QString atraso = volta(p, marca, trocas); !atraso.isEmpty())
        return falha + u" Os arquivos já substituídos não puderam ser postos de volta: "_s + atraso +
               u" A restauração será concluída ou desfeita quando o programa for aberto de novo."_s;
    if (marca.remove(p)) limpa(p.guarda());
    return falha + u" Nenhum arquivo foi substituído: os que já tinham sido voltaram a ser os de antes."_s;
}

bool restauracaoPendente(const QString& dados) { return existe(Pasta{dados}.marca()); }

Retomada retomaRestauracao(const QString& dados) {
    const Pasta p{dados};
    if (!existe(p.marca())) return {};
    Marca marca;
    char estado = kTrocando;
    QList<Troca> trocas;
    QString falha;
    const auto impedida = [](const QString& por) {
        return Retomada{
            Retomada::Impedida,
            u"A restauração do backup foi interrompida antes de terminar e não pôde ser concluída "
            u"nem desfeita: "_s +
                por +
                u" As tabelas não podem ser usadas assim; abra o programa novamente quando "
                u"isso estiver resolvido."_s};
    };
    switch (marca.abre(p, estado, trocas, falha)) {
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
    Retomada r;
    if (estado == kTrocando) {
        falha = poe(p, trocas);
        if (falha.isEmpty())
            r = {Retomada::Concluida,
                 u"A restauração do backup foi interrompida antes de terminar e foi concluída agora: os "
                 u"dados são os do backup restaurado."_s};
    }
    if (r.como == Retomada::Nada) {
        if (const QString atraso = volta(p, marca, trocas); !atraso.isEmpty())
            return impedida(falha.isEmpty() ? atraso : falha + u" "_s + atraso);
        r = {Retomada::Desfeita,
             u"A restauração do backup foi interrompida antes de terminar e foi desfeita agora"_s +
                 (falha.isEmpty() ? QString() : u", porque não pôde ser concluída ("_s + falha + u")"_s) +
                 u": os dados são os de antes da restauração."_s};
    }
    if (marca.remove(p)) {
        limpa(p.guarda());
        limpa(p.estagio());
    }
    return r;
}

}  // namespace manut
