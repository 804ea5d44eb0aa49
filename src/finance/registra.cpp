// Puts the money screens, lookups and reports into the routine registry, so
// the menu, the report router and the upper areas reach them by name.
#include "finance/registra.h"

#include <QDate>

#include "common/routines.h"
#include "finance/financeiro.h"
#include "finance/pagar_receber_telas.h"
#include "finance/recibos.h"
#include "finance/situacao.h"
#include "screens/cadastro.h"

namespace {

void tela(const QString& nome, void (*fn)()) {
    REGISTRA_ROTINA(nome, [fn](const QVariantList&) {
        fn();
        return QVariant(true);
    });
}

void comModo(const QString& nome, void (*fn)(const QString&)) {
    REGISTRA_ROTINA(nome, [fn](const QVariantList& a) {
        fn(a.value(0).toString());
        return QVariant(true);
    });
}

using Recibo = void (*)(const QString&, const QString&, double, const QDate&, int);

// The receipt routines the report router calls: (mode, code, amount, date,
// situation word, copies). The situation word changes no receipt: each opens
// the tables it reads itself.
void recibo(const QString& nome, Recibo fn) {
    REGISTRA_ROTINA(nome, [fn](const QVariantList& a) {
        fn(a.value(0).toString(), a.value(1).toString(), a.value(2).toDouble(), a.value(3).toDate(),
           a.value(5).toInt());
        return QVariant(true);
    });
}

}  // namespace

void REGISTRA_FINANCEIRO() {
    // Groups and subgroups of payables and receivables.
    tela(QStringLiteral("MANUT_GPA"), MANUT_GPA);
    tela(QStringLiteral("MANUT_SGP"), MANUT_SGP);
    tela(QStringLiteral("MANUT_GRE"), MANUT_GRE);
    tela(QStringLiteral("MANUT_SGR"), MANUT_SGR);
    using Dados = QString (*)(const QString&);
    for (const auto& [nome, fn] : {std::pair<const char*, Dados>{"DADOS_GPA", DADOS_GPA},
                                   {"DADOS_SGP", DADOS_SGP},
                                   {"DADOS_GRE", DADOS_GRE},
                                   {"DADOS_SGR", DADOS_SGR}})
        REGISTRA_ROTINA(QString::fromLatin1(nome),
                        [fn](const QVariantList& a) { return QVariant(fn(a.value(0).toString())); });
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

    // Payables and receivables ("Ini": the start-up agenda), the customer's
    // financial situation (F11) and the receipts.
    comModo(QStringLiteral("MANUT_PAG"), [](const QString& m) { MANUT_PAG(m); });
    comModo(QStringLiteral("MANUT_REC"), [](const QString& m) { MANUT_REC(m); });
    tela(QStringLiteral("SITUACAOFINANCEIRACLI"), SITUACAOFINANCEIRACLI);
    comModo(QStringLiteral("PREPARAIMPRECIBOPAG"), PREPARAIMPRECIBOPAG);
    comModo(QStringLiteral("PREPARAIMPRECIBO"), PREPARAIMPRECIBO);
    recibo(QStringLiteral("IMPRIME_RECIBOPAG"), IMPRIME_RECIBOPAG);
    recibo(QStringLiteral("IMPRIME_RECIBO"), IMPRIME_RECIBO);
    recibo(QStringLiteral("IMPRIME_RECIBO48"), IMPRIME_RECIBO48);
    recibo(QStringLiteral("IMPRIME_RECIBO40"), IMPRIME_RECIBO40);
}
