#include "maintenance/registra.h"

#include "common/routines.h"
#include "maintenance/atualiza.h"
#include "maintenance/avisos.h"
#include "maintenance/backup.h"
#include "maintenance/versoes.h"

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
    registra("MOSTRARCPAGAR", manut::MOSTRARCPAGAR);
    registra("MOSTRARCRECEBER", manut::MOSTRARCRECEBER);
    registra("MOSTRARESTQMIN", manut::MOSTRARESTQMIN);
    registra("MOSTRARAGENDA", manut::MOSTRARAGENDA);
    registra("SUGESTAO", manut::SUGESTAO);
    registra("SUPORTE", manut::SUPORTE);
    registra("VIDEOS", manut::VIDEOS);
    REGISTRA_ROTINA(QStringLiteral("VERIFICAUBA"), [](const QVariantList&) {
        manut::VERIFICAUBA();
        return QVariant();
    });
    REGISTRA_ROTINA(QStringLiteral("NOVAS_VERSOES"), [](const QVariantList& a) {
        manut::NOVAS_VERSOES(a.value(0).toString());
        return QVariant();
    });
    REGISTRA_ROTINA(QStringLiteral("ENVIARLOGDEERRO"), [](const QVariantList& a) {
        manut::ENVIARLOGDEERRO(a.value(0).toString());
        return QVariant();
    });
}
