#include "service/registra.h"

#include "common/routines.h"
#include "service/servicos.h"

void REGISTRA_SERVICOS() {
    REGISTRA_ROTINA(QStringLiteral("MANUT_OS"), [](const QVariantList&) {
        MANUT_OS();
        return QVariant();
    });
    REGISTRA_ROTINA(QStringLiteral("MANUT_ORS"), [](const QVariantList&) {
        MANUT_ORS();
        return QVariant();
    });
}
