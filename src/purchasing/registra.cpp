#include "purchasing/registra.h"

#include "common/routines.h"
#include "purchasing/compras.h"

void REGISTRA_COMPRAS() {
    REGISTRA_ROTINA(Rotina::MANUT_PDC, [](const QVariantList&) {
        MANUT_PDC();
        return QVariant();
    });
}
