#include "finance/registra.h"

#include "common/routines.h"

void REGISTRA_FINANCEIRO() {}
