#include "commonscreens/login.h"
#include "commonscreens/registro.h"
#include "data/arquivos.h"
#include "documents/registra.h"
#include "finance/registra.h"
#include "kit/msg.h"
#include "maintenance/registra.h"
#include "printing/relatorios.h"
#include "purchasing/registra.h"
#include "registers/cadastros.h"
#include "reports/registra.h"
#include "sales/registra.h"
#include "service/registra.h"
#include "shell/configuracoes.h"
#include "shell/errsys.h"
#include "shell/vokr.h"
#include "stockscreens/registra.h"

int main(int argc, char** argv) {
    // The error handler covers the whole run, start-up included.
    ERRORSYS();
    Aplicacao app(argc, argv);
    // The upper areas make their routines known to the menu and hot keys.
    REGISTRA_ROTINAS_COMUNS();
    REGISTRA_ACESSO();
    REGISTRA_CADASTROS();
    REGISTRA_ROTINAS_IMPRESSAO();
    REGISTRA_CONFIGURACOES();
    REGISTRA_FINANCEIRO();
    REGISTRA_ESTOQUE();
    REGISTRA_DOCUMENTOS();
    REGISTRA_VENDAS();
    REGISTRA_SERVICOS();
    REGISTRA_COMPRAS();
    REGISTRA_RELATORIOS();
    REGISTRA_MANUTENCAO();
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
