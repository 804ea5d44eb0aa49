// Start-up of the program (MAIN) and the application object whose event
// dispatch is the run-time error handler's boundary.
#pragma once

#include <QApplication>
#include <memory>

namespace kit {
class MainWindow;
}

// Delivers every event under the error handler: an exception that leaves an
// event handler is reported, and the program goes on or ends as the user
// chooses. kit::ProgramEnd ends the event loop with its code.
class Aplicacao : public QApplication {
public:
    Aplicacao(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};

// Steps before the window, in order: language, hot keys, fonts, look, the
// single-copy check, CRIAINI, the data-version check, the settings, the
// quantity pictures, the tables, header lines, security switches and login.
// False when another copy runs (its box was shown; nothing was written).
bool PREPARA_INICIO();

// The main window with its menu, toolbar, status bar and body, after reading
// the company data.
std::unique_ptr<kit::MainWindow> CRIA_JANELA_PRINCIPAL();

// The routines run when the main window is first shown: the release check
// and the four start-up notices, in this order.
void AO_MOSTRAR_JANELA();

// The whole start-up; with `laco` false it returns once the window is built
// and the first-show routines ran (no event loop). Returns the exit code.
// Runs in the current folder, the program folder.
int MAIN(bool laco = true);

// The name of the program file without its folder ("vokr").
QString NOME_PROGRAMA();
