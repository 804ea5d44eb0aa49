#include "service/registra.h"

#include "common/routines.h"
#include "docscreens/rotinas_impressos.h"
#include "service/comprovantes.h"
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
    tdoc::registraComprovante(QStringLiteral("COMPROVANTE_OS"), COMPROVANTE_OS);
    tdoc::registraComprovante(QStringLiteral("COMPROVANTE_ORS"), COMPROVANTE_ORS);
    tdoc::registraCarne(QStringLiteral("CARNEOS"), CARNEOS);
}
