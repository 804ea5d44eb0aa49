// Cheque life cycles: received (CHE00), issued (CEM00) and the legacy
// issued table (CEE00).
#include "common/decodifica.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "data/linha_lida.h"
#include "ledger/livro.h"

namespace fin {

namespace {

// A new cheque starts as A; clearing takes A to B, a return sets V and a cancellation sets C.
// Money moves at B and is undone when a B cheque is cancelled, so a step that writes one of these
// letters must first look at the letter it replaces.
const QString S_A = QStringLiteral("A");
const QString S_B = QStringLiteral("B");
const QString S_C = QStringLiteral("C");
const QString S_V = QStringLiteral("V");

// The id as ten digits, 42 giving "0000000042"; a fraction is cut off. Clearing an issued cheque
// writes this text as the origin of its bank entry and EXCLUIRCANCELARCEM searches with it, so the
// two must keep the same format.
QString zeros10(double id) { return QString::number(qint64(id)).rightJustified(10, u'0'); }

// For CEM, where order 1 runs by CEM_Id. The scope is cleared first because a range left by
// earlier work on the same table could hide the row. On success the table stands on the cheque,
// ready to be locked.
bool achaId(engine::Table& t, double id) {
    t.clearScope();
    t.setOrder(1);
    return t.seek(id);
}

// For CHE and CEE, where order 1 runs by the code; in CEM that order holds the id and the code is
// in order 2, so this search does not fit it. ZEROCOD brings a typed code to the ten positions of
// the key.
bool achaCodigo(engine::Table& t, const QString& codigo) {
    t.clearScope();
    t.setOrder(1);
    return t.seek(ZEROCOD(codigo, 10));
}

void exigeValor(double valor) {
    // The test is on the rounded value, the one that gets stored, so an amount that ARRED brings
    // down to zero is refused as well.
    if (ARRED(valor) <= 0) throw Recusa(QStringLiteral("O valor do cheque deve ser maior que R$ 0,00."));
}

// The row found (`achou`) locked for the change, or the refusal `naoAchou`;
// with the screen's reading, only the record it showed.
void travaAchado(Livro& l, engine::Table& t, bool achou, const QString& naoAchou,
                 DaTela<const LinhaLida> lida) {
    // The callers run the seek as an argument of this call, so the table already stands on the row
    // when the lock is asked for.
    travaRegistro(l, t, achou, lida, naoAchou, QStringLiteral("Informação !"));
}

// A cancellation reverses what the situation it finds moved: only the
// situation its screen showed is cancelled.
void exigeSituacaoMostrada(engine::Table& t, const QString& pre, DaTela<const LinhaLida> lida) {
    const QString campo = pre + QStringLiteral("_Situ");
    // This belongs after the lock: before it, another station could still change the situation
    // between the comparison and the reversal. The refusal tells the situation the row has now,
    // not the one the screen showed.
    if (mudouDesdeALeitura(t, lida, campo))
        throw Recusa(
            situacaoEmOutraEstacao(QStringLiteral("deste cheque"), RETORNACHESITU(t.str(campo)).trimmed()));
}

QString situ(engine::Table& t, const QString& pre) { return t.str(pre + QStringLiteral("_Situ")); }

// Only an open cheque ("A") may be altered or cleared.
void exigeAberto(engine::Table& t, const QString& pre, const QString& recusa) {
    // The whole field is compared with "A", so B, C, V and a blank are refused alike. It has to
    // run on the locked row, since the caller writes on the strength of the answer.
    if (situ(t, pre) != S_A) throw Recusa(recusa);
}

// "Voltou" on the locked row: a cleared or cancelled cheque cannot come back.
void marcaVoltou(engine::Table& t, const QString& pre, const QString& recusa) {
    const QString s = situ(t, pre);
    // Just these two are refused: an open cheque passes, and one that is already V is written as V
    // again without complaint.
    if (s == S_B || s == S_C) throw Recusa(recusa);
    t.setValue(pre + QStringLiteral("_Situ"), S_V);
    t.commit();
}

// What the dialog of a received cheque sets, at inclusion and alteration.
void gravaRecebido(engine::Table& t, const ChequeRecebido& c) {
    // Code, situation and CHE_MOD are left out on purpose of the shared part: they are set at
    // inclusion, and an alteration must not touch them, since code and CHE_MOD together lead to
    // the cheque's commission. Nothing is committed here; the caller does that.
    t.setValue(QStringLiteral("CHE_Data"), c.data);
    t.setValue(QStringLiteral("CHE_BOMP"), c.bomPara);
    t.setValue(QStringLiteral("CHE_CodCli"), c.codCli);
    t.setValue(QStringLiteral("CHE_Banco"), c.banco);
    t.setValue(QStringLiteral("CHE_Agen"), c.agencia);
    t.setValue(QStringLiteral("CHE_CC"), c.cc);
    // Rounded when stored, because clearing and cancellation later take the cash amount from this
    // field and not from the dialog.
    t.setValue(QStringLiteral("CHE_Valor"), ARRED(c.valor));
    t.setValue(QStringLiteral("CHE_DOC"), c.doc);
    t.setValue(QStringLiteral("CHE_NUM"), c.numero);
    t.setValue(QStringLiteral("CHE_OBS"), c.obs);
    t.setValue(QStringLiteral("CHE_TIT"), c.titular);
}

// The same for an issued cheque.
void gravaEmitido(engine::Table& t, const ChequeEmitido& c) {
    // Id, code, situation, CEM_MODULO and CEM_IDMOD are not written here, so an alteration leaves
    // the cheque's origin as it was. The caller commits.
    t.setValue(QStringLiteral("CEM_Data"), c.data);
    t.setValue(QStringLiteral("CEM_BOMP"), c.bomPara);
    t.setValue(QStringLiteral("CEM_CodFor"), c.codFor);
    // The account that baixaChequeEmitido will debit; it is stored as a number and read back there
    // as an int.
    t.setValue(QStringLiteral("CEM_IdCOB"), double(c.idCob));
    t.setValue(QStringLiteral("CEM_Valor"), ARRED(c.valor));
    t.setValue(QStringLiteral("CEM_DOC"), c.doc);
    t.setValue(QStringLiteral("CEM_NUM"), c.numero);
    t.setValue(QStringLiteral("CEM_OBS"), c.obs);
}

// Received (CHE00) and legacy issued (CEE00) cheques change state alike;
// what differs is in their description. Received cheques carry a customer
// and release or cancel the commission of their origin.
struct Carteira {
    // Serves both as the alias given to l.tab and as the prefix of the field names, so the two
    // must stay equal.
    QString pre;  // "CHE" / "CEE"
    // The kinds of cash-book row for the clearing and for its reversal; cancelaCheque uses the
    // second when it finds the cheque at B.
    Fluxo baixa, cancelamento;
    QString baixaNaoAchou;  // the refusal when the cheque to clear is gone
    // Guards the reads of CHE_CodCli and CHE_MOD, and with them the commission steps, which the
    // legacy table goes without.
    bool recebido;
};

// Issued cheques (CEM) have no such description: they are found by id and their clearing debits a
// bank account instead of the cash book, so they keep functions of their own.
const Carteira RECEBIDOS{.pre = QStringLiteral("CHE"),
                         .baixa = Fluxo::BaixaChequeRecebido,
                         .cancelamento = Fluxo::CancChequeRecebido,
                         .baixaNaoAchou = QStringLiteral("Não Consegui Dar Baixa do Cheque, tente novamente"),
                         .recebido = true};
const Carteira ANTIGOS{
    .pre = QStringLiteral("CEE"),
    .baixa = Fluxo::BaixaChequeAntigo,
    .cancelamento = Fluxo::CancChequeAntigo,
    .baixaNaoAchou = QStringLiteral("Não Consegui Dar Baixa do Cheque Emitido, tente novamente"),
    .recebido = false};

// Builds a field name from the table's prefix: "DBaixa" gives CHE_DBaixa for received cheques and
// CEE_DBaixa for legacy ones.
QString campo(const Carteira& k, const char* nome) { return k.pre + u'_' + QLatin1String(nome); }

// The cash-book row of a clearing or its reversal.
LinhaFluxo fluxoDoCheque(engine::Table& t, const Carteira& k, Fluxo f, const QString& cod,
                         const QDate& data) {
    // Value, document and customer come from the current row, so `t` must still stand on the
    // cheque when this is called. A legacy cheque gives an empty customer.
    return FLUXO(f, cod, t.num(campo(k, "Valor")), data, t.str(campo(k, "DOC")),
                 k.recebido ? t.str(QStringLiteral("CHE_CodCli")) : QString());
}

// A -> B on `data`, and the cash credit or debit of the cheque.
void baixaCheque(Livro& l, const Carteira& k, const QString& codigo, const QDate& data,
                 DaTela<const LinhaLida> lida) {
    // Checked before the search, so a missing date is refused without locking anything.
    if (!data.isValid()) throw Recusa(QStringLiteral("A data da baixa precisa ser preenchida."));
    engine::Table& t = l.tab(k.pre);
    travaAchado(l, t, achaCodigo(t, codigo), k.baixaNaoAchou, lida);
    exigeAberto(t, k.pre,
                QStringLiteral("Cheque não Pode ser Baixado, já Foi Baixado ou foi Cancelado ou Voltou"));
    // Taken from the row and not from the argument, so that commission and cash book get the code
    // as it is stored.
    const QString cod = t.str(campo(k, "Codigo"));
    // The commission's origin is the cheque's code plus CHE_MOD. The result is ignored: a cheque
    // without a pending commission is cleared all the same.
    if (k.recebido) liberaComissao(l, cod, t.str(QStringLiteral("CHE_MOD")));
    t.setValue(campo(k, "Situ"), S_B);
    t.setValue(campo(k, "DBaixa"), data);
    t.commit();
    lancaCaixa(l, fluxoDoCheque(t, k, k.baixa, cod, data));
}

void voltouCheque(Livro& l, const Carteira& k, const QString& codigo, DaTela<const LinhaLida> lida) {
    engine::Table& t = l.tab(k.pre);
    // The refusal carries the table's prefix, as in SEEK(CHE/VOLTOU), which tells the two kinds of
    // cheque apart in a user's report.
    travaAchado(
        l, t, achaCodigo(t, codigo),
        QStringLiteral("Não Consegui Alterar a Situação - ERRO: SEEK(") + k.pre + QStringLiteral("/VOLTOU)"),
        lida);
    // No cash row is needed here: a cheque whose money has moved is at B, and marcaVoltou refuses
    // that one.
    marcaVoltou(t, k.pre,
                QStringLiteral("Cheque já Cancelado ou Baixado, não pode ser colocado na Situação: Voltou"));
}

// -> C; a cleared cheque's cash row is reversed on `hoje`. Returns the
// status of the commission found (received cheques only).
QString cancelaCheque(Livro& l, const Carteira& k, const QString& codigo, const QDate& hoje,
                      DaTela<const LinhaLida> lida) {
    engine::Table& t = l.tab(k.pre);
    travaAchado(l, t, achaCodigo(t, codigo),
                QStringLiteral("Não Consegui Alterar a Situação - ERRO: SEEK(") + k.pre +
                    QStringLiteral("/CANCELADO)"),
                lida);
    // Comes before the first reversal. If the cheque was cleared after the screen read it, going
    // on would also undo a cash movement the user never saw.
    exigeSituacaoMostrada(t, k.pre, lida);
    const QString cod = t.str(campo(k, "Codigo"));
    // Must run before the situation becomes C, since B is the sole sign that a cash row exists. A
    // cheque at A or V moved no cash and gets no reversal.
    if (situ(t, k.pre) == S_B) lancaCaixa(l, fluxoDoCheque(t, k, k.cancelamento, cod, hoje));
    // "C" when a commission was cancelled, "Q" when a paid one was found, which stays paid, and
    // empty when there was none to cancel.
    const QString comissao =
        k.recebido ? cancelaComissaoDaOrigem(l, cod, t.str(QStringLiteral("CHE_MOD"))) : QString();
    t.setValue(campo(k, "Situ"), S_C);
    t.commit();
    return comissao;
}

}  // namespace

// ---------------------------------------------------------------------------
// Received

void criaChequeRecebido(Livro& l, ChequeRecebido& c, bool* trocou) {
    // Refused before a code is drawn, so an invalid cheque leaves no row behind.
    exigeValor(c.valor);
    // The wanted code goes in and the granted one comes back in c.codigo. The new row is left
    // current in CHE, and the fields below are written to it without another seek.
    c.codigo = novoCodigo(l, QStringLiteral("CHE"), QStringLiteral("CHE_Codigo"), 10, 1, c.codigo, trocou);
    engine::Table& t = l.tab(QStringLiteral("CHE"));
    gravaRecebido(t, c);
    t.setValue(QStringLiteral("CHE_Situ"), S_A);
    // Written at inclusion and not by gravaRecebido: it is half of the key under which the
    // cheque's commission is released or cancelled.
    t.setValue(QStringLiteral("CHE_MOD"), c.mod);
    t.commit();
}

void alteraChequeRecebido(Livro& l, const ChequeRecebido& c, DaTela<LinhaLida> lida,
                          const std::function<QString(const QString&)>& nome) {
    exigeValor(c.valor);
    engine::Table& t = l.tab(QStringLiteral("CHE"));
    // Lock first, then the situation test, then the writing: tested before the lock, the cheque
    // could be cleared elsewhere in between and still be altered.
    travaAchado(l, t, achaCodigo(t, c.codigo), QStringLiteral("Não Consegui Gravar, tente novamente"), lida);
    exigeAberto(t, QStringLiteral("CHE"),
                QStringLiteral("Cheque não Pode ser Alterado, já Foi Baixado ou foi Cancelado ou Voltou"));
    // The fields are handed over as a function, so that gravaLida does the writing with the
    // screen's reading at hand; the commit stays with this method.
    gravaLida(
        t, lida, [&c](engine::Table& tt) { gravaRecebido(tt, c); }, nome);
    t.commit();
}

void baixaChequeRecebido(Livro& l, const QString& codigo, const QDate& data, DaTela<const LinhaLida> lida) {
    baixaCheque(l, RECEBIDOS, codigo, data, lida);
}

void voltouChequeRecebido(Livro& l, const QString& codigo, DaTela<const LinhaLida> lida) {
    voltouCheque(l, RECEBIDOS, codigo, lida);
}

QString cancelaChequeRecebido(Livro& l, const QString& codigo, DaTela<const LinhaLida> lida,
                              const QDate& hoje) {
    // The commission's status goes back to the caller, who can thus tell that a paid commission
    // ("Q") was left standing.
    return cancelaCheque(l, RECEBIDOS, codigo, hoje, lida);
}

// ---------------------------------------------------------------------------
// Issued

void criaChequeEmitido(Livro& l, ChequeEmitido& c, bool* trocou) {
    exigeValor(c.valor);
    engine::Table& t = l.tab(QStringLiteral("CEM"));
    {
        // Id and code drawn together under one next-code lock, one append.
        engine::Table::CodeLock trava = t.lockNextCode();
        // With a range still set, goBottom would stop at the last row of that range and the id
        // drawn could already exist.
        t.clearScope();
        t.setOrder(1);
        t.goBottom();
        // Order 1 ends with the highest id: after 41 comes 42, and an empty table starts at 1.
        const double id = t.eof() ? 1 : t.num(QStringLiteral("CEM_Id")) + 1;
        t.setOrder(2);
        // A blank code stays empty, which asks for a generated one; another is brought to ten
        // positions so that the seek in order 2 compares like with like.
        QString codigo = c.codigo.trimmed().isEmpty() ? QString() : ZEROCOD(c.codigo, 10);
        bool troca = false;
        if (codigo.isEmpty() || t.seek(codigo)) {
            // True when a code was asked for and found taken, not when it was left blank. Asking
            // for 15 when "0000000015" exists gives the next code and true; a blank field gives
            // the next code and false.
            troca = !codigo.isEmpty();
            codigo = PROXCOD(t, 10, QStringLiteral("CEM_Codigo"), 2);
        }
        l.acrescenta(t);
        t.setValue(QStringLiteral("CEM_Id"), id);
        t.setValue(QStringLiteral("CEM_Codigo"), codigo);
        // Committed while the next-code lock is held, so the next station to draw already finds
        // this id and code.
        t.commit();
        c.id = id;
        c.codigo = codigo;
        if (trocou) *trocou = troca;
    }
    // The remaining fields need no next-code lock; they go to the appended row, which is still the
    // current one.
    gravaEmitido(t, c);
    t.setValue(QStringLiteral("CEM_Situ"), S_A);
    t.setValue(QStringLiteral("CEM_MODULO"), c.modulo);
    t.setValue(QStringLiteral("CEM_IDMOD"), c.idMod);
    t.commit();
}

void alteraChequeEmitido(Livro& l, const ChequeEmitido& c, DaTela<LinhaLida> lida,
                         const std::function<QString(const QString&)>& nome, bool baixa) {
    // `baixa` just chooses the wording of the refusals, for an alteration made on the way to a
    // clearing; the clearing itself is done by baixaChequeEmitido.
    exigeValor(c.valor);
    engine::Table& t = l.tab(QStringLiteral("CEM"));
    const QString codigo = ZEROCOD(c.codigo, 10);
    const QString naoAchou =
        baixa ? QStringLiteral("Não consegui dar baixa do cheque emitido, tente novamente.")
              : QStringLiteral("Não consegui gravar, tente novamente ALTERAÇÃO/CEM");
    {
        // The lock under which new codes are drawn is held from the search to the commit, so no
        // inclusion can take this code in between.
        engine::Table::CodeLock trava = t.lockNextCode();
        t.clearScope();
        t.setOrder(2);
        // Finding the code is no clash when it is the cheque's own: cheque 7 may keep its code,
        // but is refused one that belongs to cheque 9.
        if (t.seek(codigo) && t.num(QStringLiteral("CEM_Id")) != c.id)
            throw Recusa(QStringLiteral("Código já cadastrado, tente outro."));
        // The search by code may have left the table on another row or at none, so the cheque is
        // found again by its id.
        travaAchado(l, t, achaId(t, c.id), naoAchou, lida);
        exigeAberto(
            t, QStringLiteral("CEM"),
            baixa
                ? QStringLiteral("Cheque não pode ser baixado, já foi baixado ou foi cancelado ou voltou.")
                : QStringLiteral("Cheque não pode ser alterado, já foi Baixado ou foi cancelado ou voltou."));
        // Written here and not by gravaEmitido, because it must be committed before the next-code
        // lock is released.
        t.setValue(QStringLiteral("CEM_Codigo"), codigo);
        t.commit();
    }
    gravaLida(
        t, lida, [&c](engine::Table& tt) { gravaEmitido(tt, c); }, nome, naoAchou);
    t.commit();
}

void baixaChequeEmitido(Livro& l, double id, const QDate& data, DaTela<const LinhaLida> lida) {
    if (!data.isValid()) throw Recusa(QStringLiteral("A data da baixa precisa ser preenchida."));
    engine::Table& t = l.tab(QStringLiteral("CEM"));
    travaAchado(l, t, achaId(t, id),
                QStringLiteral("Não consegui dar baixa do cheque emitido, tente novamente."), lida);
    exigeAberto(t, QStringLiteral("CEM"),
                QStringLiteral("Cheque não pode ser baixado, já foi baixado ou foi cancelado ou voltou."));
    // Read before the debit is posted, as both go into its text; the value and the account also
    // come from the locked row, not from the screen.
    const QString num = t.str(QStringLiteral("CEM_NUM")).trimmed();
    const QString doc = t.str(QStringLiteral("CEM_DOC"));
    // The bank debit first: the cheque is "B" only when its money moved.
    if (!NOVOLANCAMENTOSLCB(
            l, int(t.num(QStringLiteral("CEM_IdCOB"))), data, QStringLiteral("D"),
            QStringLiteral("Cheque número:") + num + QStringLiteral(",documento:") + doc.trimmed(),
            t.num(QStringLiteral("CEM_Valor")), doc, QStringLiteral("CEM"), zeros10(id)))
        throw Recusa(QStringLiteral("Não foi possível lançar o débito na conta."));
    t.setValue(QStringLiteral("CEM_Situ"), S_B);
    t.setValue(QStringLiteral("CEM_DBaixa"), data);
    t.commit();
}

void voltouChequeEmitido(Livro& l, double id, DaTela<const LinhaLida> lida) {
    engine::Table& t = l.tab(QStringLiteral("CEM"));
    travaAchado(l, t, achaId(t, id),
                QStringLiteral("Não consegui alterar a situação - ERRO: SEEK(CEM/VOLTOU)"), lida);
    // Cleared cheques are refused, so there is no bank entry to undo here.
    marcaVoltou(t, QStringLiteral("CEM"),
                QStringLiteral("Cheque já cancelado ou baixado, não pode ser colocado na situação: voltou"));
}

// Cancels or deletes an issued cheque. Unlike the other two kinds, which get a reversing cash row,
// a cleared cheque here has its bank entries removed.
void EXCLUIRCANCELARCEM(Livro& l, ModoExcluiCEM modo, double id, DaTela<const LinhaLida> lida) {
    const QString naoAchou = QStringLiteral("Cheque emitido não encontrado.");
    engine::Table& t = l.tab(QStringLiteral("CEM"));
    travaRegistro(l, t, achaId(t, id), lida, naoAchou);
    // A caller without a screen reading skips these two checks and so acts on whatever situation
    // it finds.
    if (lida) {
        // What the screen checked before its question, on the row as locked.
        if (modo == reg::Modo::Cancelar && situ(t, QStringLiteral("CEM")) == S_C)
            throw Recusa(QStringLiteral("O cheque já está cancelado."));
        exigeSituacaoMostrada(t, QStringLiteral("CEM"), lida);
    }
    // Ids first, each removed once: a missing account refuses the whole
    // operation instead of finding the same entry again forever.
    if (t.str(QStringLiteral("CEM_Situ")) == S_B)
        excluiLancamentosDaOrigem(l, QStringLiteral("CEM"), zeros10(id));
    // Either way the bank entries are gone by now; once the row is deleted, its situation could no
    // longer tell that there were some.
    if (modo == reg::Modo::Excluir) {
        t.deleteRow();
    } else {
        t.setValue(QStringLiteral("CEM_Situ"), S_C);
        t.commit();
    }
}

// ---------------------------------------------------------------------------
// Legacy issued cheques

void alteraChequeAntigo(Livro& l, const ChequeAntigo& c, DaTela<LinhaLida> lida,
                        const std::function<QString(const QString&)>& nome) {
    exigeValor(c.valor);
    engine::Table& t = l.tab(QStringLiteral("CEE"));
    travaAchado(l, t, achaCodigo(t, c.codigo),
                QStringLiteral("Não Consegui Gravar, tente novamente ALTERAÇÃO/CEE"), lida);
    exigeAberto(t, QStringLiteral("CEE"),
                QStringLiteral("Cheque não Pode ser Alterado, já Foi Baixado ou foi Cancelado ou Voltou"));
    // Supplier, bank data and texts of the legacy table; code, situation and clearing date stay
    // out, so an alteration cannot move the cheque to another state.
    gravaLida(
        t, lida,
        [&c](engine::Table& tt) {
            tt.setValue(QStringLiteral("CEE_Data"), c.data);
            tt.setValue(QStringLiteral("CEE_BOMP"), c.bomPara);
            tt.setValue(QStringLiteral("CEE_CodFor"), c.codFor);
            tt.setValue(QStringLiteral("CEE_Valor"), ARRED(c.valor));
            tt.setValue(QStringLiteral("CEE_Banco"), c.banco);
            tt.setValue(QStringLiteral("CEE_Agen"), c.agencia);
            tt.setValue(QStringLiteral("CEE_CC"), c.cc);
            tt.setValue(QStringLiteral("CEE_NUM"), c.numero);
            tt.setValue(QStringLiteral("CEE_OBS"), c.obs);
            tt.setValue(QStringLiteral("CEE_DOC"), c.doc);
        },
        nome, QStringLiteral("Não Consegui Gravar, tente novamente ALTERAÇÃO/CEE"));
    t.commit();
}

void baixaChequeAntigo(Livro& l, const QString& codigo, const QDate& data, DaTela<const LinhaLida> lida) {
    baixaCheque(l, ANTIGOS, codigo, data, lida);
}

void voltouChequeAntigo(Livro& l, const QString& codigo, DaTela<const LinhaLida> lida) {
    voltouCheque(l, ANTIGOS, codigo, lida);
}

void cancelaChequeAntigo(Livro& l, const QString& codigo, DaTela<const LinhaLida> lida, const QDate& hoje) {
    // The returned status is dropped: for legacy cheques no commission is looked for and it is
    // empty.
    cancelaCheque(l, ANTIGOS, codigo, hoje, lida);
}

}  // namespace fin
