#include "sales/registra.h"

#include "common/routines.h"

void REGISTRA_VENDAS() {}
