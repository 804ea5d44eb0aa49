#include "stock/registra.h"

#include "common/routines.h"

void REGISTRA_ESTOQUE() {}
