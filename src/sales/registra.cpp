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
    tdoc::registraComprovantes({{"COMPROVANTE_VENDA80", COMPROVANTE_VENDA80},
                                {"COMPROVANTE_VENDA48", COMPROVANTE_VENDA48},
                                {"COMPROVANTE_VENDA40", COMPROVANTE_VENDA40}});
    tdoc::registraCarnes({{"CARNEVB80", CARNEVB80}, {"CARNEVB48", CARNEVB48}, {"CARNEVB40", CARNEVB40}});
}
