/*
 * Fills the report menu and then calls the registration functions of the report families one after
 * another, keeping no state of its own; the names and functions are stored by the functions called
 * here.
 */
#include "reports/registra.h"

#include "common/itens_menu.h"
#include "common/routines.h"
#include "reports/estoque_niveis.h"
#include "reports/menu_relatorios.h"
#include "reports/pagar_relatorios.h"
#include "reports/purchasing_pedidos.h"
#include "reports/rotinas.h"
#include "reports/sales_documentos.h"
#include "reports/service_orcamentos.h"

void REGISTRA_RELATORIOS() {
    REGISTRA_MENU_RELATORIOS(ITENS_MENU_RELATORIOS);
    REGISTRA_ROTINAS_RELATORIO();
    registraRelatoriosPagar();
    registraRelatoriosReceber();
    registraRelatoriosEstoque();
    registraRelatoriosCompras();
    registraRelatoriosVendasOS();
    registraRelatoriosOrcamentosOS();
}
