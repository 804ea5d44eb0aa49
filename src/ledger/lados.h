// The two sides of the instalment ledgers. Payables and receivables are one
// implementation; everything that differs between them (tables, fields,
// party, texts, letters) is data in one description per side.
#pragma once

#include <QString>

namespace fin {

struct Lado {
    bool receber = false;
    QString prefixo;          // "PAG" / "REC": ledger alias and field prefix
    QString historico;        // "PPA" / "RRE": payment history
    QString plano;            // "PPG" / "PRE": instalment plan work table
    QString copia;            // "PA1" / "RE1": the screen's grid copy
    QString lista;            // "PA2" / "RE2": the pay-several list
    QString parte;            // "FOR" / "CLI": the party's register
    QString campoParte;       // "PAG_CODFOR" / "REC_CodCli"
    QString campoNomeCopia;   // "PAG_RazaoF" / "REC_NomeC": the name in the grid copy
    QString campoNomeParte;   // "FOR_Razao" / "CLI_Nome"
    QString campoHistCodigo;  // "PPA_PAGCod" / "RRE_RECCod"
    QString meioCheque;       // "CEM" / "CHE": history code of a cheque
    QString fluTipo;          // "P" / "R": cash-book origin letter
    QString fluDC;            // "D" / "C": a payment's direction in the cash book
    QString modulo;           // "PAG" / "REC": bank-entry module

    // Saving.
    QString somaDiferente;    // plan sum differs from the total
    QString valorZero;        // a payment of 0 or less
    QString dataVazia;        // a payment without its date
    QString excedeSaldo;      // a payment above the open balance
    QString alterarCancelada, alterarQuitada;  // "Alterar" of one no longer open
    QString meioConta;        // "Débito em Conta" / "Crédito em Conta"
    QString historicoVarias;  // bank history of a pay-several entry
    QString logNovo, logAltera, logQuita, logQuitaVarias, logCancela;

    // Receipts.
    QString chaveRecibo;  // "Recibo Contas a Pagar" / "Recibo Contas a Receber"
    QString reciboSemSelecao, reciboCancelada, reciboNadaPago;

    // A field of the ledger: campo("Valor") is "PAG_Valor".
    QString campo(const QString& sufixo) const { return prefixo + u'_' + sufixo; }
    QString campoHist(const QString& sufixo) const { return historico + u'_' + sufixo; }
};

const Lado& PAGAR();
const Lado& RECEBER();

}  // namespace fin
