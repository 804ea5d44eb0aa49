/*
 * Fills two constant descriptions with table aliases, field names, letters and screen texts, one
 * for accounts payable and one for accounts receivable. Each accessor builds its object inside a
 * function-local static on the first call and afterwards returns a reference to that same object.
 * Code that takes a const Lado& can therefore serve both ledgers and keep the reference for as
 * long as the program runs. The two lists fill the same fields, so a field added to one needs its
 * counterpart in the other or it stays empty there.
 */
#include "ledger/lados.h"

namespace fin {

// Because the static is built on first use, initialisers in other source files may call this in
// any order. C++ also guarantees that the initialisation runs just once, even with several
// threads.
const Lado& PAGAR() {
    static const Lado l = [] {
        Lado x;
        x.receber = false;
        // campo() puts this and an underscore before a suffix, so the value has to match how the
        // table's fields begin.
        x.prefixo = QStringLiteral("PAG");
        x.historico = QStringLiteral("PPA");
        x.plano = QStringLiteral("PPG");
        x.copia = QStringLiteral("PA1");
        x.lista = QStringLiteral("PA2");
        x.parte = QStringLiteral("FOR");
        // Spelled out in full because the suffix differs between the sides, CODFOR here and CodCli
        // for receivables, so campo() with one shared suffix could not produce both.
        x.campoParte = QStringLiteral("PAG_CODFOR");
        x.campoNomeCopia = QStringLiteral("PAG_RazaoF");
        x.campoNomeParte = QStringLiteral("FOR_Razao");
        // Made of the history alias, an underscore, the ledger prefix and "Cod". It has to change
        // together with prefixo and historico.
        x.campoHistCodigo = QStringLiteral("PPA_PAGCod");
        x.meioCheque = QStringLiteral("CEM");
        // This letter and the direction below agree with the PagaPagar kind in tiposFluxo, "P" and
        // "D"; cancelling posts the same letter with "C".
        x.fluTipo = QStringLiteral("P");
        x.fluDC = QStringLiteral("D");
        x.modulo = QStringLiteral("PAG");
        x.somaDiferente =
            QStringLiteral("O soma dos valores das prestações são diferentes do valor total da conta.");
        x.valorZero = QStringLiteral("O valor a pagar deve ser maior que 0.");
        x.dataVazia = QStringLiteral("A data do pagamento não pode estar vazia.");
        x.excedeSaldo = QStringLiteral(
            "O valor que está sendo pago para o fornecedor deve ser menor ou igual ao valor que ainda resta "
            "para "
            "pagar.");
        x.alterarCancelada = QStringLiteral("Conta a Pagar não pode ser Alterada, pois está Cancelada");
        x.alterarQuitada = QStringLiteral("Conta a Pagar não pode ser Alterada, pois já foi Quitada");
        x.meioConta = QStringLiteral("Débito em Conta");
        x.historicoVarias = QStringLiteral("Quitação de vários lançamentos de contas a pagar");
        x.logNovo = QStringLiteral("Lançamento de Conta a Pagar:");
        x.logAltera = QStringLiteral("Alteração de Conta a Pagar:");
        x.logQuita = QStringLiteral("Quitou Conta a Pagar:");
        x.logQuitaVarias = QStringLiteral("Quitou Contas a Pagar:");
        x.logCancela = QStringLiteral("Cancelou conta a pagar:");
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

// Mirrors PAGAR field by field, and is built in the same way on first use.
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
        x.campoHistCodigo = QStringLiteral("RRE_RECCod");
        x.meioCheque = QStringLiteral("CHE");
        // Matches the RecebeReceber kind in tiposFluxo, letter "R" and direction "C", with
        // CancReceber as its debit.
        x.fluTipo = QStringLiteral("R");
        x.fluDC = QStringLiteral("C");
        x.modulo = QStringLiteral("REC");
        x.somaDiferente =
            QStringLiteral("O Soma dos valores das prestações são Diferentes do Valor Total da Conta");
        x.valorZero = QStringLiteral("O valor que o cliente está pagando deve ser maior que 0.");
        x.dataVazia = QStringLiteral("A data do pagamento precisa ser preenchida.");
        x.excedeSaldo = QStringLiteral(
            "O valor que está sendo pago pelo cliente deve ser menor ou igual ao valor que ele está "
            "devendo.");
        x.alterarCancelada = QStringLiteral("Conta a Receber não pode ser Alterada, pois está Cancelada");
        x.alterarQuitada = QStringLiteral("Conta a Receber não pode ser Alterada, pois já foi Quitada");
        x.meioConta = QStringLiteral("Crédito em Conta");
        x.historicoVarias = QStringLiteral("Quitação de vários lançamentos de contas a receber");
        x.logNovo = QStringLiteral("Lançamento de Contas a Receber:");
        x.logAltera = QStringLiteral("Alteração de Contas a Receber:");
        x.logQuita = QStringLiteral("Quitou Conta a Receber:");
        x.logQuitaVarias = QStringLiteral("Quitou Contas Receber:");
        x.logCancela = QStringLiteral("Cancelou uma Conta a Receber:");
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
