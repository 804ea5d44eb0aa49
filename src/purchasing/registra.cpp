/*
 * Ties the routine id MANUT_PDC to its screen function through registraTela.
 */
#include "purchasing/registra.h"

#include "common/routines.h"
#include "purchasing/compras.h"

void REGISTRA_COMPRAS() { registraTela(Rotina::MANUT_PDC, MANUT_PDC); }
