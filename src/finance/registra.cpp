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

void comModo(NomeRotina nome, void (*fn)(const QString&)) {
    REGISTRA_ROTINA(nome, [fn](const QVariantList& a) {
        fn(a.value(0).toString());
        return QVariant(true);
    });
}

using Recibo = void (*)(const QString&, const QString&, double, const QDate&, int);

// The receipt routines the report router calls: (mode, code, amount, date,
// situation word, copies). The situation word changes no receipt: each opens
// the tables it reads itself.
void recibo(NomeRotina nome, Recibo fn) {
    REGISTRA_ROTINA(nome, [fn](const QVariantList& a) {
        fn(a.value(0).toString(), a.value(1).toString(), a.value(2).toDouble(), a.value(3).toDate(),
           a.value(5).toInt());
        return QVariant(true);
    });
}

}  // namespace

void REGISTRA_FINANCEIRO() {
    // Groups and subgroups of payables and receivables.
    registraTela(Rotina::MANUT_GPA, MANUT_GPA);
    registraTela(Rotina::MANUT_SGP, MANUT_SGP);
    registraTela(Rotina::MANUT_GRE, MANUT_GRE);
    registraTela(Rotina::MANUT_SGR, MANUT_SGR);
    registraTela(Rotina::FLUXOCAIXA, FLUXOCAIXA);
    registraTela(Rotina::MANUT_BAN, MANUT_BAN);
    registraTela(Rotina::MANUT_COB, MANUT_COB);
    registraTela(Rotina::MANUT_LCB, MANUT_LCB);
    registraTela(Rotina::MANUT_CHE, MANUT_CHE);
    registraTela(Rotina::MANUT_CEM, MANUT_CEM);
    registraTela(Rotina::MANUT_CEE, MANUT_CEE);
    registraTela(Rotina::MANUT_CON, MANUT_CON);
    registraTela(Rotina::MANUT_LCO, MANUT_LCO);
    registraTela(Rotina::MANUT_CCV, MANUT_CCV);
    registraTela(Rotina::MANUT_PVE, MANUT_PVE);
    // {caller, kit::Dialog* as quintptr, field id, all agreements}
    REGISTRA_ROTINA(Rotina::BUSCA_CON, [](const QVariantList& a) {
        return QVariant(BUSCA_CON(reg::dialogoDe(a.value(1)), a.value(2).toString(), a.value(3).toBool()));
    });
    REGISTRA_ROTINA(Rotina::RPVE_DATAS, [](const QVariantList& a) {
        RPVE_DATAS(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate());
        return QVariant(true);
    });
    REGISTRA_ROTINA(Rotina::RPVE_DATASVEN, [](const QVariantList& a) {
        RPVE_DATASVEN(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(), a.value(3).toString());
        return QVariant(true);
    });
    REGISTRA_ROTINA(Rotina::RPVE_CAN, [](const QVariantList& a) {
        RPVE_CAN(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate());
        return QVariant(true);
    });

    // Payables and receivables ("Ini": the start-up agenda), the customer's
    // financial situation (F11) and the receipts.
    comModo(Rotina::MANUT_PAG, [](const QString& m) { MANUT_PAG(AberturaLivro::doTexto(m)); });
    comModo(Rotina::MANUT_REC, [](const QString& m) { MANUT_REC(AberturaLivro::doTexto(m)); });
    registraTela(Rotina::SITUACAOFINANCEIRACLI, SITUACAOFINANCEIRACLI);
    comModo(Rotina::PREPARAIMPRECIBOPAG, [](const QString& m) { PREPARAIMPRECIBOPAG(origemRecibo(m)); });
    comModo(Rotina::PREPARAIMPRECIBO, [](const QString& m) { PREPARAIMPRECIBO(origemRecibo(m)); });
    recibo(Rotina::IMPRIME_RECIBOPAG, IMPRIME_RECIBOPAG);
    recibo(Rotina::IMPRIME_RECIBO, IMPRIME_RECIBO);
    recibo(Rotina::IMPRIME_RECIBO48, IMPRIME_RECIBO48);
    recibo(Rotina::IMPRIME_RECIBO40, IMPRIME_RECIBO40);
}
