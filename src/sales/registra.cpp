#include "sales/registra.h"

#include "common/routines.h"
#include "docscreens/rotinas_impressos.h"
#include "sales/orcamentos_telas.h"
#include "sales/vendas.h"

void REGISTRA_VENDAS() {
    REGISTRA_ORCAMENTOS();
    REGISTRA_ROTINA(QStringLiteral("MANUT_VB"), [](const QVariantList&) {
        MANUT_VB();
        return QVariant();
    });
    // Report routines of the router, called with the key's argument list.
    tdoc::registraComprovante(QStringLiteral("COMPROVANTE_VENDA"), COMPROVANTE_VENDA);
    tdoc::registraCarne(QStringLiteral("CARNEVB"), CARNEVB);
}
