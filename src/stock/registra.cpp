/*
 * Registers the bar code label screen as a named routine that ignores its arguments.
 */
#include "stock/registra.h"

#include "common/routines.h"
#include "stock/etiquetas.h"

void REGISTRA_ESTOQUE() {
    REGISTRA_ROTINA(QStringLiteral("TELA_IMPCODBAR"), [](const QVariantList&) {
        TELA_IMPCODBAR();
        return QVariant(true);
    });
}
