/*
 * Keeps the payables and receivables ledger with one set of functions, where a Lado supplies the
 * table, field names, texts and cash direction of each side. Ledger writers work on the tables of
 * a Livro and throw Recusa to refuse; executaLivro runs such work, restores the notices on failure
 * and emits the logs on success. A payment updates the instalment, adds a history row, then moves
 * cash, a bank entry or a cheque. Cancelling reads those same traces to undo them. The list
 * functions fill a working copy whose rows later feed quitaVarias.
 */
#include "ledger/pagar_receber.h"

#include <QHash>
#include <algorithm>

#include "base/pictures.h"
#include "common/abertura.h"
#include "common/gera_log.h"
#include "common/numeros.h"
#include "common/parcelas.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "data/registros.h"
#include "ledger/planos.h"

namespace fin {

namespace {

const QString kNaoAchou = QStringLiteral("Não consegui encontrar o lançamento, tente novamente !");

// Builds a field name of this side from its suffix, so one piece of code serves both tables.
QString F(const Lado& s, const char* sufixo) { return s.campo(QString::fromLatin1(sufixo)); }
// The group field has a different suffix on each side, so it can't go through F with one literal;
// subgrupo is the same case.
QString grupo(const Lado& s) {
    return s.campo(s.receber ? QStringLiteral("IDGRE") : QStringLiteral("IDGPA"));
}
QString subgrupo(const Lado& s) {
    return s.campo(s.receber ? QStringLiteral("IDSGR") : QStringLiteral("IDSGP"));
}
Fluxo fluxoPaga(const Lado& s) { return s.receber ? Fluxo::RecebeReceber : Fluxo::PagaPagar; }
Fluxo fluxoCancela(const Lado& s) { return s.receber ? Fluxo::CancReceber : Fluxo::CancPagar; }
// Index order of the ledger table that sorts by customer or supplier; filtraParte scopes on it, so
// the number must match the table's indexes.
int ordemParte(const Lado& s) { return s.receber ? 10 : 11; }

// Writes every field of the instalment except its code, and leaves the commit to the caller.
// leParcela is the counterpart: a field added here but not read there would be overwritten with
// its default the next time a read instalment is written back.
void gravaCampos(const Lado& s, engine::Table& t, const Parcela& p) {
    t.setValue(F(s, "Emis"), p.emissao);
    t.setValue(F(s, "Valor"), ARRED(p.valor));
    t.setValue(F(s, "Venc"), p.venc);
    t.setValue(F(s, "PORT"), p.portador);
    t.setValue(F(s, "DPAGTO"), p.dpagto);
    t.setValue(F(s, "VPago"), ARRED(p.pago));
    t.setValue(s.campoParte, p.parte);
    t.setValue(F(s, "TOTAL"), ARRED(p.total));
    t.setValue(F(s, "REFER"), p.refer);
    t.setValue(F(s, "DOC"), p.doc);
    t.setValue(F(s, "DESC"), ARRED(p.desc));
    t.setValue(F(s, "ACRE"), ARRED(p.acre));
    t.setValue(F(s, "NPAR"), double(p.npar));
    t.setValue(F(s, "PAR"), double(p.par));
    t.setValue(F(s, "CodINT"), p.codInt);
    // Stored as the letters S and N; leParcela takes anything that starts with S as cancelled.
    t.setValue(F(s, "Can"), p.cancelada ? QStringLiteral("S") : QStringLiteral("N"));
    t.setValue(F(s, "VPagoD"), ARRED(p.pagoD));
    t.setValue(F(s, "VPagoH"), ARRED(p.pagoH));
    t.setValue(grupo(s), p.idGrupo);
    t.setValue(subgrupo(s), p.idSubgrupo);
    // Salesman, commission and origin fields are written on receivables alone, and the CodPDC link
    // on payables alone.
    if (s.receber) {
        t.setValue(F(s, "CodVen"), p.codVen);
        t.setValue(F(s, "ComiP"), p.comiP);
        t.setValue(F(s, "ComiR"), ARRED(p.comiR));
        t.setValue(F(s, "Mod"), p.mod);
        t.setValue(F(s, "CVBOS"), p.cvbos);
    } else {
        t.setValue(F(s, "CodPDC"), p.codPDC);
    }
}

// Turns an account nickname into its id, or refuses with the caller's words. An id of 0 counts as
// not found because contaDoPagamento uses 0 to mean that no account is needed.
int idConta(Livro& l, const QString& apelido, const QString& mensagem) {
    const std::optional<Conta> c = contaPorApelido(l, apelido);
    if (!c || c->id == 0) throw Recusa(mensagem);
    return c->id;
}

// Adds one history row for one payment. The amount is what was paid this time, not the accumulated
// total; pagoEmConjunto later adds these rows up by means of payment.
void historico(Livro& l, const Lado& s, const QString& codigo, const QDate& data, const QString& meio,
               double valor) {
    novoId(l, s.historico, s.campoHist(QStringLiteral("ID")));
    engine::Table& h = l.tab(s.historico);
    h.setValue(s.campoHistCodigo, codigo);
    h.setValue(s.campoHist(QStringLiteral("Data")), data);
    h.setValue(s.campoHist(QStringLiteral("FormaP")), meio);
    h.setValue(s.campoHist(QStringLiteral("Valor")), ARRED(valor));
    h.commit();
}

// The cheque of a payment: issued (payables) or received (receivables).
// `idMod` is the instalment's code, blank for one cheque over several.
void escreveCheque(Livro& l, const Lado& s, const Pagamento& pag, const QString& parte, double valor,
                   const QString& idMod, int idCob, Avisos& av) {
    // Set by the cheque routines below; when it comes back true, the cheque's code as it stands
    // after the call goes into the notices.
    bool trocou = false;
    if (s.receber) {
        ChequeRecebido c;
        c.codigo = pag.cheque.codigo;
        c.data = pag.cheque.data;
        c.bomPara = pag.cheque.bomPara;
        c.codCli = parte;
        c.banco = pag.cheque.banco;
        c.agencia = pag.cheque.agencia;
        c.cc = pag.cheque.cc;
        c.numero = pag.cheque.numero;
        c.obs = pag.cheque.obs;
        c.titular = pag.cheque.titular;
        c.valor = valor;
        criaChequeRecebido(l, c, &trocou);
        if (trocou) av.chequeTrocado = c.codigo;
    } else {
        ChequeEmitido c;
        c.codigo = pag.cheque.codigo;
        c.data = pag.cheque.data;
        c.bomPara = pag.cheque.bomPara;
        c.codFor = parte;
        c.idCob = idCob;
        c.valor = valor;
        c.numero = pag.cheque.numero;
        c.obs = pag.cheque.obs;
        c.modulo = QStringLiteral("PAG");
        // Blank when one cheque pays several instalments. pagoEmConjunto depends on that blank to
        // recognise a shared cheque.
        c.idMod = idMod;
        criaChequeEmitido(l, c, &trocou);
        if (trocou) av.chequeTrocado = c.codigo;
    }
}

// The money of one payment of one instalment: cash row, bank entry or cheque.
void moveDinheiro(Livro& l, const Lado& s, const Parcela& p, const Pagamento& pag, double valor, int idCob,
                  Avisos& av) {
    // `valor` is the amount of this payment alone. It must not be replaced by p.pago, which by now
    // includes earlier part payments: with 40 paid before and 60 now, p.pago is 100 but 60 has to
    // move.
    switch (pag.meio) {
        case Meio::Dinheiro:
            lancaCaixa(l, FLUXO(fluxoPaga(s), p.codigo, valor, pag.data, p.doc, p.parte));
            break;
        case Meio::Conta:
            // A result of 0 means no entry was made; the throw refuses the whole operation, so the
            // instalment isn't left marked as paid without its bank entry.
            if (NOVOLANCAMENTOSLCB(l, idCob, pag.data, s.fluDC, p.refer, valor, p.doc, s.modulo, p.codigo) ==
                0)
                throw Recusa(QStringLiteral("Conta não encontrada."));
            break;
        case Meio::Cheque:
            escreveCheque(l, s, pag, p.parte, valor, p.codigo, idCob, av);
            break;
    }
}

// The account a payment needs (bank means, issued cheques), 0 for none.
int contaDoPagamento(Livro& l, const Lado& s, const Pagamento& pag) {
    // Called before the instalment is written, so a wrong account is refused early. A received
    // cheque needs no account and falls through to 0, as cash does.
    if (pag.meio == Meio::Conta)
        return idConta(
            l, pag.apelido,
            QStringLiteral("Conta bancária não encontrada, verifique se selecionou uma conta bancária."));
    if (pag.meio == Meio::Cheque && !s.receber)
        return idConta(
            l, pag.apelido,
            QStringLiteral("Conta bancária não encontrada, verifique se escolheu uma conta bancária."));
    return 0;
}

// Needs a salesman and either a percentage or an amount; a salesman code alone doesn't count as a
// commission.
bool temComissao(const Parcela& p) { return !p.codVen.trimmed().isEmpty() && (p.comiP > 0 || p.comiR > 0); }

// Looks for the commission row by a fixed-width key and leaves the table in order 7, on the row if
// found.
bool comissaoExiste(Livro& l, const QString& codigo, const QString& mod) {
    engine::Table& t = l.tab(QStringLiteral("CCV"));
    t.clearScope();
    t.setOrder(7);
    // The key is the code padded or cut to 10 characters plus one character of origin, so code
    // 0000000042 with origin C seeks 0000000042C. A blank origin becomes one space, which keeps
    // the key at 11 characters.
    return t.seek(codigo.leftJustified(10, u' ').left(10) + mod.leftJustified(1, u' ').left(1));
}

// Releases the pending commission of an instalment under the base rule of
// `baseDeConferencia`. False when there is no commission row of the
// instalment at all.
bool liberaSeMesmaBase(Livro& l, const Parcela& p) {
    if (!comissaoExiste(l, p.codigo, p.mod)) return false;
    // The base is computed from the instalment's face value, without surcharge or discount, so the
    // caller has to pass the instalment with the value the commission was created on.
    liberaComissao(l, p.codigo, p.mod, baseDeConferencia(p.mod, p.valor));
    return true;
}

// Cancels the commission under the same rule; false when there is none.
bool cancelaSeMesmaBase(Livro& l, const Parcela& p) {
    if (!comissaoExiste(l, p.codigo, p.mod)) return false;
    cancelaComissaoDaOrigem(l, p.codigo, p.mod, baseDeConferencia(p.mod, p.valor));
    return true;
}

// Copies by field name, not by position, so the two tables may differ in layout. Fields that exist
// only in the target keep what they have, which is why Copiador fills the name columns afterwards.
void copiaCampos(engine::Table& de, engine::Table& para) {
    for (int i = 0; i < para.fieldCount(); ++i) {
        const int pos = de.fieldPos(para.fieldDef(i).name);
        if (pos >= 0) para.setValue(i, de.value(pos));
    }
}

// Names looked up once per code while one grid copy is filled.
class Nomes {
public:
    Nomes(const QString& alias, const QString& campo) : alias_(alias), campo_(campo) {}
    QString nome(const QString& codigo) {
        // A code that wasn't found is cached as an empty name too, so it is looked up once and not
        // again for each row.
        auto it = cache_.find(codigo);
        if (it != cache_.end()) return *it;
        QString n;
        if (!codigo.trimmed().isEmpty()) {
            // The table is opened at the first code that isn't blank, so a list without salesmen
            // never opens it. If the opening fails, names stay empty and the list is still filled.
            if (!tab_) tab_ = ABRE_AVULSA(alias_);
            if (tab_) {
                tab_->setOrder(1);
                if (tab_->seek(codigo)) n = tab_->str(campo_);
            }
        }
        cache_.insert(codigo, n);
        return n;
    }

private:
    QString alias_, campo_;
    std::unique_ptr<engine::Table> tab_;
    QHash<QString, QString> cache_;
};

// The scope is cleared before the table is emptied, so no range left from earlier use stays set on
// it.
void esvazia(engine::Table& t) {
    t.clearScope();
    t.zap();
}

QString aQuitar(const Lado& s) { return s.receber ? QStringLiteral("a receber") : QStringLiteral("a pagar"); }
QString restaAQuitar(const Lado& s, double v) {
    return QStringLiteral("resta ") + reais(v) + u' ' + aQuitar(s);
}

// The refusals of a payment that no longer fits because another station
// paid, cancelled or changed the instalments while this one's screen was
// open.
QString quitadaEmOutraEstacao(const Lado& s) {
    return emOutraEstacao(QStringLiteral("Esta conta foi ") +
                          (s.receber ? QStringLiteral("recebida") : QStringLiteral("paga")));
}

// `valor` is what the other station paid and `sobra` what is still open, both already worked out
// by the caller.
QString pagaEmParteEmOutraEstacao(const Lado& s, double valor, double sobra) {
    return emOutraEstacao((s.receber ? QStringLiteral("Foram recebidos ") : QStringLiteral("Foram pagos ")) +
                              reais(valor) + QStringLiteral(" desta conta"),
                          restaAQuitar(s, sobra));
}

QString alteradaEmOutraEstacao(const Lado& s, double sobra) {
    return emOutraEstacao(QStringLiteral("Esta conta foi alterada"), restaAQuitar(s, sobra));
}

// What became of a listed instalment.
Mudanca mudanca(const Parcela& listada, const Parcela& agora) {
    // Cancellation is tested first because it outweighs any payment made before it.
    if (agora.cancelada) return Mudanca::Cancelada;
    // A rise in the paid amount or in the discount counts as Quitada even if a balance remains. A
    // listed row with 0 paid that now shows 40 of 100 gives Quitada, not Alterada, although its
    // balance changed too.
    if (ARRED(agora.pago) > ARRED(listada.pago) || ARRED(agora.desc) > ARRED(listada.desc))
        return Mudanca::Quitada;
    if (agora.saldo() != listada.saldo()) return Mudanca::Alterada;
    return Mudanca::Nenhuma;
}

}  // namespace

// Words the refusal of a joint payment. The verb stem is completed with `as` when nothing is left
// open and with `a` when part is: recebid gives `foram recebidas` or `foi recebida`, the latter
// followed by the open balance.
QString variasEmOutraEstacao(const Lado& s, Mudanca m, double sobra) {
    const QString raiz = m == Mudanca::Quitada
                             ? (s.receber ? QStringLiteral("recebid") : QStringLiteral("pag"))
                         : m == Mudanca::Cancelada ? QStringLiteral("cancelad")
                                                   : QStringLiteral("alterad");
    const QString deste = s.receber ? QStringLiteral("deste cliente") : QStringLiteral("deste fornecedor");
    if (ARRED(sobra) <= 0)
        return emOutraEstacao(QStringLiteral("As contas ") + deste + QStringLiteral(" foram ") + raiz +
                              QStringLiteral("as"));
    return emOutraEstacao(QStringLiteral("Parte das contas ") + deste + QStringLiteral(" foi ") + raiz + u'a',
                          restaAQuitar(s, sobra));
}

// ---------------------------------------------------------------------------

QString codigoMeio(const Lado& l, Meio m) {
    // The codes stored in the history rows. The cheque code comes from the Lado because it differs
    // by side, and pagoEmConjunto compares against these codes when it sorts payments by means.
    switch (m) {
        case Meio::Dinheiro:
            return QStringLiteral("DIN");
        case Meio::Cheque:
            return l.meioCheque;
        case Meio::Conta:
            return QStringLiteral("COB");
    }
    return QString();
}

QStringList itensMeio(const Lado& l) {
    return {QStringLiteral("Dinheiro"), QStringLiteral("Cheque"), l.meioConta};
}

// Maps the text chosen on screen back to a means. Text that matches neither the cheque nor the
// account item, an empty one included, is taken as cash.
Meio meioDoItem(const Lado& l, const QString& item) {
    const QString i = item.trimmed();
    if (i == u"Cheque") return Meio::Cheque;
    if (i == l.meioConta) return Meio::Conta;
    return Meio::Dinheiro;
}

// Turns a stored code into display text. The two literals are padded to 15 characters; a code that
// is neither cash nor cheque shows as the account text.
QString textoMeio(const Lado& l, const QString& codigo) {
    const QString c = codigo.trimmed();
    if (c == u"DIN") return QStringLiteral("Dinheiro       ");
    if (c == l.meioCheque) return QStringLiteral("Cheque         ");
    return l.meioConta;
}

double Parcela::saldo() const { return CALCULA_VAPAGAR(valor, pago, desc, acre); }
// The qualification picks the free function in the namespace; a plain call would find this member
// and not compile with four arguments.
bool Parcela::quitada() const { return fin::quitada(valor, acre, desc, pago); }

// Reads the current row of the ledger or of a table with the same field names. It doesn't move or
// lock the table, so the caller positions it, and locks it first when the values will decide a
// write.
Parcela leParcela(const Lado& s, engine::Table& t) {
    Parcela p;
    p.codigo = t.str(F(s, "Codigo"));
    p.emissao = t.date(F(s, "Emis"));
    p.venc = t.date(F(s, "Venc"));
    p.dpagto = t.date(F(s, "DPAGTO"));
    p.valor = t.num(F(s, "Valor"));
    p.pago = t.num(F(s, "VPago"));
    p.acre = t.num(F(s, "ACRE"));
    p.desc = t.num(F(s, "DESC"));
    p.total = t.num(F(s, "TOTAL"));
    p.portador = t.str(F(s, "PORT"));
    p.refer = t.str(F(s, "REFER"));
    p.doc = t.str(F(s, "DOC"));
    p.parte = t.str(s.campoParte);
    p.npar = int(t.num(F(s, "NPAR")));
    p.par = int(t.num(F(s, "PAR")));
    p.codInt = t.num(F(s, "CodINT"));
    p.cancelada = t.str(F(s, "Can")).startsWith(u'S');
    // These fields may be absent from the table being read; the instalment then keeps its defaults
    // where a direct read would name a missing field.
    if (t.fieldExists(F(s, "VPagoD"))) p.pagoD = t.num(F(s, "VPagoD"));
    if (t.fieldExists(F(s, "VPagoH"))) p.pagoH = t.num(F(s, "VPagoH"));
    if (t.fieldExists(grupo(s))) p.idGrupo = t.num(grupo(s));
    if (t.fieldExists(subgrupo(s))) p.idSubgrupo = t.num(subgrupo(s));
    if (s.receber) {
        p.codVen = t.str(F(s, "CodVen"));
        p.comiP = t.num(F(s, "ComiP"));
        p.comiR = t.num(F(s, "ComiR"));
        p.mod = t.str(F(s, "Mod"));
        if (t.fieldExists(F(s, "CVBOS"))) p.cvbos = t.str(F(s, "CVBOS"));
    } else if (t.fieldExists(F(s, "CodPDC"))) {
        p.codPDC = t.str(F(s, "CodPDC"));
    }
    return p;
}

// Runs ledger work and settles the notices afterwards. `f` is expected to fill the same `av` that
// is passed here, which is why a copy is taken before it runs.
Resultado executaLivro(const std::function<void(Livro&)>& f, Avisos& av) {
    const Avisos antes = av;
    Resultado r = executa(f);
    if (!r) {
        const Mudanca outraEstacao = av.outraEstacao;
        av = antes;                      // nothing of it happened,
        av.outraEstacao = outraEstacao;  // but why it was refused stands
        return r;
    }
    // Log lines are gathered during the work and emitted only after it succeeded, so a refused
    // operation logs nothing. Clearing them keeps a second run with the same notices from logging
    // them twice.
    for (const QString& linha : av.logs) GERA_LOG(linha);
    av.logs.clear();
    return r;
}

// Puts the shared ledger handle on the row of `codigo` or refuses. It clears the scope and sets
// order 1, so a caller that was walking this table in another order loses its place.
engine::Table& achaParcela(Livro& l, const Lado& s, const QString& codigo) {
    engine::Table& t = l.tab(s.prefixo);
    t.clearScope();
    t.setOrder(1);
    // A blank code is refused before the seek, so it can't land on a row whose code is blank.
    if (codigo.trimmed().isEmpty() || !t.seek(codigo)) throw Recusa(kNaoAchou);
    return t;
}

// Takes the last row of order 5 and adds one: if the last number is 57 the next is 58, and an
// empty table gives 1. It moves the handle and only reads, so the number isn't reserved.
double proximoCodInt(engine::Table& t, const Lado& s) {
    t.clearScope();
    t.setOrder(5);
    t.goBottom();
    return t.eof() ? 1 : t.num(F(s, "CodINT")) + 1;
}

// Same calculation on a handle of its own, which leaves a ledger handle in use where it was.
// Returns 1 if the table can't be opened.
double proximoCodInt(const Lado& s) {
    std::unique_ptr<engine::Table> t = ABRE_AVULSA(s.prefixo);
    return t ? proximoCodInt(*t, s) : 1;
}

// ---------------------------------------------------------------------------

void marcaParcelaCancelada(const Lado& s, engine::Table& t) {
    // Marks and commits the current row only; cash, bank, cheques and commission are left to the
    // caller, unlike in cancelaParcela.
    t.setValue(s.prefixo + QStringLiteral("_Can"), QStringLiteral("S"));
    t.commit();
}

// Rewrites reference and document on the receivables whose key in order 14 is `chave`. REC_DOC and
// REC_CVBOS get the same new value, so the two stay in step.
int renomeiaParcelas(Livro& l, const QString& chave, const QString& refer, const QString& novo) {
    return reescreveLinhas(l, QStringLiteral("REC"), 14, chave, [&](engine::Table& t) {
        t.setValue(QStringLiteral("REC_REFER"), refer);
        t.setValue(QStringLiteral("REC_DOC"), novo);
        t.setValue(QStringLiteral("REC_CVBOS"), novo);
    });
}

// Moves the instalments of one subgroup to another group. The old group is part of the search key,
// so it has to be the value the rows still hold.
int mudaGrupoDoSubgrupo(Livro& l, const Lado& s, double idSub, double velho, double grupoNovo) {
    const QString grupo = s.receber ? QStringLiteral("GRE") : QStringLiteral("GPA");
    const int ordemGrupoSub = s.receber ? 18 : 15;  // group id, subgroup id
    if (velho == grupoNovo) return 0;
    // Each id fills eight digits with leading zeros, as the combined index needs: group 12 and
    // subgroup 345 give 0000001200000345.
    auto oito = [](double id) { return QString::number(qlonglong(id)).rightJustified(8, u'0'); };
    return reescreveLinhas(l, s.prefixo, ordemGrupoSub, oito(velho) + oito(idSub), [&](engine::Table& p) {
        p.setValue(s.campo(QStringLiteral("ID") + grupo), grupoNovo);
    });
}

// The code in `p` is a proposal: it may be replaced, and `trocou` then tells the caller.
// gravaCampos writes no code, so it relies on the new row being the current one in the table right
// after novoCodigo.
void novaLinhaParcela(Livro& l, const Lado& s, Parcela& p, bool* trocou) {
    p.codigo = novoCodigo(l, s.prefixo, F(s, "Codigo"), 10, 1, p.codigo, trocou);
    engine::Table& t = l.tab(s.prefixo);
    gravaCampos(s, t, p);
    t.commit();
}

// Writes a whole instalment plan. Due date, value, paid amount and instalment number come from
// each plan item, while the heading supplies the fields the instalments share.
void lancaPlano(Livro& l, const Lado& s, const CabecalhoPlano& c, QList<Parcela>& plano, Avisos& av,
                const CadastroLido& parte, const CadastroLido& vendedor) {
    QList<double> valores;
    for (const Parcela& p : plano) valores << ARRED(p.valor);
    // The rounded instalments must add up to the heading's total, and an empty plan is refused.
    // This comes before any write, so a plan of 33.33 three times against a total of 100.00 is
    // caught by the comparison with its sum of 99.99.
    if (plano.isEmpty() || confereSoma(valores, 0, c.total) != Soma::Confere) throw Recusa(s.somaDiferente);
    // The registrations are locked before the first row is written, and the codes the locks return
    // are the ones stored, not those of the plan.
    const QString codParte = travaCadastro(l, parte);
    const QString codVen = s.receber ? travaCadastro(l, vendedor) : QString();
    for (Parcela& p : plano) {
        p.emissao = c.emissao;
        p.parte = codParte;
        p.portador = c.portador;
        p.refer = c.refer;
        p.doc = c.doc;
        p.total = c.total;
        p.npar = int(plano.size());
        p.codInt = c.codInt;
        p.cancelada = false;
        // An amount already paid in a plan is taken as cash: it goes whole into pagoD, pagoH stays
        // 0, and the cash row below matches it. cancelaParcela later returns exactly pagoD.
        p.pagoD = p.pago;
        p.pagoH = 0;
        p.idGrupo = c.idGrupo;
        p.idSubgrupo = c.idSubgrupo;
        if (s.receber) {
            p.codVen = codVen;
            p.mod = QStringLiteral("C");
        }
        bool trocou = false;
        novaLinhaParcela(l, s, p, &trocou);
        if (trocou) av.codigosTrocados << p.codigo;
        av.logs << s.logNovo + p.codigo;
        if (p.pago > 0) lancaCaixa(l, FLUXO(fluxoPaga(s), p.codigo, p.pago, p.dpagto, p.doc, p.parte));
        if (s.receber)
            criaComissao(l, {.codVen = p.codVen,
                             .data = p.emissao,
                             .base = baseDaParcela(p.mod, p.valor, p.acre, p.desc),
                             .percentual = p.comiP,
                             .op = QStringLiteral("C"),
                             .situ = p.pago > 0 ? QStringLiteral("A") : QStringLiteral("P"),
                             .doc = p.codigo,
                             .codCli = p.parte});
    }
}

// Creates one standalone instalment, with its payment if it was entered as already paid. The
// checks, locks and account lookup come before the row is created.
void novaParcela(Livro& l, const Lado& s, Parcela& p, const Pagamento& pag, Avisos& av,
                 const CadastroLido& parte, const CadastroLido& vendedor) {
    if (ARRED(p.valor) <= 0) throw Recusa(QStringLiteral("O valor deve ser maior que zero."));
    // A balance of exactly 0 passes, which is an instalment paid in full on entry; only paying
    // more than is due is refused here.
    if (p.saldo() < 0)
        throw Recusa(
            QStringLiteral("O valor da parcela + acréscimo - desconto - valor pago para deve ser ") +
            (s.receber ? QStringLiteral("maior que zero") : QStringLiteral("maior ou igual a zero")) +
            QStringLiteral(", corrija os valores e tente novamente."));
    const bool pagou = ARRED(p.pago) > 0;
    if (pagou && !p.dpagto.isValid()) throw Recusa(s.dataVazia);
    p.parte = travaCadastro(l, parte);
    if (s.receber) p.codVen = travaCadastro(l, vendedor);
    // Without a payment the means chosen on screen is ignored, so a missing account doesn't block
    // an open instalment.
    const int idCob = pagou ? contaDoPagamento(l, s, pag) : 0;
    bool trocou = false;
    p.codigo = novoCodigo(l, s.prefixo, F(s, "Codigo"), 10, 1, p.codigo, &trocou);
    engine::Table& t = l.tab(s.prefixo);
    p.total = p.valor;
    p.npar = 1;
    p.par = 1;
    p.cancelada = false;
    // A bank payment leaves both amounts at 0, so pagoD and pagoH together can be less than the
    // paid total; the difference is what went through the bank.
    p.pagoD = pagou && pag.meio == Meio::Dinheiro ? p.pago : 0;
    p.pagoH = pagou && pag.meio == Meio::Cheque ? p.pago : 0;
    // An amount that rounds to zero counts as unpaid, so it and any payment date are wiped before
    // the row is written.
    if (!pagou) {
        p.pago = 0;
        p.dpagto = QDate();
    }
    if (s.receber) {
        p.mod = QStringLiteral("C");
        // The commission amount follows surcharge and discount: 5 percent on a value of 200 with a
        // surcharge of 10 and no discount gives 10.50.
        p.comiR = ARRED(p.comiP / 100.0 * (p.valor + p.acre - p.desc));
    }
    gravaCampos(s, t, p);
    t.commit();
    if (trocou) av.codigosTrocados << p.codigo;
    av.logs << s.logNovo + p.codigo;
    if (pagou) {
        Pagamento pg = pag;
        // The money moves on the instalment's payment date, which was checked above, and not on
        // the date carried by the payment.
        pg.data = p.dpagto;
        historico(l, s, p.codigo, p.dpagto, codigoMeio(s, pag.meio), p.pago);
        moveDinheiro(l, s, p, pg, p.pago, idCob, av);
    }
    // Situation A needs a payment that closes the balance; 40 paid of 100 still gives P.
    // lancaPlano differs, as it gives A at any paid amount.
    if (s.receber)
        criaComissao(l, {.codVen = p.codVen,
                         .data = p.emissao,
                         .base = baseDaParcela(p.mod, p.valor, p.acre, p.desc),
                         .percentual = p.comiP,
                         .op = QStringLiteral("C"),
                         .situ = (pagou && p.saldo() == 0) ? QStringLiteral("A") : QStringLiteral("P"),
                         .doc = p.codigo,
                         .codCli = p.parte});
}

// Applies the edited fields to the row as stored now. Whatever isn't copied from `n` below, such
// as paid amounts, commission and instalment count, keeps its stored value.
void alteraParcela(Livro& l, const Lado& s, const Parcela& n, Avisos& av, DaTela<LinhaLida> lida,
                   const std::function<QString(const QString&)>& nome) {
    engine::Table& t = achaParcela(l, s, n.codigo);
    // The record the dialog read, before its state is judged: another under
    // its code is not the instalment the user edited.
    travaRegistro(l, t, true, lida, kNaoAchou);
    Parcela p = leParcela(s, t);
    // Settled or cancelled at another station since the dialog opened.
    if (p.cancelada) throw Recusa(s.alterarCancelada);
    if (p.quitada()) throw Recusa(s.alterarQuitada);
    // The value can't be edited when something else depends on it: on receivables a CVBOS or a
    // commission percentage, on payables a CodPDC. The new value is then dropped silently while
    // the other edits go through.
    const bool valorFixo =
        s.receber ? (!p.cvbos.trimmed().isEmpty() || p.comiP > 0) : !p.codPDC.trimmed().isEmpty();
    p.emissao = n.emissao;
    if (!valorFixo) p.valor = n.valor;
    p.venc = n.venc;
    p.portador = n.portador;
    p.parte = n.parte;
    p.refer = n.refer;
    p.doc = n.doc;
    p.desc = n.desc;
    p.acre = n.acre;
    p.idGrupo = n.idGrupo;
    p.idSubgrupo = n.idSubgrupo;
    gravaLida(
        t, lida, [&](engine::Table& tt) { gravaCampos(s, tt, p); }, nome, kNaoAchou);
    t.commit();
    av.logs << s.logAltera + p.codigo;
}

// Returns the refusal text if the amount is larger than the open balance, or an empty string if it
// fits. With 100 due and 70 already stored as paid, 30 fits and 30.01 doesn't.
QString excedeSaldo(const Lado& s, double valor, double acre, double desc, double pagoGravado,
                    double quantia) {
    return CALCULA_VAPAGAR(valor, pagoGravado, desc, acre) < ARRED(quantia) ? s.excedeSaldo : QString();
}

// Pays one instalment, whole or in part. The order is lock, judge the stored state, merge the
// dialog's fields, check the balance, and only then write row, history and money.
void quitaParcela(Livro& l, const Lado& s, const QString& codigo, const Quitacao& q, Avisos& av,
                  DaTela<LinhaLida> lida, const std::function<QString(const QString&)>& nome) {
    const Pagamento& pag = q.pag;
    if (ARRED(pag.valor) <= 0) throw Recusa(s.valorZero);
    if (!pag.data.isValid()) throw Recusa(s.dataVazia);
    const int idCob = contaDoPagamento(l, s, pag);
    engine::Table& t = achaParcela(l, s, codigo);
    travaRegistro(l, t, true, lida, kNaoAchou);
    const Parcela gravada = leParcela(s, t);
    // `gravada` keeps the row as it was before the dialog's changes; the commission check further
    // down needs that state, while `p` moves on.
    Parcela p = gravada;
    // Cancelled (alone or with its sale) or settled at another station
    // since the dialog opened: the opening's words.
    if (p.cancelada) throw Recusa(QStringLiteral("Conta não pode ser quitada, foi Cancelada"));
    // What was paid since the dialog read the row. Above zero, the refusals below name the other
    // station instead of giving the ordinary text.
    const double pagoEmOutra = ARRED(p.pago - q.pagoLido);
    if (p.quitada())
        throw Recusa(pagoEmOutra > 0 ? quitadaEmOutraEstacao(s) : QStringLiteral("Conta já está quitada"));
    const bool valorFixo =
        s.receber ? (!p.cvbos.trimmed().isEmpty() || p.comiP > 0) : !p.codPDC.trimmed().isEmpty();
    // The dialog's fields merged with the row as stored now.
    Parcela dialogo = p;
    if (!valorFixo) dialogo.valor = q.valor;
    dialogo.acre = q.acre;
    dialogo.desc = q.desc;
    dialogo.idGrupo = q.idGrupo;
    dialogo.idSubgrupo = q.idSubgrupo;
    gravaLida(
        t, lida, [&](engine::Table& tt) { gravaCampos(s, tt, dialogo); }, nome, kNaoAchou);
    // Reads back the merged row, so the balance check uses what would really be stored and not the
    // dialog's values alone.
    p = leParcela(s, t);
    const QString excede = excedeSaldo(s, p.valor, p.acre, p.desc, p.pago, pag.valor);
    const double resta = CALCULA_VAPAGAR(p.valor, p.pago, p.desc, p.acre);
    // The cashier takes the money the dialog showed as open: a balance another
    // station changed meanwhile (a value raised, a part paid) is told before
    // anything is written, even when the amount would still fit.
    const bool saldoMudou =
        lida && ARRED(resta) != ARRED(CALCULA_VAPAGAR(q.valor, q.pagoLido, q.desc, q.acre));
    if (!excede.isEmpty() || saldoMudou) {
        // Drops the merged fields that were set but not committed, so the refusal leaves the row
        // untouched. Example: the dialog showed 100 open and 40 was paid elsewhere; `resta` is 60,
        // saldoMudou is true, and the user is told of the 40 and the remaining 60.
        t.discard();
        // Amounts another station stored that the dialog did not show.
        const bool alteradaEmOutra = ARRED(p.valor) != ARRED(dialogo.valor) ||
                                     ARRED(p.acre) != ARRED(q.acre) || ARRED(p.desc) != ARRED(q.desc);
        throw Recusa(pagoEmOutra > 0   ? pagaEmParteEmOutraEstacao(s, pagoEmOutra, resta)
                     : alteradaEmOutra ? alteradaEmOutraEstacao(s, resta)
                                       : excede);
    }
    // A single receipt releases the commission at any receipt, partial or whole.
    if (s.receber && temComissao(gravada)) liberaSeMesmaBase(l, gravada);
    engine::Table& r = achaParcela(l, s, codigo);  // the ledger's handle, back on the row
    p.dpagto = pag.data;
    // Adds to what was already paid. `p` also holds the merged dialog fields, so the write below
    // stores them and the payment in one commit.
    p.pago = ARRED(p.pago + pag.valor);
    // The cash and cheque parts are tracked apart from the total because cancelling treats each
    // differently; a bank payment changes only the total.
    if (pag.meio == Meio::Dinheiro) p.pagoD = ARRED(p.pagoD + pag.valor);
    if (pag.meio == Meio::Cheque) p.pagoH = ARRED(p.pagoH + pag.valor);
    gravaCampos(s, r, p);
    r.commit();
    historico(l, s, p.codigo, pag.data, codigoMeio(s, pag.meio), pag.valor);
    av.logs << s.logQuita + p.codigo;
    moveDinheiro(l, s, p, pag, pag.valor, idCob, av);
}

// Finds out whether the instalment was settled by a bank entry or cheque shared with others, and
// returns the notice for the user, or an empty string. It writes nothing, and has to run before
// cancelling removes the money rows it compares with.
QString pagoEmConjunto(Livro& l, const Lado& s, const QString& codigo) {
    // What the history says was paid by bank and by issued cheque...
    engine::Table& h = l.tab(s.historico);
    h.clearScope();
    h.setOrder(2);
    h.setScope(codigo, codigo);
    double porConta = 0, porCheque = 0;
    QList<QDate> datasConta, datasCheque;
    for (h.goTop(); !h.eof(); h.skip()) {
        const QString meio = h.str(s.campoHist(QStringLiteral("FormaP"))).trimmed();
        const double v = h.num(s.campoHist(QStringLiteral("Valor")));
        // History rows are split by means, and their dates are kept because a shared entry has no
        // instalment code to search by.
        if (meio == u"COB") porConta += v, datasConta << h.date(s.campoHist(QStringLiteral("Data")));
        if (meio == u"CEM") porCheque += v, datasCheque << h.date(s.campoHist(QStringLiteral("Data")));
    }
    h.clearScope();
    // ...against the money rows that carry this instalment's code.
    if (ARRED(porConta) > 0) {
        engine::Table& b = l.tab(QStringLiteral("LCB"));
        b.clearScope();
        b.setOrder(3);
        const QString chave = s.modulo + codigo;
        b.setScope(chave, chave);
        double ligados = 0;
        // The absolute value is summed so that the sign of an entry doesn't matter when it is
        // compared with the paid amount.
        for (b.goTop(); !b.eof(); b.skip()) ligados += qAbs(b.num(QStringLiteral("LCB_Valor")));
        // Ten spaces take the place of the ten-character code, which selects the entries of this
        // side that quitaVarias wrote without one.
        const QString semCodigo = s.modulo + QString(10, u' ');
        b.setScope(semCodigo, semCodigo);
        QString achado;
        // A shared entry is searched for only if the coded entries don't explain the whole bank
        // amount. With 100 paid by bank and 60 in coded entries, 40 must have come from an entry
        // without code.
        if (ARRED(porConta) > ARRED(ligados)) {
            // The first entry without code dated on one of the payment days is taken; the
            // instalment's amount can't be matched, since the entry holds the sum paid for
            // several.
            for (b.goTop(); !b.eof() && achado.isEmpty(); b.skip())
                if (datasConta.contains(b.date(QStringLiteral("LCB_Data"))))
                    achado = QStringLiteral("%1 de %2")
                                 .arg(b.num(QStringLiteral("LCB_ID")), 0, 'f', 0)
                                 .arg(base::DTOC(b.date(QStringLiteral("LCB_Data"))));
        }
        b.clearScope();
        if (!achado.isEmpty())
            return QStringLiteral(
                       "Esse lançamento foi quitado junto com outros lançamentos no lançamento bancário ") +
                   achado + QStringLiteral(", que também quitou os outros lançamentos e continua como está.");
    }
    // Checked on payables only, and reached only when no shared bank entry was found, so at most
    // one notice is returned.
    if (!s.receber && ARRED(porCheque) > 0) {
        engine::Table& c = l.tab(QStringLiteral("CEM"));
        c.clearScope();
        c.setOrder(9);
        const QString chave = QStringLiteral("PAG") + codigo;
        c.setScope(chave, chave);
        double ligados = 0;
        for (c.goTop(); !c.eof(); c.skip()) ligados += c.num(QStringLiteral("CEM_Valor"));
        c.clearScope();
        if (ARRED(porCheque) > ARRED(ligados)) {
            engine::Table& t = achaParcela(l, s, codigo);
            const QString parte = t.str(s.campoParte);
            c.setOrder(10);
            // Shared cheques are searched among those of the same supplier, since their instalment
            // field is blank. Cheques in situation C are passed over.
            c.setScope(parte, parte);
            QString achado;
            for (c.goTop(); !c.eof() && achado.isEmpty(); c.skip())
                if (c.str(QStringLiteral("CEM_MODULO")).trimmed() == u"PAG" &&
                    c.str(QStringLiteral("CEM_IDMOD")).trimmed().isEmpty() &&
                    c.str(QStringLiteral("CEM_Situ")).trimmed() != u"C" &&
                    datasCheque.contains(c.date(QStringLiteral("CEM_Data"))))
                    achado = c.str(QStringLiteral("CEM_Codigo")).trimmed();
            c.clearScope();
            if (!achado.isEmpty())
                return QStringLiteral(
                           "Esse lançamento foi pago junto com outros lançamentos com o cheque emitido ") +
                       achado +
                       QStringLiteral(", que também pagou os outros lançamentos e continua como está.");
        }
    }
    return QString();
}

// Cancels an instalment and reverses its payments: commission, cash, cheques and bank entries
// first, the cancelled mark last. The paid amounts stay on the row.
void cancelaParcela(Livro& l, const Lado& s, const QString& codigo, Avisos& av, DaTela<const LinhaLida> lida,
                    const QDate& hoje) {
    engine::Table& t = achaParcela(l, s, codigo);
    travaRegistro(l, t, true, lida, kNaoAchou);
    Parcela p = leParcela(s, t);
    if (p.cancelada) throw Recusa(QStringLiteral("Conta já foi Cancelada"));
    // A payment made at another station since the dialog read the row would
    // be reversed (cash returned, bank entries and cheques undone) without
    // the user having seen it.
    if (lida && !lida->vazia()) {
        // Compares the paid amount stored now with the one the screen read: 100 now against 40
        // read means 60 came in meanwhile, and the cancelling is refused.
        const double pagoEmOutra = ARRED(p.pago - lida->lido(F(s, "VPago")).toDouble());
        if (pagoEmOutra > 0)
            throw Recusa(p.quitada() ? quitadaEmOutraEstacao(s)
                                     : emOutraEstacao((s.receber ? QStringLiteral("Foram recebidos ")
                                                                 : QStringLiteral("Foram pagos ")) +
                                                      reais(pagoEmOutra) + QStringLiteral(" desta conta")));
    }
    // A cheque or bank entry that paid other instalments too carries no
    // instalment code: it stays, and the user is told.
    av.pagoEmConjunto = pagoEmConjunto(l, s, p.codigo);
    if (s.receber && temComissao(p)) {
        if (!cancelaSeMesmaBase(l, p)) av.comissaoNaoEncontrada = true;
    }
    // Only the cash part goes back through the cash book. With 100 paid, 30 of it in cash, the row
    // is for 30, dated `hoje` and not the payment date.
    if (ARRED(p.pago) > 0 && ARRED(p.pagoD) > 0)
        lancaCaixa(l, FLUXO(fluxoCancela(s), p.codigo, p.pagoD, hoje, p.doc, p.parte));
    if (ARRED(p.pago) > 0) {
        if (s.receber) {
            // A received cheque isn't undone here; the flag tells the user that it has to be
            // handled by hand.
            if (ARRED(p.pagoH) > 0) av.chequeManual = true;
        } else {
            engine::Table& c = l.tab(QStringLiteral("CEM"));
            c.clearScope();
            c.setOrder(9);
            const QString chave = QStringLiteral("PAG") + p.codigo;
            c.setScope(chave, chave);
            // The ids are collected first and the cheques cancelled after the walk, so the
            // cancelling can't disturb the scope or position being read.
            QList<double> ids;
            for (c.goTop(); !c.eof(); c.skip())
                if (c.str(QStringLiteral("CEM_Situ")).trimmed() != u"C")
                    ids << c.num(QStringLiteral("CEM_Id"));
            c.clearScope();
            for (double id : ids) EXCLUIRCANCELARCEM(l, reg::Modo::Cancelar, id, semTela);
        }
        // Works by this instalment's code, so a shared entry, which is stored with a blank code,
        // isn't matched.
        excluiLancamentosDaOrigem(l, s.modulo, p.codigo);
    }
    // The row is sought again because the steps above use the same shared handles; pagoEmConjunto
    // alone may have repositioned this table.
    engine::Table& r = achaParcela(l, s, p.codigo);
    r.setValue(F(s, "Can"), QStringLiteral("S"));
    r.commit();
    av.logs << s.logCancela + p.codigo;
}

namespace {

// Spreads `montante` over the instalments `codigos` in their order, each
// locked and taking at most its open balance; cancelled ones are passed
// over. `aplica(t, codigo, p, resta, parte)` writes one share (`resta` is
// what was still to spread before it).
void reparte(
    Livro& l, const Lado& s, const QStringList& codigos, double montante,
    const std::function<void(engine::Table&, const QString&, const Parcela&, double, double)>& aplica) {
    // Rounded here and after each share, so cents left over from floating point can't keep the
    // loop going. Spreading 150 over balances of 100 and 80 gives shares of 100 and 50, and a
    // third instalment isn't touched.
    double resta = ARRED(montante);
    for (int i = 0; i < codigos.size() && resta > 0; ++i) {
        engine::Table& t = achaParcela(l, s, codigos[i]);
        l.trava(t);
        const Parcela p = leParcela(s, t);
        if (p.cancelada) continue;
        // A negative balance counts as 0, otherwise its share would be negative and increase what
        // is left to spread.
        const double saldo = qMax(0.0, p.saldo());
        const double parte = saldo >= resta ? resta : saldo;
        aplica(t, codigos[i], p, resta, parte);
        resta = ARRED(resta - parte);
    }
}

}  // namespace

// Pays several instalments of one customer or supplier with a single amount and an optional
// discount. The first pass locks and totals the rows, the second spreads the discount, the third
// spreads the payment, and the cheque or bank entry is written once at the end.
void quitaVarias(Livro& l, const Lado& s, const QString& parte, const QList<Parcela>& listadas,
                 double desconto, const Pagamento& pag, Avisos& av) {
    if (ARRED(pag.valor) <= 0) throw Recusa(s.valorZero);
    if (!pag.data.isValid()) throw Recusa(s.dataVazia);
    if (ARRED(desconto) < 0)
        throw Recusa(QStringLiteral("O valor do desconto deve ser maior ou igual a zero."));
    const int idCob = contaDoPagamento(l, s, pag);
    // The balances as they stand now, not as they were listed: each row is
    // locked before it is read, so no other station changes it between this
    // check and the spreading below.
    QStringList codigos;
    double total = 0;
    Mudanca mudou = Mudanca::Nenhuma;
    for (const Parcela& x : listadas) {
        codigos << x.codigo;
        engine::Table& t = achaParcela(l, s, x.codigo);
        l.trava(t);
        // The code alone isn't enough: if the row now has another record number than when it was
        // listed, it is a different instalment. A `registro` of 0 means the number isn't known,
        // and that test is skipped.
        if (t.deleted() || (x.registro > 0 && t.recNo() != x.registro)) throw Recusa(kNaoAchou);
        const Parcela p = leParcela(s, t);
        if (!p.cancelada && !p.quitada()) total += p.saldo();
        // Keeps the highest change found over all the rows, so the order of the Mudanca
        // enumerators decides which one is reported.
        mudou = std::max(mudou, mudanca(x, p));
    }
    total = ARRED(total);
    // A change at another station doesn't refuse the payment by itself. If discount and payment
    // still fit the current total, it goes ahead; otherwise the refusal explains the change.
    const bool cabe = ARRED(desconto) <= total && ARRED(pag.valor) <= ARRED(total - desconto);
    if (!cabe && mudou != Mudanca::Nenhuma) {
        av.outraEstacao = mudou;
        throw Recusa(variasEmOutraEstacao(s, mudou, total));
    }
    if (ARRED(desconto) > total)
        throw Recusa(QStringLiteral("O valor do desconto deve ser menor ou igual ao valor total."));
    if (ARRED(pag.valor) > ARRED(total - desconto))
        throw Recusa(
            QStringLiteral("O valor que será pago deve ser menor ou igual ao valor total com desconto."));

    // The discount goes first and is committed row by row, so the payment pass reads balances
    // already reduced. With 100 and 50 open, a discount of 20 and a payment of 130, the first row
    // drops to 80 and the payment splits into 80 and 50.
    reparte(l, s, codigos, desconto,
            [&](engine::Table& t, const QString&, const Parcela& p, double, double usa) {
                t.setValue(F(s, "DPAGTO"), pag.data);
                t.setValue(F(s, "DESC"), ARRED(p.desc + usa));
                t.commit();
            });
    reparte(l, s, codigos, pag.valor,
            [&](engine::Table&, const QString& codigo, const Parcela& p, double resta, double aplicado) {
                // The commission is due once this payment covers the instalment whole.
                if (s.receber && temComissao(p) && qMax(0.0, p.saldo()) <= resta)
                    if (!liberaSeMesmaBase(l, p)) av.comissaoNaoEncontrada = true;
                // Sought again because the commission step may have moved the handles. Only the
                // payment fields are set, so the discount just stored stays as it is.
                engine::Table& r = achaParcela(l, s, codigo);
                r.setValue(F(s, "DPAGTO"), pag.data);
                r.setValue(F(s, "VPago"), ARRED(p.pago + aplicado));
                if (pag.meio == Meio::Dinheiro) r.setValue(F(s, "VPagoD"), ARRED(p.pagoD + aplicado));
                if (pag.meio == Meio::Cheque) r.setValue(F(s, "VPagoH"), ARRED(p.pagoH + aplicado));
                r.commit();
                historico(l, s, p.codigo, pag.data, codigoMeio(s, pag.meio), aplicado);
                av.logs << (pag.meio == Meio::Dinheiro ? s.logQuita : s.logQuitaVarias) + p.codigo;
                // Cash gets one row per instalment, unlike cheque and bank, which are written once
                // below. The share can be 0 when the discount already closed the instalment, and
                // then no cash row is made.
                if (pag.meio == Meio::Dinheiro && aplicado > 0)
                    lancaCaixa(l, FLUXO(fluxoPaga(s), p.codigo, aplicado, pag.data, p.doc, p.parte));
            });
    // One cheque for the full amount with a blank instalment code; that blank is what later lets
    // pagoEmConjunto report it as shared.
    if (pag.meio == Meio::Cheque) escreveCheque(l, s, pag, parte, pag.valor, QString(), idCob, av);
    // Likewise one bank entry for the whole amount, with document and instalment code left empty.
    if (pag.meio == Meio::Conta && NOVOLANCAMENTOSLCB(l, idCob, pag.data, s.fluDC, s.historicoVarias,
                                                      pag.valor, QString(), s.modulo, QString()) == 0)
        throw Recusa(QStringLiteral("Conta não encontrada."));
}

// ---------------------------------------------------------------------------

namespace {

// Copies ledger rows into a list table and adds the names the ledger holds only as codes. It keeps
// references to the Lado and the table, so both must outlive it.
struct Copiador {
    const Lado& s;
    engine::Table& copia;
    Nomes partes;
    Nomes vendedores;
    Copiador(const Lado& s, engine::Table& copia)
        : s(s),
          copia(copia),
          partes(s.parte, s.campoNomeParte),
          vendedores(QStringLiteral("VEN"), QStringLiteral("VEN_Nome")) {}
    void copia1(engine::Table& de) {
        copia.append();
        copiaCampos(de, copia);
        // The name columns are filled only where the list table has them, so lists of different
        // layouts can share this code.
        if (copia.fieldExists(s.campoNomeCopia))
            copia.setValue(s.campoNomeCopia, partes.nome(de.str(s.campoParte)));
        if (s.receber && copia.fieldExists(QStringLiteral("REC_NomeV")))
            copia.setValue(QStringLiteral("REC_NomeV"),
                           vendedores.nome(de.str(QStringLiteral("REC_CodVen"))));
        copia.commit();
    }
};

}  // namespace

// Fills the list table with the open instalments of one customer or supplier and returns their
// total balance. `registros`, if given, receives the record number of each code, which
// parcelasListadas and quitaVarias use to recognise the same rows later.
double filtraParte(const Lado& s, const QString& parte, QHash<QString, int>* registros) {
    AbreSeFechada tabelas({s.prefixo, s.lista});
    engine::Table& livro = tabelas[s.prefixo];
    engine::Table& lista = tabelas[s.lista];
    // The old list is emptied first, so nothing from an earlier customer or supplier stays in it
    // or could be paid along with the new one.
    esvazia(lista);
    livro.clearScope();
    livro.setOrder(ordemParte(s));
    livro.setScope(parte, parte);
    Copiador cp(s, lista);
    double total = 0;
    if (registros) registros->clear();
    for (livro.goTop(); !livro.eof(); livro.skip()) {
        const Parcela p = leParcela(s, livro);
        // The same test that quitaVarias applies when it adds up balances, so the total shown and
        // the total checked agree while no row changes.
        if (p.cancelada || p.quitada()) continue;
        cp.copia1(livro);
        if (registros) registros->insert(p.codigo, livro.recNo());
        total += p.saldo();
    }
    // The range is lifted once the walk is over, so the next user of this handle sees the whole
    // ledger again.
    livro.clearScope();
    lista.setOrder(1);
    lista.goTop();
    return ARRED(total);
}

// Turns the list into the input of quitaVarias. Only the fields needed to pay and to detect a
// change are read; the rest of each instalment keeps its defaults.
QList<Parcela> parcelasListadas(const Lado& s, engine::Table& lista, const QHash<QString, int>& registros) {
    QList<Parcela> r;
    // The order chosen here is also the order of payment, because reparte uses up the amount from
    // the first instalment onwards.
    lista.setOrder(1);
    for (lista.goTop(); !lista.eof(); lista.skip()) {
        Parcela p;
        p.codigo = lista.str(F(s, "Codigo"));
        p.venc = lista.date(F(s, "Venc"));
        p.valor = lista.num(F(s, "Valor"));
        p.pago = lista.num(F(s, "VPago"));
        p.acre = lista.num(F(s, "ACRE"));
        p.desc = lista.num(F(s, "DESC"));
        // A code missing from the hash gives 0, which quitaVarias takes as an unknown record
        // number.
        p.registro = registros.value(p.codigo);
        r << p;
    }
    lista.goTop();
    return r;
}

}  // namespace fin
