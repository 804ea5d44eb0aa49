#include "maintenance/registra.h"

#include "common/routines.h"

void REGISTRA_MANUTENCAO() {}
