/*
 * Works out what a customer owes from the instalments in REC and the cheques in CHE, and uses it
 * to warn about arrears, test the credit limit and fill a financial summary. Each routine limits a
 * table to one customer, adds up the rows and lifts the limit again. Switches in AMB, chosen by
 * the calling module, can turn the arrears and limit checks off. Further routines correct discount
 * and payment amounts in a dialog, compute a commission and empty the TRE table.
 */
#include "commonscreens/credito.h"

#include <QDate>

#include "base/pictures.h"
#include "common/abertura.h"
#include "common/numeros.h"
#include "common/parcelas.h"
#include "common/posicao.h"
#include "common/texto.h"
#include "data/ambiente.h"
#include "kit/dialog.h"
#include "kit/msg.h"

namespace {

const QString kInfo = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");

// Open balance of the row the table stands on. The arrears checks ask for it to the cent; the
// limit check and CALCULA_SIFI add raw balances and round the sum.
double saldo(engine::Table& rec, bool aoCentavo) {
    return CALCULA_VAPAGAR(rec.num(QStringLiteral("REC_Valor")), rec.num(QStringLiteral("REC_VPago")),
                           rec.num(QStringLiteral("REC_DESC")), rec.num(QStringLiteral("REC_ACRE")),
                           aoCentavo);
}

// Only "S" marks a cancelled instalment; a blank flag (rows written by other
// programs) is a valid one, as the reports count it.
bool valida(engine::Table& rec) { return !IGUAL(rec.str(QStringLiteral("REC_Can")), QStringLiteral("S")); }

// REC00 order 8 (customer + due date) limited to due dates from `de` to `ate`.
void limitaVencimentos(engine::Table& rec, const QString& cod, const QDate& de, const QDate& ate) {
    // Customer 000123 from 1 January 1961 gives a lower limit of "00012319610101". The range stays
    // on the table, so the caller has to clear it.
    rec.setOrder(8);
    rec.setScope(cod + base::DTOS(de), cod + base::DTOS(ate));
}

// Sum of the open balances in the current scope; `arredonda` takes each
// balance to the cent.
double somaAbertos(engine::Table& rec, bool arredonda, bool paraNoPrimeiro = false) {
    double soma = 0;
    for (rec.goTop(); !rec.eof(); rec.skip()) {
        const double s = saldo(rec, arredonda);
        // Balances of zero or less are left out, so an overpaid instalment does not reduce what is
        // owed on the others.
        if (s > 0 && valida(rec)) {
            soma += s;
            // For callers that only need to know whether anything is owed; the result is then the
            // first open balance, not the total.
            if (paraNoPrimeiro) break;
        }
    }
    return ARRED(soma, 2);
}

QString modulo(const QString& m) { return m.trimmed().toUpper(); }

// The module's switch: [CONFIGVB] for "VB", [CONFIGOS] for "OS".
const QString* chave(const QString& mod, const QString& vb, const QString& os) {
    // Case and surrounding blanks in the module do not matter. Any other module gives null.
    if (modulo(mod) == QStringLiteral("VB")) return &vb;
    if (modulo(mod) == QStringLiteral("OS")) return &os;
    return nullptr;
}

// False for an unknown module, so none of the switches applies to it and the checks run.
bool chaveIgual(const QString& mod, const QString& vb, const QString& os, const QString& valor) {
    const QString* k = chave(mod, vb, os);
    return k && IGUAL(*k, valor);
}

const QDate kDesde(1961, 1, 1);
const QDate kAte(2090, 12, 31);

}  // namespace

// Only warns: the result is true on every path, so it never blocks the caller. The switch value
// "N" suppresses the warning.
bool ATRASOSCLIENTE(const QString& codCli, const QString& mod) {
    const Ambiente& a = AMB();
    if (chaveIgual(mod, a.AMB_VBMOSTRARCLIA, a.AMB_OSMOSTRARCLIA, QStringLiteral("N")) ||
        codCli.trimmed().isEmpty())
        return true;
    AbreSeFechada tabelas({QStringLiteral("REC")});
    engine::Table& rec = tabelas[QStringLiteral("REC")];
    // The range ends yesterday, so an instalment due today is not overdue.
    limitaVencimentos(rec, ZEROCOD(codCli, 6), kDesde, QDate::currentDate().addDays(-1));
    const double soma = somaAbertos(rec, true);
    rec.clearScope();
    if (soma > 0)
        kit::MsgAlert(QStringLiteral("Cliente possui:") + base::TRANSFORM(soma, kMoney) +
                          QStringLiteral(" em contas atrasadas"),
                      kInfo);
    return true;
}

// True means the customer has arrears. The switch value "S" skips the search and answers false, as
// does a blank customer.
bool ATRASOSCLIENTE2(const QString& codCli, const QString& mod) {
    const Ambiente& a = AMB();
    if (chaveIgual(mod, a.AMB_VBVENDERCLIA, a.AMB_OSVENDERCLIA, QStringLiteral("S")) ||
        codCli.trimmed().isEmpty())
        return false;
    AbreSeFechada tabelas({QStringLiteral("REC")});
    engine::Table& rec = tabelas[QStringLiteral("REC")];
    limitaVencimentos(rec, ZEROCOD(codCli, 6), kDesde, QDate::currentDate().addDays(-1));
    // The scan stops at the first overdue balance, since only its existence matters.
    const bool atrasado = somaAbertos(rec, true, true) > 0;
    rec.clearScope();
    return atrasado;
}

// True means the sale fits the limit. A blank customer gives false without a message; the switch
// value "S" or a customer marked as having no limit gives true without adding anything up.
bool LIMITECLIENTE(const QString& codCli, const QString& mod, double valor) {
    if (codCli.trimmed().isEmpty()) return false;
    const Ambiente& a = AMB();
    if (chaveIgual(mod, a.AMB_VBVENDERCLIL, a.AMB_OSVENDERCLIL, QStringLiteral("S"))) return true;
    const QString cod = ZEROCOD(codCli, 6);
    AbreSeFechada tabelas({QStringLiteral("CLI"), QStringLiteral("REC"), QStringLiteral("CHE")});
    engine::Table& cli = tabelas[QStringLiteral("CLI")];
    cli.setOrder(1);
    const bool found = cli.seek(cod);
    // A customer not on file has no row to say "no limit": the limit (0) applies.
    if (found && IGUAL(cli.str(QStringLiteral("CLI_TLimi")), QStringLiteral("N"))) return true;
    const double limite = found ? cli.num(QStringLiteral("CLI_Limite")) : 0.0;

    engine::Table& rec = tabelas[QStringLiteral("REC")];
    rec.setOrder(10);
    rec.setScope(cod, cod);
    double divida = somaAbertos(rec, false);
    rec.clearScope();

    engine::Table& che = tabelas[QStringLiteral("CHE")];
    che.setOrder(10);
    che.setScope(cod, cod);
    // Cheques in situation "V" count as debt here along with "A", while CALCULA_SIFI leaves them
    // out of its sums and only raises a flag.
    for (che.goTop(); !che.eof(); che.skip()) {
        const QString s = che.str(QStringLiteral("CHE_Situ"));
        if (IGUAL(s, QStringLiteral("A")) || IGUAL(s, QStringLiteral("V")))
            divida += che.num(QStringLiteral("CHE_Valor"));
    }
    che.clearScope();
    // Rounding before the comparison keeps binary fractions from tipping an exact match. With a
    // limit of 1000, 700 in instalments, 200 in cheques and a sale of 100 give 1000 and pass; a
    // sale of 100.01 is refused.
    divida = ARRED(divida + valor, 2);
    if (divida <= limite) return true;
    const QString oque = modulo(mod) == QStringLiteral("OS") ? QStringLiteral("desta ordem de serviço")
                                                             : QStringLiteral("desta compra");
    kit::MsgAlert(QStringLiteral("O Limite de crédito foi ultrapassado, o soma ") + oque +
                      QStringLiteral(" mais as contas em aberto somam:") + base::TRANSFORM(divida, kMoney) +
                      QStringLiteral(" e o cliente possui um limite de crédito de:") +
                      base::TRANSFORM(limite, kMoney),
                  kInfo);
    return false;
}

// Cheques in situation "V" are not part of this total, because CALCULA_SIFI adds only those in
// "A".
double SituacaoFinanceira::total() const { return ARRED(atraso + emDia + cheques, 2); }

SituacaoFinanceira CALCULA_SIFI(const QString& codCli) {
    SituacaoFinanceira s;
    const QString cod = ZEROCOD(codCli, 6);
    AbreSeFechada tabelas({QStringLiteral("REC"), QStringLiteral("CHE")});
    engine::Table& rec = tabelas[QStringLiteral("REC")];
    const QDate hoje = QDate::currentDate();
    {
        // A screen that holds REC keeps its order and row.
        KeepOrder lugar(rec, true);
        // The whole customer in order 8: an instalment with a blank due date or
        // one outside 1961-2090 is still owed, so it counts as overdue (blank or
        // earlier) or as not yet due (later) instead of falling out of both sums.
        rec.setOrder(8);
        rec.setScope(cod, cod);
        for (rec.goTop(); !rec.eof(); rec.skip()) {
            const double sd = saldo(rec, false);
            if (sd <= 0 || !valida(rec)) continue;
            const QDate venc = rec.date(QStringLiteral("REC_Venc"));
            // Counts rows with a blank or out-of-range due date; they are still added to one of
            // the two sums below.
            if (!venc.isValid() || venc < kDesde || venc > kAte) ++s.foraDoPeriodo;
            // Due today counts as not yet due. A blank date fails the first test and so falls
            // under overdue.
            if (venc.isValid() && venc >= hoje)
                s.emDia += sd;
            else
                s.atraso += sd;
        }
        // Cleared inside the block, before KeepOrder gives the table its earlier order and row
        // back.
        rec.clearScope();
    }
    s.atraso = ARRED(s.atraso, 2);
    s.emDia = ARRED(s.emDia, 2);

    engine::Table& che = tabelas[QStringLiteral("CHE")];
    {
        KeepOrder lugar(che, true);
        che.setOrder(10);
        che.setScope(cod, cod);
        for (che.goTop(); !che.eof(); che.skip()) {
            const QString situ = che.str(QStringLiteral("CHE_Situ"));
            if (IGUAL(situ, QStringLiteral("A"))) s.cheques += che.num(QStringLiteral("CHE_Valor"));
            if (IGUAL(situ, QStringLiteral("V"))) s.voltou = true;
        }
        che.clearScope();
    }
    s.cheques = ARRED(s.cheques, 2);
    return s;
}

// The padded code is written back to the field and used for the calculation, so "123" is shown and
// searched as "000123".
bool CHECAR_SIFI(kit::Dialog& d, const CamposSifi& c) {
    if (d.value(c.codigo).toString().trimmed().isEmpty()) {
        kit::MsgAlert(QStringLiteral("O Cliente precisa ser preenchido"), kInfo);
        return false;
    }
    const QString cod = ZEROCOD(d.value(c.codigo).toString(), 6);
    d.setValue(c.codigo, cod);
    const SituacaoFinanceira s = CALCULA_SIFI(cod);
    d.setValue(c.atraso, s.atraso);
    d.setValue(c.emDia, s.emDia);
    d.setValue(c.cheques, s.cheques);
    d.setValue(c.total, s.total());
    d.setValue(c.voltou, s.voltou ? QStringLiteral("Sim") : QStringLiteral("Não"));
    return true;
}

void LIMPAR_SIFI(kit::Dialog& d, const CamposSifi& c) {
    d.setValue(c.codigo, QString());
    d.setValue(c.nome, QString());
    d.setValue(c.atraso, 0.0);
    d.setValue(c.emDia, 0.0);
    d.setValue(c.cheques, 0.0);
    d.setValue(c.total, 0.0);
    d.setValue(c.voltou, QString());
    d.setFocusNow(c.codigo);
}

namespace {

// Corrects the fields instead of refusing them, and returns true on every path. With a total of
// 100, a discount of 120 is reset to 0 and the payment to 100; a discount of 10 with a payment of
// 95 lowers the payment to 90 and moves the focus there.
bool checaAPagar(kit::Dialog& d, double total, const QString& aPagar, const QString& desconto,
                 const QString& totalDesc, bool arredonda) {
    auto r = [arredonda](double v) { return arredonda ? ARRED(v, 2) : v; };
    const double desc = d.num(desconto);
    if (r(desc) > r(total)) {
        kit::MsgAlert(QStringLiteral("O valor do desconto deve ser menor ou igual ao valor total."), kInfo);
        d.setValue(desconto, 0.0);
        d.setValue(aPagar, total);
        if (!totalDesc.isEmpty()) d.setValue(totalDesc, total);
        return true;
    }
    if (r(total - desc) < r(d.num(aPagar))) {
        kit::MsgAlert(
            QStringLiteral("O valor que será pago deve ser menor ou igual ao valor total com desconto."),
            kInfo);
        d.setValue(aPagar, ARRED(total - desc, 2));
        d.setFocusNow(aPagar);
    }
    return true;
}

}  // namespace

// Writes the commission only in the two modes tested; in others the field keeps its value. 5
// percent of 250 gives 12.50.
bool CALCCOMI(kit::Dialog& d, double percentual, double base, const QString& comissao, reg::Modo modo) {
    if (modo == reg::Modo::AltLancRec || modo == reg::Modo::NovoUma)
        d.setValue(comissao, ARRED(percentual / 100.0 * base, 2));
    return true;
}

// Compares amounts rounded to the cent, so smaller differences raise no message; CHECAVAPAGARPAG
// compares the raw values.
bool CHECAVAPAGAR(kit::Dialog& d, double total, const QString& aPagar, const QString& desconto,
                  const QString& totalDesc) {
    return checaAPagar(d, total, aPagar, desconto, totalDesc, true);
}

bool CHECAVAPAGARPAG(kit::Dialog& d, double total, const QString& aPagar, const QString& desconto,
                     const QString& totalDesc) {
    return checaAPagar(d, total, aPagar, desconto, totalDesc, false);
}

void LIMPATRE() {
    AbreSeFechada tabelas({QStringLiteral("TRE")});
    engine::Table& tre = tabelas[QStringLiteral("TRE")];
    tre.setOrder(1);
    // Goes back to the top after each deletion instead of skipping on. The loop ends because goTop
    // no longer finds deleted rows; if it did, it would never finish.
    for (tre.goTop(); !tre.eof(); tre.goTop()) {
        tre.deleteRow();
        tre.commit();
    }
    tre.pack();
}
