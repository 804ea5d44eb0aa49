#include "maintenance/registra.h"

#include "common/routines.h"
#include "maintenance/atualiza.h"
#include "maintenance/backup.h"

namespace {
void registra(const char* nome, void (*f)()) {
    REGISTRA_ROTINA(QString::fromLatin1(nome), [f](const QVariantList&) {
        f();
        return QVariant();
    });
}
}  // namespace

void REGISTRA_MANUTENCAO() {
    registra("CHECA_VERSAO", manut::CHECA_VERSAO);
    registra("BACKUP", manut::BACKUP);
    registra("RESTAURA", manut::RESTAURA);
    registra("REEINDEXAR", manut::REEINDEXAR);
}
