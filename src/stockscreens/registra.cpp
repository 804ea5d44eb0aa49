/*
 * Pairs each stock screen's entry function with its Rotina key through registraTela; the calls
 * depend on no order.
 */
#include "stockscreens/registra.h"

#include "common/routines.h"
#include "stockscreens/etiquetas.h"
#include "stockscreens/movestq.h"

void REGISTRA_ESTOQUE() {
    registraTela(Rotina::TELA_IMPCODBAR, TELA_IMPCODBAR);
    registraTela(Rotina::ENTRADA_ESTQ, ENTRADA_ESTQ);
    registraTela(Rotina::SAIDA_ESTQ, SAIDA_ESTQ);
    registraTela(Rotina::MANUT_MOVESTQ, MANUT_MOVESTQ);
}
