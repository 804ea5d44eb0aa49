#include "maintenance/registra.h"

#include "common/routines.h"
#include "maintenance/atualiza.h"
#include "maintenance/avisos.h"
#include "maintenance/backup.h"
#include "maintenance/versoes.h"

namespace {
void registra(NomeRotina nome, void (*f)()) {
    REGISTRA_ROTINA(nome, [f](const QVariantList&) {
        f();
        return QVariant();
    });
}
}  // namespace

void REGISTRA_MANUTENCAO() {
    registra(Rotina::CHECA_VERSAO, manut::CHECA_VERSAO);
    registra(Rotina::BACKUP, manut::BACKUP);
    registra(Rotina::RESTAURA, manut::RESTAURA);
    registra(Rotina::REEINDEXAR, manut::REEINDEXAR);
    registra(Rotina::MOSTRARCPAGAR, manut::MOSTRARCPAGAR);
    registra(Rotina::MOSTRARCRECEBER, manut::MOSTRARCRECEBER);
    registra(Rotina::MOSTRARESTQMIN, manut::MOSTRARESTQMIN);
    registra(Rotina::MOSTRARAGENDA, manut::MOSTRARAGENDA);
    registra(Rotina::SUGESTAO, manut::SUGESTAO);
    registra(Rotina::SUPORTE, manut::SUPORTE);
    registra(Rotina::VIDEOS, manut::VIDEOS);
    REGISTRA_ROTINA(Rotina::VERIFICAUBA, [](const QVariantList&) {
        manut::VERIFICAUBA();
        return QVariant();
    });
    REGISTRA_ROTINA(Rotina::NOVAS_VERSOES, [](const QVariantList& a) {
        manut::NOVAS_VERSOES(a.value(0).toString());
        return QVariant();
    });
    REGISTRA_ROTINA(Rotina::ENVIARLOGDEERRO, [](const QVariantList& a) {
        manut::ENVIARLOGDEERRO(a.value(0).toString());
        return QVariant();
    });
}
