/*
 * Creates, changes, bills, receives and cancels purchase orders. Each writing function runs its
 * body in one unit through fin::executa, locks the order's header and checks its state under that
 * lock, and refuses by throwing Recusa. An order starts at status "A", becomes "E" when received
 * and "C" when cancelled; a payment form that is not blank marks it as billed, which must come no
 * later than the receipt. Billing and cancellation are small classes whose steps share fields and
 * depend on their order. Logs and warnings reach the caller only if the unit succeeded.
 */
#include "purchasing/pedidos.h"

#include "common/numeracao.h"
#include "common/numeros.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "data/registros.h"
#include "documents/documento.h"
#include "documents/linhas.h"
#include "engine/table.h"
#include "ledger/lados.h"
#include "ledger/pagar_receber.h"
#include "ledger/planos.h"
#include "stock/estoque.h"

namespace pdc {

namespace {

using fin::Recusa;

QString S(const char* s) { return QString::fromUtf8(s); }
bool vazio(const QString& s) { return s.trimmed().isEmpty(); }
// Codes arrive as typed or as stored; seeks, scopes and comparisons here use this six-wide form so
// that both find the same row.
QString cod6(const QString& c) { return ZEROCOD(c, 6); }

// The order's header in the ledger's handle; false when missing.
bool achaPedido(fin::Livro& l, const QString& codigo) {
    // On success the ledger's PDC handle stands on the header, and callers go on to lock and write
    // that row. The scope is cleared first because a leftover one could hide it.
    engine::Table& t = l.tab(QStringLiteral("PDC"));
    t.clearScope();
    t.setOrder(1);
    return t.seek(cod6(codigo));
}

struct Item {
    int registro = 0;
    QString produto;
    double quant = 0, valor = 0;
};

// Copies the rows into a list and lifts the scope before returning. Callers can then write to IPC
// or other tables while going through the items. An order without items gives an empty list.
QList<Item> itensDe(engine::Table& ipc, const QString& codigo) {
    ipc.clearScope();
    ipc.setOrder(1);
    const QString c = cod6(codigo);
    ipc.setScope(c, c);
    QList<Item> r;
    for (ipc.goTop(); !ipc.eof(); ipc.skip())
        r << Item{.registro = ipc.recNo(),
                  .produto = ipc.str(QStringLiteral("IPC_CodPro")),
                  .quant = ipc.num(QStringLiteral("IPC_Quant")),
                  .valor = ipc.num(QStringLiteral("IPC_Valor"))};
    ipc.clearScope();
    return r;
}

// The products of the items that move stock, locked before any moves, in
// the one order every unit takes products in.
void travaProdutos(estq::Estoque& est, const QList<Item>& itens) {
    // The filter on quantity is the same one the stock loops use, so a product that is about to
    // move has been locked here.
    QStringList produtos;
    for (const Item& it : itens)
        if (it.quant > 0) produtos << it.produto;
    est.travaEmOrdem(produtos);
}

// Rounds once, after adding the lines: 2 at 10.00 and 1 at 5.50 give 25.50. Billing compares
// totals made this way, so a change to the rounding affects that check too.
double somaItens(const QList<Item>& itens) {
    double s = 0;
    for (const Item& i : itens) s += i.quant * i.valor;
    return ARRED(s);
}

// Rewrites PDC_Total from the items as they stand (the header locked); returns it.
double reescreveTotal(fin::Livro& l, const QString& codigo) {
    // Call it after the item change has been written, because it sums what IPC holds at that
    // moment. With the last item gone the total becomes 0.
    const double total = somaItens(itensDe(l.tab(QStringLiteral("IPC")), codigo));
    if (!achaPedido(l, codigo))
        throw Recusa(S("Não Consegui Encontrar o Pedido de Compra para Atualizar o Valor Total"));
    engine::Table& t = l.tab(QStringLiteral("PDC"));
    l.trava(t);
    t.setValue(QStringLiteral("PDC_Total"), total);
    t.commit();
    return total;
}

// The words of "Continuar" for an order it will not open (cancelled or
// received), empty for one it opens.
QString naoContinua(const QString& situ) {
    // Looks at the status alone; whether the order is billed is left to the callers, since billing
    // demands an unbilled order and receiving a billed one.
    if (situ == u"C") return S("Pedido de Compra Cancelado, não pode ser continuado !");
    if (situ == u"E") return S("Pedido de Compra Recebido, não pode ser continuado !");
    return QString();
}

// The header locked and still open and not billed: items and header may
// change. With `lida` (the header as a dialog read it) it must still be
// that row. A status refusal is in the words of the dialog's opening: the
// header change's (`cabecalho`), else "Continuar"'s.
engine::Table& pedidoEditavel(fin::Livro& l, const QString& codigo, const QString& naoAchou,
                              DaTela<const LinhaLida> lida, bool cabecalho = false) {
    // Leaves the header locked and current for the caller to write. The status is tested before
    // the payment form, so an order both billed and received is reported as received.
    engine::Table& t = l.tab(QStringLiteral("PDC"));
    // Another station billing or receiving the order waits at the lock, then sees it.
    fin::travaRegistro(l, t, achaPedido(l, codigo), lida, naoAchou, S("Informação !"));
    // Read after the lock on purpose: a value read earlier could be out of date once the wait for
    // another station ends.
    const QString situ = t.str(QStringLiteral("PDC_Situ"));
    if (situ == u"C")
        throw Recusa(cabecalho ? S("Pedido de compra cancelado, não pode alterar o cabeçalho.")
                               : naoContinua(situ));
    if (situ == u"E")
        throw Recusa(cabecalho ? S("Pedido de compra recebido, não pode alterar o cabeçalho.")
                               : naoContinua(situ));
    // Billing has turned the total into cash entries, payables or cheques, so from then on a
    // change to header or items would no longer agree with them.
    if (!vazio(t.str(QStringLiteral("PDC_FormaP"))))
        throw Recusa(S("Pedido já foi faturado, um pedido já faturado não pode ser alterado."));
    return t;
}

// The receipt's writes on the locked header: status, delivery date, the
// items into stock at average cost with discount and surcharge spread.
void recebeNaUnidade(fin::Livro& l, engine::Table& pdc, const QDate& dEnt, Relato& rel) {
    // Needs the header locked and current in `pdc`. Both recebe and a billing that includes the
    // goods come through here, so the two ways of receiving treat stock alike.
    const QString codigo = pdc.str(QStringLiteral("PDC_Codigo"));
    const double total = pdc.num(QStringLiteral("PDC_Total"));
    // Discount and surcharge are brought to percentages of the order's total so that valorItem can
    // apply them line by line. With a total of 200 and a discount of 10 in money, each line drops
    // by 5%, and a line of 80 enters stock at 76.
    const double d = percentualSobre(pdc.num(QStringLiteral("PDC_Desc")),
                                     pdc.str(QStringLiteral("PDC_DescRP")) == u"P", total);
    const double a = percentualSobre(pdc.num(QStringLiteral("PDC_Acre")),
                                     pdc.str(QStringLiteral("PDC_AcreRP")) == u"P", total);
    const QString codFor = pdc.str(QStringLiteral("PDC_CodFor"));
    const QString doc = pdc.str(QStringLiteral("PDC_Doc")).left(10);
    pdc.setValue(QStringLiteral("PDC_Situ"), QStringLiteral("E"));
    pdc.setValue(QStringLiteral("PDC_DEnt"), dEnt);
    pdc.commit();

    estq::Estoque est(l);
    estq::Entrada ent;
    ent.ultimaCompra = dEnt;
    ent.gravaFornecedor = true;
    // An order without a supplier leaves this field empty, while the movement below records the
    // code 000000 in its place.
    ent.fornecedor = vazio(codFor) ? QString() : codFor;
    // The cancellation reads the same setting, so that the stock goes out under the rule it came
    // in by.
    ent.manterMargem = AMB().AMB_PDCMUDARPVENDA == u"S";
    const QList<Item> itens = itensDe(l.tab(QStringLiteral("IPC")), codigo);
    travaProdutos(est, itens);
    for (const Item& it : itens) {
        // Lines without a positive quantity move nothing. The test is written so that an invalid
        // number is skipped as well.
        if (!(it.quant > 0)) continue;
        // This is the value of the whole line after its share of discount and surcharge, not a
        // unit price.
        const double v = valorItem(it.quant * it.valor, d, a);
        estq::Movimento m{.produto = it.produto,
                          .oper = QStringLiteral("E"),
                          .quantidade = it.quant,
                          .data = dEnt,
                          .documento = doc,
                          .origem = QString(),
                          .fornecedor = vazio(codFor) ? QStringLiteral("000000") : cod6(codFor),
                          .valor = v};
        const estq::Efeito r = est.movimenta(m, estq::SeFaltar::Registra, &ent);
        // A product missing from the register does not stop the receipt: the user is warned and
        // the other items still enter stock.
        if (!r.produtoAchado) {
            rel.avisos << S("Produto não Encontrado, faça a Reeindexação");
            continue;
        }
        // A negative margin is only reported; the movement has been made and stands.
        if (r.margem < 0) {
            engine::Table& pro = est.produtos();
            rel.avisos << S("O Produto:") + it.produto.trimmed() + u'/' +
                              pro.str(QStringLiteral("PRO_Desc")).trimmed() +
                              S(" está com margem de lucro menor que 0");
        }
    }
    rel.logs << S("Recebimento de Ped. de Compra de Fornecedores:") + codigo;
}

}  // namespace

// ---------------------------------------------------------------------------

QString textoSituacao(const QString& situ, const QString& forma) {
    // Cancellation wins over any payment form. An open order with no known form is simply open,
    // whereas a received one with no known form gives an empty text.
    if (situ == u"C") return S("Pedido de compra cancelado.");
    const QString f = forma.trimmed();
    if (situ == u"A") {
        if (f == u"V") return S("Pedido de compra em aberto faturado a vista.");
        if (f == u"P") return S("Pedido de compra em aberto faturado a prazo.");
        if (f == u"H") return S("Pedido de compra em aberto faturado com cheque.");
        return S("Pedido de compra em aberto.");
    }
    if (situ == u"E") {
        if (f == u"V") return S("Pedido de compra recebido e faturado a vista.");
        if (f == u"P") return S("Pedido de compra recebido e faturado a prazo.");
        if (f == u"H") return S("Pedido de compra recebido e faturado com cheque.");
    }
    return QString();
}

Valores CALCULA_DESCACREPDC(const DescAcre& d) {
    Valores v;
    // Discount and surcharge are both taken on the gross total, not one on top of the other. A
    // total of 200 with 10% discount and 5 in money as surcharge gives 20, 5 and 185 to pay.
    v.vDesc = ARRED(d.descP ? d.total * d.desc / 100.0 : d.desc);
    v.vAcre = ARRED(d.acreP ? d.total * d.acre / 100.0 : d.acre);
    v.aPagar = ARRED(d.total + v.vAcre - v.vDesc);
    return v;
}

// An empty text means accepted. The discount is compared as money, so 100% passes and leaves
// nothing to pay, while 101% is refused. The surcharge has no upper limit.
QString confereDescAcre(const DescAcre& d) {
    if (d.desc < 0) return S("O desconto não pode ser negativo.");
    if (d.acre < 0) return S("O acréscimo não pode ser negativo.");
    if (CALCULA_DESCACREPDC(d).vDesc > ARRED(d.total))
        return S("O desconto não pode ser maior que o valor total do pedido.");
    return QString();
}

// A percentage comes back as it is; an amount becomes its share of the total, so 10 over 200
// returns 5.
double percentualSobre(double valor, bool percentual, double total) {
    if (valor == 0) return 0;
    return percentual ? valor : DIVIDE(valor * 100.0, total);
}

// Both percentages apply to the original value: 100 with a 10% surcharge and a 5% discount gives
// 105, not the 104.50 of applying one after the other. The result is not rounded here.
double valorItem(double v, double descPct, double acrePct) {
    double r = v;
    if (acrePct > 0) r += v * acrePct / 100.0;
    if (descPct > 0) r -= v * descPct / 100.0;
    return r;
}

// ---------------------------------------------------------------------------

Resultado novoCabecalho(Cabecalho& c, bool& trocou, Relato& rel) {
    // The unit works on a copy, so after a refusal the caller still has the code the user typed.
    Cabecalho novo = c;
    Resultado r = fin::executa([&](fin::Livro& l) {
        const QString fornecedor = fin::travaCadastro(l, c.fornecedor);
        const QString desejado = vazio(c.codigo) ? QString() : cod6(c.codigo);
        // A blank wish leaves the choice to novoCodigo. The fields set below go onto the new row
        // it leaves current in PDC.
        novo.codigo =
            fin::novoCodigo(l, QStringLiteral("PDC"), QStringLiteral("PDC_Codigo"), 6, 1, desejado, &trocou);
        engine::Table& t = l.tab(QStringLiteral("PDC"));
        t.setValue(QStringLiteral("PDC_Data"), c.data);
        t.setValue(QStringLiteral("PDC_PzoCom"), c.pzoCom);
        t.setValue(QStringLiteral("PDC_PzoEnt"), c.pzoEnt);
        t.setValue(QStringLiteral("PDC_Doc"), c.doc);
        t.setValue(QStringLiteral("PDC_CodFor"), fornecedor);
        // Status "A" with a total of 0 and no payment form is the state that item changes and
        // billing later expect.
        t.setValue(QStringLiteral("PDC_Situ"), QStringLiteral("A"));
        t.setValue(QStringLiteral("PDC_Total"), 0.0);
        t.commit();
    });
    if (r) {
        if (vazio(c.codigo)) trocou = false;  // nothing typed: nothing to announce
        c.codigo = novo.codigo;
        rel.logs << S("Novo Ped. de Compra de Fornec.:") + c.codigo;
    }
    return r;
}

Resultado alteraCabecalho(const Cabecalho& c, Relato& rel, DaTela<LinhaLida> lida) {
    Resultado r = fin::executa([&](fin::Livro& l) {
        // The supplier is locked before the header, and its code as the register has it is what
        // gets written.
        const QString fornecedor = fin::travaCadastro(l, c.fornecedor);
        engine::Table& t =
            pedidoEditavel(l, c.codigo, S("Pedido não encontrado, tente novamente"), lida, true);
        // The new values are passed as a function so that gravaLida can apply them with the
        // dialog's reading at hand. Total, status and payment data are not touched by a header
        // change.
        fin::gravaLida(
            t, lida,
            [&](engine::Table& tt) {
                tt.setValue(QStringLiteral("PDC_Data"), c.data);
                tt.setValue(QStringLiteral("PDC_PzoCom"), c.pzoCom);
                tt.setValue(QStringLiteral("PDC_PzoEnt"), c.pzoEnt);
                tt.setValue(QStringLiteral("PDC_Doc"), c.doc);
                tt.setValue(QStringLiteral("PDC_CodFor"), fornecedor);
            },
            doc::legenda);
        t.commit();
    });
    if (r) rel.logs << S("Alteração de Cabec.Ped. de Compra de Fornec.:") + cod6(c.codigo);
    return r;
}

Resultado incluiItem(const QString& codigo, const CadastroLido& produto, double quant, double valor,
                     QString& seq, DaTela<const LinhaLida> lida) {
    // These refusals need nothing from the database, so they return before a unit is opened. A
    // price of 0 is allowed; a quantity of 0 is not.
    if (produto.vazio())
        return {.ok = false,
                .mensagem = S("Para incluir um Item é necessário escolher um produto"),
                .titulo = S("Informação")};
    if (!(quant > 0))
        return {.ok = false, .mensagem = S("A Quantidade deve ser maior que 0"), .titulo = S("Informação")};
    if (valor < 0)
        return {
            .ok = false, .mensagem = S("O valor unitário não pode ser negativo."), .titulo = S("Informação")};
    // Held apart from `seq` until the unit has succeeded; otherwise a refused item would use up a
    // number in the dialog.
    QString nova;
    Resultado r = fin::executa([&](fin::Livro& l) {
        // Locking the header first makes stations that add to the same order take turns, so two of
        // them cannot work out the same next number or overwrite each other's total.
        pedidoEditavel(l, codigo, S("Não Consegui Encontrar o Pedido de Compra para Atualizar o Valor Total"),
                       lida);
        const QString codPro = fin::travaCadastro(l, produto);
        engine::Table& ipc = l.tab(QStringLiteral("IPC"));
        const QString c = cod6(codigo);
        nova = doc::proximaSequencia(ipc, 2, c, QStringLiteral("IPC_Sequen"), seq);
        l.acrescenta(ipc);
        ipc.setValue(QStringLiteral("IPC_CodPDC"), c);
        ipc.setValue(QStringLiteral("IPC_CodPro"), codPro);
        ipc.setValue(QStringLiteral("IPC_Quant"), quant);
        // Rounded before storing, so the order's total is built from the same price that is kept
        // on the row.
        ipc.setValue(QStringLiteral("IPC_Valor"), ARRED(valor));
        ipc.setValue(QStringLiteral("IPC_Sequen"), nova);
        ipc.commit();
        // Comes after the item's commit, so that the sum includes the new row.
        const double total = reescreveTotal(l, codigo);
        // Only now is the new total known. If it does not fit its column the whole insertion is
        // refused, and `seq` keeps its old value.
        if (const QString m = doc::totalNaoCabe(total, QStringLiteral("PDC_Total")); !m.isEmpty())
            throw Recusa(m);
    });
    if (r) seq = nova;
    return r;
}

Resultado excluiItem(const QString& codigo, int registro, DaTela<const LinhaLida> lida) {
    return fin::executa([&](fin::Livro& l) {
        pedidoEditavel(l, codigo, S("Não Consegui Encontrar o Pedido de Compra para Atualizar o Valor Total"),
                       lida);
        engine::Table& ipc = l.tab(QStringLiteral("IPC"));
        ipc.clearScope();
        if (registro > 0) ipc.goTo(registro);
        // A record number from the grid may be stale: another station can have deleted the row
        // since it was drawn. The row must exist, not be deleted and belong to this order before
        // it is removed.
        if (registro <= 0 || ipc.eof() || ipc.deleted() ||
            ipc.str(QStringLiteral("IPC_CodPDC")) != cod6(codigo))
            throw Recusa(S("Não existe nada para Excluir"));
        l.trava(ipc);
        ipc.deleteRow();
        ipc.commit();
        // Sums again from the remaining rows instead of subtracting, so the stored total cannot
        // drift from the items.
        reescreveTotal(l, codigo);
    });
}

Resultado gravaObs(const QString& codigo, const QString& obs, DaTela<LinhaLida> lida) {
    return fin::executa([&](fin::Livro& l) {
        const QString naoAchou = S("Pedido não encontrado, tente novamente");
        // pedidoEditavel is not used here because remarks may still be written on a billed order.
        // With a dialog's reading only cancelled and received orders are refused; a call without
        // one skips the status check.
        if (!achaPedido(l, codigo)) throw Recusa(naoAchou, S("Informação !"));
        engine::Table& t = l.tab(QStringLiteral("PDC"));
        l.trava(t);
        if (lida) {
            // A dialog's save: still the order it read, and still one it may edit.
            if (lida->outroRegistro(t)) throw Recusa(naoAchou, S("Informação !"));
            if (const QString m = naoContinua(t.str(QStringLiteral("PDC_Situ"))); !m.isEmpty())
                throw Recusa(m);
        }
        fin::gravaLida(
            t, lida, [&](engine::Table& tt) { tt.setValue(QStringLiteral("PDC_Obs"), obs.left(300)); },
            doc::legenda);
        t.commit();
    });
}

// Adds up the items as stored and does not read PDC_Total. It returns 0 when the table cannot be
// opened, just as for an order without items.
double TOTAL_PDC(const QString& codigo) {
    auto ipc = ABRE_AVULSA(QStringLiteral("IPC"));
    if (!ipc) return 0;
    return somaItens(itensDe(*ipc, codigo));
}

QString ultimaSequencia(const QString& codigo) {
    auto ipc = ABRE_AVULSA(QStringLiteral("IPC"));
    // With the table out of reach it answers as for an order without items.
    if (!ipc) return QStringLiteral("000");
    return doc::maiorSequencia(*ipc, 2, cod6(codigo), QStringLiteral("IPC_Sequen"));
}

// ---------------------------------------------------------------------------
// Billing

QList<ParcelaPlanejada> GERARPARCELASPDCP(const Faturamento& f) {
    // Only proposes a plan; nothing is written, and conferePlano checks the final one at billing.
    // With 185 to pay, 35 down and 3 instalments, each comes to 50.
    const Valores v = CALCULA_DESCACREPDC(f.da);
    // Used just to number the instalments from the next free payable code. If the table cannot be
    // opened, the numbering starts at 1.
    auto pag = ABRE_AVULSA(QStringLiteral("PAG"));
    // No interest on an order: each instalment is the equal share of the
    // amount to pay less the down payment.
    return fin::propoeParcelas(
        {.emissao = f.dFat,
         .carencia = f.carencia,
         .espacamento = f.todoDia ? fin::Espacamento::TodoDia : fin::Espacamento::Dias,
         .dias = f.nroND,
         .parcelas = f.parcelas,
         .total = v.aPagar,
         .entrada = f.entrada,
         .convencao = fin::Entrada::AParte},
        pag ? PROXCOD(*pag, 10, QStringLiteral("PAG_Codigo")) : ZEROCOD(QStringLiteral("1"), 10));
}

namespace {

// One billing inside its unit: the order's header in the ledger's handle,
// the amounts recomputed from its items, the accounts of its cheques, and
// what to tell after the commit. `fatura` runs the steps in their order.
class Faturacao {
public:
    // Keeps references to the ledger, the billing data and the report, so an object must not
    // outlive the call that made it; `fatura` creates it inside the unit.
    Faturacao(fin::Livro& l, const QString& codigo, const Faturamento& f, Relato& rel, DaTela<LinhaLida> lida)
        : l(l), pdc(l.tab(QStringLiteral("PDC"))), codigo(codigo), f(f), rel(rel), lida(lida) {}

    // Must run first: it fills codFor, da, v and contas, which the writing steps rely on without
    // checking again.
    void confere(bool receber);
    void cabecalho();
    void dinheiro();
    void mercadorias();

private:
    void confereForma(bool achou, bool receber) const;
    void conferePlano() const;
    void confereContas();
    void escreveCabecalho(engine::Table& pdc) const;
    void aVista();
    void aPrazo();
    void comCheques();

    fin::Livro& l;
    engine::Table& pdc;
    const QString codigo;
    const Faturamento& f;
    Relato& rel;
    DaTela<LinhaLida> lida;  // the header as the dialog read it (none: a direct call)
    QString codFor;
    // The dialog's discount and surcharge with the total replaced by the sum of the items; v is
    // computed from it.
    DescAcre da;
    Valores v;
    QList<int> contas;  // the bank account of each cheque, found before any write
    // Record number of the header, kept so that mercadorias can return to it after the money has
    // been written.
    int pdcRec = 0;
};

// The save's own checks, in the order each form's dialog states them.
void Faturacao::confereForma(bool achou, bool receber) const {
    // `achou` is passed in rather than tested beforehand, because each form reports a missing
    // order at a different point in its checks. Payables and cheques need a supplier, while a cash
    // purchase does not. The delivery date is required only when the goods are received too.
    const QString naoAchou = S("Pedido de Compra não Encontrado, tente novamente");
    const QString semEntrega = S("A data da entrega deve ser preenchida.");
    const QString semFaturamento = S("A data do faturamento deve ser preenchida.");
    if (f.forma == u"V") {
        if (!achou) throw Recusa(naoAchou);
        if (receber && !f.dEnt.isValid()) throw Recusa(semEntrega);
        if (!f.dFat.isValid()) throw Recusa(semFaturamento);
    } else if (f.forma == u"P") {
        if (achou && vazio(codFor))
            throw Recusa(
                S("Esse Pedido não pode ser finalizado a prazo, pois o Fornecedor não foi escolhido"));
        if (receber && !f.dEnt.isValid()) throw Recusa(semEntrega);
        if (!achou) throw Recusa(naoAchou);
        if (!f.dFat.isValid()) throw Recusa(semFaturamento);
    } else if (f.forma == u"H") {
        if (achou && vazio(codFor))
            throw Recusa(
                S("Esse pedido de compra de fornecedores não pode ser finalizado com cheque, pois o "
                  "fornecedor não foi escolhido."));
        if (receber && !f.dEnt.isValid()) throw Recusa(semEntrega);
        if (!f.dFat.isValid()) throw Recusa(semFaturamento);
        if (!achou) throw Recusa(S("Pedido de compra de fornecedor não encontrado, tente novamente."));
    } else {
        throw Recusa(S("Forma de pagamento inválida."));
    }
}

void Faturacao::conferePlano() const {
    if (f.plano.isEmpty()) throw Recusa(S("O número de parcelas deve ser maior que 0."));
    QList<double> valores;
    for (const ParcelaPlanejada& p : f.plano) {
        // The rounded amount is tested, so an instalment that would round to nothing is refused.
        if (ARRED(p.valor) <= 0) throw Recusa(S("O valor deve ser maior que 0."));
        if (!p.venc.isValid()) throw Recusa(S("A data do vencimento deve ser preenchida."));
        valores << p.valor;
    }
    // The plan may have been edited by hand, so instalments and down payment together have to
    // match the amount to pay: 35 down and three of 50 make 185.
    const fin::Soma s = fin::confereSoma(valores, f.entrada, v.aPagar);
    if (s != fin::Soma::Confere)
        throw Recusa(fin::mensagemSoma(s, S("do pedido"), S("já calculado com os descontos e acréscimos"),
                                       v.aPagar, fin::somaPlano(valores, f.entrada)));
}

// Every account first: a vanished one stops before anything is written.
void Faturacao::confereContas() {
    for (const ChequePlanejado& c : f.cheques) {
        if (ARRED(c.valor) <= 0) throw Recusa(S("O Valor tem que ser maior que 0"));
        const std::optional<fin::Conta> conta = fin::contaPorApelido(l, c.apelido);
        if (!conta || conta->id == 0)
            throw Recusa(S("Conta bancária não encontrada, verifique se escolheu uma conta bancária."));
        // Added in the order of f.cheques, because comCheques pairs the two lists by position.
        contas << conta->id;
    }
}

// Checks; nothing is written yet. The header is left locked.
void Faturacao::confere(bool receber) {
    const bool achou = achaPedido(l, codigo);
    codFor = achou ? pdc.str(QStringLiteral("PDC_CodFor")) : QString();
    // Runs before the lock because a missing order has no row to lock; the supplier code read
    // above is blank in that case.
    confereForma(achou, receber);
    l.trava(pdc);  // a second station billing the same order waits here, then sees it billed
    if (lida && lida->outroRegistro(pdc)) throw Recusa(S("Pedido de Compra não Encontrado, tente novamente"));
    // Cancelled or received since the order's dialog opened: its words.
    const QString situ = pdc.str(QStringLiteral("PDC_Situ"));
    if (const QString m = naoContinua(situ); !m.isEmpty()) throw Recusa(m);
    // Catches whatever is left: only an open order with a blank payment form can be billed, which
    // stops a second billing.
    if (situ != u"A" || !vazio(pdc.str(QStringLiteral("PDC_FormaP"))))
        throw Recusa(
            S("Esse pedido de compra já foi faturado, recebido ou cancelado, não pode ser faturado "
              "novamente."));
    // The amounts from the items as they stand now.
    da = f.da;
    da.total = somaItens(itensDe(l.tab(QStringLiteral("IPC")), codigo));
    // The user agreed to a plan based on the total shown. If another station changed the items
    // since, the billing is refused and the new total stated. Both sides are rounded, so tiny
    // floating-point differences do not count.
    if (lida && ARRED(da.total) != ARRED(f.da.total))
        throw Recusa(fin::emOutraEstacao(S("Os itens deste pedido de compra foram alterados"),
                                         S("o total é ") + fin::reais(da.total)));
    const QString erro = confereDescAcre(da);
    if (!erro.isEmpty()) throw Recusa(erro);
    v = CALCULA_DESCACREPDC(da);
    // A cash purchase has no down payment, so the field is ignored there. A down payment equal to
    // the whole amount is accepted.
    if (f.forma != u"V" && (f.entrada < 0 || ARRED(f.entrada) > v.aPagar))
        throw Recusa(S("O valor da entrada deve ser menor que o valor total a ser pago."));
    // Left for last because the plan is compared with v, computed just above.
    if (f.forma == u"P")
        conferePlano();
    else if (f.forma == u"H")
        confereContas();
}

// 1. The header: with the dialog's reading, merged with the row as stored.
void Faturacao::cabecalho() {
    fin::gravaLida(
        pdc, lida, [this](engine::Table& t) { escreveCabecalho(t); }, doc::legenda,
        S("Pedido de Compra não Encontrado, tente novamente"));
    pdc.commit();
    // Remembered because the steps that follow work on other tables and may move this handle.
    pdcRec = pdc.recNo();
}

void Faturacao::escreveCabecalho(engine::Table& pdc) const {
    // Discount and surcharge are stored twice: as typed, with "P" for a percentage or "R" for an
    // amount, and as money. The receipt reads the first pair to spread them over the items, the
    // cancellation the second to know what was paid.
    pdc.setValue(QStringLiteral("PDC_DFat"), f.dFat);
    pdc.setValue(QStringLiteral("PDC_Doc"), f.doc);
    pdc.setValue(QStringLiteral("PDC_Desc"), f.da.desc);
    pdc.setValue(QStringLiteral("PDC_DescRP"), f.da.descP ? QStringLiteral("P") : QStringLiteral("R"));
    pdc.setValue(QStringLiteral("PDC_VDesc"), v.vDesc);
    pdc.setValue(QStringLiteral("PDC_Acre"), f.da.acre);
    pdc.setValue(QStringLiteral("PDC_AcreRP"), f.da.acreP ? QStringLiteral("P") : QStringLiteral("R"));
    pdc.setValue(QStringLiteral("PDC_VAcre"), v.vAcre);
    // This is what marks the order as billed. The status stays "A" until the goods are received.
    pdc.setValue(QStringLiteral("PDC_FormaP"), f.forma);
    pdc.setValue(QStringLiteral("PDC_Total"), da.total);
    if (f.forma == u"P") {
        pdc.setValue(QStringLiteral("PDC_ND"), f.todoDia ? QStringLiteral("D") : QStringLiteral("N"));
        // Counts the instalments in the final plan, which may differ from the number first asked
        // for.
        pdc.setValue(QStringLiteral("PDC_NPar"), double(f.plano.size()));
        pdc.setValue(QStringLiteral("PDC_Car"), double(f.carencia));
        pdc.setValue(QStringLiteral("PDC_Entrad"), f.entrada);
        pdc.setValue(QStringLiteral("PDC_NroND"), double(f.nroND));
    } else if (f.forma == u"H") {
        pdc.setValue(QStringLiteral("PDC_NPar"), double(f.nCheques));
        pdc.setValue(QStringLiteral("PDC_Entrad"), f.entrada);
    }
}

// 2. The money of the form.
void Faturacao::dinheiro() {
    // The last branch can stand for cheques because confereForma has already refused any form
    // other than these three.
    if (f.forma == u"V")
        aVista();
    else if (f.forma == u"P")
        aPrazo();
    else
        comCheques();
}

void Faturacao::aVista() {
    rel.logs << S("Faturamento de Ped. de Compra de Fornec. a Vista:") + codigo;
    // An order whose discount covers the whole total makes no cash entry, though it is still
    // marked as billed.
    if (v.aPagar > 0)
        fin::lancaCaixa(l, fin::FLUXO(fin::Fluxo::CompraVista, codigo, v.aPagar, f.dFat, f.doc, codFor));
}

// The down payment in cash, then one payable per planned instalment through the ledger.
void Faturacao::aPrazo() {
    rel.logs << S("Recebimento de Ped. de Compra de Fornec. a Prazo:") + codigo;
    if (f.entrada > 0)
        fin::lancaCaixa(l,
                        fin::FLUXO(fin::Fluxo::EntradaCompraPrazo, codigo, f.entrada, f.dFat, f.doc, codFor));
    // One number fetched before the loop and shared by all instalments of this billing, which ties
    // them together.
    const double codInt = fin::proximoCodInt(l.tab(QStringLiteral("PAG")), fin::PAGAR());
    int n = 0;
    for (const ParcelaPlanejada& x : f.plano) {
        fin::Parcela p;
        p.codigo = x.codigo;
        p.emissao = f.dFat;
        p.valor = ARRED(x.valor);
        p.venc = x.venc;
        p.parte = codFor;
        p.total = v.aPagar;
        p.refer = S("Pedido de Compra:") + codigo;
        p.doc = f.doc;
        p.npar = int(f.plano.size());
        // Instalments are numbered from 1, so three of them read 1, 2 and 3 of 3.
        p.par = ++n;
        p.codInt = codInt;
        p.codPDC = codigo;
        // The proposed code may be taken by the time of saving. The instalment then gets another,
        // and the user is told both the old code and the new one.
        bool trocou = false;
        fin::novaLinhaParcela(l, fin::PAGAR(), p, &trocou);
        if (trocou) rel.avisos << TEXTO_LANCAMENTO_TROCADO(x.codigo, p.codigo);
    }
}

// The down payment in cash, then the issued cheques. No bank entry: the
// money leaves the account when a cheque clears.
void Faturacao::comCheques() {
    rel.logs << S("Recebimento de Ped. de Compra de Fornec. com Cheque:") + codigo;
    if (f.entrada > 0)
        fin::lancaCaixa(
            l, fin::FLUXO(fin::Fluxo::EntradaCompraCheque, codigo, f.entrada, f.dFat, f.doc, codFor));
    // Goes by index because the account of each cheque sits at the same position in `contas`.
    for (int i = 0; i < f.cheques.size(); ++i) {
        const ChequePlanejado& x = f.cheques[i];
        fin::ChequeEmitido c;
        c.codigo = x.codigo;
        c.data = f.dFat;
        c.bomPara = x.bomPara;
        c.codFor = codFor;
        c.idCob = contas[i];
        c.valor = x.valor;
        c.doc = f.doc.left(10);
        c.numero = x.numero;
        // Module and ten-wide order code form the key by which chequesEmitidos finds these cheques
        // again when the order is cancelled; the two places must change together.
        c.modulo = QStringLiteral("PDC");
        c.idMod = ZEROCOD(codigo, 10);
        bool trocou = false;
        fin::criaChequeEmitido(l, c, &trocou);
        if (trocou) rel.avisos << S("Novo código:") + c.codigo;
    }
}

// 3. The goods, when they arrive with the invoice.
void Faturacao::mercadorias() {
    // recebeNaUnidade writes on whatever row is current, so the handle is put back on the billed
    // header first.
    pdc.goTo(pdcRec);
    recebeNaUnidade(l, pdc, f.dEnt, rel);
}

}  // namespace

Resultado fatura(const QString& codigoDigitado, const Faturamento& f, bool receber, Relato& rel,
                 DaTela<LinhaLida> lida) {
    const QString codigo = cod6(codigoDigitado);
    // Collects messages apart from the caller's report, so a refused billing leaves no log or
    // warning behind for something that was not done.
    Relato local;
    Resultado r = fin::executa([&](fin::Livro& l) {
        Faturacao fat(l, codigo, f, local, lida);
        // The checks finish before the first write. Billing and goods share one unit, so an order
        // billed together with its receipt does not end up with only one of the two.
        fat.confere(receber);
        fat.cabecalho();
        fat.dinheiro();
        if (receber) fat.mercadorias();
    });
    if (r) rel.junta(local);
    return r;
}

Resultado recebe(const QString& codigoDigitado, const QDate& dEnt, Relato& rel,
                 DaTela<const LinhaLida> lida) {
    const QString codigo = cod6(codigoDigitado);
    // The date needs no database, so it is checked before any lock is taken.
    if (!dEnt.isValid())
        return {.ok = false, .mensagem = S("A data da entrega deve ser preenchida"), .titulo = QString()};
    Relato local;
    Resultado r = fin::executa([&](fin::Livro& l) {
        const QString naoAchou = S("Pedido de Compra não Encontrado, tente novamente");
        if (!achaPedido(l, codigo)) throw Recusa(naoAchou);
        engine::Table& pdc = l.tab(QStringLiteral("PDC"));
        l.trava(pdc);  // a second station receiving the same order waits here, then sees "E"
        if (lida && lida->outroRegistro(pdc)) throw Recusa(naoAchou);
        if (const QString m = naoContinua(pdc.str(QStringLiteral("PDC_Situ"))); !m.isEmpty()) throw Recusa(m);
        // The money side has to exist before the goods enter stock. Receiving an unbilled order
        // goes through `fatura` with `receber` set, which does both.
        if (vazio(pdc.str(QStringLiteral("PDC_FormaP"))))
            throw Recusa(
                S("Esse pedido de compra ainda não foi faturado, fature o pedido antes de recebê-lo."));
        recebeNaUnidade(l, pdc, dEnt, local);
    });
    if (r) rel.junta(local);
    return r;
}

// ---------------------------------------------------------------------------
// Cancellation

namespace {

// One cancellation inside its unit: the header as read under its lock and
// what to tell after the commit. `cancela` runs the steps in order.
class Cancelamento {
public:
    Cancelamento(fin::Livro& l, const QString& codigo, const QDate& hoje, Relato& rel,
                 DaTela<const LinhaLida> lida)
        : l(l), pdc(l.tab(QStringLiteral("PDC"))), codigo(codigo), hoje(hoje), rel(rel), lida(lida) {}

    void le();
    void estoque();
    void dinheiro();
    void marca();

private:
    void pagar();
    void chequesAntigos();
    void chequesEmitidos();

    fin::Livro& l;
    engine::Table& pdc;
    const QString codigo;
    const QDate hoje;
    Relato& rel;
    DaTela<const LinhaLida> lida;  // the header as the screen read it (none: a direct call)
    QString situ, forma, codFor, doc;
    // The down payment and the net amount as stored at billing; dinheiro picks between them
    // according to the payment form.
    double entrada = 0, aPagar = 0;
    // Tells which table holds the order's cheques: the legacy one or the present one.
    bool preV4 = false;
    int pdcRec = 0;
};

// The header locked and read; a cancelled one is refused, and so is one
// the screen showed that another station billed or received since.
void Cancelamento::le() {
    const QString naoAchou = S("Não Consegui Encontrar o Pedido de Compra para Cancelar");
    if (!achaPedido(l, codigo)) throw Recusa(naoAchou);
    l.trava(pdc);
    if (lida && lida->outroRegistro(pdc)) throw Recusa(naoAchou);
    situ = pdc.str(QStringLiteral("PDC_Situ"));
    if (situ == u"C") throw Recusa(S("Pedido de compra já cancelado, não pode ser cancelado novamente."));
    pdcRec = pdc.recNo();
    forma = pdc.str(QStringLiteral("PDC_FormaP")).trimmed();
    // Received and billed orders may both be cancelled, but not if that happened after the screen
    // was read: the user confirmed the cancellation of an order in another state. A direct call
    // without a reading skips the comparison.
    if (fin::mudouDesdeALeitura(pdc, lida, QStringLiteral("PDC_Situ")))
        throw Recusa(fin::emOutraEstacao(S("Este pedido de compra foi recebido")));
    if (fin::mudouDesdeALeitura(pdc, lida, QStringLiteral("PDC_FormaP")))
        throw Recusa(fin::emOutraEstacao(S("Este pedido de compra foi faturado")));
    codFor = pdc.str(QStringLiteral("PDC_CodFor"));
    doc = pdc.str(QStringLiteral("PDC_Doc"));
    entrada = pdc.num(QStringLiteral("PDC_Entrad"));
    // Rebuilds the amount paid from the stored money values: 200 less 20 plus 5 gives 185.
    aPagar = ARRED(pdc.num(QStringLiteral("PDC_Total")) - pdc.num(QStringLiteral("PDC_VDesc")) +
                   pdc.num(QStringLiteral("PDC_VAcre")));
    preV4 = pdc.str(QStringLiteral("PDC_PreV4")) == u"S";
}

// 1. Stock of a received order, at the inverse average cost.
void Cancelamento::estoque() {
    // Only a received order has put goods into stock, so for the others there is nothing to take
    // back.
    if (situ != u"E") return;
    const QList<Item> itens = itensDe(l.tab(QStringLiteral("IPC")), codigo);
    // Repeats the receipt's arithmetic on the order's items, so that each line leaves with the
    // discount and surcharge it came in with.
    const double total = somaItens(itens);
    const double d = percentualSobre(pdc.num(QStringLiteral("PDC_Desc")),
                                     pdc.str(QStringLiteral("PDC_DescRP")) == u"P", total);
    const double a = percentualSobre(pdc.num(QStringLiteral("PDC_Acre")),
                                     pdc.str(QStringLiteral("PDC_AcreRP")) == u"P", total);
    estq::Estoque est(l);
    estq::Entrada ent;
    ent.manterMargem = AMB().AMB_PDCMUDARPVENDA == u"S";
    travaProdutos(est, itens);
    for (const Item& it : itens) {
        if (!(it.quant > 0)) continue;
        const double v = valorItem(it.quant * it.valor, d, a);
        estq::Movimento m{.produto = it.produto,
                          .oper = QStringLiteral("T"),
                          .quantidade = it.quant,
                          .data = hoje,
                          .documento = doc.left(10),
                          .origem = QString(),
                          .fornecedor = QString(),
                          .valor = v};
        const estq::Efeito res = est.movimenta(m, estq::SeFaltar::Registra, &ent);
        // As in the receipt, a missing product or a negative margin gives a warning and the
        // remaining items are still handled.
        if (!res.produtoAchado)
            rel.avisos << S("Produto não Encontrado, faça a Reeindexação");
        else if (res.margem < 0)
            rel.avisos << S("A margem de lucro está menor que 0 do produto:") + it.produto;
    }
}

// 2. The money of a billed order: the cash part, then the rows of its form.
void Cancelamento::dinheiro() {
    // A cash purchase gives back the whole amount, the other forms just the down payment. For an
    // order of 185 with 35 down, that is 185 or 35. An unbilled order has no payment form and
    // makes no entry.
    const double caixa = forma == u"V" ? aPagar : entrada;
    if (!forma.isEmpty() && caixa > 0) {
        const fin::Fluxo k = forma == u"V"   ? fin::Fluxo::CancCompraVista
                             : forma == u"P" ? fin::Fluxo::CancEntradaCompraPrazo
                                             : fin::Fluxo::CancEntradaCompraCheque;
        fin::lancaCaixa(l, fin::FLUXO(k, codigo, caixa, hoje, doc, codFor));
    }
    if (forma == u"P")
        pagar();
    else if (forma == u"H" && preV4)
        chequesAntigos();
    else if (forma == u"H")
        chequesEmitidos();
}

// The payables not yet cancelled; one with anything paid is left to the user.
void Cancelamento::pagar() {
    engine::Table& pag = l.tab(QStringLiteral("PAG"));
    // The record numbers are gathered before the loop, so marking a payable does not disturb the
    // walk through the index.
    for (int reg : registrosDaChave(pag, 10, codigo)) {
        pag.goTo(reg);
        if (pag.str(QStringLiteral("PAG_Can")) == u"S") continue;
        // Locked before the paid amount is read, so a payment being entered at another station is
        // waited for and then seen.
        l.trava(pag);
        // The order's cancellation goes on around such a payable, and the warning names it by its
        // code.
        if (pag.num(QStringLiteral("PAG_VPago")) != 0) {
            rel.avisos << S("O Lançamento:") + pag.str(QStringLiteral("PAG_Codigo")) +
                              S(" já foi Quitado ou parcialmente quitado, o cancelamento desse lançamento "
                                "deve ser feito manualmente.");
            continue;
        }
        fin::marcaParcelaCancelada(fin::PAGAR(), pag);
    }
}

// An order from before version 4: its legacy issued cheques.
void Cancelamento::chequesAntigos() {
    engine::Table& cee = l.tab(QStringLiteral("CEE"));
    cee.clearScope();
    cee.setOrder(8);
    cee.setScope(codigo, codigo);
    // Code and status are copied out first, since cancelling a cheque works on the table being
    // read.
    QList<QPair<QString, QString>> cs;
    for (cee.goTop(); !cee.eof(); cee.skip())
        cs << qMakePair(cee.str(QStringLiteral("CEE_Codigo")), cee.str(QStringLiteral("CEE_Situ")));
    cee.clearScope();
    for (const auto& [c, s] : cs) {
        // Only a cheque in status "A" is cancelled. "B" and "V" stay as they are and are reported;
        // any other status is passed over in silence.
        if (s == u"A")
            fin::cancelaChequeAntigo(l, c, semTela, hoje);
        else if (s == u"B" || s == u"V")
            rel.avisos << S("O Cheque:") + c +
                              S(" já foi Baixado ou Voltou, o cancelamento desse lançamento deve ser feito "
                                "manualmente.");
    }
}

void Cancelamento::chequesEmitidos() {
    engine::Table& cem = l.tab(QStringLiteral("CEM"));
    cem.clearScope();
    cem.setOrder(9);
    // The same key comCheques writes: the module followed by the order code in ten digits, so
    // order 000042 is looked up as PDC0000000042.
    const QString chave = QStringLiteral("PDC") + ZEROCOD(codigo, 10);
    cem.setScope(chave, chave);
    struct Ch {
        double id;
        QString codigo, situ;
    };
    // Filled completely before the loop that cancels, so changes to the cheques cannot upset the
    // reading.
    QList<Ch> cs;
    for (cem.goTop(); !cem.eof(); cem.skip())
        cs << Ch{.id = cem.num(QStringLiteral("CEM_Id")),
                 .codigo = cem.str(QStringLiteral("CEM_Codigo")),
                 .situ = cem.str(QStringLiteral("CEM_Situ"))};
    cem.clearScope();
    for (const Ch& c : cs) {
        // A cleared cheque's money has left the account: it stays, for the user to handle.
        if (c.situ == u"B")
            rel.avisos << S("O Cheque:") + c.codigo.trimmed() +
                              S(" já foi Baixado, o cancelamento desse lançamento deve ser feito "
                                "manualmente.");
        else if (c.situ != u"C")
            fin::EXCLUIRCANCELARCEM(l, reg::Modo::Cancelar, c.id, semTela);
    }
}

// 3. The status.
void Cancelamento::marca() {
    // Runs last because estoque and dinheiro act on the order's earlier state. The handle is put
    // back on the header, as the steps between may have moved it.
    pdc.goTo(pdcRec);
    l.trava(pdc);
    pdc.setValue(QStringLiteral("PDC_Situ"), QStringLiteral("C"));
    pdc.commit();
    rel.logs << S("Cancelamento de Ped. de Compra de Fornec.:") + codigo;
}

}  // namespace

Resultado cancela(const QString& codigoDigitado, Relato& rel, DaTela<const LinhaLida> lida,
                  const QDate& hoje) {
    const QString codigo = cod6(codigoDigitado);
    Relato local;
    Resultado r = fin::executa([&](fin::Livro& l) {
        Cancelamento c(l, codigo, hoje, local, lida);
        // Has to come first: it locks the header and loads the status, payment form, supplier and
        // amounts that the other steps use.
        c.le();
        c.estoque();
        c.dinheiro();
        c.marca();
    });
    // The warnings about payables and cheques left for the user are handed over only when the
    // cancellation itself was kept.
    if (r) rel.junta(local);
    return r;
}

}  // namespace pdc
