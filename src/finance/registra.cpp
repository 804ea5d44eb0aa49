#include "finance/registra.h"

#include <QDate>

#include "common/routines.h"
#include "finance/pagar_receber_telas.h"
#include "finance/recibos.h"
#include "finance/situacao.h"

namespace {

using Recibo = void (*)(const QString&, const QString&, double, const QDate&, const QString&, int);

void recibo(const QString& nome, Recibo fn) {
    REGISTRA_ROTINA(nome, [fn](const QVariantList& a) {
        fn(a.value(0).toString(), a.value(1).toString(), a.value(2).toDouble(), a.value(3).toDate(),
           a.value(4).toString(), a.value(5).toInt());
        return QVariant(true);
    });
}

void semArgumentos(const QString& nome, void (*fn)()) {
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

}  // namespace

void REGISTRA_FINANCEIRO() {
    semArgumentos(QStringLiteral("SITUACAOFINANCEIRACLI"), SITUACAOFINANCEIRACLI);
    recibo(QStringLiteral("IMPRIME_RECIBOPAG"), IMPRIME_RECIBOPAG);
    recibo(QStringLiteral("IMPRIME_RECIBO"), IMPRIME_RECIBO);
    recibo(QStringLiteral("IMPRIME_RECIBO48"), IMPRIME_RECIBO48);
    recibo(QStringLiteral("IMPRIME_RECIBO40"), IMPRIME_RECIBO40);
    comModo(QStringLiteral("PREPARAIMPRECIBOPAG"), PREPARAIMPRECIBOPAG);
    comModo(QStringLiteral("MANUT_PAG"), [](const QString& m) { MANUT_PAG(m); });
    comModo(QStringLiteral("MANUT_REC"), [](const QString& m) { MANUT_REC(m); });
    comModo(QStringLiteral("CONSULTAPPA"), CONSULTAPPA);
    comModo(QStringLiteral("CONSULTARRE"), CONSULTARRE);
    semArgumentos(QStringLiteral("QUITATPAG"), QUITATPAG);
    semArgumentos(QStringLiteral("QUITATREC"), QUITATREC);
    comModo(QStringLiteral("PREPARAIMPRECIBO"), PREPARAIMPRECIBO);
}
