#include "main.h"

#include "data/arquivos.h"
#include "kit/msg.h"
#include "shell/errsys.h"
#include "shell/vokr.h"

int main(int argc, char** argv) {
    // The error handler covers the whole run, start-up included.
    ERRORSYS();
    Aplicacao app(argc, argv);
    // The upper areas make their routines known to the menu and hot keys.
    REGISTRA_AREAS();
    try {
        return MAIN();
    } catch (const kit::ProgramEnd& fim) {
        try {
            CLOSE_ALL();
        } catch (...) {
        }
        return fim.code;
    } catch (...) {
        // An error outside every action (building the window): reported, then the end.
        ERRORDIALOG(ERRO_DA_EXCECAO(std::current_exception()));
        try {
            CLOSE_ALL();
        } catch (...) {
        }
        return 1;
    }
}
