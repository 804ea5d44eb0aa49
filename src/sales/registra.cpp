/*
 * Ties the sale screen, its receipt and its booklet to their routine ids, and has the quotes
 * register theirs first.
 */
#include "sales/registra.h"

#include "common/routines.h"
#include "docscreens/rotinas_impressos.h"
#include "sales/orcamentos_telas.h"
#include "sales/vendas.h"

void REGISTRA_VENDAS() {
    REGISTRA_ORCAMENTOS();
    registraTela(Rotina::MANUT_VB, MANUT_VB);
    // Report routines of the router, called with the key's argument list.
    tdoc::registraComprovante({{{80, Rotina::COMPROVANTE_VENDA80},
                                {48, Rotina::COMPROVANTE_VENDA48},
                                {40, Rotina::COMPROVANTE_VENDA40}}},
                              COMPROVANTE_VENDA);
    // Each width has its own routine id, and all three lead to CARNEVB.
    tdoc::registraCarne({{{80, Rotina::CARNEVB80}, {48, Rotina::CARNEVB48}, {40, Rotina::CARNEVB40}}},
                        CARNEVB);
}
