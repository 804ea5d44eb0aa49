/*
 * Ties routine ids to the code that runs them: one id for each browse screen, and three for each
 * receipt, keyed 80, 48 and 40, which all lead to the same receipt function.
 */
#include "common/routines.h"
#include "docscreens/rotinas_impressos.h"
#include "sales/orcamentos.h"
#include "sales/orcamentos_telas.h"

void REGISTRA_ORCAMENTOS() {
    registraTela(Rotina::MANUT_ORC, MANUT_ORC);
    registraTela(Rotina::MANUT_VCO, MANUT_VCO);
    tdoc::registraComprovante({{{80, Rotina::COMPROVANTE_ORCAMENTO80},
                                {48, Rotina::COMPROVANTE_ORCAMENTO48},
                                {40, Rotina::COMPROVANTE_ORCAMENTO40}}},
                              COMPROVANTE_ORCAMENTO);
    tdoc::registraComprovante(
        {{{80, Rotina::COMPROVANTEVCO80}, {48, Rotina::COMPROVANTEVCO48}, {40, Rotina::COMPROVANTEVCO40}}},
        COMPROVANTEVCO);
}
