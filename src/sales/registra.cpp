#include "sales/registra.h"

#include "common/routines.h"
#include "sales/orcamentos_telas.h"

void REGISTRA_VENDAS() {
    REGISTRA_ORCAMENTOS();
}
