#include "common/routines.h"
#include "docscreens/rotinas_impressos.h"
#include "sales/orcamentos.h"
#include "sales/orcamentos_telas.h"

void REGISTRA_ORCAMENTOS() {
    REGISTRA_ROTINA(QStringLiteral("MANUT_ORC"), [](const QVariantList&) {
        MANUT_ORC();
        return QVariant();
    });
    REGISTRA_ROTINA(QStringLiteral("MANUT_VCO"), [](const QVariantList&) {
        MANUT_VCO();
        return QVariant();
    });
    tdoc::registraComprovante(QStringLiteral("COMPROVANTE_ORCAMENTO"), COMPROVANTE_ORCAMENTO);
    tdoc::registraComprovante(QStringLiteral("COMPROVANTEVCO"), COMPROVANTEVCO);
}
