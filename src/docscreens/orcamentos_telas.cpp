/*
 * Runs the life of a quote on screen: picking it on the browse screen, then showing, editing,
 * repricing, cancelling or transforming it. A button reaches dadosOrcamento, where
 * escolheOrcamento checks the stored status; the dialog is then built from the TelaOrcamento
 * description and abre sets it up for the mode. The dialog's actions share one EstadoOrcamento,
 * whose `lida` holds the header as read and is handed to the orc operations that change the
 * document. The line table's scope and current row are shared as well: apontaLinhasOrcamento sets
 * them for the grid, the removal acts on that row, and the scope is cleared when the dialog ends.
 */
#include "docscreens/orcamentos_telas.h"

#include <QFont>

#include "common/gera_log.h"
#include "common/numeros.h"
#include "commonscreens/consultas.h"
#include "data/arquivos.h"
#include "docscreens/linhas.h"
#include "docscreens/tela.h"
#include "engine/table.h"
#include "finance/financeiro.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"
#include "screens/telafiltro.h"

namespace tdoc {

namespace {

const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");

// The header of `codigo` as stored now, left the current row of the
// screen's table: the record the dialog's saves act on (empty: none there).
LinhaLida leCabecalho(const orc::Tipo& t, const QString& codigo) {
    // The scope is cleared and order 1 chosen before seeking, since the area is shared and may
    // have been left otherwise. When the code is missing the result is an empty LinhaLida.
    engine::Table& m = AREA(t.pre);
    m.clearScope();
    m.setOrder(1);
    return m.seek(codigo) ? LinhaLida(m) : LinhaLida();
}

// `lida`: the header as the screen read it before asking.
void cancela(const TelaOrcamento& tx, const QString& codigo, const LinhaLida& lida, filtro::Tela* tela) {
    if (!kit::MsgYesNo(tx.perguntaCanc, QStringLiteral("Confirme"))) return;
    Relato rel;
    // `lida` was taken before the question, so the operation receives the header the user decided
    // on and not one read afterwards.
    if (!CONFERE(orc::cancela(*tx.tipo, codigo, rel, lida))) {
        if (tela) tela->filtra();  // shows it as it stands
        return;
    }
    // Logs and notices are handled after the cancellation has succeeded; a refused one leaves
    // through the branch above and writes no log.
    gravaLogs(rel.logs);
    for (const QString& a : rel.avisos) kit::MsgAlert(a, INFO);
    if (tela) tela->filtra();
    kit::MsgInfo(tx.sucessoCanc, INFO);
}

// The place of `modo`'s text in TelaOrcamento::selecao.
int indiceSelecao(reg::Modo modo) {
    // The numbers are positions in the `selecao` list each kind fills in, so both must keep the
    // same order. The new-document mode has no text and throws, which is why callers must not
    // select with it.
    switch (modo) {
        case reg::Modo::Cancelar:
            return 0;
        case reg::Modo::Consultar:
            return 1;
        case reg::Modo::AlterarCabec:
            return 2;
        case reg::Modo::Continuar:
            return 3;
        case reg::Modo::Transformar:
            return 4;
        default:
            throw std::logic_error("no selection text for mode " + std::string(reg::textoModo(modo)));
    }
}

}  // namespace

bool escolheOrcamento(const TelaOrcamento& tx, reg::Modo modo, filtro::Tela* tela, QString& codigo) {
    const orc::Tipo& T = *tx.tipo;
    // Without a browse screen the code is empty, which ends in the same message as having nothing
    // selected.
    codigo = tela ? tela->atual(T.campo("Codigo")).trimmed() : QString();
    if (codigo.isEmpty()) {
        kit::MsgAlert(tx.selecao.value(indiceSelecao(modo)), INFO);
        return false;
    }
    engine::Table& m = AREA(T.pre);
    m.clearScope();
    m.setOrder(1);
    // The row is looked up again because the browse screen may show one that has since gone; the
    // status tested below likewise comes from the table, not from the screen.
    if (!m.seek(codigo)) {
        kit::MsgAlert(tx.naoEncontrado, INFO);
        return false;
    }
    const QString situ = m.str(T.campo("Situ"));
    QString recusa;
    // The status letter completes the text's key: continuing a quote in status "T" takes the text
    // "continuar.T". Consultar has no refusal by status.
    if (modo == reg::Modo::Continuar && (situ == u"C" || situ == u"T"))
        recusa = T.texto(QStringLiteral("continuar.") + situ);
    if (modo == reg::Modo::AlterarCabec && (situ == u"C" || situ == u"T"))
        recusa = T.texto(QStringLiteral("cabec.") + situ);
    // Status "T" is not refused here: it goes on to cancela, and orc::cancela has the last word.
    if (modo == reg::Modo::Cancelar && situ == u"C") recusa = T.texto(QStringLiteral("canc.C"));
    // Transforming demands status "A". Another status uses its own text when the source has one,
    // else the one under "outra".
    if (modo == reg::Modo::Transformar && situ != u"A")
        recusa = T.fonte.textos.contains(situ) ? T.fonte.texto(situ) : T.fonte.texto(QStringLiteral("outra"));
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, INFO);
        return false;
    }
    // The cancellation needs no dialog, so it is done at once and false is returned whatever its
    // outcome; otherwise dadosOrcamento would go on to open the document.
    if (modo == reg::Modo::Cancelar) {
        cancela(tx, codigo, LinhaLida(m), tela);
        return false;
    }
    return true;
}

void transformaOrcamento(kit::Dialog& d, const TelaOrcamento& tx, const QString& codigo, const QDate& data,
                         const LinhaLida& lida, filtro::Tela* tela) {
    // A refused transformation is told and then falls through to the refresh and the close, just
    // like a successful one.
    if (kit::MsgYesNo(tx.perguntaTransf, QStringLiteral("Confirme"))) {
        doc::Transformado t;
        const Resultado r = orc::transforma(*tx.tipo, codigo, data, t, lida);
        if (!r) {
            kit::MsgAlert(r.mensagem, r.titulo);
        } else {
            gravaLogs(t.relato.logs);
            for (const QString& a : t.relato.avisos) kit::MsgAlert(a, INFO);
            kit::MsgInfo(t.mensagem, INFO);
        }
    } else if (!tx.fechaSemTransformar) {
        // This is the one path that leaves the dialog open, and it skips the refresh because
        // nothing was changed.
        return;
    }
    // Whatever the outcome, the screen shows the rows as they now are.
    if (tela) tela->filtra();
    d.close(1);
}

void atualizaPrecosOrcamento(const TelaOrcamento& tx, const QString& codigo, const LinhaLida& lida,
                             const std::function<void()>& mostra) {
    // Declining returns before `mostra`, and so does a result that fails CONFERE below; the three
    // outcomes told after that all reach it.
    if (!kit::MsgYesNo(tx.perguntaPrecos, QStringLiteral("Confirme"))) return;
    QStringList mudancas;
    QString parou;
    const Resultado r = orc::atualizaPrecos(*tx.tipo, codigo, mudancas, parou, lida);
    if (!CONFERE(r)) return;
    if (!parou.isEmpty()) {
        // A missing product stops it: the lines repriced before it keep their prices.
        kit::MsgAlert(parou, INFO);
    } else if (mudancas.isEmpty()) {
        kit::MsgInfo(
            QStringLiteral("Não foi necessário alterar o preço de nenhum item desse orçamento. Os preços de "
                           "todos os itens desse orçamento já estavam atualizados."),
            QStringLiteral("Informações"));
    } else {
        const QString fim = QStringLiteral("\r\n");
        // With two changes A and B the text is the heading, CR LF, A, CR LF, B, and one more CR LF
        // when precosComFimDeLinha is set.
        kit::MsgInfo(QStringLiteral("Preço(s) atualizados com sucesso:") + fim + mudancas.join(fim) +
                         (tx.precosComFimDeLinha ? fim : QString()),
                     INFO);
    }
    // Needed also when a missing product stopped the run, since the lines before it already carry
    // new prices.
    mostra();
}

void obsOrcamento(const TelaOrcamento& tx, const QString& codigo, reg::Modo modo) {
    engine::Table& m = AREA(tx.tipo->pre);
    m.clearScope();
    m.setOrder(1);
    const bool achou = m.seek(codigo);
    const QString atual = achou ? m.str(tx.tipo->campo("OBS")).trimmed() : QString();
    LinhaLida lida = achou ? LinhaLida(m) : LinhaLida();
    // The saving function refers to `lida` and `codigo` by reference, so it is valid only while
    // this call lasts. The last argument is the option inverted: true means an excess is refused,
    // not cut.
    editaObs(
        tx.tituloObs, atual, modo, [&](const QString& t) { return orc::gravaObs(*tx.tipo, codigo, t, lida); },
        !tx.obsCortaExcesso);
}

QList<filtro::Botao> botoesOrcamento(const TelaOrcamento& tx,
                                     const std::function<void(ModoOrcamento modo, filtro::Tela&)>& dados) {
    // Makes a button's action out of a mode. `dados` is captured by copy, so the buttons stay
    // usable after this function's arguments are gone.
    auto modo = [dados](ModoOrcamento m) { return [dados, m](filtro::Tela& t) { dados(m, t); }; };
    const QString cod = tx.tipo->campo("Codigo");
    // Copied into locals so that the print button holds its own strings and does not depend on
    // `tx`.
    const QString chave = tx.chaveRel, origem = tx.origemRel;
    // The suffixes .1 to .7 tie each button to its access right, so reordering the buttons must
    // not renumber them.
    return {{QStringLiteral("Novo"), tx.perm + QStringLiteral(".1"), modo(tx.modoNovo)},
            {QStringLiteral("Alterar Cabec."), tx.perm + QStringLiteral(".2"), modo("Alterar_Cabec")},
            {QStringLiteral("Continuar"), tx.perm + QStringLiteral(".3"), modo("Continuar")},
            {QStringLiteral("Cancelar"), tx.perm + QStringLiteral(".4"), modo("Cancelar")},
            {tx.botaoTransf, tx.perm + QStringLiteral(".5"), modo("Transformar")},
            {QStringLiteral("Consultar"), tx.perm + QStringLiteral(".6"), modo("Consultar")},
            {QStringLiteral("Imprimir"), tx.perm + QStringLiteral(".7"),
             [chave, origem, cod](filtro::Tela& t) { TI(chave, PedidoRelatorio(t.atual(cod), origem, 1)); }}};
}

// ---------------------------------------------------------------------------
// The data dialog

QString codigoOrcamento(kit::Dialog& d, const EstadoOrcamento& s) {
    // Typing 123 gives 0000000123, the ten-character form used to seek the header and to scope the
    // lines.
    return ZEROCOD(d.text(s.campo(QStringLiteral("Codigo"))), 10);
}

void mostraTotalOrcamento(kit::Dialog& d, const EstadoOrcamento& s) {
    // A total kept by adding and subtracting lines goes through ARRED before it is shown; one read
    // again from the stored lines is shown as it came.
    d.setValue(s.x->campoTotal, s.x->totalRelido ? s.total : ARRED(s.total));
}

void apontaLinhasOrcamento(kit::Dialog& d, EstadoOrcamento& s, const QString& codigo) {
    engine::Table& it = AREA(s.T().linha);
    it.setOrder(2);
    // The first bound is the higher one: for 0000000123 the scope runs from 0000000123999 to
    // 0000000123000, the line's three-digit sequence following the code. It stays set while the
    // dialog is open, for the grid to walk.
    it.setScope(codigo + QStringLiteral("999"), codigo + QStringLiteral("000"));
    it.goTop();
    if (s.x->totalRelido) {
        s.total = orc::total(s.T(), codigo);
        mostraTotalOrcamento(d, s);
    }
    d.refresh();
}

void releLinhasOrcamento(kit::Dialog& d, EstadoOrcamento& s) {
    const QString codigo = codigoOrcamento(d, s);
    // With totalRelido, apontaLinhasOrcamento reads the total itself, so reading it here too would
    // do the work twice.
    if (!s.x->totalRelido) {
        s.total = orc::total(s.T(), codigo);
        mostraTotalOrcamento(d, s);
    }
    apontaLinhasOrcamento(d, s, codigo);
}

bool confereDataOrcamento(kit::Dialog& d, const EstadoOrcamento& s, const QString& campo,
                          const QString& texto) {
    // In the other modes the check passes at once, as the header is not being edited.
    if (s.modo != s.x->modoNovo.modo() && s.modo != reg::Modo::AlterarCabec) return true;
    const QDate v = d.date(campo);
    const QDate data = d.date(s.campo(QStringLiteral("Data")));
    // A missing date on either side passes, and so do equal dates. With the document dated the
    // 10th, a due date of the 8th is refused and becomes the 10th.
    if (!v.isValid() || !data.isValid() || v >= data) return true;
    kit::MsgAlert(texto, INFO);
    d.setValue(campo, data);
    d.setFocusNow(campo);
    return false;
}

namespace {

void habilitaLinhas(kit::Dialog& d, const TelaOrcamento& x, bool on) {
    habilita(d, x.linhas, on);
    // The kind's own hook is optional and runs last, so what it sets stands over the common list.
    if (x.habilitaLinhas) x.habilitaLinhas(d, on);
}

orc::Cabecalho cabecalhoDe(kit::Dialog& d, const EstadoOrcamento& s) {
    // The code goes in as typed, without zero-filling; gravaCabecalho replaces it with the filled
    // form when an existing header is changed.
    orc::Cabecalho c{
        .codigo = d.text(s.campo(QStringLiteral("Codigo"))),
        .data = d.date(s.campo(QStringLiteral("Data"))),
        .prazo = d.date(s.campo(QStringLiteral("Prazo"))),
        .cliente = cadastroDoCampo(d, s.campo(QStringLiteral("CodCli")), QStringLiteral("CLI")),
        .vendedor = cadastroDoCampo(d, s.campo(QStringLiteral("CodVen")), QStringLiteral("VEN"))};
    // The validity date and the five free fields exist on the dialog only for kinds with service
    // lines, so they are read under that condition.
    if (s.T().servicos) {
        c.validade = d.date(s.campo(QStringLiteral("Valid")));
        for (int i = 1; i <= 5; ++i) c.campos << d.text(s.campo(QStringLiteral("Campo%1").arg(i)));
    }
    return c;
}

// A refused header: the reason, and the customer's field when it is missing.
void recusaCabecalho(kit::Dialog& d, const EstadoOrcamento& s, const Resultado& r) {
    kit::MsgAlert(r.mensagem, r.titulo);
    // The missing customer is recognised by comparing message texts, so this works only while orc
    // refuses with that very text.
    if (r.mensagem == s.T().texto(QStringLiteral("semCliente")))
        d.setFocusNow(s.campo(QStringLiteral("CodCli")));
}

// "Gravar": a header change closes the dialog; a new header opens the lines.
void gravaCabecalho(kit::Dialog& d, EstadoOrcamento& s) {
    const TelaOrcamento& x = *s.x;
    Relato rel;
    orc::Cabecalho c = cabecalhoDe(d, s);
    if (s.modo == reg::Modo::AlterarCabec) {
        c.codigo = codigoOrcamento(d, s);
        // The header read when the dialog opened goes along with the new values. A refusal leaves
        // the dialog open with what was typed.
        const Resultado r = orc::alteraCabecalho(s.T(), c, rel, s.lida);
        if (!r) {
            recusaCabecalho(d, s, r);
            return;
        }
        gravaLogs(rel.logs);
        if (!x.sucessoCabecalho.isEmpty()) kit::MsgInfo(x.sucessoCabecalho, x.tituloSucessoCabecalho);
        d.close(1);
        return;
    }
    // Set when the typed code was already taken and another was drawn; c.codigo then holds the new
    // one, which the field must show because later actions read the code from there.
    bool trocou = false;
    const Resultado r = orc::novoCabecalho(s.T(), c, trocou, rel);
    if (!r) {
        recusaCabecalho(d, s, r);
        return;
    }
    gravaLogs(rel.logs);
    d.setValue(s.campo(QStringLiteral("Codigo")), c.codigo);
    if (trocou) kit::MsgInfo(x.avisoNovoCodigo + c.codigo, QStringLiteral("Aviso !"));
    // The row just created becomes the header that the following line, price and notes operations
    // are given as read.
    s.lida = leCabecalho(s.T(), c.codigo);
    s.gravado = true;
    s.seq = QStringLiteral("000");
    s.total = 0;
    apontaLinhasOrcamento(d, s, c.codigo);
    habilita(d, x.cabecalho, false);
    d.setEnabled(s.campo(QStringLiteral("Codigo")), false);
    habilitaLinhas(d, x, true);
    // The button is absent for a consigned sale, hence the test for its presence.
    if (!x.precosNoNovo && d.has(QStringLiteral("Precos"))) d.setEnabled(QStringLiteral("Precos"), false);
    d.setFocusNow(x.focoLinhas());
}

void excluiLinha(kit::Dialog& d, EstadoOrcamento& s) {
    engine::Table& it = AREA(s.T().linha);
    // The grid must have rows and the line table must stand on one, because the removal takes the
    // table's current record.
    if (!(s.grid && s.grid->rowCount() > 0 && !it.eof())) {
        kit::MsgAlert(QStringLiteral("Não existe nada para Excluir"), INFO);
        return;
    }
    // Worked out before the removal, while the row can still be read: 3 units at 10.00 take 30.00
    // off the kept total.
    const double v = it.num(s.T().campoLinha("Valor")) * it.num(s.T().campoLinha("Quant"));
    if (!CONFERE(orc::excluiLinha(s.T(), codigoOrcamento(d, s), it.recNo(), s.lida))) return;
    if (!s.x->totalRelido) {
        s.total -= v;
        mostraTotalOrcamento(d, s);
    }
    apontaLinhasOrcamento(d, s, codigoOrcamento(d, s));
    if (s.x->focoAposExcluir) d.setFocusNow(s.x->focoLinhas());
}

// The dialog opened in `modo`: a new document's code, or the document
// `codigo` shown with the fields the mode leaves open.
void abre(kit::Dialog& d, EstadoOrcamento& s, const QString& codigo, reg::Modo modo, bool novo) {
    const TelaOrcamento& x = *s.x;
    const orc::Tipo& T = s.T();
    if (x.limpaLinha) x.limpaLinha(d);
    const QString campoCodigo = s.campo(QStringLiteral("Codigo"));
    if (novo) {
        // This code is only a proposal: it can be typed over, and saving may draw another if it is
        // taken meanwhile.
        d.setValue(campoCodigo, orc::proximoCodigo(T));
        habilita(d, x.cabecalho, true);
        habilitaLinhas(d, x, false);
        mostraTotalOrcamento(d, s);
        // Ten blanks match no zero-filled code, so the grid starts empty and does not show lines
        // of a document seen earlier.
        apontaLinhasOrcamento(d, s, QString(10, u' '));
        d.setFocusNow(campoCodigo);
        return;
    }
    // Must come before the fields are filled: it also leaves the header table on the document's
    // row, which every m read below relies on.
    s.lida = leCabecalho(T, codigo);
    const engine::Table& m = AREA(T.pre);
    d.setValue(campoCodigo, codigo);
    d.setValue(s.campo(QStringLiteral("Data")), m.date(T.campo("Data")));
    d.setValue(s.campo(QStringLiteral("Prazo")), m.date(T.campo("Prazo")));
    if (T.servicos) d.setValue(s.campo(QStringLiteral("Valid")), m.date(T.campo("Valid")));
    mostraCadastro(d, s.campo(QStringLiteral("CodCli")), QStringLiteral("NomeCli"), QStringLiteral("CLI"),
                   m.str(T.campo("CodCli")));
    mostraCadastro(d, s.campo(QStringLiteral("CodVen")), QStringLiteral("NomeVen"), QStringLiteral("VEN"),
                   m.str(T.campo("CodVen")));
    if (T.servicos)
        for (int i = 1; i <= 5; ++i) {
            const QString c = QStringLiteral("Campo%1").arg(i);
            d.setValue(s.campo(c), m.str(T.pre + u'_' + c).trimmed());
        }
    const QString situ = m.str(T.campo("Situ"));
    if (x.situacaoSoAoTransformar ? modo == reg::Modo::Transformar : modo != reg::Modo::Continuar) {
        // "C" takes the first text, "T" the third followed by the code of the resulting document,
        // and another status the second.
        d.setValue(QStringLiteral("Situacao"), situ == u"C" ? x.situacoes.value(0)
                                               : situ == u"T"
                                                   ? x.situacoes.value(2) + m.str(T.campo("CodVB")).trimmed()
                                                   : x.situacoes.value(1));
        d.setVisible(QStringLiteral("Situacao"), true);
    }
    // The date can be entered while transforming; on a sale already transformed it shows the
    // stored date, locked. In the remaining cases the field is left as the dialog built it.
    if (T.consignada) {
        if (modo == reg::Modo::Transformar) {
            d.setVisible(QStringLiteral("DTVB"), true);
        } else if (situ == u"T") {
            d.setValue(QStringLiteral("DTVB"), m.date(T.campo("DTVB")));
            d.setVisible(QStringLiteral("DTVB"), true);
            d.setEnabled(QStringLiteral("DTVB"), false);
        }
    }
    s.gravado = true;
    s.seq = orc::sequenciaAtual(T, codigo);
    // A description that reads its total again with the lines shows it there.
    if (!x.totalRelido) {
        s.total = orc::total(T, codigo);
        mostraTotalOrcamento(d, s);
    }
    apontaLinhasOrcamento(d, s, codigo);
    // Everything is locked first and each mode then opens what it needs, so a field no branch
    // names stays closed. The grid is opened for all modes, so the lines can be browsed.
    habilita(d, x.cabecalho, false);
    d.setEnabled(campoCodigo, false);
    habilitaLinhas(d, x, false);
    d.setEnabled(QStringLiteral("GRID"), true);
    if (modo == reg::Modo::Continuar) {
        habilitaLinhas(d, x, true);
        d.setFocusNow(x.continuarNasLinhas ? x.focoLinhas() : QStringLiteral("Fechar"));
    } else if (modo == reg::Modo::Consultar) {
        d.setEnabled(QStringLiteral("Obs"), true);
        d.setFocusNow(QStringLiteral("Fechar"));
    } else if (modo == reg::Modo::AlterarCabec) {
        habilita(d, x.cabecalho, true);
        // Repeated because the header group just enabled may include the code, which must not
        // change on a stored document.
        d.setEnabled(campoCodigo, false);
        d.setFocusNow(s.campo(QStringLiteral("Data")));
    } else {  // Transformar
        habilita(d, {x.botaoExcluir, QStringLiteral("Obs"), QStringLiteral("Precos")}, true);
        d.setFocusNow(x.focoTransformar);
    }
}

}  // namespace

void dadosOrcamento(const TelaOrcamento& x, ModoOrcamento modo, filtro::Tela* tela) {
    const orc::Tipo& T = *x.tipo;
    const bool novo = modo.modo() == x.modoNovo.modo();
    QString codigo;
    // Leaves without a dialog when the choice was refused, and also after a cancellation, which is
    // complete by then.
    if (!novo && !escolheOrcamento(x, modo.modo(), tela, codigo)) return;

    // The button actions hold this local by reference, which works because exec runs the dialog to
    // its end before the function returns.
    EstadoOrcamento s;
    s.x = &x;
    s.modo = modo.modo();
    s.tela = tela;
    const bool transformar = modo == reg::Modo::Transformar;
    const QString titulo = reg::tituloDe(x.titulos, modo);
    kit::Dialog d(x.dialogo, titulo);
    // Kept as a function because the status line is declared in one of two places, before the
    // header block or after the lines, depending on situacaoNoTopo.
    auto situacao = [&] {
        d.field(QStringLiteral("Situacao"), QString(), kit::FieldKind::Label)
            .visible(x.situacaoSoAoTransformar);
    };
    if (x.situacaoNoTopo) situacao();
    x.camposCabecalho(d, s);
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action([&s](kit::Dialog& dd) {
        gravaCabecalho(dd, s);
    });
    // The kind stores its grid in the state here; without it the removal would report that there
    // is nothing to remove.
    x.camposLinhas(d, s);
    if (!x.situacaoNoTopo) situacao();
    kit::Field& total =
        d.field(x.campoTotal, x.rotuloTotal, kit::FieldKind::Number).readOnly().picture(kMoney);
    if (x.totalGrande) {
        QFont grande;
        grande.setPointSize(16);
        grande.setBold(true);
        total.font(grande);
    }
    if (!x.situacaoNoTopo) total.sameRow();
    if (x.botoesLinhas) x.botoesLinhas(d, s);
    // One button serves two purposes, fixed when the dialog is built: it transforms the document
    // in Transformar and removes the current line in the other modes.
    kit::Button& exc = d.button(x.botaoExcluir, transformar ? x.legendaTransformar : x.legendaExcluir);
    exc.action([&s, transformar](kit::Dialog& dd) {
        if (!transformar) {
            excluiLinha(dd, s);
            return;
        }
        // A consigned sale is transformed on the date given on the dialog.
        const QDate data = s.T().consignada ? dd.date(QStringLiteral("DTVB")) : QDate();
        transformaOrcamento(dd, *s.x, codigoOrcamento(dd, s), data, s.lida, s.tela);
    });
    if (x.teclas) exc.hotKey(transformar ? x.teclaTransformar : Qt::Key_F3);
    kit::Button& obs = d.button(QStringLiteral("Obs"),
                                x.teclas ? QStringLiteral("Observações(F6)") : QStringLiteral("Observações"));
    obs.action([&s](kit::Dialog& dd) { obsOrcamento(*s.x, codigoOrcamento(dd, s), s.modo); });
    if (x.teclas) obs.hotKey(Qt::Key_F6);
    if (!T.consignada)
        d.button(QStringLiteral("Precos"), QStringLiteral("Atualizar Preços"))
            .tooltip(x.dicaPrecos)
            .action([&s](kit::Dialog& dd) {
                atualizaPrecosOrcamento(*s.x, codigoOrcamento(dd, s), s.lida,
                                        [&] { releLinhasOrcamento(dd, s); });
            });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });

    // Filling is left to the dialog's start, after all fields and buttons have been declared,
    // since abre sets values, visibility and focus on them.
    d.onInit([&s, codigo, modo, novo](kit::Dialog& dd) { abre(dd, s, codigo, modo.modo(), novo); });
    d.exec();
    // Lifts the scope that apontaLinhasOrcamento left on the shared line table; otherwise its next
    // user would see this document's lines alone.
    AREA(T.linha).clearScope();
    if (tela) tela->filtra();
}

}  // namespace tdoc
