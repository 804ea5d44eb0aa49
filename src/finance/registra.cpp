#include "finance/registra.h"

#include "common/routines.h"
#include "finance/situacao.h"

void REGISTRA_FINANCEIRO() {
    REGISTRA_ROTINA(QStringLiteral("SITUACAOFINANCEIRACLI"), [](const QVariantList&) {
        SITUACAOFINANCEIRACLI();
        return QVariant(true);
    });
}
