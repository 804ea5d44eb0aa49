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
    tdoc::registraComprovantes({{"COMPROVANTE_OS80", COMPROVANTE_OS80},
                                {"COMPROVANTE_OS48", COMPROVANTE_OS48},
                                {"COMPROVANTE_OS40", COMPROVANTE_OS40},
                                {"COMPROVANTE_ORS80", COMPROVANTE_ORS80},
                                {"COMPROVANTE_ORS48", COMPROVANTE_ORS48},
                                {"COMPROVANTE_ORS40", COMPROVANTE_ORS40}});
    tdoc::registraCarnes({{"CARNEOS80", CARNEOS80}, {"CARNEOS48", CARNEOS48}, {"CARNEOS40", CARNEOS40}});
}
