#include "sales/registra.h"

#include "common/routines.h"
#include "sales/orcamentos_telas.h"
#include "sales/vendas.h"

void REGISTRA_VENDAS() {
    REGISTRA_ORCAMENTOS();
    REGISTRA_ROTINA(QStringLiteral("MANUT_VB"), [](const QVariantList&) {
        MANUT_VB();
        return QVariant();
    });
    // Report routines of the router, called with the key's argument list.
    using Comp = void (*)(const QString&, const QString&, const QString&, int);
    const QList<std::pair<const char*, Comp>> comprovantes = {{"COMPROVANTE_VENDA80", COMPROVANTE_VENDA80},
                                                              {"COMPROVANTE_VENDA48", COMPROVANTE_VENDA48},
                                                              {"COMPROVANTE_VENDA40", COMPROVANTE_VENDA40}};
    for (const auto& [nome, f] : comprovantes)
        REGISTRA_ROTINA(QString::fromLatin1(nome), [f](const QVariantList& a) {
            f(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(),
              a.value(3).isValid() ? std::max(1, a.value(3).toInt()) : 1);
            return QVariant();
        });
    using Carne = void (*)(const QString&, const QString&, const QString&);
    const QList<std::pair<const char*, Carne>> carnes = {
        {"CARNEVB80", CARNEVB80}, {"CARNEVB48", CARNEVB48}, {"CARNEVB40", CARNEVB40}};
    for (const auto& [nome, f] : carnes)
        REGISTRA_ROTINA(QString::fromLatin1(nome), [f](const QVariantList& a) {
            f(a.value(0).toString(), a.value(1).toString(), a.value(2).toString());
            return QVariant();
        });
}
