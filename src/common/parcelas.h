// Instalment arithmetic shared by the sale, service-order and ledger screens.
#pragma once

#include <QString>

// Open balance of an instalment, the amount still to pay: value + surcharge -
// discount - paid, to the cent (negative when over-paid). With `aoCentavo`
// false it is left unrounded, for the open tests that count a sub-cent
// balance (binary noise of the 2-decimal fields) as open; the noise depends
// on the order of the terms, which is therefore kept.
double CALCULA_VAPAGAR(double valor, double pago, double desconto, double acrescimo, bool aoCentavo = true);

// Amount of each instalment of `total` less the down payment over `nParcelas`
// (at least 1) at `juros` percent per instalment. Type "C" compounds; any
// other type is the older rule (mean of the growing instalments). Not
// rounded: callers store it to the cent.
double CALCULA_VBVPARC(double total, double juros, double entrada, int nParcelas, const QString& tipoJuros);
