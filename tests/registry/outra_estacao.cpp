/*
 * Reads and writes stored rows on table handles of their own, plays a second workstation in
 * another process, and walks tables of save cases that pit the two against each other. For each
 * case percorre() prepares a record, lets the case's save open its dialog, has the other station
 * act, and then compares the boxes shown and the stored rows with what the case expects. The other
 * station acts either at once or, through NaTrava, when the save is about to lock a row. The
 * processes share only the data folder, so each must drop inherited handles before opening its
 * own. The lock observer and the current script are shared within a process, so whatever sets a
 * hook there also clears it.
 */
#include "registry/outra_estacao.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <csignal>
#include <memory>

#include "common/numeros.h"
#include "common/pictures.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "engine/diskevents.h"
#include "engine/unitofwork.h"
#include "kit/browse.h"
#include "main.h"
#include "registers/cadastros.h"
#include "support/estacoes.h"

namespace estacao {

// Each row becomes one string with its fields joined by "|", so whole tables can be compared as
// lists. A table that can't be opened gives a single marker row, which keeps it distinct from an
// empty one.
QStringList conteudo(const QString& alias) {
    const std::unique_ptr<engine::Table> t = ABRE_AVULSA(alias);
    if (!t) return {QStringLiteral("(ocupada)")};
    t->setOrder(0);
    QStringList rows;
    for (t->goTop(); !t->eof(); t->skip()) {
        QStringList values;
        for (int i = 0; i < t->fieldCount(); ++i) values << t->value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QList<QStringList> conteudos(const QStringList& aliases) {
    QList<QStringList> r;
    for (const QString& a : aliases) r << conteudo(a);
    return r;
}

namespace {

// The row of `chave` in order `ordem`; order 0: the table's first row (the
// one-row tables: company, switches, footers, report headers).
bool posiciona(engine::Table& t, int ordem, const QString& chave) {
    // The order is set before the seek, since the key is looked up in the order in force.
    t.setOrder(ordem);
    if (ordem > 0) return t.seek(chave);
    t.goTop();
    return !t.eof();
}

}  // namespace

// Field names come out in upper case and values trimmed, so callers must look fields up in upper
// case. A table that won't open and a row not found both give the same empty map.
Campos linhaDe(const QString& alias, int ordem, const QString& chave) {
    Campos c;
    const std::unique_ptr<engine::Table> t = ABRE_AVULSA(alias);
    if (!t) return c;
    if (!posiciona(*t, ordem, chave)) return c;
    for (int i = 0; i < t->fieldCount(); ++i)
        c.insert(t->fieldDef(i).name.toUpper(), t->value(i).toString().trimmed());
    return c;
}

// Selects the row whose first column shows `codigo`; false when the grid
// has none.
bool escolhe(kit::Browse& g, const QString& codigo) {
    for (int i = 0; i < g.rowCount(); ++i)
        if (g.cell(i, 0).trimmed() == codigo) {
            g.select(i);
            return true;
        }
    return false;
}

// A state the dialog refuses on opening: the save refuses it in `palavras`,
// typed or not.
Outra recusada(const char* nome, std::function<bool(const QString& codigo)> faz, const QString& palavras) {
    // One expectation serves both the untouched and the typed run. The box's title is left empty,
    // so only its words are compared.
    const Dito d{{{palavras}}, true};
    return {nome, std::move(faz), d, d};
}

// The "Aviso" of a field changed here and at the other station.
Caixa aviso(const QString& campo, const QString& gravado, const QString& digitado) {
    return {textoDivergencia({{campo, gravado, digitado}}), kTituloDivergencia};
}

// Writes fields of the stored row as another station's own save would.
bool gravaNaLinha(const QString& alias, int ordem, const QString& chave, const QVariantMap& campos) {
    // False means nothing was written: the row is found and locked before the first field is set,
    // and the lock is held until the commit is done.
    const std::unique_ptr<engine::Table> t = ABRE_AVULSA(alias);
    if (!t) return false;
    if (!posiciona(*t, ordem, chave) || !t->lock()) return false;
    for (auto it = campos.begin(); it != campos.end(); ++it) t->setValue(it.key(), it.value());
    t->commit();
    t->unlock();
    return true;
}

// Here append() takes the place of the seek and lock in gravaNaLinha(); fields left out of
// `campos` are not set.
bool acrescentaLinha(const QString& alias, const QVariantMap& campos) {
    const std::unique_ptr<engine::Table> t = ABRE_AVULSA(alias);
    if (!t || !t->append()) return false;
    for (auto it = campos.begin(); it != campos.end(); ++it) t->setValue(it.key(), it.value());
    t->commit();
    t->unlock();
    return true;
}

bool apagaLinha(const QString& alias, int ordem, const QString& chave) {
    const std::unique_ptr<engine::Table> t = ABRE_AVULSA(alias);
    if (!t) return false;
    if (!posiciona(*t, ordem, chave) || !t->lock()) return false;
    t->deleteRow();
    t->commit();
    t->unlock();
    return true;
}

// Needs a current script, since the pointer is dereferenced as it comes.
kit::Script& roteiro() { return *kit::Script::current(); }

void respondendoSim(const Enquanto& enquanto, const std::function<void()>& tela) {
    // The hook removes itself before acting, so a later question in the same run doesn't make the
    // other station act twice.
    roteiro().onQuestion([enquanto](const kit::Shown&) {
        roteiro().onQuestion({});
        enquanto();
    });
    roteiro().answer(true);
    tela();
    // Clears the hook also when `tela` asked nothing; otherwise it would fire on the question of
    // some later screen.
    roteiro().onQuestion({});
}

// The observer is given a path, so only its base name is compared, in any letter case: "avi00"
// with any folder and extension matches "AVI00". Locks on other tables leave the observer armed.
NaTrava::NaTrava(const QString& arquivo, Enquanto enquanto) {
    engine::Table::setLockObserver([arquivo, enquanto](const QString& path, int) {
        if (QFileInfo(path).completeBaseName().compare(arquivo, Qt::CaseInsensitive) != 0) return;
        engine::Table::setLockObserver({});  // once: the other station's own locks are its own
        enquanto();
    });
}

// Disarms an observer that never fired. There is one observer for the process, so two of these
// must not live at once.
NaTrava::~NaTrava() { engine::Table::setLockObserver({}); }

QVariantMap produto(const QString& codigo, const QString& descricao) {
    return {{"PRO_Codigo", PROCOD(codigo)},
            {"PRO_Desc", descricao},
            {"PRO_Quant", 100.0},
            {"PRO_PVenda", 10.0},
            {"PRO_PCusto", 5.0},
            {"PRO_Margem", 100.0},
            {"PRO_AI", "A"},
            {"PRO_Unid", "UN"}};
}

bool clienteExcluidoLa(const QString& codigo) {
    reg::Valores sai{{"CLI_Codigo", codigo}};
    return GRAVA_CLI("Excluir", sai).ok;
}

// The code is read back after the inclusion: the act counts only if the new customer really got
// the old code, not another one.
bool clienteDadoAOutroLa(const QString& codigo) {
    reg::Valores entra{{"CLI_Codigo", codigo}, {"CLI_Nome", "OUTRA PESSOA"}};
    return clienteExcluidoLa(codigo) && GRAVA_CLI("Incluir", entra).ok &&
           entra.value("CLI_Codigo").toString() == codigo;
}

// The old row goes first, and if that fails no new one is added, so the code is not left on two
// rows.
bool produtoDadoAOutroLa(const QString& codigo) {
    return apagaLinha("PRO", 1, codigo) && acrescentaLinha("PRO", produto(codigo, "OUTRO PRODUTO"));
}

namespace {

// A journal of a unit of work other than those of process `pid` in `pasta`.
bool outroDiario(const QString& pasta, qint64 pid) {
    // The dash after the number closes it: for process 12 the prefix "UOW-12-" does not match
    // "UOW-123-", a journal of another process.
    const QString meu = QStringLiteral("UOW-%1-").arg(pid);
    for (const QString& n : QDir(pasta).entryList({QStringLiteral("UOW-*.JNL")}, QDir::Files))
        if (!n.startsWith(meu)) return true;
    return false;
}

// A unit of work of a process other than `pid` waiting for a lock in `pasta`.
bool outroEsperando(const QString& pasta, qint64 pid) {
    const QString meu = QStringLiteral("UOW-%1-").arg(pid);
    for (const QString& j :
         engine::UnitOfWork::journalsIn(QDir(pasta).absolutePath(), engine::UnitOfWork::Journals::Waiting))
        if (!QFileInfo(j).fileName().startsWith(meu)) return true;
    return false;
}

}  // namespace

TrocaEmCurso::TrocaEmCurso(const QString& alias, const QString& codigo, const QString& novo,
                           const QString& tabela) {
    // Two flag files carry the signals between the processes: the child creates SEGURA.FLG when it
    // holds, the parent SOLTA.FLG to let it go. Both are removed before the fork, as a leftover of
    // an earlier run would be taken for a signal.
    const QString pasta = CAMINHO_DADOS();
    const QString segura = QDir(pasta).filePath(QStringLiteral("SEGURA.FLG"));
    solta_ = QDir(pasta).filePath(QStringLiteral("SOLTA.FLG"));
    QFile::remove(segura);
    QFile::remove(solta_);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // This station's handles, inherited, let go here only.
        CLOSE_ALL();
        engine::Table::setLockWait(5000);
        bool segurou = false;
        const qint64 eu = ::getpid();
        // The code change is stopped from inside its own disk writes: while this observer loops,
        // the write it was called for does not return, and the locks already taken stay held.
        engine::setDiskObserver([&](const QString& f, engine::DiskEvent o) {
            const QString nome = QFileInfo(f).fileName();
            // Holds once only; after that every write passes straight through.
            if (segurou || o != engine::DiskEvent::Write) return;
            if (!tabela.isEmpty()) {
                // Its commit begins writing that table, the ones before it written.
                if (QFileInfo(f).completeBaseName().compare(tabela, Qt::CaseInsensitive) != 0) return;
                segurou = true;
                QFile(segura).open(QIODevice::WriteOnly);
                while (!QFile::exists(solta_) && !outroEsperando(pasta, eu)) ::usleep(500);
                return;
            }
            // Without `tabela` the sign is a write to this process's own journal; journals of
            // other processes and data files are let by.
            if (!nome.startsWith(QStringLiteral("UOW-%1-").arg(eu)) || !nome.endsWith(QStringLiteral(".JNL")))
                return;
            // The first row rewritten: its table's rows are listed already.
            segurou = true;
            QFile(segura).open(QIODevice::WriteOnly);
            while (!QFile::exists(solta_) && !outroDiario(pasta, eu)) ::usleep(500);
        });
        OPEN_FILES(ALIASES_ABERTURA());
        const bool ok =
            alias == u"CLI" ? GRAVANOVOCODCLI(codigo, novo, semTela) : GRAVANOVOCODPRO(codigo, novo, semTela);
        // The observer refers to locals of this block, so it is removed once the change is over.
        engine::setDiskObserver({});
        ::_exit(ok && segurou ? 0 : 1);
    }
    // Only the parent gets here, as the child leaves by _exit(), which skips the exit handlers and
    // destructors of the test process it was copied from. Its status is 0 only if the change
    // succeeded and it did hold on the way.
    pid_ = pid;
    int st = 0;
    // Waits up to 20 seconds for the child to hold or end. A child that ended is reaped here and
    // pid_ goes back to -1, so termina() doesn't wait for it again.
    QTest::qWaitFor(
        [&] {
            if (QFile::exists(segura)) return true;
            if (::waitpid(pid_, &st, WNOHANG) == pid_) {
                fim_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
                pid_ = -1;
                return true;
            }
            return false;
        },
        20000);
    // False when the child ended without holding or the time ran out; a test should check it
    // before relying on the hold.
    segurou_ = QFile::exists(segura);
}

// May be called again: the child is waited for once and later calls return the kept result. An end
// by signal counts as -1, thus as failure.
bool TrocaEmCurso::termina() {
    QFile(solta_).open(QIODevice::WriteOnly);
    if (pid_ > 0) {
        int st = 0;
        fim_ = ::waitpid(pid_, &st, 0) == pid_ && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        pid_ = -1;
    }
    return fim_ == 0;
}

TrocaEmCurso::~TrocaEmCurso() {
    // Without this a child still holding would go on looping after the test, keeping its locks.
    if (pid_ > 0) termina();
}

void OutraEstacaoNoMeio::SetUp() {
    prepara(true);
    AMB_PADROES();
    AMB().AMB_LOGINSN = QStringLiteral("N");
    AMB().AMB_BAIXARPROVB = QStringLiteral("N");
    AMB().AMB_CLICNPJV = QStringLiteral("N");
    AMB().AMB_IMPAUTORCR = QStringLiteral("N");
    AMB().AMB_COPIASAVB = QStringLiteral("N");
    AMB().AMB_IMPRIMIRDVB = QStringLiteral("N");
    AMB().AMB_MMCGPVM = QStringLiteral("S");
    REGISTRA_AREAS();
    DEFINEPICTURES();
    script->allowDefaultAnswers();
    linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "CLIENTE UM"}, {"CLI_AI", "A"}});
    linha("CLI", {{"CLI_Codigo", "000002"}, {"CLI_Nome", "CLIENTE DOIS"}, {"CLI_AI", "A"}});
    linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "VENDEDOR UM"}, {"VEN_ComiP", 5.0}});
    linha("VEN", {{"VEN_Codigo", "0002"}, {"VEN_Nome", "VENDEDOR DOIS"}, {"VEN_ComiP", 5.0}});
    linha("FOR", {{"FOR_Codigo", "000001"}, {"FOR_Razao", "FORNECEDOR UM"}});
    linha("BAN", {{"BAN_ID", 1}, {"BAN_Codigo", 1}, {"BAN_Nome", "BANCO UM"}});
    linha("COB", {{"COB_ID", 1}, {"COB_Apelid", "CONTA UM"}, {"COB_IDBanc", 1}, {"COB_Saldo", 1000.0}});
    for (const char* p : {"1", "2"})
        linha("PRO", {{"PRO_Codigo", PROCOD(p)},
                      {"PRO_Desc", QStringLiteral("PRODUTO ") + p},
                      {"PRO_Quant", 100.0},
                      {"PRO_PVenda", 10.0},
                      {"PRO_PCusto", 5.0},
                      {"PRO_AI", "A"},
                      {"PRO_Unid", "UN"}});
    // Leaves no work area open, so each case opens the tables itself after its record is stored.
    CLOSE_ALL();
}

void OutraEstacaoNoMeio::abreTudo() { OPEN_FILES(ALIASES_ABERTURA()); }

// Each case runs untouched and, where the row has a field to type, typed as well. Three readings
// decide it: `antes` before the other station acts, `depois` just after, and `fim` once the save
// is over.
void OutraEstacaoNoMeio::percorre(const QList<Salvamento>& tabela) {
    for (const Salvamento& g : tabela) {
        const QList<Outra> casos = g.valores + g.estados;
        for (const Outra& outra : casos)
            for (bool digita : {false, true}) {
                if (digita && g.campoDigitado.isEmpty()) continue;
                SCOPED_TRACE(std::string(g.nome) + " / " + outra.nome +
                             (digita ? " / digitado" : " / intocado"));
                const Dito& esperado = digita ? outra.digitado : outra.intocado;
                // A record is prepared for every run, so what one run wrote or deleted doesn't
                // reach the next.
                const QString codigo = g.prepara();
                const QString chave = g.chave(codigo);
                abreTudo();
                script->clear();
                bool foi = false, chamado = false;
                Campos antes, depois;
                QList<QStringList> tabelasDepois;
                int avisosAntes = 0;
                std::unique_ptr<EstacaoEmEspera> espera;
                std::unique_ptr<NaTrava> naTrava;
                // Runs in the other process, which first closes the work areas it inherited and
                // opens its own.
                const auto faz = [&] {
                    CLOSE_ALL();
                    abreTudo();
                    return outra.faz(codigo);
                };
                const auto depoisDela = [&] {
                    depois = linhaDe(g.alias, g.ordem, chave);
                    tabelasDepois = conteudos(g.tabelas);
                };
                const Enquanto enquanto = [&] {
                    chamado = true;
                    antes = linhaDe(g.alias, g.ordem, chave);
                    if (g.naTrava.isEmpty()) {
                        foi = emEstacoes(1, [&](int) { return faz() ? 0 : 1; }) == std::vector<int>{0};
                        depoisDela();
                    } else {
                        // The waiting station is started now, before the save's unit of work, and
                        // acts only when the observer calls age(). If the save never locks that
                        // table, `foi` stays false and the case fails below.
                        espera = std::make_unique<EstacaoEmEspera>(faz);
                        naTrava = std::make_unique<NaTrava>(g.naTrava, [&] {
                            foi = espera->age();
                            depoisDela();
                        });
                    }
                    // Boxes counted up to here belong to opening the dialog; only later ones are
                    // compared.
                    avisosAntes = int(script->messages().size());
                };
                g.salva(codigo, enquanto, digita);
                // The observer goes before the station, because its callback uses `espera`.
                naTrava.reset();
                espera.reset();
                CLOSE_ALL();
                EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
                if (!chamado || !foi) {
                    ADD_FAILURE() << (chamado ? "the other station's work did not go through"
                                              : "the dialog did not open");
                    continue;
                }
                // The boxes shown since (questions are part of the flow, not
                // what the user is told).
                QList<kit::Shown> caixas;
                for (int i = avisosAntes; i < script->messages().size(); ++i)
                    if (script->messages()[i].kind != u"yesno") caixas << script->messages()[i];
                QStringList ditos;
                for (const kit::Shown& c : caixas) ditos << c.title + ": " + c.text;
                const std::string contado = ditos.join(" | ").toStdString();
                // Told exactly the words the row states, and nothing else: no
                // success said over a refusal.
                EXPECT_EQ(caixas.size(), esperado.caixas.size()) << "told: " << contado;
                for (int i = 0; i < std::min(caixas.size(), esperado.caixas.size()); ++i) {
                    QString texto = esperado.caixas[i].texto;
                    // With code "000101", an expected "%1" is compared as "000101".
                    texto.replace(QStringLiteral("%1"), codigo.trimmed());
                    EXPECT_EQ(caixas[i].text, texto) << "box " << i;
                    if (!esperado.caixas[i].titulo.isEmpty()) {
                        EXPECT_EQ(caixas[i].title, esperado.caixas[i].titulo) << "box " << i;
                    }
                }
                // Compared with the tables as the other station left them, so any difference is
                // this save's own writing.
                const bool nadaGravado = conteudos(g.tabelas) == tabelasDepois;
                if (esperado.recusa) {
                    EXPECT_TRUE(nadaGravado) << "written though refused; told: " << contado;
                    continue;
                }
                if (nadaGravado) {
                    // What was typed here and not written is said.
                    if (digita) {
                        EXPECT_FALSE(caixas.isEmpty()) << "the typed value not written, nothing told";
                    }
                    continue;
                }
                // A save that changes the code moves the row, which the old key would no longer
                // find.
                const Campos fim = linhaDe(g.alias, g.ordem, g.chaveDepois ? g.chaveDepois(codigo) : chave);
                for (auto it = depois.begin(); it != depois.end(); ++it) {
                    // Only fields the other station changed are checked: if it turned "A" into
                    // "B", the row must still hold "B" at the end. Fields it left alone may be
                    // changed by this save.
                    if (antes.value(it.key()) != it.value()) {
                        EXPECT_EQ(fim.value(it.key()), it.value())
                            << it.key().toStdString()
                            << " stored by the other station was undone; told: " << contado;
                    }
                }
                if (digita) {
                    // linhaDe() gives trimmed text under upper-case names, so `digitado` must be
                    // written in that stored form.
                    EXPECT_EQ(fim.value(g.campoDigitado.toUpper()), g.digitado) << "the typed field";
                }
            }
    }
}

}  // namespace estacao
