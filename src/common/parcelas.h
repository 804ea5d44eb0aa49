// Instalment arithmetic shared by the sale, service-order and ledger screens.
#pragma once

#include <QString>

// Amount still to pay of an instalment: value + surcharge - paid - discount,
// to the cent.
double CALCULA_VAPAGAR(double valor, double pago, double desconto, double acrescimo);

// Amount of each instalment of `total` less the down payment over `nParcelas`
// (at least 1) at `juros` percent per instalment. Type "C" compounds; any
// other type is the older rule (mean of the growing instalments). Not
// rounded: callers store it to the cent.
double CALCULA_VBVPARC(double total, double juros, double entrada, int nParcelas, const QString& tipoJuros);
