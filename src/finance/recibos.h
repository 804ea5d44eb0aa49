// Receipts of payables (80 columns) and receivables (80, 48 and 40
// columns), and the receipt dialog of both ledgers.
#pragma once

#include <QDate>
#include <QString>

namespace fin {
struct Lado;
}

// The receipt routines the report router reaches by name: output mode ("T"
// preview, "I" printer), instalment code ("XXXXXXXXXX": several receivables
// of the customer CQCODCLI), amount, payment date, situation word ("Rel",
// "Manut", "Quitando"), copies (at least 1).
void IMPRIME_RECIBOPAG(const QString& modo, const QString& codigo, double valor, const QDate& data,
                       const QString& situacao, int copias);
void IMPRIME_RECIBO(const QString& modo, const QString& codigo, double valor, const QDate& data,
                    const QString& situacao, int copias);
void IMPRIME_RECIBO48(const QString& modo, const QString& codigo, double valor, const QDate& data,
                      const QString& situacao, int copias);
void IMPRIME_RECIBO40(const QString& modo, const QString& codigo, double valor, const QDate& data,
                      const QString& situacao, int copias);

// The customer of the last several-instalment receipt (set by the
// settle-several screen before it asks for the receipt).
QString& CQCODCLI();

// The receipt code of a receipt covering several instalments.
inline QString codigoReciboVarias() { return QStringLiteral("XXXXXXXXXX"); }

// The receipt dialog: "Manut" takes the selected row of the screen's grid
// copy, "Rel" (reports menu) starts empty.
void PREPARAIMPRECIBOPAG(const QString& modo);
void PREPARAIMPRECIBO(const QString& modo);
void preparaRecibo(const fin::Lado& l, const QString& modo);
