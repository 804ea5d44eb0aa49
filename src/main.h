// The program's one list of registrations: each area makes its screens and
// routines known by name to the menu, the hot keys and the areas below it.
// The program runs it at start, and so does every test that needs all the
// areas (the registry check, the screen walk), so the two cannot differ.
#pragma once

#include "commonscreens/login.h"
#include "commonscreens/registro.h"
#include "finance/registra.h"
#include "maintenance/registra.h"
#include "printing/relatorios.h"
#include "purchasing/registra.h"
#include "registers/cadastros.h"
#include "reports/registra.h"
#include "sales/registra.h"
#include "service/registra.h"
#include "shell/configuracoes.h"
#include "stockscreens/registra.h"

inline void REGISTRA_AREAS() {
    REGISTRA_ROTINAS_COMUNS();
    REGISTRA_ACESSO();
    REGISTRA_CADASTROS();
    REGISTRA_ROTINAS_IMPRESSAO();
    REGISTRA_CONFIGURACOES();
    REGISTRA_FINANCEIRO();
    REGISTRA_ESTOQUE();
    REGISTRA_VENDAS();
    REGISTRA_SERVICOS();
    REGISTRA_COMPRAS();
    REGISTRA_RELATORIOS();
    REGISTRA_MANUTENCAO();
}
