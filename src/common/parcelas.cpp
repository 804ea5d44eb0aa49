#include "common/parcelas.h"

#include <cmath>

#include "common/numeros.h"
#include "common/texto.h"

double CALCULA_VAPAGAR(double valor, double pago, double desconto, double acrescimo, bool aoCentavo) {
    const double saldo = valor + acrescimo - desconto - pago;
    return aoCentavo ? ARRED(saldo, 2) : saldo;
}

double CALCULA_VBVPARC(double total, double juros, double entrada, int nParcelas, const QString& tipoJuros) {
    const int n = nParcelas < 1 ? 1 : nParcelas;
    const double base = total - entrada;
    if (juros == 0.0) return base / n;
    const double fator = 1.0 + juros / 100.0;
    if (IGUAL(tipoJuros, QStringLiteral("C"))) return base * std::pow(fator, n) / n;
    // Older rule: the first instalment carries one period of interest and
    // each further one i% more than the previous; the amount is their mean.
    double parcela = base / n * fator;
    double soma = 0.0;
    for (int k = 1; k <= n; ++k) {
        soma += parcela;
        parcela += parcela * juros / 100.0;
    }
    return soma / n;
}
