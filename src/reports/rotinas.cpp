#include "reports/rotinas.h"
void REGISTRA_ROTINAS_RELATORIO() {}
