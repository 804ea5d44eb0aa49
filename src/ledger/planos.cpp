/*
 * Works out the due dates and values of instalments, and checks edited values against the amount
 * they must cover. geraPlano is the core: it moves a date forward once per instalment and keeps a
 * running sum so that the last value closes the plan. propoeParcelas puts codes on its result,
 * while confereSoma and mensagemSoma test and word the sum. Sums and totals are rounded to two
 * places before they are compared, so binary fractions do not decide a result.
 */
#include "ledger/planos.h"

#include "base/pictures.h"
#include "common/numeracao.h"
#include "common/numeros.h"

namespace fin {

QDate diaDoMesSeguinte(const QDate& referencia, int dia) {
    const int ano = referencia.month() == 12 ? referencia.year() + 1 : referencia.year();
    const int mes = referencia.month() == 12 ? 1 : referencia.month() + 1;
    // The loop below stops at day 28 at the latest, which every month has. geraPlano passes the
    // wished day anew each time, so a short month does not stick: with `dia` 31, 31 January gives
    // 28 February in a common year and then 31 March.
    int d = qBound(1, dia, 31);
    while (!QDate::isValid(ano, mes, d)) --d;
    return QDate(ano, mes, d);
}

QList<ParcelaPlano> geraPlano(const PedidoPlano& p) {
    QList<ParcelaPlano> plano;
    if (p.parcelas < 1 || !p.emissao.isValid()) return plano;
    const bool comoParcela = p.convencao == Entrada::ComoParcela;
    const bool temEntrada = p.entrada > 0;
    int numero = 1;
    int restantes = p.parcelas;
    double v = 0;
    if (comoParcela) {
        if (temEntrada) {
            plano.append({numero++, p.emissao, ARRED(p.entrada, 2), true});
            --restantes;
            v = DIVIDE(p.total - p.entrada, p.parcelas - 1);
        } else {
            v = p.total / p.parcelas;
        }
    } else {
        v = p.valorParcela >= 0 ? ARRED(p.valorParcela, 2) : (p.total - p.entrada) / p.parcelas;
    }
    // What the instalments after the down payment must add up to.
    const double cobre = ARRED(p.total - p.entrada, 2);
    double soma = 0;
    QDate passo = p.emissao.addDays(p.carencia);
    for (int k = 1; k <= restantes; ++k) {
        passo = p.espacamento == Espacamento::Dias ? passo.addDays(p.dias) : diaDoMesSeguinte(passo, p.dias);
        // The last instalment takes the remainder instead of the share: 100.00 in three gives
        // 33.33, 33.33 and 100.00 - 66.66 = 33.34.
        const double valor = k == restantes ? ARRED(cobre - soma, 2) : ARRED(v, 2);
        soma = ARRED(soma + valor, 2);
        plano.append({numero++, passo, valor, false});
    }
    return plano;
}

QList<ParcelaPlanejada> propoeParcelas(const PedidoPlano& p, const QString& primeiro) {
    QList<ParcelaPlanejada> out;
    QString codigo = primeiro;
    for (const ParcelaPlano& x : geraPlano(p)) {
        if (x.entrada) continue;
        out << ParcelaPlanejada{.codigo = codigo, .valor = x.valor, .venc = x.vencimento};
        // The width is taken from `primeiro`, not from the running code, so it stays the same
        // along the list.
        codigo = codigoSeguinte(codigo, int(primeiro.size()));
    }
    return out;
}

double somaPlano(const QList<double>& valores, double entrada) {
    double soma = entrada;
    for (double v : valores) soma += v;
    return ARRED(soma, 2);
}

Soma confereSoma(const QList<double>& valores, double entrada, double total) {
    const double soma = somaPlano(valores, entrada);
    const double alvo = ARRED(total, 2);
    if (soma < alvo) return Soma::Menor;
    if (soma > alvo) return Soma::Maior;
    return Soma::Confere;
}

QString mensagemSoma(Soma s, const QString& doDocumento, const QString& calculado, double total,
                     double soma) {
    if (s == Soma::Confere) return QString();
    const QString pic = QStringLiteral("@E 999,999,999.99");
    return QStringLiteral("A soma do valor das parcelas mais a entrada está ") +
           (s == Soma::Menor ? QStringLiteral("menor") : QStringLiteral("maior")) +
           QStringLiteral(" que o valor total ") + doDocumento + QStringLiteral(". O valor total ") +
           doDocumento + u' ' + calculado + QStringLiteral(" é de:R$ ") +
           base::TRANSFORM(total, pic).trimmed() +
           QStringLiteral(" e a soma do valor total das parcelas com a entrada é: R$ ") +
           base::TRANSFORM(soma, pic).trimmed() +
           QStringLiteral(" corrija o valor da(s) parcela(s) e tente novamente.");
}

bool quitada(double valor, double acrescimo, double desconto, double pago) {
    return ARRED(pago + desconto, 2) >= ARRED(valor + acrescimo, 2);
}

}  // namespace fin
