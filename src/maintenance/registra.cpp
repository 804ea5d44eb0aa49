/*
 * Binds the maintenance area's screens and routines to their identifiers in the routine registry
 * and hooks the restore check into table opening.
 */
#include "maintenance/registra.h"

#include "common/routines.h"
#include "engine/table.h"
#include "maintenance/atualiza.h"
#include "maintenance/avisos.h"
#include "maintenance/backup.h"
#include "maintenance/restauracao.h"
#include "maintenance/versoes.h"

// Call before any table is opened: an earlier opening would bypass the guard, which settles a
// restore cut short or throws engine::OpenWithheld.
void REGISTRA_MANUTENCAO() {
    // No table of a data folder a restore holds, or left half way, is read or written.
    engine::setOpenGuard(manut::guardaRestauracao);
    registraTela(Rotina::CHECA_VERSAO, manut::CHECA_VERSAO);
    registraTela(Rotina::BACKUP, manut::BACKUP);
    registraTela(Rotina::RESTAURA, manut::RESTAURA);
    registraTela(Rotina::REEINDEXAR, manut::REEINDEXAR);
    registraTela(Rotina::MOSTRARCPAGAR, manut::MOSTRARCPAGAR);
    registraTela(Rotina::MOSTRARCRECEBER, manut::MOSTRARCRECEBER);
    registraTela(Rotina::MOSTRARESTQMIN, manut::MOSTRARESTQMIN);
    registraTela(Rotina::MOSTRARAGENDA, manut::MOSTRARAGENDA);
    registraTela(Rotina::SUGESTAO, manut::SUGESTAO);
    registraTela(Rotina::SUPORTE, manut::SUPORTE);
    registraTela(Rotina::VIDEOS, manut::VIDEOS);
    registraTela(Rotina::VERIFICAUBA, [] { manut::VERIFICAUBA(); });
    // QVariantList::value(0) tolerates an empty list, so a call without arguments passes an empty
    // text; the invalid QVariant returned means no result.
    REGISTRA_ROTINA(Rotina::NOVAS_VERSOES, [](const QVariantList& a) {
        manut::NOVAS_VERSOES(a.value(0).toString());
        return QVariant();
    });
    // Arguments after the first are ignored, and a number is converted to text: 5 arrives as "5".
    REGISTRA_ROTINA(Rotina::ENVIARLOGDEERRO, [](const QVariantList& a) {
        manut::ENVIARLOGDEERRO(a.value(0).toString());
        return QVariant();
    });
}
