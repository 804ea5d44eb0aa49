/*
 * Ties the service-order and quote screens, receipts and the instalment booklet to their routine
 * names.
 */
#include "service/registra.h"

#include "common/routines.h"
#include "docscreens/rotinas_impressos.h"
#include "service/comprovantes.h"
#include "service/servicos.h"

void REGISTRA_SERVICOS() {
    registraTela(Rotina::MANUT_OS, MANUT_OS);
    registraTela(Rotina::MANUT_ORS, MANUT_ORS);
    // Each pair joins a column width to its routine, so 48 goes with COMPROVANTE_OS48; one
    // function serves the three widths.
    tdoc::registraComprovante(
        {{{80, Rotina::COMPROVANTE_OS80}, {48, Rotina::COMPROVANTE_OS48}, {40, Rotina::COMPROVANTE_OS40}}},
        COMPROVANTE_OS);
    tdoc::registraComprovante(
        {{{80, Rotina::COMPROVANTE_ORS80}, {48, Rotina::COMPROVANTE_ORS48}, {40, Rotina::COMPROVANTE_ORS40}}},
        COMPROVANTE_ORS);
    tdoc::registraCarne({{{80, Rotina::CARNEOS80}, {48, Rotina::CARNEOS48}, {40, Rotina::CARNEOS40}}},
                        CARNEOS);
}
