// Customer credit: overdue instalments and the credit limit checked when a
// customer buys on credit, the figures of the customer's financial
// situation, document totals, the receivable's commission, the amount checks
// of the settle-several screens and the emptying of the report scratch table.
// Open balance of an instalment: value - paid + surcharge - discount.
#pragma once

#include <QString>

#include "common/modos.h"

namespace kit {
class Dialog;
}

// Warning "Cliente possui: ... em contas atrasadas" on leaving the customer
// of a sale ("VB") or service order ("OS"); always true.
bool ATRASOSCLIENTE(const QString& codCli, const QString& modulo);
// True when the customer has an overdue open instalment and the settings do
// not allow credit sales to such customers.
bool ATRASOSCLIENTE2(const QString& codCli, const QString& modulo);
// False, after a warning, when the open instalments, the open and bounced
// cheques and `valor` (this sale on credit) exceed the customer's limit.
bool LIMITECLIENTE(const QString& codCli, const QString& modulo, double valor);

struct SituacaoFinanceira {
    double atraso = 0;    // "Valor dos Débitos em Atraso:"
    double emDia = 0;     // "Valor dos Débitos em Dia:"
    double cheques = 0;   // "Valor dos Cheques em Aberto:"
    bool voltou = false;  // "Possui algum cheque que voltou:"
    // Open instalments counted above whose due date is blank or outside
    // 1961-2090 (blank and earlier ones as overdue, later ones as not due).
    int foraDoPeriodo = 0;
    double total() const;
};
// The figures of one customer (code zero-filled to 6).
SituacaoFinanceira CALCULA_SIFI(const QString& codCli);

// Field ids of the customer-situation window.
struct CamposSifi {
    QString codigo = QStringLiteral("CLI_Codigo");
    QString nome = QStringLiteral("CLI_Nome");
    QString atraso = QStringLiteral("ATRASO");
    QString emDia = QStringLiteral("EMDIA");
    QString cheques = QStringLiteral("CHEQUES");
    QString total = QStringLiteral("TOTAL");
    QString voltou = QStringLiteral("VOLTOU");  // "Sim" / "Não"
};
// "Checar": a blank code is refused with a warning; otherwise the code is
// zero-filled and the figures are shown.
bool CHECAR_SIFI(kit::Dialog& d, const CamposSifi& c = {});
// "Limpar": blanks the customer, zeroes the figures, focus on the code.
void LIMPAR_SIFI(kit::Dialog& d, const CamposSifi& c = {});

// Commission of a receivable: only in the modes "AltLancRec" and "NovoUma"
// the field `comissao` gets percentage / 100 x base.
bool CALCCOMI(kit::Dialog& d, double percentual, double base, const QString& comissao, reg::Modo modo);

// Settling several receivables (CHECAVAPAGAR, amounts compared to the cent)
// or payables (CHECAVAPAGARPAG, unrounded): a discount above the total is
// refused, an amount to pay above total - discount is cut to it. Always true.
// `totalDesc`, when given, is the field showing the total with discount.
bool CHECAVAPAGAR(kit::Dialog& d, double total, const QString& aPagar, const QString& desconto,
                  const QString& totalDesc = QString());
bool CHECAVAPAGARPAG(kit::Dialog& d, double total, const QString& aPagar, const QString& desconto,
                     const QString& totalDesc = QString());

// Empties the report scratch table TRE00 and packs it.
void LIMPATRE();
