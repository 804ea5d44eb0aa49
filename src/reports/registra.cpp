#include "reports/registra.h"

#include "common/routines.h"

void REGISTRA_RELATORIOS() {}
