#include "maintenance/registra.h"

#include "common/routines.h"
#include "maintenance/atualiza.h"

void REGISTRA_MANUTENCAO() {
    REGISTRA_ROTINA(QStringLiteral("CHECA_VERSAO"), [](const QVariantList&) {
        manut::CHECA_VERSAO();
        return QVariant();
    });
}
