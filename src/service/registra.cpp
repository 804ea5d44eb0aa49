#include "service/registra.h"

#include "common/routines.h"

void REGISTRA_SERVICOS() {}
