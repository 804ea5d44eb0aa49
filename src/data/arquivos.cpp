#include "data/arquivos.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "data/ambiente.h"
#include "data/chaves.h"
#include "data/seguranca.h"
#include "data/trava.h"
#include "engine/dbf.h"
#include "engine/index.h"
#include "engine/osfile.h"
#include "engine/table.h"
#include "engine/unitofwork.h"

namespace {

QString caminho(const QString& pasta, const QString& nome) {
    return pasta.isEmpty() ? nome : QDir(pasta).filePath(nome);
}

// The file as stored (letter case ignored), or the name as given.
QString achado(const QString& pasta, const QString& nome) {
    return engine::Table::resolvePath(caminho(pasta, nome));
}

bool existe(const QString& pasta, const QString& nome) { return QFileInfo::exists(achado(pasta, nome)); }

// Not among tables another station is restoring: asks the open guard first.
void apaga(const QString& pasta, const QString& nome) { engine::Table::remove(caminho(pasta, nome)); }

void progresso(const AvisoProgresso& aviso, const DefTabela& tdef, const QString& nome) {
    if (aviso && !tdef.quiet) aviso(QStringLiteral("Criando Arquivo ") + nome);
}

struct LinhaCBA {
    int codigo;
    const char* desc;
    double me, ms;
    int lin, col;
};

void semeia(const DefTabela& tdef, engine::Table& t, const QString& pasta) {
    auto linha = [&t](const std::function<void()>& campos) {
        if (!t.append()) throw engine::Error(engine::Error::Kind::InUse, t.path(), QStringLiteral("append"));
        TravaLinha trava = TravaLinha::adota(t);
        campos();
        t.commit();
    };
    if (tdef.file == QLatin1String("VERSAO")) {
        linha([&] { t.setValue(QStringLiteral("VERSAO"), AMB().CVERSAO); });
    } else if (tdef.file == QLatin1String("EMP00")) {
        linha([&] {
            t.setValue(QStringLiteral("EMP_Codigo"), QStringLiteral("001"));
            t.setValue(QStringLiteral("EMP_Nome"), QStringLiteral("AQUI O NOME DE SUA EMPRESA"));
        });
    } else if (tdef.file == QLatin1String("C000")) {
        const QString frase = FRASE_CHAVE(pasta);
        linha([&] {
            t.setValue(QStringLiteral("C_1"), CIFRA_CHAVE(QStringLiteral("No"), frase));
            t.setValue(QStringLiteral("C_2"), CIFRA_CHAVE(QStringLiteral("Nao"), frase));
            t.setValue(QStringLiteral("C_3"), CIFRA_CHAVE(QStringLiteral("No"), frase));
        });
    } else if (tdef.file == QLatin1String("CAB00") || tdef.file == QLatin1String("UBA00")) {
        linha([] {});
    } else if (tdef.file == QLatin1String("CBA00")) {
        static const LinhaCBA layouts[] = {
            {1, "Pimaco A4355-3 Colunas-27 etiquetas p/página", 0.72, 0.9, 9, 3},
            {2, "Pimaco A4351-P 5 Colunas-65 etiquetas p/página", 0.45, 1.07, 13, 5},
            {3, "Pimaco 6180 3 Colunas-30 etiquetas p/página", 0.48, 1.27, 10, 3},
            {4, "Pimaco A4355-3 Colunas-27 etiquetas p/página(Sem Preço)", 0.72, 0.9, 9, 3},
            {5, "Pimaco A4351-P 5 Colunas-65 etiquetas p/página(Sem Preço)", 0.45, 1.07, 13, 5},
            {6, "Pimaco 6180 3 Colunas-30 etiquetas p/página(Sem Preço)", 0.48, 1.27, 10, 3},
            {7, "Pimaco 6089 4 Colunas-60 etiquetas p/página", 1.45, 1.2, 15, 4},
            {8, "Pimaco 6089 4 Colunas-60 etiquetas p/página(Sem Preço)", 1.45, 1.2, 15, 4},
        };
        for (const LinhaCBA& l : layouts) {
            linha([&] {
                t.setValue(QStringLiteral("CBA_Codigo"), l.codigo);
                t.setValue(QStringLiteral("CBA_Desc"), QString::fromUtf8(l.desc));
                t.setValue(QStringLiteral("CBA_ME"), l.me);
                t.setValue(QStringLiteral("CBA_MS"), l.ms);
                t.setValue(QStringLiteral("CBA_DME"), l.me);
                t.setValue(QStringLiteral("CBA_DMS"), l.ms);
                t.setValue(QStringLiteral("CBA_Lin"), l.lin);
                t.setValue(QStringLiteral("CBA_Col"), l.col);
            });
        }
    }
}

// An index file that is not ours or whose header is broken (one left by
// another program over the same tables, or cut short while being written)
// has lost its order definitions: it is erased so that it is made again
// from the rows. A file busy elsewhere is left as it is.
void apagaIndiceIlegivel(const DefTabela& tdef, const QString& pasta = QString()) {
    const QString path = achado(pasta, tdef.cdxName());
    try {
        // Only whether it is ours: the table's first open walks it and rebuilds damage.
        engine::IndexFile::open(path, QFileInfo(achado(pasta, tdef.dbfName())).fileName().toUpper(),
                                engine::IndexFile::Check::Header);
    } catch (const engine::Error& e) {
        if (e.kind() == engine::Error::Kind::Damaged) apaga(pasta, tdef.cdxName());
    }
}

bool temSemente(const DefTabela& tdef) {
    static const QStringList comSemente = {"VERSAO", "EMP00", "C000", "CAB00", "UBA00", "CBA00"};
    return comSemente.contains(tdef.file);
}

}  // namespace

void CRIA_TABELA(const DefTabela& tdef, const QString& pasta) {
    REGISTRA_FUNCOES_INDICE();
    // An index file found without its table belongs to no stored rows.
    if (tdef.hasIndex()) apaga(pasta, tdef.cdxName());
    const QString path = caminho(pasta, tdef.dbfName());
    engine::Table::create(path, tdef.fields);
    if (!temSemente(tdef)) return;
    auto t = engine::Table::open(path, engine::OpenMode::Shared);
    semeia(tdef, *t, pasta);
}

void CRIA_INDICE(const DefTabela& tdef, const QString& pasta) {
    if (!tdef.hasIndex()) return;
    REGISTRA_FUNCOES_INDICE();
    auto t = engine::Table::open(achado(pasta, tdef.dbfName()), engine::OpenMode::Exclusive);
    t->createIndex(tdef.ordersFor([&t](const QString& campo) { return t->fieldExists(campo); }));
}

void CRIA_ARQUIVOS(const AvisoProgresso& aviso) {
    REGISTRA_FUNCOES_INDICE();
    for (const QString& nome : TABELAS_TRABALHO()) {
        apaga(QString(), nome + QStringLiteral(".DBF"));
        apaga(QString(), nome + QStringLiteral(".CDX"));
    }
    for (const DefTabela& tdef : CATALOGO()) {
        if (!existe(QString(), tdef.dbfName())) {
            progresso(aviso, tdef, tdef.dbfName());
            CRIA_TABELA(tdef);
        }
        if (tdef.hasIndex() && existe(QString(), tdef.cdxName())) apagaIndiceIlegivel(tdef);
        if (tdef.hasIndex() && !existe(QString(), tdef.cdxName())) {
            progresso(aviso, tdef, tdef.cdxName());
            CRIA_INDICE(tdef);
        }
    }
}

QString AVISO_DIREITOS(const QStringList& arquivos) {
    if (arquivos.isEmpty()) return QString();
    return QStringLiteral(
               "O sistema de arquivos não deixou dar a estes arquivos as permissões e o grupo das "
               "tabelas da pasta: ") +
           arquivos.join(QStringLiteral(", ")) +
           QStringLiteral(
               ". Nada foi perdido, mas as outras estações podem não conseguir gravar neles; dê a "
               "eles as mesmas permissões e o mesmo grupo das outras tabelas da pasta.");
}

bool sondaGravacao(const QString& sonda) {
    namespace os = engine::os;
    if (os::File f = os::File::openQuietly(sonda, os::Existing::ReadWrite); f.isOpen())
        return f.truncateQuietly(0);
    const int erro = errno;
    if (erro != ENOENT && erro != EACCES && erro != EPERM) return false;
    try {
        os::NewFile nova(sonda);
        if (erro == ENOENT && nova.nameNew()) return true;
        nova.nameOver();
        return true;
    } catch (const engine::Error&) {
        return false;
    }
}

QStringList TABELAS_DANIFICADAS() {
    QStringList danificadas;
    for (const DefTabela& tdef : CATALOGO()) {
        // Work tables are made anew at every start.
        if (tdef.atStart == Inicio::Apagada) continue;
        const QString path = CAMINHO_TABELA(tdef);
        if (!QFileInfo::exists(path)) continue;
        try {
            engine::DbfFile::checkHeader(path);
        } catch (const engine::Error& e) {
            if (e.kind() == engine::Error::Kind::Damaged) danificadas << tdef.dbfName();
        }
    }
    return danificadas;
}

engine::Table& AREA(const QString& alias) {
    if (!ISOPEN(alias)) OPEN_FILES({alias});
    return engine::areas().area(alias);
}

QString CAMINHO_DADOS() { return CAMINHO_PASTA(AMB().AMB_CPATH); }

QString CAMINHO_PASTA(const QString& texto) {
    QString p = texto;
    if (p.trimmed().isEmpty()) return QString();
    while (p.endsWith(QLatin1Char(' '))) p.chop(1);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}

QString CAMINHO_TABELA(const DefTabela& tdef) {
    const QString pasta = tdef.folder == Pasta::Dados ? CAMINHO_DADOS() : QString();
    return engine::Table::resolvePath(pasta + tdef.dbfName());
}

PastaDadosInutilizavel::PastaDadosInutilizavel(const QString& m, const QString& t)
    : std::runtime_error(m.toStdString()), mensagem(m), titulo(t) {}

namespace {
QStringList& ocupadas() {
    static QStringList l;
    return l;
}

// Busy or denied: the quiet failure the table code relies on (the
// network-error flag); anything else goes on to the error handler.
void falhaSilenciosa(const engine::Error& e, const QString& alias) {
    // A change cut short elsewhere that cannot be undone here, or a folder a
    // restore holds, is no busy table: it goes on to the handler, which says so.
    if ((e.kind() != engine::Error::Kind::InUse && e.kind() != engine::Error::Kind::AccessDenied) ||
        dynamic_cast<const engine::UnrecoveredUnit*>(&e) || dynamic_cast<const engine::OpenWithheld*>(&e))
        throw;
    engine::setNetErr(true);
    if (!ocupadas().contains(alias)) ocupadas() << alias;
}
// An open that failed on the table's index file, which cannot be read.
bool indiceIlegivel(const engine::Error& e) {
    return e.kind() == engine::Error::Kind::Damaged &&
           e.file().endsWith(QStringLiteral(".CDX"), Qt::CaseInsensitive);
}

// Builds the index file of a table in `pasta` again from its rows: an
// unreadable one is removed under the table's exclusive open, and the build
// opens it exclusively too, so no station reads or writes it meanwhile.
// When another station holds the table (it may be building the index
// itself) this one waits a moment; the caller tries the open again.
void refazIndice(const DefTabela& tdef, const QString& pasta) {
    try {
        {
            engine::DbfFile trava(achado(pasta, tdef.dbfName()), engine::OpenMode::Exclusive);
            if (existe(pasta, tdef.cdxName())) apagaIndiceIlegivel(tdef, pasta);
        }
        if (!existe(pasta, tdef.cdxName())) CRIA_INDICE(tdef, pasta);
    } catch (const engine::Error& e) {
        if (e.kind() != engine::Error::Kind::InUse || dynamic_cast<const engine::OpenWithheld*>(&e)) throw;
        engine::setNetErr(false);
        QThread::msleep(500);
    }
}

// Opens a catalogue table through `abre` with its index file: one missing or
// unreadable is built again (see refazIndice), or the table is refused as
// damaged, never served without its orders. `fecha` closes what `abre` opened.
engine::Table& abreComIndice(const DefTabela& tdef, const std::function<engine::Table&()>& abre,
                             const std::function<void()>& fecha) {
    const QString caminho = CAMINHO_TABELA(tdef);
    for (int vez = 0;; ++vez) {
        try {
            engine::Table& t = abre();
            if (!tdef.hasIndex() || t.hasIndex()) return t;
            fecha();
        } catch (const engine::Error& e) {
            if (!indiceIlegivel(e)) throw;
        }
        if (vez == 2) throw IndiceNaoRefeito(caminho);
        if (!QFileInfo::exists(caminho)) throw engine::Error(engine::Error::Kind::NotFound, caminho, {});
        refazIndice(tdef, QFileInfo(caminho).path());
    }
}

}  // namespace

IndiceNaoRefeito::IndiceNaoRefeito(const QString& tabela)
    : engine::Error(Kind::Damaged, tabela,
                    QStringLiteral("index file missing or unreadable, not rebuilt: the table is open on "
                                   "another workstation")) {}

bool TABELA_OCUPADA(const QString& alias) {
    QString a = alias.trimmed();
    return ocupadas().contains(a, Qt::CaseInsensitive);
}

void OPEN_FILES(const QStringList& aliases) {
    // Exact matching: "VB" never opens "VBF"; letter case counts, trailing
    // blanks do not.
    QStringList pedidos;
    for (QString a : aliases) {
        while (a.endsWith(QLatin1Char(' '))) a.chop(1);
        pedidos.append(a);
    }

    const QString pasta = CAMINHO_DADOS();
    if (!pasta.isEmpty()) {
        if (!QFileInfo::exists(engine::Table::resolvePath(pasta + QStringLiteral("GRP00.DBF")))) {
            throw PastaDadosInutilizavel(
                QStringLiteral("Caminho da Rede Não Encontrado, Verifique se o Servidor está ligado ou "
                               "se a rede está operacional."),
                QStringLiteral("Informação"));
        }
        if (!sondaGravacao(pasta + QStringLiteral("TESTE.TXT"))) {
            throw PastaDadosInutilizavel(
                QStringLiteral("O Caminho da rede foi encontrado, mas o campartilhamento não está "
                               "deixando que os usuários alterem os Arquivos do Compartilhamento, o "
                               "Compartilhamento deve estar setado para que os usuários possam "
                               "alterar os arquivos"),
                QStringLiteral("Informação"));
        }
    }

    REGISTRA_FUNCOES_INDICE();
    engine::Areas& areas = engine::areas();
    for (const QString& alias : ALIASES_ABERTURA()) {
        if (!pedidos.contains(alias) || areas.isOpen(alias)) continue;
        const DefTabela* tdef = tabelaPorAlias(alias);
        try {
            abreComIndice(
                *tdef,
                [&]() -> engine::Table& { return areas.open(alias, CAMINHO_TABELA(*tdef), tdef->mode); },
                [&] { areas.close(alias); });
            ocupadas().removeAll(alias);
        } catch (const engine::Error& e) {
            falhaSilenciosa(e, alias);
        }
    }
}

std::unique_ptr<engine::Table> ABRE_AVULSA(const QString& alias) {
    const DefTabela* tdef = tabelaPorAlias(alias);
    if (!tdef) return nullptr;
    REGISTRA_FUNCOES_INDICE();
    try {
        std::unique_ptr<engine::Table> t;
        abreComIndice(
            *tdef,
            [&]() -> engine::Table& {
                t = engine::Table::open(CAMINHO_TABELA(*tdef), tdef->mode);
                return *t;
            },
            [&] { t.reset(); });
        ocupadas().removeAll(tdef->alias);
        return t;
    } catch (const engine::Error& e) {
        falhaSilenciosa(e, tdef->alias);
    }
    return nullptr;
}

void CLOSE_ALL() { engine::areas().closeAll(); }

bool ISOPEN(const QString& alias) { return engine::areas().isOpen(alias); }
