#include "commonscreens/registro.h"

#include "common/routines.h"
#include "commonscreens/empresa.h"

void REGISTRA_ROTINAS_COMUNS() {
    REGISTRA_ROTINA(Rotina::DADOS_EMP, [](const QVariantList&) {
        DADOS_EMP();
        return QVariant();
    });
}
