#include "purchasing/registra.h"

#include "common/routines.h"

void REGISTRA_COMPRAS() {}
