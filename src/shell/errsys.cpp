/*
 * Turns a thrown exception into an error log, a notice or an error box, and into a decision on how
 * the program goes on. PROTEGIDO runs an action and catches what it throws, ERRO_DA_EXCECAO
 * translates that into an ErroSistema, and ERRORDIALOG absorbs it, shows plain words, or writes
 * the log and opens the box. NivelRotina objects keep the call stack that log and box print,
 * including the levels already unwound by the time the error is caught. All of this shares one
 * Estado, so the stack text must be taken before ERRORDIALOG clears the unwound levels.
 */
#include "shell/errsys.h"

#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QWidget>
#include <cstdlib>
#include <vector>

#include "common/erros_tabela.h"
#include "common/routines.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/configini.h"
#include "engine/osfile.h"
#include "engine/table.h"
#include "kit/errordialog.h"
#include "kit/kit.h"
#include "kit/msg.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One routine call on the stack. An empty modulo means that no source file was given;
// PILHA_CHAMADAS then prints VOKR in its place.
struct Nivel {
    QString rotina;
    QString modulo;
    int linha = 0;
};

struct Estado {
    std::vector<Nivel> vivos;      // outermost first
    std::vector<Nivel> desfeitos;  // left by the exception in flight, innermost first
    // Started by ERRORSYS. Until then it is not valid, and the log gives a running time of
    // 00:00:00.
    QElapsedTimer desdeInicio;
    // While false, a Retry chosen in the box ends the program, and a damaged table already named
    // to the user is not announced again.
    bool loopRodando = false;
    // True from the building of the log until the box is closed. It is how ERRORDIALOG notices an
    // error raised by its own work.
    bool noTratador = false;
    QStringList danificadas;  // named to the user at start
};

// The static is built on the first call, so a NivelRotina or an error can use it however early it
// comes.
Estado& estado() {
    static Estado e;
    return e;
}

// Pads only: 7 in width 3 gives two blanks and the digit, while 12345 in width 3 stays whole and
// widens the column.
QString direita(qint64 n, int largura) { return QString::number(n).rightJustified(largura, u' '); }

// "9,999,999" style: thousands separated by commas.
QString comMilhares(qint64 n) {
    QString s = QString::number(n);
    // Going from right to left keeps the positions still to visit unmoved by the insertions:
    // 1234567 gets a comma at 4, then at 1, giving 1,234,567.
    for (qsizetype i = s.size() - 3; i > 0; i -= 3) s.insert(i, u',');
    return s;
}

// Hours are not wrapped into days. 3725000 ms is 3725 s, which gives 01:02:05; 100 hours gives
// 100:00:00.
QString tempoDesde(qint64 ms) {
    const qint64 s = ms / 1000;
    return u"%1:%2:%3"_s.arg(s / 3600, 2, 10, QChar(u'0'))
        .arg((s / 60) % 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

// Clang is tested first because it defines __GNUC__ too and would otherwise be named GCC.
// qVersion() gives the Qt library in use at run time, which may differ from the one built against.
QString compilador() {
#if defined(__clang__)
    return u"Clang %1.%2.%3"_s.arg(__clang_major__).arg(__clang_minor__).arg(__clang_patchlevel__) +
           u", Qt "_s + QString::fromLatin1(qVersion());
#elif defined(__GNUC__)
    return u"GCC %1.%2.%3"_s.arg(__GNUC__).arg(__GNUC_MINOR__).arg(__GNUC_PATCHLEVEL__) + u", Qt "_s +
           QString::fromLatin1(qVersion());
#else
    return u"C++, Qt "_s + QString::fromLatin1(qVersion());
#endif
}

// A value of a "key: value" line of a /proc file.
QString procCampo(const QString& arquivo, const QString& campo) {
    QByteArray texto;
    if (!engine::os::readWhole(arquivo, texto)) return {};
    const QStringList linhas = QString::fromLatin1(texto).split(u'\n');
    // The first line that starts with the name and has a colon wins, so on a machine with several
    // processors the first "model name" is taken.
    for (const QString& l : linhas)
        if (l.startsWith(campo)) {
            const qsizetype p = l.indexOf(u':');
            if (p >= 0) return l.mid(p + 1).trimmed();
        }
    // Empty also when the file could not be read; kbDe turns that into 0, so the log is still
    // written.
    return {};
}

// Takes the text before the first blank: "5120 kB" gives 5120. Empty or non-numeric text gives 0.
qint64 kbDe(const QString& texto) { return texto.section(u' ', 0, 0).toLongLong(); }

// Arguments arrive as text, so the type is judged from their look: "12.5" gives N, "ABC" and an
// empty text give C, and a code such as "007" also gives N.
QString letraTipo(const QString& valor) {
    bool ok = false;
    valor.toDouble(&ok);
    return ok ? u"N"_s : u"C"_s;
}

// The open tables: area, alias, position, orders and keys. Nothing here may
// throw: the handler must finish.
void tabelasAbertas(QStringList& l) {
    QStringList aliases;
    try {
        aliases = engine::areas().aliases();
    } catch (...) {
        return;
    }
    int n = 0;
    for (const QString& alias : aliases) {
        ++n;
        // Each table has its own try, so one that fails gets a short line with number and alias
        // and the next ones are still listed. Lines added before the failure stay.
        try {
            engine::Table& t = engine::areas().area(alias);
            l << QString();
            l << direita(n, 3) + u": "_s + u"   "_s + alias.leftJustified(15, u' ') + QString(20, u' ') +
                     u"RddName: DBFCDX"_s;
            l << u"     =============================="_s;
            l << u"     RecNo    RecCount    BOF   EOF"_s;
            l << u"    "_s + direita(t.recNo(), 7) + QString(6, u' ') + direita(t.recCount(), 7) +
                     QString(6, u' ') + (t.bof() ? u".T."_s : u".F."_s) + u"   "_s +
                     (t.eof() ? u".T."_s : u".F."_s);
            l << QString();
            l << u"     Indexes in use "_s + QString(23, u' ') + u"TagName"_s;
            const int ordens = t.orderCount();
            // Orders are numbered from 1, and the list stops at 15. The arrow marks the order the
            // table is using now.
            for (int o = 1; o <= ordens && o <= 15; ++o) {
                const engine::OrderDef od = t.orderDef(o);
                l << QString(8, u' ') + (o == t.order() ? u"=> "_s : u"   "_s) +
                         od.key.leftJustified(35, u' ') + od.name;
            }
            l << QString();
            l << u"     Relations in use"_s;
        } catch (...) {
            l << direita(n, 3) + u":    "_s + alias;
        }
    }
}

// Writes the log in place of the last one, with that one's rights (on a
// server, where the program folder is the data folder, a new one has the
// rights of the tables). A failure leaves the previous file, and is said in
// words before the error box: the error is not in the log.
void escreveLog(const QString& texto) {
    const QString log = QDir(SETERRORPATH()).filePath(SETERRORFILENAME());
    try {
        engine::os::writeNewFile(log, texto.toUtf8(), true);
    } catch (const engine::Error& e) {
        // The notice may fail as well. That is swallowed so that ERRORDIALOG still reaches the
        // error box, where the user sees the original error.
        try {
            kit::MsgAlert(
                u"Este erro não pôde ser gravado no arquivo "_s + log + u" ("_s + e.reason() + u")."_s,
                u"Atenção"_s);
        } catch (...) {
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------

const char* ErroSistema::what() const noexcept {
    // The text is kept in the object because the caller gets a bare pointer into it. The pointer
    // holds only while the object lives and until what() is called on it again.
    what_ = ERRORMESSAGE(*this).toUtf8();
    return what_.constData();
}

// With severidade above 0, subsystem BASE, code 1001, "Undefined function" and operation FOO, the
// result is "Error BASE/1001  Undefined function: FOO". A file name takes the place of the
// operation when both are set.
QString ERRORMESSAGE(const ErroSistema& e) {
    QString m;
    if (e.severidade > 0)
        m = u"Error "_s;
    else if (e.erroSO == 0)
        m = u"Warning "_s;
    else
        m = u"(DOS Error %1) "_s.arg(e.erroSO);
    m += e.subsistema.isEmpty() ? u"???"_s : e.subsistema;
    m += u'/' + (e.subcodigo.isEmpty() ? u"???"_s : e.subcodigo);
    if (!e.descricao.isEmpty()) m += u"  "_s + e.descricao;
    if (!e.arquivo.isEmpty())
        m += u": "_s + e.arquivo;
    else if (!e.operacao.isEmpty())
        m += u": "_s + e.operacao;
    return m;
}

// Rethrows to sort the exception by type, so `ptr` must not be null. The specific types stand
// before std::exception, which would otherwise take those derived from it and lose their details.
ErroSistema ERRO_DA_EXCECAO(std::exception_ptr ptr) {
    ErroSistema e;
    try {
        std::rethrow_exception(ptr);
    } catch (const ErroSistema& x) {
        e = x;
    } catch (const PastaDadosInutilizavel& x) {
        e.subsistema = u"BASE"_s;
        e.descricao = x.mensagem;
        e.aviso = x.mensagem;
        e.tituloAviso = x.titulo;
        // Makes ERRORDIALOG answer Sair once the notice is closed, and PROTEGIDO then ends the
        // program.
        e.encerra = true;
    } catch (const engine::Error& x) {
        using K = engine::Error::Kind;
        e.subsistema = u"DBFCDX"_s;
        e.arquivo = x.file();
        QString geral;
        switch (x.kind()) {
            case K::NotFound:
                // The three open errors share code 1001 and differ in erroSO. ERRORDIALOG absorbs
                // 32 and 5 silently when geral is still Abertura; 2, a file not found, is not
                // absorbed.
                e.subcodigo = u"1001"_s, geral = u"Open error"_s, e.erroSO = 2,
                e.geral = ErroSistema::Geral::Abertura;
                break;
            case K::InUse:
                e.subcodigo = u"1001"_s, geral = u"Open error"_s, e.erroSO = 32,
                e.geral = ErroSistema::Geral::Abertura;
                break;
            case K::AccessDenied:
                e.subcodigo = u"1001"_s, geral = u"Open error"_s, e.erroSO = 5,
                e.geral = ErroSistema::Geral::Abertura;
                break;
            case K::Damaged: {
                e.subcodigo = u"1012"_s, geral = u"Corruption detected"_s;
                // A table the start already named: the same plain words, once.
                // One whose index could not be built again is not damaged:
                // it waits for the other workstations to close it.
                const QString nome = QFileInfo(x.file()).fileName();
                // Only the file name is compared, without regard to case, because the list holds
                // table names and the exception may carry a path.
                const bool nomeada = estado().danificadas.contains(nome, Qt::CaseInsensitive);
                if (const QString refazer = indiceARefazer(x); !refazer.isEmpty()) {
                    e.aviso = refazer;
                    e.tituloAviso = u"Atenção"_s;
                } else if (nomeada) {
                    e.aviso = TEXTO_DANIFICADAS({nome});
                    e.tituloAviso = u"Atenção"_s;
                    // Before the loop runs, ERRORDIALOG skips the notice and just abandons the
                    // action. Once it runs, each new attempt to use the table is answered with the
                    // notice again.
                    e.jaAvisado = !estado().loopRodando;
                }
                break;
            }
            case K::NoField:
                e.subcodigo = u"1003"_s, geral = u"Field does not exist"_s;
                break;
            case K::Width: {
                e.subcodigo = u"1021"_s, geral = u"Data width error"_s;
                // A value too big for its field: said in plain words, nothing written.
                e.aviso = valorGrandeDemais(x);
                e.tituloAviso = u"Informação"_s;
                break;
            }
            case K::Expression:
                e.subcodigo = u"1004"_s, geral = u"Expression error"_s;
                break;
            case K::Usage:
                e.subcodigo = u"1010"_s, geral = u"Illegal operation"_s;
                break;
            case K::Io:
                e.subcodigo = u"1011"_s, geral = u"Read/write error"_s;
                break;
        }
        // A table error abandons the action and lets the program go on; a
        // file that could not be opened or read may be tried again.
        e.podePadrao = true;
        // Only offers the button: ERRORDIALOG carries out a retry only while the loop is running.
        e.podeRepetir = x.kind() == K::NotFound || x.kind() == K::Damaged || x.kind() == K::Io;
        // The detail follows the general words in brackets, as in "Open error (detail)"; without a
        // detail the general words stand alone.
        e.descricao = x.detail().isEmpty() ? geral : geral + u" ("_s + x.detail() + u')';
        // A change cut short elsewhere that cannot be undone from here: not
        // a busy table to pass over in silence, said in words.
        if (const QString texto = alteracaoInterrompida(x); !texto.isEmpty()) {
            // Leaving Abertura takes the error out of ERRORDIALOG's silent path, which is tested
            // before aviso and would hide the words. The checks from here on run in order, and a
            // later one that applies replaces the text of an earlier one.
            e.geral = ErroSistema::Geral::Outro;
            e.aviso = texto;
            e.tituloAviso = u"Atenção"_s;
        }
        // A table a restore holds: not a busy table to pass over, said in words.
        if (const QString texto = aberturaRetida(x); !texto.isEmpty()) {
            e.geral = ErroSistema::Geral::Outro;
            e.aviso = texto;
            e.tituloAviso = u"Atenção"_s;
        }
        // A save whose change could not begin: nothing written, said in words.
        if (const QString texto = gravacaoNaoIniciada(x); !texto.isEmpty()) {
            e.aviso = texto;
            e.tituloAviso = u"Informação"_s;
        }
        // A file this user may not write: no busy table to pass over, said in words.
        if (const QString texto = gravacaoNaoPermitida(x); !texto.isEmpty()) {
            e.geral = ErroSistema::Geral::Outro;
            e.aviso = texto;
            e.tituloAviso = u"Atenção"_s;
        }
        // A data folder that could not be listed here, so a change cut
        // short elsewhere could not be looked for: nothing read or written.
        if (const QString texto = pastaIlegivel(x); !texto.isEmpty()) {
            e.aviso = texto;
            e.tituloAviso = u"Atenção"_s;
        }
        // No work area because the table is held elsewhere: say that, not
        // the table error it leads to.
        if (x.kind() == K::Usage && TABELA_OCUPADA(x.file())) {
            // For this kind the file field is looked up as an alias. The user is told the table's
            // file name if the alias is known, or else the alias itself.
            const DefTabela* t = tabelaPorAlias(x.file().trimmed());
            e.aviso = u"A tabela "_s + (t ? t->file : x.file().trimmed()) +
                      u" está sendo usada por outra estação de trabalho, tente novamente."_s;
            e.tituloAviso = u"Informação"_s;
        }
    } catch (const RotinaDesconhecida& x) {
        // A call by name that reaches nothing: the action stops, the program goes on.
        e.subsistema = u"BASE"_s;
        e.subcodigo = u"1001"_s;
        e.descricao = u"Undefined function"_s;
        e.operacao = x.nome;
        // Lets the user abandon just this action; PROTEGIDO then returns false to its caller.
        e.podePadrao = true;
    } catch (const std::exception& x) {
        e.subsistema = u"BASE"_s;
        e.descricao = QString::fromUtf8(x.what());
    } catch (...) {
        e.subsistema = u"BASE"_s;
        e.descricao = u"Unknown error"_s;
    }
    return e;
}

// Give at least one name. One name gets the singular sentence; two, such as A and B, get the
// plural one with "A, B".
QString TEXTO_DANIFICADAS(const QStringList& tabelas) {
    const QString nomes = tabelas.join(u", "_s);
    return tabelas.size() == 1
               ? u"A tabela "_s + nomes +
                     u" está danificada e não pode ser usada. Restaure o último backup em "
                     u"Utilitários->Restaura Backup."_s
               : u"As tabelas "_s + nomes +
                     u" estão danificadas e não podem ser usadas. Restaure o último backup em "
                     u"Utilitários->Restaura Backup."_s;
}

// Replaces the earlier list. ERRO_DA_EXCECAO looks names up in it to choose the plain notice for a
// damaged table.
void DANIFICADAS_AVISADAS(const QStringList& tabelas) { estado().danificadas = tabelas; }

// Call it once at program start: another call sets the "Time from start" of the log back to zero.
void ERRORSYS() { estado().desdeInicio.start(); }

void ERRO_LOOP_RODANDO(bool rodando) { estado().loopRodando = rodando; }

// escreveLog and the error box both build the log path from these two functions, so the box names
// the file that was written.
QString SETERRORPATH() { return PASTA_PROGRAMA(); }
QString SETERRORFILENAME() { return u"error.log"_s; }

// Collects the lines in a list and joins them at the end. It must run before the unwound levels
// are cleared, since it reads PILHA_CHAMADAS, and it copes with a program that has no application
// object yet.
QString TEXTO_ERRORLOG(const ErroSistema& e) {
    QStringList l;
    l << u"Mensagem de erro do sistema Corvane Gestão Comercial"_s;
    l << u"Versão:"_s + AMB().CVERSAO;

    // applicationFilePath() needs an application object. Without one, the link that Linux keeps to
    // the running program gives the path.
    const QString programa = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                          : QFileInfo(u"/proc/self/exe"_s).symLinkTarget();
    l << u"Application"_s << u"==========="_s;
    l << u"   Path and name: "_s + programa + (sizeof(void*) == 8 ? u" (64 bits)"_s : u" (32 bits)"_s);
    l << u"   Size: "_s + comMilhares(QFileInfo(programa).size()) + u" bytes"_s;
    l << u"   Compiler version: "_s + compilador();
    l << u"   Kit      Version: "_s + kit::kitName() + u' ' + kit::kitVersion();
    l << u"   System version: "_s + QSysInfo::prettyProductName() + u", kernel "_s +
             QSysInfo::kernelVersion();
    l << QString();
    const qint64 ms = estado().desdeInicio.isValid() ? estado().desdeInicio.elapsed() : 0;
    l << u"   Time from start: "_s + tempoDesde(ms);
    const QDateTime agora = QDateTime::currentDateTime();
    l << u"   Error occurred at: "_s + agora.date().toString(u"dd/MM/yyyy"_s) + u", "_s +
             agora.time().toString(u"hh:mm:ss"_s);
    l << u"   Error description: "_s + ERRORMESSAGE(e);
    if (!e.argumentos.isEmpty()) {
        l << u"   Args:"_s;
        for (int i = 0; i < e.argumentos.size(); ++i)
            l << u"     ["_s + direita(i + 1, 4) + u"] = "_s + letraTipo(e.argumentos[i]) + u"   "_s +
                     e.argumentos[i];
    }

    l << QString() << u"Stack Calls"_s << u"==========="_s;
    const QStringList chamadas = PILHA_CHAMADAS();
    // Limited to 72 lines here, while the "Variables in use" part below goes through the whole
    // list.
    for (qsizetype i = 0; i < chamadas.size() && i < 72; ++i) l << u"   "_s + chamadas[i];

    l << QString() << u"System"_s << u"======"_s;
    l << u"   CPU type: "_s + procCampo(u"/proc/cpuinfo"_s, u"model name"_s);
    const qint64 totalKb = kbDe(procCampo(u"/proc/meminfo"_s, u"MemTotal"_s));
    const qint64 livreKb = kbDe(procCampo(u"/proc/meminfo"_s, u"MemAvailable"_s));
    // Whole megabytes plus one, to make up for the cut fraction: 8050000 kB gives 7861 + 1 = 7862.
    // An unreadable file shows as 1.
    l << u"   Hardware memory: "_s + QString::number(totalKb / 1024 + 1) + u" megs"_s;
    l << QString();
    // Multiplied before dividing, as integer division would otherwise give 0: 4000000 of 16000000
    // kB gives 25. The test avoids dividing by zero when the total could not be read.
    l << u"   Free System resources: "_s + QString::number(totalKb > 0 ? livreKb * 100 / totalKb : 0) +
             u" %"_s;
    l << u"        GDI    resources: -"_s;
    l << u"        User   resources: -"_s;
    l << QString();
    // This program's own windows only: other programs of the user are not ours to report.
    QStringList janelas;
    // Widgets may be listed only under a QApplication. With none, or a plain core application, the
    // list stays empty and the count is 0.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                janelas << (w->windowTitle().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                       : w->windowTitle());
    l << u"   Windows total applications running: "_s + QString::number(janelas.size());
    for (int i = 0; i < janelas.size(); ++i) l << u"    "_s + direita(i + 1, 3) + u' ' + janelas[i];

    l << QString() << u"Variables in use"_s << u"================"_s;
    l << u"   Procedure     Type   Value"_s << u"   =========================="_s;
    for (const QString& c : chamadas) {
        // "Called from: MOD => ROUTINE( n )": the routine's name.
        const qsizetype a = c.indexOf(u"=> "_s);
        // From "Called from: ERRSYS => FOO( 12 )" the text between the arrow and the last bracket
        // is FOO. A line without that shape is printed whole.
        const qsizetype b = c.lastIndexOf(u'(');
        l << u"   "_s + (a >= 0 && b > a ? c.mid(a + 3, b - a - 3) : c);
    }

    l << QString() << u"Linked RDDs"_s << u"==========="_s << u"   DBF"_s << u"   DBFCDX"_s;

    l << QString() << u"DataBases in use"_s << u"================"_s;
    tabelasAbertas(l);

    l << QString() << u"Classes in use:"_s << u"==============="_s;
    {
        int n = 0;
        QStringList classes;
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            for (QWidget* w : QApplication::topLevelWidgets()) {
                const QString c = QString::fromLatin1(w->metaObject()->className());
                // Several windows of one class give one line, in the order first met.
                if (!classes.contains(c)) classes << c;
            }
        for (const QString& c : classes) l << u"   "_s + direita(++n, 3) + u' ' + c;
    }

    l << QString() << u"Memory Analysis"_s << u"==============="_s;
    l << u"      0 Static variables"_s << QString();
    l << u"   Dynamic memory consume:"_s;
    // The system gives these values in kB: 5120 becomes 5242880 bytes.
    l << u"      Actual  Value: "_s +
             QString::number(kbDe(procCampo(u"/proc/self/status"_s, u"VmRSS"_s)) * 1024) + u" bytes"_s;
    l << u"      Highest Value: "_s +
             QString::number(kbDe(procCampo(u"/proc/self/status"_s, u"VmHWM"_s)) * 1024) + u" bytes"_s;

    return l.join(u"\r\n"_s) + u"\r\n"_s;
}

// The order of the tests matters: silent cases first, then errors with plain words, which are
// neither logged nor boxed, and last the log and the box. Each path clears the unwound levels so
// they do not show up in the stack of a later error.
ResultadoErro ERRORDIALOG(const ErroSistema& e) {
    Estado& st = estado();
    // The silent cases the table code relies on.
    if (e.geral == ErroSistema::Geral::DivisaoZero) {
        st.desfeitos.clear();
        return ResultadoErro::Absorvido;
    }
    if ((e.geral == ErroSistema::Geral::Abertura && (e.erroSO == 32 || e.erroSO == 5) && e.podePadrao) ||
        (e.geral == ErroSistema::Geral::TravaInclusao && e.podePadrao)) {
        // Nothing is shown, so this flag is what tells the table code that the open or the append
        // did not succeed.
        engine::setNetErr(true);
        st.desfeitos.clear();
        return ResultadoErro::Absorvido;
    }
    if (!e.aviso.isEmpty()) {
        st.desfeitos.clear();
        if (!e.jaAvisado) kit::MsgAlert(e.aviso, e.tituloAviso);
        // Only an error with encerra set ends the program here; the others abandon the action.
        return e.encerra ? ResultadoErro::Sair : ResultadoErro::Padrao;
    }
    // An error inside the handler itself: nothing sensible is left to do.
    if (st.noTratador) std::_Exit(1);
    // From here until the box is closed, a second error that gets past the silent cases and the
    // notices ends the process at once, instead of opening box upon box.
    st.noTratador = true;

    // Built before the file is touched, so the same text can be handed to the routine that sends
    // it even if the writing fails.
    const QString texto = TEXTO_ERRORLOG(e);
    escreveLog(texto);

    kit::ErrorBox box;
    box.description = ERRORMESSAGE(e);
    // Copied into the box now, because the unwound levels are cleared before the box is shown.
    for (const QString& c : PILHA_CHAMADAS()) box.calls << c;
    box.canRetry = e.podeRepetir;
    box.canDefault = e.podePadrao;
    box.logPath = QDir(SETERRORPATH()).filePath(SETERRORFILENAME());
    // Nothing inside the handler may throw (tests/registry holds the name registered).
    box.onShown = [texto] {
        // The name is looked up first, so a program without this routine registered shows the box
        // and sends nothing. The text was captured by value and does not depend on this function's
        // variables.
        if (EXISTE_ROTINA(Rotina::ENVIARLOGDEERRO)) CHAMA_ROTINA(Rotina::ENVIARLOGDEERRO, {texto});
    };
    st.desfeitos.clear();

    kit::ErrorChoice escolha = kit::ErrorChoice::Quit;
    try {
        escolha = kit::showErrorBox(box);
    } catch (...) {
        // Leaves without unwinding or running exit handlers: with the box itself failing, there is
        // no way left to ask the user.
        std::_Exit(1);
    }
    st.noTratador = false;

    switch (escolha) {
        case kit::ErrorChoice::Retry:
            // Outside the loop a retry is turned into leaving the program.
            return st.loopRodando ? ResultadoErro::Repetir : ResultadoErro::Sair;
        case kit::ErrorChoice::Default:
            return ResultadoErro::Padrao;
        case kit::ErrorChoice::Quit:
            break;
    }
    return ResultadoErro::Sair;
}

// Returns true when the action ran to its end and false when it was abandoned. A retry runs the
// whole action again from its start, so the action must bear being repeated after stopping
// halfway.
bool PROTEGIDO(const std::function<void()>& acao) {
    for (;;) {
        ResultadoErro r;
        try {
            acao();
            return true;
        } catch (const kit::ProgramEnd&) {
            // The ordinary end of the program travels as an exception. It has to be caught before
            // the general handler, which would report it as an error.
            throw;
        } catch (...) {
            r = ERRORDIALOG(ERRO_DA_EXCECAO(std::current_exception()));
        }
        switch (r) {
            case ResultadoErro::Repetir:
                continue;
            case ResultadoErro::Absorvido:
            case ResultadoErro::Padrao:
                return false;
            case ResultadoErro::Sair:
                // A failure to close the tables must not keep the program from ending, so it is
                // swallowed.
                try {
                    engine::areas().closeAll();
                } catch (...) {
                }
                // This call must not come back: nothing returns after it, and the loop would run
                // the action again.
                kit::endProgram(1);
        }
    }
}

// ---------------------------------------------------------------------------

NivelRotina::NivelRotina(const QString& rotina, const char* arquivo, int linha)
    : excecoes_(std::uncaught_exceptions()) {
    Estado& st = estado();
    // With no exception in flight, a new routine begins normal work. During unwinding the levels
    // are kept, since a routine called by a destructor must not wipe the stack of the error under
    // way.
    if (excecoes_ == 0) st.desfeitos.clear();  // whatever an earlier, swallowed error left
    // A path such as "src/shell/errsys.cpp" gives ERRSYS.
    QString modulo = arquivo ? QFileInfo(QString::fromUtf8(arquivo)).completeBaseName().toUpper() : QString();
    st.vivos.push_back({rotina, modulo, linha});
}

// Compares the exceptions in flight with the number at entry. Entered with 0 and left with 1, the
// level was unwound and is saved for the report; entered with 1 and left with 1, it ended normally
// inside a cleanup. The copy must be made before the level is popped.
NivelRotina::~NivelRotina() {
    Estado& st = estado();
    if (st.vivos.empty()) return;
    if (std::uncaught_exceptions() > excecoes_) st.desfeitos.push_back(st.vivos.back());
    st.vivos.pop_back();
}

// Innermost call first. If A calls B, B calls C, C throws and A catches, desfeitos holds C and B
// while vivos still holds A, so the list reads C, B, A.
QStringList PILHA_CHAMADAS() {
    const Estado& st = estado();
    QStringList l;
    auto linha = [](const Nivel& n) {
        return u"Called from: "_s + (n.modulo.isEmpty() ? u"VOKR"_s : n.modulo) + u" => "_s + n.rotina +
               u"( "_s + QString::number(n.linha) + u" )"_s;
    };
    for (const Nivel& n : st.desfeitos) l << linha(n);
    for (auto it = st.vivos.rbegin(); it != st.vivos.rend(); ++it) l << linha(*it);
    return l;
}
