// Puts the money screens, lookups and reports into the routine registry, so
// the menu, the report router and the upper areas reach them by name.
#include "finance/registra.h"

#include "common/routines.h"
#include "finance/financeiro.h"
#include "registers/cadastro.h"

namespace {

void tela(const QString& nome, void (*fn)()) {
    REGISTRA_ROTINA(nome, [fn](const QVariantList&) {
        fn();
        return QVariant(true);
    });
}

}  // namespace

void REGISTRA_FINANCEIRO() {
    tela(QStringLiteral("FLUXOCAIXA"), FLUXOCAIXA);
    tela(QStringLiteral("MANUT_BAN"), MANUT_BAN);
    tela(QStringLiteral("MANUT_COB"), MANUT_COB);
    tela(QStringLiteral("MANUT_LCB"), MANUT_LCB);
    tela(QStringLiteral("MANUT_CHE"), MANUT_CHE);
    tela(QStringLiteral("MANUT_CEM"), MANUT_CEM);
    tela(QStringLiteral("MANUT_CEE"), MANUT_CEE);
    tela(QStringLiteral("MANUT_CON"), MANUT_CON);
    tela(QStringLiteral("MANUT_LCO"), MANUT_LCO);
    tela(QStringLiteral("MANUT_CCV"), MANUT_CCV);
    tela(QStringLiteral("MANUT_PVE"), MANUT_PVE);
    tela(QStringLiteral("TRANSFERENCIACAIXACONTA"), TRANSFERENCIACAIXACONTA);
    REGISTRA_ROTINA(QStringLiteral("DADOS_BAN"),
                    [](const QVariantList& a) { return QVariant(DADOS_BAN(a.value(0).toString())); });
    // {caller, kit::Dialog* as quintptr, field id, all agreements}
    REGISTRA_ROTINA(QStringLiteral("BUSCA_CON"), [](const QVariantList& a) {
        return QVariant(BUSCA_CON(reg::dialogoDe(a.value(1)), a.value(2).toString(), a.value(3).toBool()));
    });
    REGISTRA_ROTINA(QStringLiteral("RPVE_DATAS"), [](const QVariantList& a) {
        RPVE_DATAS(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate());
        return QVariant(true);
    });
    REGISTRA_ROTINA(QStringLiteral("RPVE_DATASVEN"), [](const QVariantList& a) {
        RPVE_DATASVEN(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(), a.value(3).toString());
        return QVariant(true);
    });
    REGISTRA_ROTINA(QStringLiteral("RPVE_CAN"), [](const QVariantList& a) {
        RPVE_CAN(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate());
        return QVariant(true);
    });
}
