/*
 * Carries the steps that the document screens share: choosing a document from the list, opening
 * and saving its header, showing its lines, and handing it to payment, cancellation or
 * renumbering. The header record read when a document is opened travels along as a LinhaLida and
 * is passed to the later writes, which are made against that record and not just against a code.
 * Estado keeps the mode, that record, the last line sequence and the running total between calls.
 * VB and IVB are shared tables, so their position and scope after a call matter to the screen as
 * much as the returned value.
 */
#include "docscreens/tela.h"

#include "common/gera_log.h"
#include "common/numeros.h"
#include "common/posicao.h"
#include "commonscreens/campos_codigo.h"
#include "commonscreens/consultas.h"
#include "commonscreens/credito.h"
#include "data/arquivos.h"
#include "docscreens/formas.h"
#include "docscreens/linhas.h"
#include "docscreens/pagamento.h"
#include "documents/documento.h"
#include "engine/table.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "screens/telafiltro.h"

namespace tdoc {

namespace {

// The header of document `codigo` as stored now: the record a save of the
// screen must still find under the code (empty: none there).
LinhaLida leCabecalho(const doc::Perfil& p, const QString& codigo) {
    engine::Table& vb = AREA(QStringLiteral("VB"));
    vb.clearScope();
    vb.setOrder(1);
    return vb.seek(p.tipo + ZEROCOD(codigo, 10)) ? LinhaLida(vb) : LinhaLida();
}

}  // namespace

// True only when a document is selected, still stored and open to the mode asked for. The code and
// the record read are handed back through codigo and lida, which may already be filled when the
// answer is false, so they count only after true.
bool documentoEscolhido(const doc::Perfil& p, reg::Modo modo, filtro::Tela* tela, const TextosAbertura& t,
                        QString& codigo, LinhaLida& lida) {
    const QString INFO = QStringLiteral("Informação");
    codigo = tela ? tela->atual(QStringLiteral("VB_Codigo")).trimmed() : QString();
    if (codigo.isEmpty()) {
        // Any mode not named here gets the wording for continuing.
        const QString o = modo == reg::Modo::Cancelar       ? t.semCancelar
                          : modo == reg::Modo::Consultar    ? t.semConsultar
                          : modo == reg::Modo::AlterarCabec ? t.semAlterarCabec
                                                            : t.semContinuar;
        kit::MsgAlert(QStringLiteral("Para ") + o + QStringLiteral(" no GRID."), INFO);
        return false;
    }
    engine::Table& vb = AREA(QStringLiteral("VB"));
    vb.clearScope();
    vb.setOrder(1);
    if (!vb.seek(p.tipo + codigo)) {
        kit::MsgAlert(t.naoEncontrado, INFO);
        return false;
    }
    // Taken right after the seek, while the table stands on the record; later writes compare
    // against this reading.
    lida = LinhaLida(vb);
    const QString situ = vb.str(QStringLiteral("VB_Situ"));
    // A cancelled document can only be consulted. A finalised one can still be cancelled, but not
    // continued or given a new header. Consulting is never refused.
    QString recusa;
    if (modo == reg::Modo::Continuar && situ == u"C") recusa = t.continuarCancelado;
    if (modo == reg::Modo::Continuar && situ == u"F") recusa = t.continuarFinalizado;
    if (modo == reg::Modo::Cancelar && situ == u"C") recusa = t.cancelarCancelado;
    if (modo == reg::Modo::AlterarCabec && situ == u"C") recusa = t.cabecCancelado;
    if (modo == reg::Modo::AlterarCabec && situ == u"F") recusa = t.cabecFinalizado;
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, INFO);
        return false;
    }
    return true;
}

// Does nothing without the user's consent. The list is filtered again after a failure as well as
// after a success, so the grid shows the state as it is now. The caption of a notice depends on
// its opening words, so rewording one that starts with "A Comissão" changes the caption too.
void cancela(const doc::Perfil& p, const QString& codigo, const LinhaLida& lida, filtro::Tela* tela,
             const QString& pergunta, const QString& sucesso) {
    const QString INFO = QStringLiteral("Informação");
    if (!kit::MsgYesNo(pergunta, QStringLiteral("Confirme"))) return;
    Relato rel;
    const Resultado r = doc::cancela(p, codigo, rel, lida, QDate::currentDate());
    if (!r) {
        kit::MsgAlert(r.mensagem, r.titulo);
        if (tela) tela->filtra();
        return;
    }
    // Logs are written only once the cancellation has gone through.
    gravaLogs(rel.logs);
    // Paid commissions, cleared cheques and instalments paid by cheque are
    // left to the user: said after the commit, before the closing message.
    for (const QString& a : rel.avisos)
        kit::MsgInfo(a, a.startsWith(QStringLiteral("A Comissão")) ? QStringLiteral("Aviso") : INFO);
    if (tela) tela->filtra();
    kit::MsgInfo(sucesso, INFO);
}

void alteraCodigo(const doc::Perfil& p, filtro::Tela* tela, const QString& semSelecao,
                  const QString& titulo) {
    const QString INFO = QStringLiteral("Informação");
    const QString antigo = tela ? tela->atual(QStringLiteral("VB_Codigo")).trimmed() : QString();
    if (antigo.isEmpty()) {
        kit::MsgAlert(semSelecao, INFO);
        return;
    }
    // The document the dialog is about: renumbered meanwhile and its code
    // given to another, that one is not renamed in its place.
    const LinhaLida lida = leCabecalho(p, antigo);
    kit::Dialog d(QStringLiteral("fAltera_Codigo"), titulo);
    d.field(QStringLiteral("Antigo"), QStringLiteral("Código Antigo"), kit::FieldKind::ReadOnly)
        .value(antigo);
    d.field(QStringLiteral("Novo"), QStringLiteral("Novo Código"))
        .width(10)
        .picture(QStringLiteral("9999999999"))
        .valid([&p, INFO](kit::Dialog& dd) {
            QString n = dd.text(QStringLiteral("Novo"));
            // An empty code may be left in the field here; "Alterar" refuses it.
            if (n.trimmed().isEmpty()) return true;
            const QString m = doc::confereNovoCodigo(p, n);
            dd.setValue(QStringLiteral("Novo"), n);
            if (m.isEmpty()) return true;
            // A refused code is wiped from the field after the message, so it cannot be confirmed
            // by mistake.
            kit::MsgAlert(m, INFO);
            dd.setValue(QStringLiteral("Novo"), QString());
            return false;
        });
    d.button(QStringLiteral("Alterar"), QStringLiteral("Alterar")).action([&](kit::Dialog& dd) {
        if (dd.text(QStringLiteral("Novo")).trimmed().isEmpty()) {
            kit::MsgAlert(p.texto(QStringLiteral("cod.vazio")), INFO);
            return;
        }
        // On failure the dialog stays open for another code; lida was read before the dialog
        // opened.
        if (!CONFERE(doc::trocaCodigo(p, antigo, dd.text(QStringLiteral("Novo")), lida))) return;
        dd.close(1);
        if (tela) {
            // Cleared before the list is filtered again, so that the filter does not run with the
            // value the field held.
            tela->dlg.setValue(QStringLiteral("BCOD"), QString());
            tela->filtraPeriodo();
        }
    });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.exec();
}

// Gives an empty string both for a blank code and for one not found, so a caller cannot tell the
// two apart. A blank code returns before the table is touched.
QString nomeDe(const QString& alias, int ordem, const QString& codigo, const QString& campoNome) {
    if (codigo.trimmed().isEmpty()) return {};
    engine::Table& t = AREA(alias);
    KeepOrder lugar(t, true);
    t.setOrder(ordem);
    return t.seek(codigo) ? t.str(campoNome) : QString();
}

// Expects a code already padded to ten digits, since it is joined to the type to form the key, and
// a document that exists. The table is returned standing on the header, so the caller can read
// further fields without another seek.
engine::Table& mostraCabecalho(kit::Dialog& d, const doc::Perfil& p, const QString& codigo) {
    engine::Table& vb = AREA(QStringLiteral("VB"));
    vb.setOrder(1);
    vb.seek(p.tipo + codigo);
    d.setValue(QStringLiteral("VB_Codigo"), codigo);
    d.setValue(QStringLiteral("VB_Data"), vb.date(QStringLiteral("VB_Data")));
    mostraCadastro(d, QStringLiteral("VB_CodCli"), QStringLiteral("NomeCli"), QStringLiteral("CLI"),
                   vb.str(QStringLiteral("VB_CodCli")));
    mostraCadastro(d, QStringLiteral("VB_CodVen"), QStringLiteral("NomeVen"), QStringLiteral("VEN"),
                   vb.str(QStringLiteral("VB_CodVen")));
    return vb;
}

filtro::Parte parteCliente(const QString& caller) {
    filtro::Parte x;
    x.rotulo = QStringLiteral("Cliente");
    x.nome = QStringLiteral("Nome do Cliente");
    x.largura = 6;
    x.valida = [](kit::Dialog& dd) {
        return PEGA_NOMECLI(dd, QStringLiteral("CODPARTE"), QStringLiteral("NOMEPARTE"));
    };
    // The caller name is copied into the search, because the returned part is used after this
    // function has ended.
    x.busca = [caller](kit::Dialog& dd) {
        BUSCA_CLI(caller, &dd, QStringLiteral("CODPARTE"));
        PEGA_NOMECLI(dd, QStringLiteral("CODPARTE"), QStringLiteral("NOMEPARTE"));
    };
    return x;
}

// Gathers what the payment needs from the header dialog and translates the flags the payment sets
// into one result.
Fim finaliza(kit::Dialog& d, reg::Modo modo, const Documento& x, const LinhaLida& documento) {
    Dados v{.codigo = ZEROCOD(d.text(QStringLiteral("VB_Codigo")), 10),
            .data = d.date(QStringLiteral("VB_Data")),
            .codCli = d.text(QStringLiteral("VB_CodCli")).trimmed(),
            .codVen = d.text(QStringLiteral("VB_CodVen")).trimmed(),
            .dialogo = &d,
            .documento = documento,
            .cliente = cadastroDoCampo(d, QStringLiteral("VB_CodCli"), QStringLiteral("CLI"))};
    if (modo == reg::Modo::Consultar) {
        // Without the dialog, nothing done in the payment view can write back to the header
        // fields; consulting therefore leaves the document as it was and always reports it as
        // open.
        v.dialogo = nullptr;
        formaPagamento(x, v, modo);
        return Fim::Aberto;
    }
    formaPagamento(x, v, modo);
    // A completed payment takes precedence; a change made elsewhere counts only when nothing was
    // finalised.
    return v.finalizada ? Fim::Finalizado : v.mudouLa ? Fim::MudouLa : Fim::Aberto;
}

void observacoes(const doc::Perfil& p, const QString& codigo, const LinhaLida& documento, reg::Modo modo,
                 const QString& titulo) {
    engine::Table& ovb = AREA(QStringLiteral("OVB"));
    ovb.setOrder(1);
    const bool achou = ovb.seek(p.tipo + codigo);
    const QString atual = achou ? ovb.str(QStringLiteral("OVB_Obs")).trimmed() : QString();
    // What was read goes with the save: the note, the document it belongs to, and whether the
    // header is being altered.
    doc::ObsLida lida{.obs = achou ? LinhaLida(ovb) : LinhaLida(),  // none yet: empty
                      .documento = documento,
                      .alterandoCabecalho = modo == reg::Modo::AlterarCabec};
    tdoc::editaObs(titulo, atual, modo, [&](const QString& t) { return doc::gravaObs(p, codigo, t, lida); });
}

// The texts must come in this order: cancelled, open, then forms V, P, H and X. The status is
// tested first, so a cancelled document never shows its payment form; one that is neither C nor A
// with form P gives the fourth text. A list that is too short gives an empty string.
QString situacao(engine::Table& vb, const QStringList& textos) {
    const QString s = vb.str(QStringLiteral("VB_Situ"));
    if (s == u"C") return textos.value(0);
    if (s == u"A") return textos.value(1);
    const QString f = vb.str(QStringLiteral("VB_FormaP"));
    if (f == u"V") return textos.value(2);
    if (f == u"P") return textos.value(3);
    if (f == u"H") return textos.value(4);
    if (f == u"X") return textos.value(5);
    return {};
}

// The padded form is the one used in the table keys: "123" typed becomes "0000000123".
QString codigoDe(kit::Dialog& d) { return ZEROCOD(d.text(QStringLiteral("VB_Codigo")), 10); }

// Ids the dialog does not have are skipped, so screens with different buttons can share one list.
void habilita(kit::Dialog& d, const QStringList& ids, bool on) {
    for (const QString& id : ids)
        if (d.has(id)) d.setEnabled(id, on);
}

void apontaLinhas(kit::Dialog& d, const doc::Perfil& p, const QString& codigo) {
    engine::Table& ivb = AREA(QStringLiteral("IVB"));
    ivb.setOrder(2);
    // The bounds run from 999 down to 000 because this order lists the lines backwards, the
    // highest sequence first; the other way round the scope would be empty. It is left set on
    // purpose, as the grid shows just the lines within it.
    ivb.setScope(p.tipo + codigo + QStringLiteral("999"), p.tipo + codigo + QStringLiteral("000"));
    ivb.goTop();
    d.refresh();
}

void mostraDocumento(kit::Dialog& d, const doc::Perfil& p, Estado& s, const QString& codigo, reg::Modo modo,
                     const QString& situacao, const QString& campoTotal) {
    // The status is shown in every mode but continuing.
    if (modo != reg::Modo::Continuar) {
        d.setValue(QStringLiteral("Situacao"), situacao);
        d.setVisible(QStringLiteral("Situacao"), true);
    }
    mostraLinhas(d, p, s, codigo, campoTotal);
}

void mostraLinhas(kit::Dialog& d, const doc::Perfil& p, Estado& s, const QString& codigo,
                  const QString& campoTotal) {
    // Sequence and total are taken again from the stored lines, never adjusted in memory, so this
    // can be called after any change to them. Only the displayed total is rounded; s.total keeps
    // the full value.
    s.seq = doc::sequenciaAtual(p, codigo);
    s.total = doc::totalDocumento(p, codigo);
    d.setValue(campoTotal, ARRED(s.total));
    // Comes last so that the line table is left on this document, whatever the two calculations
    // did with it.
    apontaLinhas(d, p, codigo);
}

// True only when a new document was made and the screen should go on to its lines. Altering a
// header returns false even on success, because the dialog has then been closed. The header is
// taken by value, as its code may be replaced on the way.
bool gravaCabecalho(kit::Dialog& d, const doc::Perfil& p, Estado& s, doc::Cabecalho c) {
    Relato rel;
    if (s.modo == reg::Modo::AlterarCabec) {
        c.codigo = codigoDe(d);
        if (!CONFERE(doc::alteraCabecalho(p, c, rel, s.lida))) return false;
        gravaLogs(rel.logs);
        if (s.tela) s.tela->filtra();
        d.close(1);
        return false;
    }
    bool trocou = false;
    if (!CONFERE(doc::novoCabecalho(p, c, trocou, rel))) return false;
    gravaLogs(rel.logs);
    // The document the lines, notes and payment typed next go to, with the
    // codes its customer and salesperson were written under.
    s.lida = leCabecalho(p, c.codigo);
    // Rewrites the code field with the code actually given, so that codigoDe returns the right
    // document from here on.
    mostraCabecalho(d, p, c.codigo);
    if (trocou) kit::MsgInfo(QStringLiteral("Novo Código:") + c.codigo, QStringLiteral("Aviso !"));
    apontaLinhas(d, p, c.codigo);
    return true;
}

// The field keeps references to p and s, which must outlive the dialog. The mode is read at each
// validation, so once it is no longer Nova the code stops being tested.
void campoCodigo(kit::Dialog& d, const doc::Perfil& p, const Estado& s) {
    d.field(QStringLiteral("VB_Codigo"), QStringLiteral("Código"))
        .width(10)
        .picture(QStringLiteral("9999999999"))
        .valid([&s, &p](kit::Dialog& dd) {
            if (s.modo != reg::Modo::Nova) return true;
            return EXISTECODVBOS(dd, QStringLiteral("VB_Codigo"), QStringLiteral("VB"), 1, 10,
                                 QStringLiteral("VB_Codigo"), p.tipo);
        });
}

}  // namespace tdoc
