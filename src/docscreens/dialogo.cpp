/*
 * Runs the data dialog of a document, with the texts, fields and hooks of each kind supplied by a
 * TelaDados. `dados` chooses the document, builds the dialog and blocks until it closes; a
 * cancellation is handed on without opening it. The button handlers share one Estado holding the
 * mode, the running total and the header as read, which item deletion, payment and remarks pass on
 * so that they act on the record shown. Saving the header closes its fields and opens the lines; a
 * finished payment clears everything for the next document.
 */
#include "docscreens/dialogo.h"

#include <QFont>

#include "common/numeros.h"
#include "commonscreens/consultas.h"
#include "commonscreens/credito.h"
#include "data/arquivos.h"
#include "docscreens/linhas.h"
#include "documents/documento.h"
#include "engine/table.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "screens/telafiltro.h"

namespace tdoc {

namespace {

const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");

// The kind's own hook runs after the common list, so it has the last word on the fields both of
// them touch.
void habilitaLinhas(kit::Dialog& d, const TelaDados& x, bool on) {
    habilita(d, x.linhas, on);
    if (x.habilitaLinhas) x.habilitaLinhas(d, on);
}

// Ready for the next new document.
void limpa(kit::Dialog& d, const TelaDados& x, Estado& s) {
    if (x.limpaLinha) x.limpaLinha(d);
    habilitaLinhas(d, x, false);
    habilita(d, x.cabecalho, true);
    d.setValue(QStringLiteral("VB_Codigo"), doc::proximoCodigo(*x.perfil));
    d.setValue(QStringLiteral("VB_Data"), QDate::currentDate());
    for (const char* id : {"VB_CodCli", "NomeCli", "VB_CodVen", "NomeVen"}) d.setValue(id, QString());
    for (int i = 1; i <= x.legendasLivres.size(); ++i)
        d.setValue(QStringLiteral("VB_Campo%1").arg(i), QString());
    if (x.prazo) d.setValue(QStringLiteral("VB_Prazo"), QDate());
    // The state is reset before mostraTotal shows it. The mode becomes Nova even if the dialog was
    // opened to continue a stored document, and the empty reading unties the next save from the
    // previous record.
    s.total = 0;
    s.seq = QStringLiteral("000");
    s.modo = reg::Modo::Nova;
    s.lida = LinhaLida();
    mostraTotal(d, x, s);
    // Without `novoMostraCodigo` the lines are pointed at a code of ten blanks instead of the code
    // just proposed.
    apontaLinhas(d, *x.perfil, x.novoMostraCodigo ? codigoDe(d) : QString(10, u' '));
    d.setVisible(QStringLiteral("Situacao"), false);
    d.setFocusNow(QStringLiteral("VB_Codigo"));
}

void excluiItem(kit::Dialog& d, const TelaDados& x, Estado& s) {
    engine::Table& ivb = AREA(QStringLiteral("IVB"));
    if (!(s.grid && s.grid->rowCount() > 0 && !ivb.eof())) {
        kit::MsgAlert(QStringLiteral("Não existe nada para Excluir"), INFO);
        return;
    }
    // The amount is taken while the row is still current, because after the deletion it can no
    // longer be read from there.
    double v = ivb.num(QStringLiteral("IVB_Valor")) * ivb.num(QStringLiteral("IVB_Quant"));
    if (x.arredondaExcluido) v = ARRED(v);
    bool achou = true;
    // A refused deletion leaves here with the total and the grid untouched.
    if (!CONFERE(doc::excluiLinha(*x.perfil, codigoDe(d), ivb.recNo(), achou, s.lida))) return;
    if (!achou) kit::MsgAlert(x.perfil->texto(QStringLiteral("semProduto")), INFO);
    s.total -= v;
    mostraTotal(d, x, s);
    apontaLinhas(d, *x.perfil, codigoDe(d));
    if (x.focoAposExcluir) d.setFocusNow(x.focoLinhas());
}

// Custom fields are numbered from 1 and appended in the order of their captions, so position 0 of
// `campos` is VB_Campo1. `prazo` keeps its default when the kind has no due date.
doc::Cabecalho cabecalhoDe(kit::Dialog& d, const TelaDados& x) {
    doc::Cabecalho c{.codigo = d.text(QStringLiteral("VB_Codigo")),
                     .data = d.date(QStringLiteral("VB_Data")),
                     .cliente = cadastroDoCampo(d, QStringLiteral("VB_CodCli"), QStringLiteral("CLI")),
                     .vendedor = cadastroDoCampo(d, QStringLiteral("VB_CodVen"), QStringLiteral("VEN"))};
    for (int i = 1; i <= x.legendasLivres.size(); ++i)
        c.campos << d.text(QStringLiteral("VB_Campo%1").arg(i));
    if (x.prazo) c.prazo = d.date(QStringLiteral("VB_Prazo"));
    return c;
}

void gravaCabecalho(kit::Dialog& d, const TelaDados& x, Estado& s) {
    // The `tdoc::` qualifier picks the shared function that does the save, not this one of the
    // same name. When it fails, the header stays open for correction and the lines stay closed.
    if (!tdoc::gravaCabecalho(d, *x.perfil, s, cabecalhoDe(d, x))) return;
    habilita(d, x.cabecalho, false);
    habilitaLinhas(d, x, true);
    d.setFocusNow(x.focoLinhas());
}

// The header: code, date, customer, salesperson, the custom fields and the
// due date.
void camposCabecalho(kit::Dialog& d, const TelaDados& x, Estado& s) {
    campoCodigo(d, *x.perfil, s);
    kit::Field& data = d.field(QStringLiteral("VB_Data"), QStringLiteral("Data"), kit::FieldKind::Date)
                           .value(QDate::currentDate())
                           .required()
                           .sameRow();
    const auto datas = x.confereDatas;
    // The mode is read through `s` when the check runs, not when the field is built, because limpa
    // may have changed it by then.
    if (datas) data.valid([&s, datas](kit::Dialog& dd) { return datas(dd, s.modo); });
    const QString letras = x.letras;
    campoCliente(d, QStringLiteral("VB_CodCli"), x.buscaCliente, x.dicaCliente, [letras](kit::Dialog& dd) {
        return ATRASOSCLIENTE(dd.text(QStringLiteral("VB_CodCli")), letras);
    });
    campoVendedor(d, QStringLiteral("VB_CodVen"), x.buscaVendedor, x.dicaVendedor);
    camposLivres(d, QStringLiteral("VB_Campo"), x.legendasLivres);
    if (x.prazo) {
        kit::Field& f =
            d.field(QStringLiteral("VB_Prazo"), QString::fromUtf8("Prazo da Entrega"), kit::FieldKind::Date)
                .sameRow();
        if (datas) f.valid([&s, datas](kit::Dialog& dd) { return datas(dd, s.modo); });
    }
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action([&x, &s](kit::Dialog& dd) {
        gravaCabecalho(dd, x, s);
    });
}

// The stored header of a document with its custom fields and due date;
// returns the header row.
engine::Table& mostraGravado(kit::Dialog& d, const TelaDados& x, Estado& s, const QString& codigo) {
    engine::Table& vb = mostraCabecalho(d, *x.perfil, codigo);
    // The reading comes from the same row that filled the fields, so a later save compares against
    // what the user saw.
    s.lida = LinhaLida(vb);
    for (int i = 1; i <= x.legendasLivres.size(); ++i)
        d.setValue(QStringLiteral("VB_Campo%1").arg(i),
                   vb.str(QStringLiteral("VB_Campo%1").arg(i)).trimmed());
    if (x.prazo) d.setValue(QStringLiteral("VB_Prazo"), vb.date(QStringLiteral("VB_Prazo")));
    return vb;
}

// An opened document's header, status and lines, and the fields the mode
// leaves open.
void abre(kit::Dialog& d, const TelaDados& x, Estado& s, const QString& codigo, reg::Modo modo) {
    engine::Table& vb = mostraGravado(d, x, s, codigo);
    const bool finalizada = vb.str(QStringLiteral("VB_Situ")) == u"F";
    mostraDocumento(d, *x.perfil, s, codigo, modo, situacao(vb, x.situacoes), x.campoTotal);
    if (x.limpaLinha) x.limpaLinha(d);
    if (modo == reg::Modo::Continuar) {
        habilita(d, x.cabecalho, false);
        habilitaLinhas(d, x, true);
        d.setFocusNow(x.focoLinhas());
    } else if (modo == reg::Modo::Consultar) {
        habilita(d, x.cabecalho, false);
        habilitaLinhas(d, x, false);
        // These must follow the calls above, which may have just disabled them: a consulted
        // document can still be browsed and its remarks opened. Finalizar is offered only when the
        // status is "F".
        d.setEnabled(QStringLiteral("GRID"), true);
        d.setEnabled(QStringLiteral("Obs"), true);
        d.setEnabled(QStringLiteral("Finalizar"), finalizada);
        d.setFocusNow(QStringLiteral("Fechar"));
    } else {  // Alterar_Cabec
        habilitaLinhas(d, x, false);
        habilita(d, x.cabecalho, true);
        // Comes after the whole header is enabled, or the code would be open to change as well.
        d.setEnabled(QStringLiteral("VB_Codigo"), false);
        if (x.obsNoCabecalho) d.setEnabled(QStringLiteral("Obs"), true);
        d.setFocusNow(QStringLiteral("VB_Data"));
    }
}

}  // namespace

// Rounds for display only; `s.total` keeps its full precision for further additions and
// subtractions.
void mostraTotal(kit::Dialog& d, const TelaDados& x, const Estado& s) {
    d.setValue(x.campoTotal, ARRED(s.total));
}

void dados(const TelaDados& x, ModoDocumento modo, filtro::Tela* tela) {
    QString codigo;
    if (modo != reg::Modo::Nova) {
        // This reading serves the cancellation; an opened dialog takes its own in mostraGravado.
        LinhaLida lida;
        if (!documentoEscolhido(*x.perfil, modo.modo(), tela, x.abertura, codigo, lida)) return;
        if (modo == reg::Modo::Cancelar) {
            cancela(*x.perfil, codigo, lida, tela, x.perguntaCancela, x.sucessoCancela);
            return;
        }
    }

    // Declared before the dialog, so it outlives the handlers that hold it by reference.
    Estado s;
    s.modo = modo.modo();
    s.tela = tela;
    kit::Dialog d(x.dialogo, reg::tituloDe(x.titulos, modo));
    if (x.situacaoNoTopo)
        d.field(QStringLiteral("Situacao"), QString(), kit::FieldKind::Label).visible(false);
    camposCabecalho(d, x, s);
    x.camposLinhas(d, s);
    if (!x.situacaoNoTopo)
        d.field(QStringLiteral("Situacao"), QString(), kit::FieldKind::Label).visible(false);
    QFont grande;
    grande.setPointSize(16);
    grande.setBold(true);
    kit::Field& total = d.field(x.campoTotal, QStringLiteral("Total"), kit::FieldKind::Number)
                            .readOnly()
                            .picture(kMoney)
                            .font(grande);
    if (!x.situacaoNoTopo) total.sameRow();
    if (x.botoesLinhas) x.botoesLinhas(d, s);
    d.button(QStringLiteral("Excluir"), QStringLiteral("Excluir Item(F3)"))
        .hotKey(Qt::Key_F3)
        .action([&x, &s](kit::Dialog& dd) { excluiItem(dd, x, s); });
    d.button(QStringLiteral("Finalizar"), modo == reg::Modo::Consultar ? x.finalizarConsulta : x.finalizar)
        .hotKey(Qt::Key_F9)
        .action([&x, &s](kit::Dialog& dd) {
            // Any result other than the two handled below leaves the dialog as it stands.
            const Fim f = finaliza(dd, s.modo, x.pagamento(), s.lida);
            if (f == Fim::Finalizado) {
                limpa(dd, x, s);
                if (s.tela) s.tela->filtra();
            } else if (f == Fim::MudouLa) {
                // Another station's change, shown before the payment is typed again.
                mostraGravado(dd, x, s, codigoDe(dd));
                // The header has just been read again, so the lines and total must follow; the
                // next payment then starts from what is stored now.
                mostraLinhas(dd, *x.perfil, s, codigoDe(dd), x.campoTotal);
            }
        });
    d.button(QStringLiteral("Obs"), QString::fromUtf8("Observações(F6)"))
        .hotKey(Qt::Key_F6)
        .action(
            [&x, &s](kit::Dialog& dd) { observacoes(*x.perfil, codigoDe(dd), s.lida, s.modo, x.tituloObs); });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });

    // `codigo` and `modo` are copied into the handler, while `x` and `s` are held by reference and
    // stay alive until exec returns.
    d.onInit([&x, &s, codigo, modo](kit::Dialog& dd) {
        if (modo == reg::Modo::Nova)
            limpa(dd, x, s);
        else
            abre(dd, x, s, codigo, modo.modo());
    });
    d.exec();
    // A scope left on the IVB area would go on limiting whatever uses it next.
    AREA(QStringLiteral("IVB")).clearScope();
    if (tela) tela->filtra();
}

}  // namespace tdoc
