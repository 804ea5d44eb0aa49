// The commission ledger (CCV00) with its status machine P -> A -> Q and
// -> C, and the payments to salespeople (PVE00).
#include "common/numeros.h"
#include "data/linha_lida.h"
#include "data/registros.h"
#include "ledger/livro.h"

namespace fin {

namespace {

// Builds the key of a document and its origin letter in fixed widths: ten positions, then one.
// "123" with "C" gives "123", seven blanks and "C". A longer document is cut at ten, so two that
// differ later share a key; an empty origin becomes a blank. The padding matters, because
// liberaComissao appends the situation as a twelfth position.
QString chaveOrigem(const QString& doc, const QString& op) {
    return doc.leftJustified(10, u' ').left(10) + op.trimmed().leftJustified(1, u' ').left(1);
}

// Without a base every commission of the origin matches. With one, both sides are rounded before
// comparing, so that a tiny floating-point difference does not hide the right row.
bool mesmaBase(engine::Table& ccv, std::optional<double> base) {
    return !base || ARRED(ccv.num(QStringLiteral("CCV_ValorT"))) == ARRED(*base);
}

// Order 6 runs by CCV_CodInt, the number criaComissao draws. The scope is cleared because other
// methods here work on ranges of the same table.
bool achaComissao(engine::Table& t, double codInt) {
    t.clearScope();
    t.setOrder(6);
    return t.seek(codInt);
}

}  // namespace

namespace {
// Rewrites `campo` of every row of `ordem` holding `chave`; the rows are
// collected first, since each rewrite moves the row out of the range.
int renomeia(Livro& l, const QString& alias, int ordem, const QString& chave, const QString& campo,
             const QString& novo) {
    return reescreveLinhas(l, alias, ordem, chave, [&](engine::Table& t) { t.setValue(campo, novo); });
}
}  // namespace

int renomeiaComissoes(Livro& l, const QString& velho, const QString& op, const QString& novo) {
    // The key has no situation in it, so paid and cancelled commissions follow the new document
    // number as well; the origin letter stays.
    return renomeia(l, QStringLiteral("CCV"), 7, chaveOrigem(velho, op), QStringLiteral("CCV_Doc"), novo);
}

int renomeiaCheques(Livro& l, const QString& velho, const QString& mod, const QString& novo) {
    // Here the cheques that came from the renamed document are meant: the key is CHE_DOC with
    // CHE_MOD, and the cheque's own code does not change.
    return renomeia(l, QStringLiteral("CHE"), 8, chaveOrigem(velho, mod), QStringLiteral("CHE_DOC"), novo);
}

namespace {
// A commission's situation in a sentence.
QString situacaoComissao(const QString& s) {
    if (s == u"Q") return QStringLiteral("Paga");
    if (s == u"P") return QStringLiteral("Pendente");
    // Whatever is neither Q nor P reads as open, even C; cancelaComissao therefore refuses a
    // cancelled commission before it asks for this text.
    return QStringLiteral("Aberta");
}
}  // namespace

// The four texts are padded or cut to seven characters, so they line up in a column. An unknown
// situation gives an empty string, without padding.
QString BUSCASITUCCV(const QString& situ) {
    const QString s = situ.trimmed();
    if (s == u"A") return QStringLiteral("Aberta ");
    if (s == u"Q") return QStringLiteral("Paga   ");
    if (s == u"C") return QStringLiteral("Cancel.");
    if (s == u"P") return QStringLiteral("Penden.");
    return QString();
}

double baseDaParcela(const QString& origem, double valor, double acrescimo, double desconto) {
    // For origin C, 100 with an increase of 5 and a discount of 10 gives 95; for other origins the
    // two are ignored and the base stays 100.
    return ARRED(origem.trimmed() == u"C" ? valor + acrescimo - desconto : valor);
}

std::optional<double> baseDeConferencia(const QString& origem, double valor) {
    // No base means no check: mesmaBase then accepts any amount.
    if (origem.trimmed() == u"Z") return std::nullopt;
    return ARRED(valor);
}

// Creates the commission's row and returns its number, or 0 when there is nothing to record.
double criaComissao(Livro& l, const Comissao& c) {
    if (c.codVen.trimmed().isEmpty()) return 0;
    // A value given outright wins over the percentage, even when it is zero; otherwise a base of
    // 200 at 2.5 percent gives 5.
    const double valor = c.valor ? ARRED(*c.valor) : ARRED(c.base * c.percentual / 100.0);
    const QString op = c.op.trimmed();
    // Tested after rounding, so a commission that rounds to zero leaves no row. A negative one is
    // dropped for X and Y but kept for other origins.
    if (valor == 0 || ((op == u"X" || op == u"Y") && valor < 0)) return 0;
    // Drawn after the checks, so a commission that is not recorded uses up no number. The new row
    // is left current for the fields below.
    const double codInt = novoId(l, QStringLiteral("CCV"), QStringLiteral("CCV_CodInt"), 6);
    engine::Table& t = l.tab(QStringLiteral("CCV"));
    t.setValue(QStringLiteral("CCV_CodVen"), ZEROCOD(c.codVen, 4));
    t.setValue(QStringLiteral("CCV_Data"), c.data);
    t.setValue(QStringLiteral("CCV_Valor"), valor);
    t.setValue(QStringLiteral("CCV_OP"), op);
    t.setValue(QStringLiteral("CCV_Situ"), c.situ);
    t.setValue(QStringLiteral("CCV_Doc"), c.doc);
    // The amount that mesmaBase later compares to tell apart commissions of the same origin.
    t.setValue(QStringLiteral("CCV_ValorT"), ARRED(c.base));
    t.setValue(QStringLiteral("CCV_ComiP"), c.percentual);
    t.setValue(QStringLiteral("CCV_CodCli"), c.codCli);
    t.commit();
    return codInt;
}

bool liberaComissao(Livro& l, const QString& doc, const QString& op, std::optional<double> base) {
    engine::Table& t = l.tab(QStringLiteral("CCV"));
    t.clearScope();
    t.setOrder(8);
    // Order 8 extends the origin key with the situation, so the range holds just the pending
    // commissions of this origin.
    const QString chave = chaveOrigem(doc, op) + QStringLiteral("P");
    t.setScope(chave, chave);
    bool liberou = false;
    for (t.goTop(); !t.eof(); t.skip()) {
        // A commission on another amount is passed over and the walk goes on; the first that fits
        // is released.
        if (!mesmaBase(t, base)) continue;
        l.trava(t);
        t.setValue(QStringLiteral("CCV_Situ"), QStringLiteral("A"));
        t.commit();
        liberou = true;
        break;  // the row left the range; one commission per origin
    }
    // Reached after the break too: a range left behind would hide rows from the next user of the
    // table.
    t.clearScope();
    return liberou;
}

QString cancelaComissaoDaOrigem(Livro& l, const QString& doc, const QString& op, std::optional<double> base,
                                QString* codCli) {
    engine::Table& t = l.tab(QStringLiteral("CCV"));
    t.clearScope();
    t.setOrder(7);
    const QString chave = chaveOrigem(doc, op);
    t.setScope(chave, chave);
    // The walk only reads; the rows to cancel are noted by record number and changed afterwards,
    // with the range cleared.
    QList<int> registros;
    QString resultado;
    for (t.goTop(); !t.eof(); t.skip()) {
        const QString s = t.str(QStringLiteral("CCV_Situ"));
        // Filled from the first row that has a customer, whatever its situation or base; a
        // customer the caller already passed in is kept.
        if (codCli && codCli->trimmed().isEmpty()) *codCli = t.str(QStringLiteral("CCV_CodCli"));
        // A paid commission is reported but not touched; undoing it takes cancelaComissao, which
        // also reverses the payment.
        if (s == u"Q" && mesmaBase(t, base)) resultado = QStringLiteral("Q");
        if ((s == u"P" || s == u"A") && mesmaBase(t, base)) registros << t.recNo();
    }
    t.clearScope();
    for (int r : registros) {
        t.goTo(r);
        l.trava(t);
        t.setValue(QStringLiteral("CCV_Situ"), QStringLiteral("C"));
        t.commit();
        // "Q" outranks "C": with one paid and one open commission, the open one is cancelled and
        // the result is still "Q".
        if (resultado.isEmpty()) resultado = QStringLiteral("C");
    }
    return resultado;
}

bool pagaComissao(Livro& l, double codInt, bool todas, bool pendentes, DaTela<const LinhaLida> lida,
                  const QDate& hoje) {
    const QString naoAchou = QStringLiteral("Não Encontrei a Comissão para Pagar");
    engine::Table& t = l.tab(QStringLiteral("CCV"));
    travaRegistro(l, t, achaComissao(t, codInt), lida, naoAchou, QString());
    const QString s = t.str(QStringLiteral("CCV_Situ"));
    // When paying in bulk, what cannot be paid is skipped with false, so one cancelled or pending
    // row does not stop the run. This must stay ahead of the refusals below, which are for paying
    // a single commission.
    if (todas && s != u"A" && !(s == u"P" && pendentes)) return false;
    if (s == u"C") throw Recusa(QStringLiteral("Comissão Cancelada não pode ser Paga"));
    if (s == u"Q") throw Recusa(QStringLiteral("Comissão já foi Paga"));
    if (s == u"P" && !pendentes)
        throw Recusa(
            QStringLiteral("Comissão está Pendente não pode ser Paga, está aguardando o Cliente pagar a "
                           "Conta e/ou o Cheque ser Descontado"));
    const QString codVen = t.str(QStringLiteral("CCV_CodVen"));
    const QString doc = t.str(QStringLiteral("CCV_Doc"));
    const double valor = t.num(QStringLiteral("CCV_Valor"));
    t.setValue(QStringLiteral("CCV_Situ"), QStringLiteral("Q"));
    t.setValue(QStringLiteral("CCV_DataP"), hoje);
    t.commit();
    // A zero or negative commission moves no cash, yet it is marked paid and gets its payment
    // record below.
    if (valor > 0)
        lancaCaixa(l,
                   FLUXO(todas ? Fluxo::PagaComissaoTodas : Fluxo::PagaComissao, codVen, valor, hoje, doc));
    novoCodigo(l, QStringLiteral("PVE"), QStringLiteral("PVE_Codigo"), 10);
    engine::Table& p = l.tab(QStringLiteral("PVE"));
    p.setValue(QStringLiteral("PVE_Data"), hoje);
    p.setValue(QStringLiteral("PVE_CodVen"), codVen);
    p.setValue(QStringLiteral("PVE_Valor"), valor);
    p.setValue(QStringLiteral("PVE_Refer"), QStringLiteral("Pag.Comissão Vendedor,Documento:") + doc);
    p.setValue(QStringLiteral("PVE_Can"), QStringLiteral("N"));
    // Ties the payment to its commission: cancelaComissao finds it by this number, and
    // cancelaPagamentoVendedor refuses a payment that carries one.
    p.setValue(QStringLiteral("PVE_CodInt"), codInt);
    p.commit();
    return true;
}

void cancelaComissao(Livro& l, double codInt, DaTela<const LinhaLida> lida, const QDate& hoje) {
    const QString naoAchou = QStringLiteral("Não Encontrei a Comissão para Cancelar");
    engine::Table& t = l.tab(QStringLiteral("CCV"));
    travaRegistro(l, t, achaComissao(t, codInt), lida, naoAchou, QString());
    const QString s = t.str(QStringLiteral("CCV_Situ"));
    // Comes before the comparison with the screen, so a commission cancelled meanwhile is reported
    // as such and not as changed elsewhere.
    if (s == u"C") throw Recusa(QStringLiteral("Comissão Já Cancelada"), QString());
    // Paid (or released) since the screen showed it: the cancellation
    // would reverse that payment unseen.
    if (mudouDesdeALeitura(t, lida, QStringLiteral("CCV_Situ")))
        throw Recusa(situacaoEmOutraEstacao(QStringLiteral("desta comissão"), situacaoComissao(s)));
    // Only a paid commission has a payment and cash to undo; a pending or open one goes straight
    // to C.
    if (s == u"Q") {
        engine::Table& p = l.tab(QStringLiteral("PVE"));
        p.clearScope();
        p.setOrder(4);
        // A payment that is not found does not stop the cancellation; the cash is still reversed
        // below.
        if (p.seek(codInt)) {
            l.trava(p);
            p.setValue(QStringLiteral("PVE_Can"), QStringLiteral("S"));
            p.setValue(QStringLiteral("PVE_MCan"), QStringLiteral("Canc.Comissão"));
            p.commit();
        }
        const double valor = t.num(QStringLiteral("CCV_Valor"));
        const QString doc = t.str(QStringLiteral("CCV_Doc"));
        // The same condition as in pagaComissao, so a reversal is posted just where a payment had
        // been.
        if (valor > 0) lancaCaixa(l, FLUXO(Fluxo::CancPagaComissao, doc, valor, hoje, doc));
    }
    t.setValue(QStringLiteral("CCV_Situ"), QStringLiteral("C"));
    t.commit();
}

void novoPagamentoVendedor(Livro& l, PagamentoVendedor& p, bool* trocou) {
    if (p.vendedor.vazio())
        throw Recusa(QStringLiteral("O Campo do Código do Vendedor/Funcionário precisa ser preenchido"));
    if (ARRED(p.valor) <= 0)
        throw Recusa(QStringLiteral("O Valor deve ser maior que 0, preencha o campo valor"));
    if (!p.data.isValid()) throw Recusa(QStringLiteral("O campo data precisa ser preenchido."));
    // The salesperson's record is locked and its code taken from there, after the plain checks and
    // before a payment code is drawn.
    const QString codVen = travaCadastro(l, p.vendedor);
    p.codigo = novoCodigo(l, QStringLiteral("PVE"), QStringLiteral("PVE_Codigo"), 10, 1, p.codigo, trocou);
    engine::Table& t = l.tab(QStringLiteral("PVE"));
    t.setValue(QStringLiteral("PVE_Data"), p.data);
    t.setValue(QStringLiteral("PVE_CodVen"), codVen);
    t.setValue(QStringLiteral("PVE_Valor"), ARRED(p.valor));
    t.setValue(QStringLiteral("PVE_Refer"), p.refer);
    t.setValue(QStringLiteral("PVE_Can"), QStringLiteral("N"));
    // Zero marks a payment made by hand, without a commission behind it; that is what lets
    // cancelaPagamentoVendedor cancel it.
    t.setValue(QStringLiteral("PVE_CodInt"), 0.0);
    t.commit();
    lancaCaixa(l, FLUXO(Fluxo::PagtoVendedor, p.refer.trimmed(), p.valor, p.data));
}

void cancelaPagamentoVendedor(Livro& l, const QString& codigo, const QString& motivo,
                              DaTela<const LinhaLida> lida) {
    const QString naoAchou =
        QStringLiteral("Não Consegui Encontrar o Pagamento a Vendedor para Cancelar, tente novamente");
    engine::Table& t = l.tab(QStringLiteral("PVE"));
    t.clearScope();
    t.setOrder(1);
    travaRegistro(l, t, t.seek(ZEROCOD(codigo, 10)), lida, naoAchou);
    if (t.str(QStringLiteral("PVE_Can")) == u"S")
        throw Recusa(QStringLiteral("Pagamento a Vendedor já Cancelado, não pode ser cancelado novamente !"));
    // Cancelled here, such a payment would leave its commission marked as paid; cancelaComissao
    // undoes both together.
    if (t.num(QStringLiteral("PVE_CodInt")) > 0)
        throw Recusa(
            QStringLiteral("Esse pagamento a Vendedor/Funcionário deve ser cancelado pelo Módulo de "
                           "Comissão de Vendedores, pois é proveniente de uma comissão de vendedor"));
    t.setValue(QStringLiteral("PVE_Can"), QStringLiteral("S"));
    t.setValue(QStringLiteral("PVE_MCan"), motivo);
    t.commit();
    const double valor = t.num(QStringLiteral("PVE_Valor"));
    // The reversal bears the date of the payment itself, unlike that of a commission, which is
    // dated on the day of the cancellation.
    if (valor > 0)
        lancaCaixa(l, FLUXO(Fluxo::CancPagtoVendedor, t.str(QStringLiteral("PVE_Codigo")), valor,
                            t.date(QStringLiteral("PVE_Data"))));
}

}  // namespace fin
