// Puts the register screens and lookups into the routine registry, so that
// the menu, the hot keys and lower areas reach them by name.
#include "common/routines.h"
#include "kit/dialog.h"
#include "registers/cadastros.h"
#include "registers/manut_usu.h"

namespace {

using Busca = QString (*)(const QString&, kit::Dialog*, const QString&);

void busca(NomeRotina nome, Busca fn) {
    REGISTRA_ROTINA(nome, [fn](const QVariantList& a) {
        return QVariant(fn(a.value(0).toString(), reg::dialogoDe(a.value(1)), a.value(2).toString()));
    });
}

}  // namespace

void REGISTRA_CADASTROS() {
    registraTela(Rotina::MANUT_CLI, MANUT_CLI);
    registraTela(Rotina::MANUT_FOR, MANUT_FOR);
    registraTela(Rotina::MANUT_PRO, MANUT_PRO);
    registraTela(Rotina::MANUT_SER, MANUT_SER);
    registraTela(Rotina::MANUT_VEN, MANUT_VEN);
    registraTela(Rotina::MANUT_GRC, MANUT_GRC);
    registraTela(Rotina::MANUT_GRF, MANUT_GRF);
    registraTela(Rotina::MANUT_GRP, MANUT_GRP);
    registraTela(Rotina::MANUT_AVI, MANUT_AVI);
    registraTela(Rotina::MANUT_USU, MANUT_USU);

    // As the other lookups: {caller, kit::Dialog* as quintptr, field id}; the code is also returned.
    REGISTRA_ROTINA(Rotina::BUSCA_USU, [](const QVariantList& a) {
        const QString cod = BUSCA_USU();
        kit::Dialog* d = reg::dialogoDe(a.value(1));
        if (d && !cod.isEmpty() && a.size() > 2) d->setValue(a[2].toString(), cod);
        return QVariant(cod);
    });
    busca(Rotina::BUSCA_CLI, BUSCA_CLI);
    busca(Rotina::BUSCA_FOR, BUSCA_FOR);
    busca(Rotina::BUSCA_PRO, BUSCA_PRO);
    busca(Rotina::BUSCA_SER, BUSCA_SER);
    busca(Rotina::BUSCA_VEN, BUSCA_VEN);
    busca(Rotina::BUSCA_GRC, BUSCA_GRC);
    busca(Rotina::BUSCA_GRF, BUSCA_GRF);
    busca(Rotina::BUSCA_GRP, BUSCA_GRP);
}
