// Receipts of payables (80 columns) and receivables (80, 48 and 40
// columns), and the receipt dialog of both ledgers.
#pragma once

#include <QDate>
#include <QString>

#include "common/nomeado.h"

namespace fin {
struct Lado;
}

// The receipt routines the report router reaches by name: output mode ("T"
// preview, "I" printer), instalment code (or `codigoReciboVarias(customer)`:
// several receivables of that customer), amount, payment date, copies (at
// least 1). The situation word the router also hands ("Rel", "Manut",
// "Quitando") changes no receipt; the registration leaves it out.
void IMPRIME_RECIBOPAG(const QString& modo, const QString& codigo, double valor, const QDate& data,
                       int copias);
void IMPRIME_RECIBO(const QString& modo, const QString& codigo, double valor, const QDate& data, int copias);
void IMPRIME_RECIBO48(const QString& modo, const QString& codigo, double valor, const QDate& data,
                      int copias);
void IMPRIME_RECIBO40(const QString& modo, const QString& codigo, double valor, const QDate& data,
                      int copias);

// The receipt code of a receipt covering several receivables of one
// customer: the marker "XXXXXXXXXX" followed by the customer's code, so the
// customer travels with the request through the copies dialog and the
// report router.
QString codigoReciboVarias(const QString& cliente);
// The customer of such a code; false for the code of one instalment.
bool clienteDoReciboVarias(const QString& codigo, QString* cliente);

// Where the receipt dialog opens from: the reports menu ("Rel") starts
// empty, the ledger screen ("Manut") takes the selected row of the screen's
// grid copy.
enum class OrigemRecibo { Rel, Manut };
// The word a call by routine name carries ("Rel" or "Manut"), read once
// where finance registers the routine; any other is the caller's fault
// (std::logic_error), refused before a dialog opens.
OrigemRecibo origemRecibo(const QString& texto);
// The receipt dialog.
void PREPARAIMPRECIBOPAG(Nomeado<OrigemRecibo> origem);
void PREPARAIMPRECIBO(Nomeado<OrigemRecibo> origem);
void preparaRecibo(const fin::Lado& l, Nomeado<OrigemRecibo> origem);
