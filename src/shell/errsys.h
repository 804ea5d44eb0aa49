// The run-time error handler: every error that reaches the top of an action
// (a menu item, a hot key, a start-up step, an event) comes here. Division by
// zero and the failed opens and append locks of a busy share are absorbed;
// anything else is written to error.log and shown in the error box.
#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

// An error with the details the log shows. Code that wants a richer report
// than a plain exception throws this.
struct ErroSistema : std::exception {
    enum class Geral { Nenhum, DivisaoZero, Abertura, TravaInclusao, Outro };
    Geral geral = Geral::Outro;
    int severidade = 2;  // 0 warning, 1 error, 2 fatal (above warning: "Error ")
    int erroSO = 0;      // operating-system error code (32 in use, 5 denied)
    QString subsistema;  // "DBFCDX", "BASE"...
    QString subcodigo;   // number as text
    QString descricao;
    QString arquivo;
    QString operacao;
    QStringList argumentos;  // shown as "[n] = C   value"
    bool podeRepetir = false;
    bool podePadrao = false;
    // A failure the user hears in plain words instead of the error box (a
    // table held by another workstation, a data folder out of reach): shown
    // as a warning under `tituloAviso`; the action is dropped, or the
    // program ends when `encerra`. Not written to error.log.
    QString aviso;
    QString tituloAviso;
    bool encerra = false;
    // The warning was already given (a table named as damaged at start, met
    // again while the start runs): the action is dropped without a box.
    bool jaAvisado = false;
    const char* what() const noexcept override;

private:
    mutable QByteArray what_;
};

// The error of any exception caught in a handler's catch block, as the log
// shows it (engine errors, standard exceptions, anything else).
ErroSistema ERRO_DA_EXCECAO(std::exception_ptr e);

// "Error DBFCDX/1001  Open error: CLI00.DBF"
QString ERRORMESSAGE(const ErroSistema& e);

enum class ResultadoErro {
    Absorvido,  // silent cases: the action just stops (division: 0; opens: network flag set)
    Repetir,    // "&Retry"
    Padrao,     // "&Default": the action is abandoned, the program goes on
    Sair        // "&Quit" or the box closed: the program must end with code 1
};

// The warning for tables whose header disagrees with their file.
QString TEXTO_DANIFICADAS(const QStringList& tabelas);
// Tables the start named as damaged: an error on one of them is not shown
// again while the start runs, and later only in the same plain words.
void DANIFICADAS_AVISADAS(const QStringList& tabelas);

// Installs the handler (before MAIN): notes the start time.
void ERRORSYS();
// Tells the handler whether the main window's event loop runs; before it
// runs "&Retry" ends the program as "&Quit" does.
void ERRO_LOOP_RODANDO(bool rodando);

// The handler itself: absorbs, or logs and asks the user.
ResultadoErro ERRORDIALOG(const ErroSistema& e);

// The text of error.log for an error (also used by the offer to send it).
QString TEXTO_ERRORLOG(const ErroSistema& e);
// Where error.log goes: the program folder.
QString SETERRORPATH();
QString SETERRORFILENAME();

// Runs an action under the handler: an exception is handled, "&Retry" runs
// the action again, "&Default" and the silent cases return false, "&Quit"
// ends the program (kit::endProgram(1)). True when the action finished.
bool PROTEGIDO(const std::function<void()>& acao);

// The routines the running action is inside, for the log's call list. A
// routine that wants to appear puts one of these on its stack (the menu does
// it for every screen and routine it calls). Levels left by an exception are
// kept until the handler has read them.
class NivelRotina {
public:
    NivelRotina(const QString& rotina, const char* arquivo = nullptr, int linha = 0);
    ~NivelRotina();
    NivelRotina(const NivelRotina&) = delete;
    NivelRotina& operator=(const NivelRotina&) = delete;

private:
    int excecoes_;
};
#define CORVANE_ROTINA(nome) NivelRotina _nivel_rotina_(nome, __FILE__, __LINE__)

// "Called from: MODULE => ROUTINE( line )" lines, innermost first.
QStringList PILHA_CHAMADAS();
