// Agreement entries (LCO00): creation at a finalisation, settlement and
// cancellation with their cash rows and commissions.
#include <cmath>

#include "common/numeros.h"
#include "data/linha_lida.h"
#include "ledger/livro.h"

namespace fin {

namespace {

// Cut to the cent: the remainder of a division goes to the last share.
double truncaCentavo(double v) { return std::floor(v * 100.0 + 1e-6) / 100.0; }

// The n shares add up to total again: 100.00 in 3 gives 33.33, 33.33 and 33.34. A total too small
// to spread leaves zero shares before the last, so 0.02 in 3 gives 0.00, 0.00 and 0.02. n must be
// at least 1, which planoConvenio checks before it calls.
QList<double> reparte(double total, int n) {
    QList<double> r;
    const double parte = truncaCentavo(total / n);
    for (int k = 1; k < n; ++k) r << parte;
    r << ARRED(total - parte * (n - 1));
    return r;
}

// Pads to three digits, so 2 becomes "002". A number of four digits or more is kept whole, not
// cut.
QString tres(int n) { return QString::number(n).rightJustified(3, u'0'); }

// VB is searched by a type letter followed by the document: mod "Y" looks under "S", any other
// under "V". An unknown document gives an empty string, not a refusal. The call moves the VB table
// that the whole Livro shares.
QString clienteDoDocumento(Livro& l, const QString& mod, const QString& doc) {
    engine::Table& vb = l.tab(QStringLiteral("VB"));
    vb.clearScope();
    vb.setOrder(1);
    const QString tipo = mod.trimmed() == u"Y" ? QStringLiteral("S") : QStringLiteral("V");
    if (vb.seek(tipo + doc)) return vb.str(QStringLiteral("VB_CodCli"));
    return QString();
}

// On success t stays on the entry found, which is the row travaRegistro then locks.
bool achaLancamento(engine::Table& t, const QString& codigo) {
    t.clearScope();
    t.setOrder(1);
    return t.seek(ZEROCOD(codigo, 10));
}

}  // namespace

// With total 1000, entrada 100, n 3, tarR 5 and tarP 2, 900 is financed and the percentage fee is
// 18. When dividir is set the values are 300 each, the fixed fees 1.66, 1.66 and 1.68, and the
// percentage fees 6 each. Otherwise the first instalment carries both fees whole, 5 and 18, and
// the others keep the defaults.
QList<ParcelaConvenio> planoConvenio(double total, double entrada, int n, double tarR, double tarP,
                                     bool dividir) {
    QList<ParcelaConvenio> plano;
    if (n < 1) return plano;
    const double financiado = ARRED(total - entrada);
    const double vTarP = ARRED(financiado * tarP / 100.0);
    const QList<double> valores = reparte(financiado, n);
    const QList<double> fixas = dividir ? reparte(tarR, n) : QList<double>();
    const QList<double> percs = dividir ? reparte(vTarP, n) : QList<double>();
    for (int k = 0; k < n; ++k) {
        ParcelaConvenio p;
        p.valor = valores[k];
        if (dividir) {
            p.tarR = fixas[k];
            // The rate itself is not split: each instalment repeats tarP, and just the amount in
            // vTarP is shared out.
            p.tarP = tarP;
            p.vTarP = percs[k];
        } else if (k == 0) {
            p.tarR = ARRED(tarR);
            p.tarP = tarP;
            p.vTarP = vTarP;
        }
        plano << p;
    }
    return plano;
}

// Writes one LCO row per instalment, with the same date and document in each, and returns the plan
// with the codes filled in. When CON_Quitar is "S" the rows are born settled and their cash rows
// are posted here, so quitaLancamentoConvenio later refuses them or, with soAberto, returns false.
QList<ParcelaConvenio> criaLancamentosConvenio(Livro& l, const QString& codCon, double total, double entrada,
                                               int n, const QDate& data, const QString& doc,
                                               const QString& mod, const QString& codCli) {
    engine::Table& con = l.tab(QStringLiteral("CON"));
    con.clearScope();
    con.setOrder(1);
    if (!con.seek(ZEROCOD(codCon, 4))) throw Recusa(QStringLiteral("Convênio não cadastrado, tente outro."));
    if (n < 1) throw Recusa(QStringLiteral("O número de parcelas deve ser maior que 0."));
    const bool quitar = con.str(QStringLiteral("CON_Quitar")) == u"S";
    QList<ParcelaConvenio> plano =
        planoConvenio(total, entrada, n, con.num(QStringLiteral("CON_TarR")),
                      con.num(QStringLiteral("CON_TarP")), con.str(QStringLiteral("CON_DivTar")) == u"S");
    const QString codigoCon = con.str(QStringLiteral("CON_CODIGO"));
    for (int k = 0; k < plano.size(); ++k) {
        ParcelaConvenio& p = plano[k];
        // novoCodigo appends and commits a row that holds just the code and leaves LCO on it. The
        // tab call below returns that same table, so the values that follow complete this row.
        p.codigo = novoCodigo(l, QStringLiteral("LCO"), QStringLiteral("LCO_CODIGO"), 10);
        engine::Table& t = l.tab(QStringLiteral("LCO"));
        t.setValue(QStringLiteral("LCO_Mod"), mod.trimmed().leftJustified(3, u' '));
        t.setValue(QStringLiteral("LCO_CodCon"), codigoCon);
        t.setValue(QStringLiteral("LCO_Data"), data);
        t.setValue(QStringLiteral("LCO_Doc"), doc);
        t.setValue(QStringLiteral("LCO_Valor"), p.valor);
        t.setValue(QStringLiteral("LCO_TarR"), p.tarR);
        t.setValue(QStringLiteral("LCO_TarP"), p.tarP);
        t.setValue(QStringLiteral("LCO_VTarP"), p.vTarP);
        t.setValue(QStringLiteral("LCO_Par"), tres(k + 1));
        t.setValue(QStringLiteral("LCO_NPar"), tres(n));
        p.quitada = quitar;
        t.setValue(QStringLiteral("LCO_Situ"), quitar ? QStringLiteral("Q") : QStringLiteral("A"));
        if (quitar) {
            t.setValue(QStringLiteral("LCO_DataP"), data);
            t.setValue(QStringLiteral("LCO_VPago"), p.valor);
        }
        t.commit();
        if (quitar) {
            // lancaCaixa refuses zero, and a small total can produce zero shares, so the guard
            // keeps such a share from aborting the whole creation.
            if (p.valor > 0) lancaCaixa(l, FLUXO(Fluxo::QuitaConvenio, p.codigo, p.valor, data, doc, codCli));
            // The fee is a cash row of its own and the instalment's value is posted in full. That
            // row takes the entry's code as its document, not the sale's, and
            // renomeiaCaixaDoDocumento relies on this.
            const double tarifas = ARRED(p.tarR + p.vTarP);
            if (tarifas > 0) lancaCaixa(l, FLUXO(Fluxo::TarifaConvenio, p.codigo, tarifas, data, p.codigo));
        }
    }
    return plano;
}

const QString& naoAchou() {
    static const QString s = QStringLiteral("O lançamento não foi encontrado, tente novamente.");
    return s;
}

// Returns false only when soAberto is set and the entry is not open, which lets a caller pass over
// it without an error. Without soAberto a settled or cancelled entry is refused by exception.
bool quitaLancamentoConvenio(Livro& l, const QString& codigo, DaTela<const LinhaLida> lida, const QDate& data,
                             bool soAberto) {
    engine::Table& t = l.tab(QStringLiteral("LCO"));
    // The status is read after this call because the lock refreshes the row. Read earlier, it
    // could miss a settlement made at another workstation.
    travaRegistro(l, t, achaLancamento(t, codigo), lida, naoAchou());
    const QString s = t.str(QStringLiteral("LCO_Situ"));
    if (soAberto && s != u"A") return false;
    if (s == u"Q")
        throw Recusa(QStringLiteral(
            "O lançamento já está quitado, não é possível quitar um lançamento mais de uma vez."));
    if (s == u"C")
        throw Recusa(
            QStringLiteral("O lançamento está cancelado, não é possível quitar um lançamento cancelado, "
                           "apenas lançamentos em aberto pode ser quitados."));
    // The entry's fields are read and written through t down to the commit, so the calls in
    // between must leave LCO on the locked row.
    const QString cod = t.str(QStringLiteral("LCO_CODIGO"));
    const QString mod = t.str(QStringLiteral("LCO_Mod"));
    const QString cli = clienteDoDocumento(l, mod, t.str(QStringLiteral("LCO_Doc")));
    liberaComissao(l, cod, mod.trimmed());
    const double valor = t.num(QStringLiteral("LCO_Valor"));
    const double tarifas = ARRED(t.num(QStringLiteral("LCO_TarR")) + t.num(QStringLiteral("LCO_VTarP")));
    t.setValue(QStringLiteral("LCO_DataP"), data);
    // The amount paid is the full value, without deducting fees. An entry of 300 with fees of 1.66
    // and 6.00 records 300 as paid, then posts a credit of 300 and a debit of 7.66.
    t.setValue(QStringLiteral("LCO_VPago"), valor);
    t.setValue(QStringLiteral("LCO_Situ"), QStringLiteral("Q"));
    t.commit();
    if (valor > 0) lancaCaixa(l, FLUXO(Fluxo::QuitaConvenio, cod, valor, data, cod, cli));
    if (tarifas > 0) lancaCaixa(l, FLUXO(Fluxo::TarifaConvenio, cod, tarifas, data, cod));
    return true;
}

// Returns true when cancelaComissaoDaOrigem answers "Q" for the entry's commission, so the caller
// can tell that case apart. The entry's row is kept with status "C", and its payment date and
// amount stay on it.
bool cancelaLancamentoConvenio(Livro& l, const QString& codigo, DaTela<const LinhaLida> lida,
                               const QDate& hoje, const QString& docCaixa) {
    engine::Table& t = l.tab(QStringLiteral("LCO"));
    travaRegistro(l, t, achaLancamento(t, codigo), lida, naoAchou());
    if (t.str(QStringLiteral("LCO_Situ")) == u"C")
        throw Recusa(QStringLiteral(
            "O lançamento está cancelado, não é possível cancelar duas vezes o mesmo lançamento."));
    // Settled since the screen showed it open: the cancellation would
    // reverse that settlement's cash unseen.
    if (mudouDesdeALeitura(t, lida, QStringLiteral("LCO_Situ")))
        throw Recusa(situacaoEmOutraEstacao(QStringLiteral("deste lançamento"),
                                            t.str(QStringLiteral("LCO_Situ")) == u"Q"
                                                ? QStringLiteral("Quitado")
                                                : QStringLiteral("Aberto")));
    const QString cod = t.str(QStringLiteral("LCO_CODIGO"));
    const QString mod = t.str(QStringLiteral("LCO_Mod"));
    QString cli;
    const QString comissao = cancelaComissaoDaOrigem(l, cod, mod.trimmed(), std::nullopt, &cli);
    // The customer comes first from the cancelled commission; the document is looked up just when
    // that gave none.
    if (cli.trimmed().isEmpty()) cli = clienteDoDocumento(l, mod, t.str(QStringLiteral("LCO_Doc")));
    // The amount paid, not the status, decides whether cash is reversed. An entry still open has
    // none, so it is cancelled without cash rows.
    if (t.num(QStringLiteral("LCO_VPago")) > 0) {
        const QString doc = docCaixa.isEmpty() ? cod : docCaixa;
        const double valor = t.num(QStringLiteral("LCO_Valor"));
        const double tarifas = ARRED(t.num(QStringLiteral("LCO_TarR")) + t.num(QStringLiteral("LCO_VTarP")));
        // Reversals are new rows in the opposite direction and the original ones stay: a debit for
        // the value, a credit for the fees. For the entry of 300 with fees of 7.66 that is a debit
        // of 300 and a credit of 7.66.
        if (valor > 0) lancaCaixa(l, FLUXO(Fluxo::CancConvenio, cod, valor, hoje, doc, cli));
        if (tarifas > 0) lancaCaixa(l, FLUXO(Fluxo::EstornoTarifaConvenio, cod, tarifas, hoje, doc));
    }
    t.setValue(QStringLiteral("LCO_Situ"), QStringLiteral("C"));
    t.commit();
    return comissao == u"Q";
}

}  // namespace fin
