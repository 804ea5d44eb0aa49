#include "data/arquivos.h"
#include "kit/msg.h"
#include "shell/errsys.h"
#include "shell/vokr.h"

int main(int argc, char** argv) {
    // The error handler covers the whole run, start-up included.
    ERRORSYS();
    Aplicacao app(argc, argv);
    try {
        return MAIN();
    } catch (const kit::ProgramEnd& fim) {
        try {
            CLOSE_ALL();
        } catch (...) {
        }
        return fim.code;
    }
}
