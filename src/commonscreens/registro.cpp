/*
 * Ties the company data screen to its name in the registry.
 */
#include "commonscreens/registro.h"

#include "common/routines.h"
#include "commonscreens/empresa.h"

void REGISTRA_ROTINAS_COMUNS() { registraTela(Rotina::DADOS_EMP, DADOS_EMP); }
