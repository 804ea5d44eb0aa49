// The instalment dialog of payables and receivables in its modes: a new
// instalment ("NovoUma"), alter, consult, settle ("Quitar"), cancel, and a
// row of the several-instalment plan ("AltLancPag"/"AltLancRec": only the
// plan row is written, the entry's "Gravar" saves the plan).
#include <optional>
#include <stdexcept>
#include <string>

#include "common/abertura.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "common/parcelas.h"
#include "commonscreens/campos_codigo.h"
#include "commonscreens/consultas.h"
#include "commonscreens/credito.h"
#include "commonscreens/validacoes.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "finance/financeiro.h"
#include "finance/pagar_receber_comum.h"
#include "finance/pagar_receber_telas.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"
#include "registers/cadastros.h"
#include "screens/reg_util.h"

// Runs one modal dialog over a single instalment, for either the payable or the receivable side.
// dadosParcela builds a Contexto, fills its row from the ledger, the plan or today's date, creates
// the fields, and lets aplicaModo open or lock them for the mode. Field validations feed
// recalcula, and the action button hands over to the grava function of the mode, which reads the
// dialog back and writes through executaLivro or straight into the plan row. All callbacks share
// that one Contexto, whose original and lida are the state a save is compared with. When a
// settlement or cancellation is refused, both are refreshed from the ledger before the user tries
// again.
QString CALCULADIASVENCPAG(const QDate& venc, const QDate& pagto, fin::ModoParcela modo) {
    if (modo != reg::Modo::Quitar || !venc.isValid() || !pagto.isValid()) return QString();
    // Positive means late: due on the 10th and paid on the 15th gives 5 days of delay, while paid
    // on the 7th gives -3, shown with the sign turned as 3 days early.
    const qint64 dias = venc.daysTo(pagto);
    if (dias == 0) return QStringLiteral("Nenhum dia de atraso");
    if (dias < 0)
        return QStringLiteral("A Parcela está sendo paga ") + QString::number(-dias) +
               QStringLiteral(" dia(s) antes do vencimento.");
    return QStringLiteral("A Parcela está sendo paga com ") + QString::number(dias) +
           QStringLiteral(" dia(s) de atraso.");
}

namespace fin {

namespace {

using namespace telas;

// Lives on the stack of dadosParcela and is captured by reference in the dialog's callbacks, so it
// must outlive the dialog. `s` and `tx` are references too and own nothing. `tela` may be null as
// far as leOriginal is concerned, which then reports that no row is selected.
struct Contexto {
    const Lado& s;
    const Textos& tx;
    ModoParcela modo;
    filtro::Tela* tela;
    // Also supplies the fields that the dialog doesn't show, because doDialogo starts from a copy
    // of it. For a new instalment it holds defaults and today's dates.
    Parcela original;  // the row as read when the dialog opened
    // The same row field by field; a save refused because another station
    // changed it takes the stored values as the ones read.
    mutable LinhaLida lida{};
};

// The second argument is usually a mode name in text, which converts to ModoParcela. The
// comparison goes through modo(), not through the text.
bool modoE(const Contexto& c, ModoParcela m) { return c.modo.modo() == m.modo(); }
bool deLinhaPlano(ModoParcela m) { return m == reg::Modo::AltLancPag || m == reg::Modo::AltLancRec; }

// Leaving the value, paid, surcharge or discount field, in every mode: the
// amount to pay follows them ("Quitar" proposes the open balance again as
// the amount paid now; an amount typed afterwards stands).
void recalcula(const Contexto& c, kit::Dialog& d) {
    // CALCULA_VAPAGAR takes the discount before the surcharge, the reverse of the order read here.
    // All four are plain doubles, so swapping them would compile without complaint.
    const double v = d.num(QStringLiteral("Valor")), pago = d.num(QStringLiteral("VPago")),
                 acre = d.num(QStringLiteral("ACRE")), desc = d.num(QStringLiteral("DESC"));
    d.setValue(QStringLiteral("VAPagar"), CALCULA_VAPAGAR(v, pago, desc, acre));
    // The commission follows the amounts only in the two modes where its percentage can be edited;
    // elsewhere ComiR stays as stored. The base leaves out what was paid: Valor 100, ACRE 10 and
    // DESC 5 give 105, whatever VPago holds.
    if (c.s.receber && (modoE(c, "NovoUma") || modoE(c, "AltLancRec")))
        CALCCOMI(d, d.num(QStringLiteral("ComiP")), v + acre - desc, QStringLiteral("ComiR"), c.modo);
}

// Starts from the row as read, so fields without a place in the dialog go back unchanged. The
// group and subgroup ids are not taken from the combos here: callers that write them call
// resolveGrupo themselves.
Parcela doDialogo(const Contexto& c, kit::Dialog& d) {
    Parcela p = c.original;
    p.codigo = d.text(QStringLiteral("Codigo")).trimmed();
    leCabecalho(d, p);
    p.venc = d.date(QStringLiteral("Venc"));
    p.dpagto = d.date(QStringLiteral("DPAGTO"));
    p.valor = d.num(QStringLiteral("Valor"));
    p.pago = d.num(QStringLiteral("VPago"));
    p.acre = d.num(QStringLiteral("ACRE"));
    p.desc = d.num(QStringLiteral("DESC"));
    // The salesperson and commission fields exist only on the receivables dialog, so for payables
    // these members keep the values of the original.
    if (c.s.receber) {
        p.codVen = d.text(QStringLiteral("CodVen")).trimmed();
        p.comiP = d.num(QStringLiteral("ComiP"));
        p.comiR = d.num(QStringLiteral("ComiR"));
    }
    return p;
}

// Makes the open dialog ready for the next new instalment after a successful save, as "NovoUma"
// doesn't close by itself. It must reset what the previous entry could have changed, or those
// values would pass into the next row.
void limpaNova(const Contexto& c, kit::Dialog& d) {
    const QDate hoje = QDate::currentDate();
    d.setValue(QStringLiteral("Codigo"), PROXCOD(c.s.prefixo, 10, campo(c.s, "Codigo")));
    d.setValue(QStringLiteral("Emis"), hoje);
    d.setValue(QStringLiteral("Venc"), hoje);
    d.setValue(QStringLiteral("DPAGTO"), QDate());
    for (const char* id : {"DOC", "PORT", "Parte", "NomeParte", "REFER"})
        d.setValue(QString::fromLatin1(id), QString());
    for (const char* id : {"Valor", "VPago", "ACRE", "DESC", "VAPagar"})
        d.setValue(QString::fromLatin1(id), 0.0);
    d.setValue(QStringLiteral("Parcela"), parcelaTexto(1, 1));
    d.setValue(QStringLiteral("Grupo"), QString());
    // The group was just blanked, so the subgroup list is rebuilt for group id 0 in place of the
    // list of the previous entry's group.
    d.setItems(QStringLiteral("Subgrupo"), c.tx.subgrupos(0, true));
    d.setValue(QStringLiteral("Meio"), QStringLiteral("Dinheiro"));
    // Follows from the blank payment date above: in a new instalment the means is shown only while
    // DPAGTO holds a valid date.
    d.setVisible(QStringLiteral("Meio"), false);
    if (c.s.receber) {
        for (const char* id : {"CodVen", "NomeVen"}) d.setValue(QString::fromLatin1(id), QString());
        d.setValue(QStringLiteral("ComiP"), 0.0);
        d.setValue(QStringLiteral("ComiR"), 0.0);
    }
    d.setFocusNow(QStringLiteral("Codigo"));
}

// "NovoUma": checks with the focus on the field, then the means.
void gravaNova(Contexto& c, kit::Dialog& d) {
    auto recusa = [&d](const QString& msg, const char* foco) {
        kit::MsgInfo(msg, kInfo);
        d.setFocusNow(QString::fromLatin1(foco));
    };
    // A snapshot: the dates and amounts checked below are the very ones that reach novaParcela,
    // whatever the fields hold by the time the means is completed.
    const Parcela p0 = doDialogo(c, d);
    if (!p0.venc.isValid())
        return recusa(QStringLiteral("A data de vencimento precisa ser preenchida"), "Venc");
    if (!p0.emissao.isValid())
        return recusa(QStringLiteral("A data de emissão precisa ser preenchida"), "Emis");
    if (ARRED(p0.valor) <= 0) return recusa(QStringLiteral("O valor deve ser maior que zero."), "Valor");
    if (p0.saldo() < 0)
        return recusa(
            QStringLiteral("O valor da parcela + acréscimo - desconto - valor pago para deve ser ") +
                (c.s.receber ? QStringLiteral("maior que zero") : QStringLiteral("maior ou igual a zero")) +
                QStringLiteral(", corrija os valores e tente novamente."),
            "Valor");
    if (p0.parte.isEmpty()) return recusa(c.tx.parteVazia, "Parte");
    // An amount paid needs its date. The reverse is accepted: a date with VPago at zero passes and
    // is saved without asking for a means.
    if (p0.pago > 0 && !p0.dpagto.isValid()) return recusa(c.tx.dataPagtoVazia, "DPAGTO");
    // Both ids are filled in by resolveGrupo. When it returns false the save stops here, before
    // any means is asked for or anything is written.
    double idG = 0, idS = 0;
    if (!resolveGrupo(c.s, d, idG, idS)) return;
    const bool pagou = ARRED(p0.pago) > 0;
    Pagamento pag;
    // With nothing paid the combo is ignored and cash with a zero amount goes on, so whatever was
    // left chosen in Meio has no effect.
    pag.meio = pagou ? meioDoItem(c.s, d.text(QStringLiteral("Meio"))) : Meio::Dinheiro;
    pag.valor = p0.pago;
    pag.data = p0.dpagto;
    // Handed to completaMeio as its check on the payment. Only the Conta means is looked up, by
    // its apelido, and an id of zero or less counts as not found; other means pass at once.
    auto contaExiste = [](const Pagamento& pg) {
        if (pg.meio != Meio::Conta || RETORNAIDCOB(pg.apelido) > 0) return true;
        kit::MsgInfo(QStringLiteral("Conta não encontrada."), kInfo);
        return false;
    };
    // The save is the callback, so nothing is written unless completaMeio calls it. p0 and the ids
    // are captured by value and don't depend on this function's locals, while `c` and `d` are
    // references that must still be alive.
    completaMeio(
        c.s, p0.parte, pag, QDate::currentDate(), contaExiste, [&c, &d, p0, idG, idS](const Pagamento& pg) {
            // The captured p0 is const inside the lambda. This copy can take the group ids and a
            // changed code, and p.codigo is read again after the save for the dialog and the
            // receipt.
            Parcela p = p0;
            p.idGrupo = idG;
            p.idSubgrupo = idS;
            Avisos av;
            const Resultado r = executaLivro(
                [&](Livro& l) { novaParcela(l, c.s, p, pg, av, parteLida(c.s, d), vendedorLido(c.s, d)); },
                av);
            // A refused save shows its reason and leaves the form as typed, since limpaNova runs
            // only at the end of the successful path.
            if (!r) return mostra(r);
            d.setValue(QStringLiteral("Codigo"), p.codigo);
            for (const QString& x : av.codigosTrocados)
                kit::MsgInfo(QStringLiteral("Novo código:") + x, QStringLiteral("Aviso !"));
            if (!av.chequeTrocado.isEmpty())
                kit::MsgInfo(c.tx.chequeNovoNova + av.chequeTrocado, QStringLiteral("Aviso !"));
            kit::MsgInfo(c.tx.sucesso, kInfo);
            // The receipt is asked for before limpaNova clears the form and takes its figures from
            // `p`, not from the fields.
            if (c.s.receber && ARRED(p.pago) > 0 &&
                kit::MsgYesNo(QStringLiteral("Deseja Imprimir o Recibo ?"), QStringLiteral("Confirme")))
                TI(QStringLiteral("Recibo Contas a Receber"),
                   PedidoRelatorio(p.codigo, p.pago, p.dpagto, QStringLiteral("Quitando")));
            limpaNova(c, d);
        });
}

// A field another station changed, named as this dialog names it.
std::function<QString(const QString&)> nomeDoCampo(const Contexto& c) {
    // The returned function keeps `c` by reference, so it may be used only while that Contexto
    // exists. Both callers pass it straight into the ledger call.
    return [&c](const QString& campo) {
        const std::pair<QString, QString> rotulos[] = {
            {c.s.campo(QStringLiteral("Emis")), QStringLiteral("Data da Emissão")},
            {c.s.campo(QStringLiteral("Venc")), QStringLiteral("Vencimento")},
            {c.s.campo(QStringLiteral("Valor")), QStringLiteral("Valor da Parcela")},
            {c.s.campo(QStringLiteral("ACRE")), c.tx.capAcre},
            {c.s.campo(QStringLiteral("DESC")), c.tx.capDesc},
            {c.s.campo(QStringLiteral("DOC")), QStringLiteral("Documento")},
            {c.s.campo(QStringLiteral("PORT")), QStringLiteral("Portador")},
            {c.s.campo(QStringLiteral("REFER")), QStringLiteral("Referente")},
            {c.s.campoParte, c.tx.capParte},
            {c.s.campo(c.s.receber ? QStringLiteral("IDGRE") : QStringLiteral("IDGPA")), c.tx.capGrupo},
            {c.s.campo(c.s.receber ? QStringLiteral("IDSGR") : QStringLiteral("IDSGP")), c.tx.capSubgrupo}};
        // Letter case is ignored when matching the column name, and a column that isn't listed
        // comes back under its own name.
        for (const auto& [f, rotulo] : rotulos)
            if (f.compare(campo, Qt::CaseInsensitive) == 0) {
                // Captions may carry a colon for the screen. "Grupo :" loses the colon and becomes
                // "Grupo ", which is why it is trimmed a second time on return.
                QString r = rotulo.trimmed();
                while (r.endsWith(u':')) r.chop(1);
                return r.trimmed();
            }
        return campo;
    };
}

// The row as the ledger holds it now; empty when it is gone (deleted, or
// another record given its code since the dialog read it). `lida` takes it
// field by field.
std::optional<Parcela> releParcela(const Contexto& c, LinhaLida& lida) {
    AbreSeFechada tabelas({c.s.prefixo});
    engine::Table& t = tabelas[c.s.prefixo];
    reg::KeepOrder guarda(t, true);
    // The scope and order must be set before the seek: a scope left on the table could hide the
    // row, and the code is searched in order 1.
    t.clearScope();
    t.setOrder(1);
    // Leaves before `lida` is assigned, so the caller's copy stays untouched when there is no row
    // to show.
    if (!t.seek(c.original.codigo) || c.lida.outroRegistro(t)) return std::nullopt;
    lida = LinhaLida(t);
    return leParcela(c.s, t);
}

// After a refused save: settled, cancelled or gone at another station
// meanwhile, there is nothing left to do here and the dialog closes over
// the refilled screen. True when it closed.
bool fechaSeEncerrada(const Contexto& c, kit::Dialog& d, const std::optional<Parcela>& agora) {
    if (agora && !agora->cancelada && !agora->quitada()) return false;
    refaz(c.tela);
    // Closes with 0, as "Fechar" does; the saves that close the dialog after success use 1.
    d.close(0);
    return true;
}

// After a refused payment, the row as the ledger holds it now: another
// station may have paid or changed it meanwhile. The paid amount, and each
// amount the user left as it was, show what is stored; what the user typed
// stays. The amount proposed is then the open balance; an amount the
// cashier typed (the money taken) stays while that balance covers it. The
// row as now is the one read, so a second "Quitar" writes the typed values
// knowingly.
void releQuita(Contexto& c, kit::Dialog& d) {
    // The typed amount and whether it differs from the proposal have to be worked out first, while
    // c.original still holds the old paid amount and the fields are not yet merged.
    const double quantia = d.num(QStringLiteral("VAPagar"));
    const bool digitada =
        ARRED(quantia) !=
        ARRED(CALCULA_VAPAGAR(d.num(QStringLiteral("Valor")), c.original.pago, d.num(QStringLiteral("DESC")),
                              d.num(QStringLiteral("ACRE"))));
    LinhaLida lida;
    const std::optional<Parcela> agora = releParcela(c, lida);
    if (fechaSeEncerrada(c, d, agora)) return;
    // Tells whether a paid, value, surcharge or discount amount differs in the ledger. If none
    // does, the refusal had another cause and the amount to pay is left alone.
    bool mudou = ARRED(agora->pago) != ARRED(c.original.pago);
    const std::pair<const char*, double Parcela::*> valores[] = {
        {"Valor", &Parcela::valor}, {"ACRE", &Parcela::acre}, {"DESC", &Parcela::desc}};
    for (const auto& [id, membro] : valores) {
        const QString campo = QString::fromLatin1(id);
        // Not changed in the ledger, so whatever the dialog holds stays, including a value the
        // user typed.
        if (ARRED((*agora).*membro) == ARRED(c.original.*membro)) continue;
        mudou = true;
        // The field takes the stored value only if it still shows the one read at opening. Read 0
        // and now stored 5: a field at 0 becomes 5, while a field where the user typed 8 keeps 8.
        if (ARRED(d.num(campo)) == ARRED(c.original.*membro)) d.setValue(campo, (*agora).*membro);
    }
    // Must follow the loop, which compares against the old row. From here the next attempt sends
    // the new paid amount as pagoLido.
    c.original = *agora;
    c.lida = lida;
    d.setValue(QStringLiteral("VPago"), agora->pago);
    if (!mudou) return;
    const double saldo = CALCULA_VAPAGAR(d.num(QStringLiteral("Valor")), agora->pago,
                                         d.num(QStringLiteral("DESC")), d.num(QStringLiteral("ACRE")));
    // With 100 open and 30 paid meanwhile, the balance is 70. A typed 60 stays, a typed 80 exceeds
    // it and becomes 70, and an untouched proposal of 100 becomes 70 too.
    d.setValue(QStringLiteral("VAPagar"), digitada && ARRED(quantia) <= ARRED(saldo) ? quantia : saldo);
}

// "Quitar": the amount against the balance, then the means; the group is
// resolved last.
void gravaQuita(Contexto& c, kit::Dialog& d) {
    const Parcela p0 = doDialogo(c, d);
    const double quantia = d.num(QStringLiteral("VAPagar"));
    // The balance is measured with the paid amount as read from the ledger and the value,
    // surcharge and discount as now typed. An empty text means the amount fits.
    const QString excede = excedeSaldo(c.s, p0.valor, p0.acre, p0.desc, c.original.pago, quantia);
    if (!excede.isEmpty()) {
        kit::MsgInfo(excede, kInfo);
        // Puts the full open balance back in place of the refused amount; the other fields keep
        // what was typed.
        d.setValue(QStringLiteral("VAPagar"), CALCULA_VAPAGAR(p0.valor, c.original.pago, p0.desc, p0.acre));
        return;
    }
    Pagamento pag;
    pag.meio = meioDoItem(c.s, d.text(QStringLiteral("Meio")));
    pag.valor = quantia;
    pag.data = p0.dpagto;
    // No check on the payment is passed here, unlike in gravaNova. p0 is copied into the callback,
    // but c.original is read through the reference when the callback runs.
    completaMeio(c.s, p0.parte, pag, QDate::currentDate(), {}, [&c, &d, p0](const Pagamento& pg) {
        Quitacao q;
        q.valor = p0.valor;
        q.acre = p0.acre;
        q.desc = p0.desc;
        q.pag = pg;
        // The paid amount this user saw goes along with the payment, beside the field values in
        // c.lida.
        q.pagoLido = c.original.pago;
        // If the group can't be resolved, the save ends with nothing written and the dialog stays
        // open as it is.
        if (!resolveGrupo(c.s, d, q.idGrupo, q.idSubgrupo)) return;
        Avisos av;
        const Resultado r = executaLivro(
            [&](Livro& l) { quitaParcela(l, c.s, p0.codigo, q, av, c.lida, nomeDoCampo(c)); }, av);
        if (!r) {
            mostra(r);
            // The message comes first, then the dialog takes the current ledger figures or closes
            // if the instalment can no longer be settled.
            releQuita(c, d);
            return;
        }
        if (!av.chequeTrocado.isEmpty())
            kit::MsgInfo(QStringLiteral("Novo Código:") + av.chequeTrocado, QStringLiteral("Aviso !"));
        if (c.s.receber) reciboDoRecebimento(p0.codigo, q.pag.valor, q.pag.data);
        refaz(c.tela);
        d.close(1);
    });
}

// "AltLanc...": only the plan row; the entry's "Gravar" checks the sum.
void gravaLinhaPlano(const Contexto& c, kit::Dialog& d) {
    const QString alias = c.s.plano;
    // Writes to the row on which the plan table stands, the same one daLinhaPlano read at opening.
    // Nothing here searches for it, so the table must not be moved while the dialog is open.
    engine::Table& pl = engine::areas().area(alias);
    const QString pre = alias + u'_';
    pl.lock();
    pl.setValue(pre + QStringLiteral("Codigo"), ZEROCOD(d.text(QStringLiteral("Codigo")), 10));
    pl.setValue(pre + QStringLiteral("Valor"), d.num(QStringLiteral("Valor")));
    pl.setValue(pre + QStringLiteral("Venc"), d.date(QStringLiteral("Venc")));
    pl.setValue(pre + QStringLiteral("DESC"), d.num(QStringLiteral("DESC")));
    pl.setValue(pre + QStringLiteral("ACRE"), d.num(QStringLiteral("ACRE")));
    // VPago and DPagto are not written back, as their fields are read-only in the plan modes; the
    // commission columns belong to the receivables plan alone.
    if (c.s.receber) {
        pl.setValue(pre + QStringLiteral("ComiP"), d.num(QStringLiteral("ComiP")));
        pl.setValue(pre + QStringLiteral("ComiR"), d.num(QStringLiteral("ComiR")));
    }
    pl.commit();
    pl.unlock();
    d.close(1);
}

// The row written is the original with the dialog's values and the resolved group over it. After a
// refusal the dialog stays open with what was typed, unless the instalment was settled, cancelled
// or removed meanwhile.
void gravaAlteracao(const Contexto& c, kit::Dialog& d) {
    double idG = 0, idS = 0;
    if (!resolveGrupo(c.s, d, idG, idS)) return;
    Parcela p = doDialogo(c, d);
    p.idGrupo = idG;
    p.idSubgrupo = idS;
    Avisos av;
    const Resultado r =
        executaLivro([&](Livro& l) { alteraParcela(l, c.s, p, av, c.lida, nomeDoCampo(c)); }, av);
    if (!r) {
        mostra(r);
        LinhaLida agora;  // only to see whether the row is still there to alter
        fechaSeEncerrada(c, d, releParcela(c, agora));
        return;
    }
    refaz(c.tela);
    d.close(1);
}

// After a refused cancellation: gone or cancelled at another station, the
// dialog closes over the refilled screen; otherwise it shows the row as
// stored now (a payment made there), which becomes the one read, so a
// second "Cancelar" reverses that payment knowingly.
void releCancelamento(Contexto& c, kit::Dialog& d) {
    LinhaLida lida;
    const std::optional<Parcela> agora = releParcela(c, lida);
    // A row settled meanwhile does not close the dialog here, unlike in fechaSeEncerrada, because
    // a settled instalment can still be cancelled.
    if (!agora || agora->cancelada) {
        refaz(c.tela);
        d.close(0);
        return;
    }
    c.original = *agora;
    c.lida = lida;
    const std::pair<const char*, double Parcela::*> valores[] = {{"Valor", &Parcela::valor},
                                                                 {"VPago", &Parcela::pago},
                                                                 {"ACRE", &Parcela::acre},
                                                                 {"DESC", &Parcela::desc}};
    // The fields can be overwritten without comparing them first: they are read-only in
    // "Cancelar", so there is no typed value to lose.
    for (const auto& [id, membro] : valores) d.setValue(QString::fromLatin1(id), (*agora).*membro);
    d.setValue(QStringLiteral("DPAGTO"), agora->dpagto);
    d.setValue(QStringLiteral("VAPagar"),
               CALCULA_VAPAGAR(agora->valor, agora->pago, agora->desc, agora->acre));
}

// Works from the row read at opening, not from the dialog's fields. The notices gathered in `av`
// are shown after success only, and none of them undoes the cancellation.
void gravaCancelamento(Contexto& c, kit::Dialog& d) {
    if (!kit::MsgYesNo(c.tx.perguntaCancela, QStringLiteral("Confirmação"))) return;
    Avisos av;
    const Resultado r = executaLivro(
        [&](Livro& l) { cancelaParcela(l, c.s, c.original.codigo, av, c.lida, QDate::currentDate()); }, av);
    if (!r) {
        mostra(r);
        releCancelamento(c, d);
        return;
    }
    if (av.comissaoNaoEncontrada) kit::MsgInfo(QStringLiteral("Comissão não Encontrada"), kInfo);
    if (av.chequeManual)
        kit::MsgInfo(QStringLiteral("Essa conta foi quitada com cheque, o cancelamento do cheque deve ser "
                                    "feito manualmente, através do módulo de cheques recebidos"),
                     kInfo);
    if (!av.pagoEmConjunto.isEmpty()) kit::MsgInfo(av.pagoEmConjunto, kInfo);
    refaz(c.tela);
    d.close(1);
}

// Decides in one place what each mode may edit. "Consultar" and "Cancelar" match none of the
// conditions, so every data field is locked for them and only the history button stays usable.
void aplicaModo(const Contexto& c, kit::Dialog& d) {
    const bool nova = modoE(c, "NovoUma"), altLanc = deLinhaPlano(c.modo), alterar = modoE(c, "Alterar"),
               quitar = modoE(c, "Quitar");
    // Locks Valor in "Alterar" and "Quitar" when a receivable has cvbos filled or a commission
    // percentage above zero, or a payable has codPDC filled. With ComiP at 5, for instance, Valor
    // is locked but ACRE and DESC stay open.
    const bool valorFixo = c.s.receber ? (!c.original.cvbos.trimmed().isEmpty() || c.original.comiP > 0)
                                       : !c.original.codPDC.trimmed().isEmpty();
    // The calls below say when a field can be edited, while setReadOnly wants the opposite, hence
    // the negation.
    auto ro = [&d](const char* id, bool editavel) { d.setReadOnly(QString::fromLatin1(id), !editavel); };
    ro("Codigo", nova || altLanc);
    ro("Emis", nova || alterar);
    ro("Venc", nova || altLanc || alterar);
    ro("DPAGTO", nova || quitar);
    for (const char* id : {"DOC", "PORT", "REFER"}) ro(id, nova || alterar);
    ro("Parte", nova);
    ro("Valor", nova || altLanc || ((alterar || quitar) && !valorFixo));
    ro("VPago", nova);
    ro("ACRE", nova || altLanc || alterar || quitar);
    ro("DESC", nova || altLanc || alterar || quitar);
    ro("VAPagar", quitar);
    d.setEnabled(QStringLiteral("Grupo"), nova || alterar || quitar);
    d.setEnabled(QStringLiteral("Subgrupo"), nova || alterar || quitar);
    d.setEnabled(QStringLiteral("NovoGrupo"), nova || alterar || quitar);
    d.setEnabled(QStringLiteral("NovoSubgrupo"), nova || alterar || quitar);
    // Settling always needs a means. A new instalment needs one only with a payment date, the rule
    // the DPAGTO validation applies again as the date changes.
    d.setVisible(QStringLiteral("Meio"), quitar || (nova && d.date(QStringLiteral("DPAGTO")).isValid()));
    d.setEnabled(QStringLiteral("Historico"), !nova);
    d.setEnabled(QStringLiteral("NovaParte"), nova);
    if (c.s.receber) {
        ro("CodVen", nova);
        ro("ComiP", nova || altLanc);
        // The commission amount is not typed in any mode: it is either the stored one or the
        // result of recalcula.
        ro("ComiR", false);
    }
}

// What the box asking for a row calls the modes that need one.
struct VerboModo {
    ModoParcela modo;
    const char* verbo;
};
// Holds just the modes that work on a selected ledger row. Another mode that goes through
// leOriginal needs an entry here, otherwise verboDe throws when no row is selected.
constexpr VerboModo kVerbos[] = {
    {"Alterar", "alterar"}, {"Consultar", "consultar"}, {"Quitar", "quitar"}, {"Cancelar", "cancelar"}};

QString verboDe(ModoParcela m) {
    for (const VerboModo& v : kVerbos)
        if (v.modo.modo() == m.modo()) return QString::fromLatin1(v.verbo);
    throw std::logic_error("no verb for mode " + std::string(reg::textoModo(m)));
}

// The row of the screen's selection for the modes that need one; false (the
// box shown) when there is none or the mode does not apply to it.
bool leOriginal(Contexto& c) {
    if (!c.tela || !c.tela->temLinha()) {
        const QString v = verboDe(c.modo);
        // Both values go in one arg call, and %1 appears twice: with "quitar" the verb is placed
        // at the start and again before "no GRID".
        kit::MsgInfo(
            QStringLiteral("Para %1 um lançamento de %2 é necessário selecionar o lançamento que deseja "
                           "%1 no GRID.")
                .arg(v, c.tx.contasDe),
            kInfo);
        return false;
    }
    // The screen supplies only the code. The row itself is read again from the ledger, so the
    // checks below judge its present state and not what the grid shows.
    const QString codigo = c.tela->atual(campo(c.s, "Codigo"));
    AbreSeFechada tabelas({c.s.prefixo});
    engine::Table& t = tabelas[c.s.prefixo];
    reg::KeepOrder guarda(t, true);
    t.clearScope();
    t.setOrder(1);
    if (!t.seek(codigo)) {
        kit::MsgInfo(c.tx.naoEncontrou, kInfo);
        return false;
    }
    // Both are taken from the same table position and must describe the same row, since later
    // saves and rereads rely on the pair.
    c.original = leParcela(c.s, t);
    c.lida = LinhaLida(t);
    const Parcela& o = c.original;
    auto recusa = [](const QString& msg) {
        kit::MsgInfo(msg, kInfo);
        return false;
    };
    // The checks depend on the mode: a settled instalment may still be cancelled, and "Consultar"
    // accepts any state.
    if (modoE(c, "Alterar") && o.cancelada) return recusa(c.s.alterarCancelada);
    if (modoE(c, "Alterar") && o.quitada()) return recusa(c.s.alterarQuitada);
    if (modoE(c, "Quitar") && o.cancelada)
        return recusa(QStringLiteral("Conta não pode ser quitada, foi Cancelada"));
    if (modoE(c, "Quitar") && o.quitada()) return recusa(QStringLiteral("Conta já está quitada"));
    if (modoE(c, "Cancelar") && o.cancelada) return recusa(QStringLiteral("Conta já foi Cancelada"));
    // A missing party or salesperson is reported but doesn't stop the dialog from opening.
    if (nomeParte(c.s, o.parte).isEmpty()) kit::MsgInfo(c.tx.parteNaoEncontrada, kInfo);
    if (c.s.receber && !o.codVen.trimmed().isEmpty() && RETORNA_NOMEVEN(o.codVen).isEmpty())
        kit::MsgInfo(
            QStringLiteral("Não Consegui encontrar esse Vendedor, Verifique se o Vendedor está cadastrado"),
            kInfo);
    return true;
}

QString tituloDoModo(const Contexto& c) {
    if (modoE(c, "NovoUma")) return c.tx.tituloNova;
    if (deLinhaPlano(c.modo)) return QStringLiteral("Alteração dos Dados da Parcela");
    if (modoE(c, "Alterar")) return c.tx.tituloAltera;
    if (modoE(c, "Consultar")) return c.tx.tituloConsulta;
    if (modoE(c, "Quitar")) return c.tx.tituloQuita;
    // Reached by "Cancelar", and by any mode without a branch above, so a new mode needs its own
    // line here.
    return c.tx.tituloCancela;
}

// Code, dates, document, bearer and party.
void camposIdentificacao(Contexto& c, kit::Dialog& d) {
    // Refers to the Lado behind the Contexto, not to a local object, so the callbacks below may
    // keep it by reference after this function returns.
    const Lado& s = c.s;
    const Parcela& o = c.original;
    const bool nova = modoE(c, "NovoUma");
    // A plan row's code is not stored yet either: it is checked like a new one.
    const bool livre = nova || deLinhaPlano(c.modo);
    d.field(QStringLiteral("Codigo"), QStringLiteral("Lançamento"))
        .picture(QStringLiteral("9999999999"))
        .width(10)
        .value(nova ? PROXCOD(s.prefixo, 10, campo(s, "Codigo")) : o.codigo)
        .valid([&s, livre](kit::Dialog& dd) {
            // A stored row would find its own code in the table, so the check for an existing code
            // is limited to codes that can still be typed.
            if (!livre) return true;
            return EXISTECOD(dd, QStringLiteral("Codigo"), s.prefixo, 1, 10,
                             s.campo(QStringLiteral("Codigo")));
        });
    d.field(QStringLiteral("Emis"), QStringLiteral("Data da Emissão"), kit::FieldKind::Date).value(o.emissao);
    d.field(QStringLiteral("Venc"), QStringLiteral("Vencimento"), kit::FieldKind::Date).value(o.venc);
    // Settling proposes today as the payment date, whatever date an earlier partial payment left
    // in the row.
    d.field(QStringLiteral("DPAGTO"), c.tx.capDPagto, kit::FieldKind::Date)
        .value(modoE(c, "Quitar") ? QDate::currentDate() : o.dpagto)
        .valid([&c](kit::Dialog& dd) {
            if (modoE(c, "NovoUma"))
                dd.setVisible(QStringLiteral("Meio"), dd.date(QStringLiteral("DPAGTO")).isValid());
            // The Dias label is created only for receivables, so the guard must match the one in
            // camposValores.
            if (c.s.receber)
                dd.setValue(QStringLiteral("Dias"),
                            CALCULADIASVENCPAG(dd.date(QStringLiteral("Venc")),
                                               dd.date(QStringLiteral("DPAGTO")), c.modo));
            return true;
        })
        .sideButton(QStringLiteral("Historico"), QStringLiteral("..."), [&s](kit::Dialog& dd) {
            const QString codigo = dd.text(QStringLiteral("Codigo")).trimmed();
            s.receber ? CONSULTARRE(codigo) : CONSULTAPPA(codigo);
        });
    d.setToolTip(QStringLiteral("Historico"), c.tx.dicaHistorico);
    d.field(QStringLiteral("DOC"), QStringLiteral("Documento")).width(10).value(o.doc);
    d.field(QStringLiteral("PORT"), QStringLiteral("Portador")).width(30).value(o.portador);
    // F7 creates a party only where the button beside the name does.
    campoParte(s, d, c.tx.capParte, false, nova ? c.tx.novaParte : nullptr).value(o.parte);
    d.field(QStringLiteral("NomeParte"), QString(), kit::FieldKind::ReadOnly)
        .name(s.receber ? QStringLiteral("Nome do Cliente") : QStringLiteral("Nome do Fornecedor"))
        .width(50)
        .value(nomeParte(s, o.parte))
        .sameRow()
        .sideButton(QStringLiteral("NovaParte"), QStringLiteral("Novo"),
                    [&c](kit::Dialog&) { c.tx.novaParte(); });
    // A single new instalment is shown as 1 of 1, the same text limpaNova puts back.
    d.field(QStringLiteral("Parcela"), QStringLiteral("Parcela"), kit::FieldKind::ReadOnly)
        .value(parcelaTexto(nova ? 1 : o.par, nova ? 1 : o.npar));
    d.field(QStringLiteral("REFER"), QStringLiteral("Referente")).width(50).value(o.refer);
}

// The amounts, the salesperson and commission (receivables), group and means.
void camposValores(Contexto& c, kit::Dialog& d) {
    const Parcela& o = c.original;
    const bool quitar = modoE(c, "Quitar");
    // Returns true in every case, so it recalculates without holding the focus on the field. It is
    // copied into each field and depends on `c` alone.
    auto rec = [&c](kit::Dialog& dd) {
        recalcula(c, dd);
        return true;
    };
    auto valor = [&d, &rec](const char* id, const QString& rotulo, double v) {
        d.field(QString::fromLatin1(id), rotulo, kit::FieldKind::Number).picture(kMoney6).value(v).valid(rec);
    };
    valor("Valor", QStringLiteral("Valor da Parcela"), o.valor);
    valor("VPago", QStringLiteral("Valor Pago"), o.pago);
    valor("ACRE", c.tx.capAcre, o.acre);
    valor("DESC", c.tx.capDesc, o.desc);
    // Has no validation of its own, so typing here triggers no recalculation that would replace
    // the amount.
    d.field(QStringLiteral("VAPagar"), c.tx.capAPagar, kit::FieldKind::Number)
        .picture(kMoney6)
        .value(CALCULA_VAPAGAR(o.valor, o.pago, o.desc, o.acre));
    if (c.s.receber) {
        d.field(QStringLiteral("CodVen"), QStringLiteral("Vendedor/Funcionário"))
            .width(4)
            .value(o.codVen)
            .valid([](kit::Dialog& dd) {
                return PEGA_NOMEVEN(dd, QStringLiteral("CodVen"), QStringLiteral("NomeVen"));
            });
        d.field(QStringLiteral("NomeVen"), QString(), kit::FieldKind::ReadOnly)
            .name(QStringLiteral("Nome do Vendedor"))
            .width(50)
            .value(RETORNA_NOMEVEN(o.codVen))
            .sameRow();
        d.field(QStringLiteral("ComiP"), QStringLiteral("Comissão(%)"), kit::FieldKind::Number)
            .picture(QStringLiteral("@E 99.99 %"))
            .value(o.comiP)
            .valid(rec);
        d.field(QStringLiteral("ComiR"), QStringLiteral("Valor da Comissão"), kit::FieldKind::Number)
            .picture(kMoney6)
            .value(o.comiR);
    }
    combosGrupo(c.s, d, o.idGrupo, o.idSubgrupo);
    d.field(QStringLiteral("Meio"), c.tx.capMeio, kit::FieldKind::Combo)
        .items(itensMeio(c.s))
        .value(QStringLiteral("Dinheiro"));
    d.field(QStringLiteral("Cancelado"), QString(), kit::FieldKind::Label)
        .value(o.cancelada ? QStringLiteral("Cancelado") : QString());
    // Uses the same starting date as the DPAGTO field, so the text agrees with the date on screen
    // before anything is edited. Outside "Quitar" it comes out empty.
    if (c.s.receber)
        d.field(QStringLiteral("Dias"), QString(), kit::FieldKind::Label)
            .value(CALCULADIASVENCPAG(o.venc, quitar ? QDate::currentDate() : o.dpagto, c.modo));
}

void botoes(Contexto& c, kit::Dialog& d) {
    const QString acao = modoE(c, "Quitar")     ? QStringLiteral("Quitar")
                         : modoE(c, "Cancelar") ? QStringLiteral("Cancelar")
                                                : QStringLiteral("Gravar");
    d.button(QStringLiteral("Acao"), acao)
        .picture(QStringLiteral("bmpgravar"))
        .visible(!modoE(c, "Consultar"))
        .action([&c](kit::Dialog& dd) {
            // Each visible action has its branch; "Consultar" has none because its button is
            // hidden.
            if (modoE(c, "NovoUma")) return gravaNova(c, dd);
            if (modoE(c, "Quitar")) return gravaQuita(c, dd);
            if (deLinhaPlano(c.modo)) return gravaLinhaPlano(c, dd);
            if (modoE(c, "Alterar")) return gravaAlteracao(c, dd);
            if (modoE(c, "Cancelar")) return gravaCancelamento(c, dd);
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("&Fechar"))
        .picture(QStringLiteral("bmpfechar"))
        .cancel()
        .action([&c](kit::Dialog& dd) {
            // A new instalment leaves the dialog open after saving, so this is where the screen
            // gets to show the rows added. A plan row doesn't touch the ledger and needs no
            // refill.
            if (!deLinhaPlano(c.modo)) refaz(c.tela);
            dd.close(0);
        });
}

}  // namespace

// Builds a full instalment from the plan table's current row. What the plan has no column for
// here, such as the number of instalments, comes from `lancamento`; the columns read below replace
// its values.
Parcela daLinhaPlano(const Lado& s, engine::Table& pl, const Parcela& lancamento) {
    const QString pre = s.plano + u'_';
    Parcela p = lancamento;
    p.codigo = pl.str(pre + QStringLiteral("Codigo"));
    p.valor = pl.num(pre + QStringLiteral("Valor"));
    p.venc = pl.date(pre + QStringLiteral("Venc"));
    p.desc = pl.num(pre + QStringLiteral("DESC"));
    p.acre = pl.num(pre + QStringLiteral("ACRE"));
    p.pago = pl.num(pre + QStringLiteral("VPago"));
    p.dpagto = pl.date(pre + QStringLiteral("DPagto"));
    p.par = int(pl.num(pre + QStringLiteral("PAR")));
    if (s.receber) {
        p.comiP = pl.num(pre + QStringLiteral("ComiP"));
        p.comiR = pl.num(pre + QStringLiteral("ComiR"));
    }
    return p;
}

void dadosParcela(const Lado& s, ModoParcela modo, filtro::Tela* tela, const Parcela& lancamento) {
    // Declared before the dialog so that it is destroyed after it, as the callbacks hold
    // references to it.
    Contexto c{.s = s, .tx = textos(s), .modo = modo, .tela = tela, .original = Parcela()};
    const bool nova = modoE(c, "NovoUma");
    const bool altLanc = deLinhaPlano(modo);
    // leOriginal has already told the user why, so the dialog is simply not opened.
    if (!nova && !altLanc && !leOriginal(c)) return;
    if (nova) {
        c.original.emissao = QDate::currentDate();
        c.original.venc = c.original.emissao;
    }
    if (altLanc) c.original = daLinhaPlano(s, engine::areas().area(s.plano), lancamento);
    kit::Dialog d(c.tx.dadosDlg, tituloDoModo(c));
    camposIdentificacao(c, d);
    camposValores(c, d);
    botoes(c, d);
    // Brings the amount to pay, and the commission for receivables, into line with the plan row's
    // values. It reads the fields, so it has to come after they are created.
    if (altLanc) recalcula(c, d);
    d.onInit([&c](kit::Dialog& dd) { aplicaModo(c, dd); });
    d.exec();
}

}  // namespace fin
