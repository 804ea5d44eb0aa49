/*
 * Builds two constant records of table prefixes, field names, short codes and receipt messages,
 * one for accounts payable and one for accounts receivable. Code that is handed a Lado can then
 * serve either side by reading its members. Both functions fill the same members in the same
 * order, so a member added to Lado needs a value in each of them.
 */
#include "finance/lados.h"

namespace fin {

// The lambda runs on the first call and the static keeps its result, so later calls return a
// reference to that same object and callers need not copy it.
const Lado& PAGAR() {
    static const Lado l = [] {
        Lado x;
        x.receber = false;
        x.prefixo = QStringLiteral("PAG");
        x.historico = QStringLiteral("PPA");
        x.plano = QStringLiteral("PPG");
        x.copia = QStringLiteral("PA1");
        x.lista = QStringLiteral("PA2");
        x.parte = QStringLiteral("FOR");
        // The party columns are spelt out because the sides name them differently: PAG_RazaoF and
        // FOR_Razao here, REC_NomeC and CLI_Nome in RECEBER.
        x.campoParte = QStringLiteral("PAG_CODFOR");
        x.campoNomeCopia = QStringLiteral("PAG_RazaoF");
        x.campoNomeParte = QStringLiteral("FOR_Razao");
        x.campoHistCodigo = QStringLiteral("PPA_PAGCod");
        x.meioCheque = QStringLiteral("CEM");
        x.fluTipo = QStringLiteral("P");
        x.fluDC = QStringLiteral("D");
        x.modulo = QStringLiteral("PAG");
        x.chaveRecibo = QStringLiteral("Recibo Contas a Pagar");
        x.reciboSemSelecao = QStringLiteral(
            "Para imprimir um recibo de contas a pagar é necessário selecionar o lançamento que deseja "
            "imprimir o recibo no GRID.");
        x.reciboCancelada = QStringLiteral("Recibo não pode ser impresso, a Conta a Pagar foi Cancelada");
        x.reciboNadaPago = QStringLiteral("Recibo não pode ser impresso, nada foi pago desta Conta a Pagar");
        return x;
    }();
    return l;
}

const Lado& RECEBER() {
    static const Lado l = [] {
        Lado x;
        x.receber = true;
        x.prefixo = QStringLiteral("REC");
        x.historico = QStringLiteral("RRE");
        x.plano = QStringLiteral("PRE");
        x.copia = QStringLiteral("RE1");
        x.lista = QStringLiteral("RE2");
        x.parte = QStringLiteral("CLI");
        x.campoParte = QStringLiteral("REC_CodCli");
        x.campoNomeCopia = QStringLiteral("REC_NomeC");
        x.campoNomeParte = QStringLiteral("CLI_Nome");
        // Joins both prefixes: RRE, the history, then REC, the account, as PPA_PAGCod does for the
        // payable side.
        x.campoHistCodigo = QStringLiteral("RRE_RECCod");
        x.meioCheque = QStringLiteral("CHE");
        x.fluTipo = QStringLiteral("R");
        x.fluDC = QStringLiteral("C");
        x.modulo = QStringLiteral("REC");
        x.chaveRecibo = QStringLiteral("Recibo Contas a Receber");
        x.reciboSemSelecao = QStringLiteral(
            "Para imprimir um recibo de contas a receber é necessário selecionar o lançamento que deseja "
            "imprimir o recibo no GRID.");
        x.reciboCancelada = QStringLiteral("Recibo não pode ser impresso, a Conta a Receber foi Cancelada");
        x.reciboNadaPago =
            QStringLiteral("Recibo não pode ser impresso, nada foi recebido desta Conta a Receber");
        return x;
    }();
    return l;
}

}  // namespace fin
