// The payment-form chooser and the four finalisation dialogs of a document
// (counter sale, service order): one set of dialogs; captions, messages and
// the few ways the kinds behave apart come from the kind's `Documento`. The
// dialogs collect the values into a doc::Pedido; the document component
// checks and writes everything in one unit. A refused save leaves the dialog
// open with what was typed (the plan and the cheques are kept).
#include "docscreens/formas.h"

#include "common/decodifica.h"
#include "common/numeros.h"
#include "common/parcelas.h"
#include "commonscreens/consultas.h"
#include "commonscreens/credito.h"
#include "commonscreens/validacoes.h"
#include "data/arquivos.h"
#include "docscreens/pagamento.h"
#include "engine/table.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "screens/telafiltro.h"

namespace tdoc {

namespace {

// Empties a work table once a save is done, found again by its alias: the
// save showed boxes and printouts, and the table belongs to the screen, which
// the save does not keep alive.
void esvaziaTrabalho(const QString& alias) {
    // Does nothing when the alias is no longer open; the area is asked for only after that test.
    if (engine::areas().isOpen(alias)) filtro::esvazia(engine::areas().area(alias));
}

const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");
const QString kPct = QStringLiteral("@E 999.99 %");
QString S(const char* s) { return QString::fromUtf8(s); }

using Recalcula = std::function<void(kit::Dialog&)>;

// The stored document (for the read-only views and the chooser).
bool acha(const Documento& x, const QString& codigo) {
    // Besides answering, this leaves VB on the document's header, and callers read AREA("VB")
    // straight afterwards. The key is the kind's type followed by the code put through ZEROCOD
    // with 10, under order 1; the scope is cleared so that no earlier filter hides the row.
    engine::Table& vb = AREA(QStringLiteral("VB"));
    vb.clearScope();
    vb.setOrder(1);
    return vb.seek(x.perfil->tipo + ZEROCOD(codigo, 10));
}

// A read-only view opens only on a stored document (when the kind says what
// to answer otherwise).
bool naoEncontrado(const Documento& x, const Dados& v, const QString& forma) {
    // A kind with no text for this form is not checked at all: the answer is false, the view
    // opens, and VB is not moved because `acha` is not reached.
    const QString texto = x.t(forma + QStringLiteral(".naoEncontrado"));
    if (texto.isEmpty() || acha(x, v.codigo)) return false;
    kit::MsgAlert(texto, INFO);
    return true;
}

// A field of the form's layout: beside the previous one where the kind sets
// fields side by side and the field is the second of its row.
kit::Field& campo(kit::Dialog& d, const Documento& x, const QString& forma, const QString& id,
                  kit::FieldKind k = kit::FieldKind::Number, bool lado = false) {
    // The caption depends on both form and id, so one field id can read differently in each form.
    // `lado` only asks for the same row; the kind's `juntos` must agree.
    kit::Field& f = d.field(id, x.legenda(forma, id), k);
    if (lado && x.juntos) f.sameRow();
    return f;
}

// Takes a fresh picture of the dialog on each call. The shown amounts, the checks on leaving a
// field and the save all start from it, so they work on the same values. Plan rows and cheques are
// not included: the instalment and cheque forms add them before saving.
doc::Pedido pedidoDe(kit::Dialog& d, const Documento& x, const Dados& v, const QString& forma) {
    // `lida` holds the lines as `topo` read them when the form opened, so the save carries the
    // reading the total was worked out from.
    doc::Pedido p{.lida = v.lida, .documento = v.documento};
    p.forma = forma;
    p.dividido = x.perfil->dividido;
    p.data = d.date(QStringLiteral("DataFin"));
    p.codCli = v.codCli;
    p.codVen = v.codVen;
    p.dataDocumento = v.data;
    if (p.dividido) {
        // In the divided layout the total is added up again from its two parts, 100.00 of products
        // and 50.00 of services giving 150.00, and each part has its own discount, mode and
        // limits.
        p.produtos = d.num(QStringLiteral("Produtos"));
        p.servicos = d.num(QStringLiteral("Servicos"));
        p.total = ARRED(p.produtos + p.servicos);
        p.desconto = d.num(QStringLiteral("DescP"));
        // The mode is told by its first letter: "Porcentagem" against "Reais". Changing the
        // combo's captions would change this reading.
        p.percentual = d.text(QStringLiteral("TipoDescP")).startsWith(u'P');
        p.descontoS = d.num(QStringLiteral("DescS"));
        p.percentualS = d.text(QStringLiteral("TipoDescS")).startsWith(u'P');
        p.descontoMaximoS = x.descontoMaximoS;
        p.descontoMaxPctS = x.descontoMaxPctS;
    } else {
        p.total = d.num(QStringLiteral("Total"));
        p.desconto = d.num(QStringLiteral("Desconto"));
        p.percentual = d.text(QStringLiteral("TipoDesc")).startsWith(u'P');
    }
    p.descontoMaximo = x.descontoMaximo;
    p.descontoMaxPct = x.descontoMaxPct;
    leCampos(d, p);
    return p;
}

// The amounts the form shows, worked out again from the dialog.
void mostraValores(kit::Dialog& d, const Documento& x, const Dados& v, const QString& forma) {
    // Only writes to the dialog. The result fields come from one `doc::calcula`, so they agree
    // with each other.
    const doc::Valores r = doc::calcula(pedidoDe(d, x, v, forma));
    if (x.perfil->dividido) {
        d.setValue(QStringLiteral("ProdDesc"), r.produtosDesc);
        d.setValue(QStringLiteral("ServDesc"), r.servicosDesc);
        d.setValue(QStringLiteral("TotDesc"), ARRED(r.descontoValor + r.descontoValorS));
    }
    // The forms do not share all fields: TotalDesc and VParcela belong to instalments and
    // agreements, Troco to cash. APagar is written without a test, so every form must create it.
    if (d.has(QStringLiteral("TotalDesc"))) d.setValue(QStringLiteral("TotalDesc"), r.totalDesc);
    if (d.has(QStringLiteral("VParcela"))) d.setValue(QStringLiteral("VParcela"), ARRED(r.valorParcela));
    d.setValue(QStringLiteral("APagar"), r.aPagar);
    // The change is left as it is while no payment has been typed. The test for Troco comes first
    // because ValorPago exists only beside it.
    if (d.has(QStringLiteral("Troco")) && d.num(QStringLiteral("ValorPago")) != 0)
        d.setValue(QStringLiteral("Troco"), r.troco);
}

// Interest may not take the amount to pay past what the screens and the
// receipt show, wherever the amount is worked out again (leaving a discount
// or changing its mode, the entry, the rate or the number of instalments):
// the user is told, the number of instalments being left (`campo`) goes back
// to 1 and, while the amount is still past, the interest goes back to 0,
// which always brings it back. The amounts are shown again. False when
// refused. One check for every form and kind.
bool aPagarCabe(kit::Dialog& dd, const Documento& x, const Dados& v, const QString& forma,
                const QString& campo) {
    // The dialog is read again on each call, so the second check sees the count already put back
    // to 1 and drops the interest only if that was not enough. `m` keeps the first message, so the
    // answer is false even when the correction solved the excess.
    auto excesso = [&] { return doc::confereJuros(*x.perfil, pedidoDe(dd, x, v, forma)); };
    const QString m = excesso();
    if (!m.isEmpty()) {
        kit::MsgAlert(m, INFO);
        if (campo == u"NPar") dd.setValue(campo, 1.0);
        if (!excesso().isEmpty()) dd.setValue(QStringLiteral("Juros"), 0.0);
    }
    mostraValores(dd, x, v, forma);
    return m.isEmpty();
}

// The discount check on leaving a discount (or changing its mode): the
// discount the check finds at fault goes back to 0 and, when it is the one
// being left, keeps the focus; the other discount stays as typed.
bool checaDesconto(kit::Dialog& d, const Documento& x, const Dados& v, const QString& forma,
                   const QString& campoDesc, const Recalcula& depois) {
    // The check looks at the whole request, so in the divided layout the fault may lie in the
    // discount that is not being left.
    const doc::DescontoRecusado r = doc::confereDesconto(pedidoDe(d, x, v, forma));
    bool ok = true;
    if (r) {
        kit::MsgAlert(r.mensagem, INFO);
        // The undivided layout has one discount; otherwise the refused part picks the field.
        // Leaving DescP when the services' discount is at fault sets DescS to 0 and lets the focus
        // go, while a fault in DescP itself sets DescP to 0 and keeps it.
        const QString recusado = !x.perfil->dividido                       ? QStringLiteral("Desconto")
                                 : r.parte == doc::ParteDesconto::Servicos ? QStringLiteral("DescS")
                                                                           : QStringLiteral("DescP");
        d.setValue(recusado, 0.0);
        ok = campoDesc != recusado;
    }
    // Must follow the reset above, so that the amounts are worked out with the corrected discount.
    // `depois` comes last because the cheque form's version takes its suggestion from the new
    // amount to pay.
    aPagarCabe(d, x, v, forma, campoDesc);
    if (depois) depois(d);
    return ok;
}

// Date, total, discount mode and discount.
void camposDesconto(kit::Dialog& d, const Documento& x, const Dados& v, const QString& forma, double total,
                    const Recalcula& depois) {
    // The handlers hold `x` and `v` by reference, so both must outlive the dialog; they do, since
    // each form runs its dialog to the end before returning. `forma` and `depois` are copied.
    campo(d, x, forma, QStringLiteral("Total")).readOnly().picture(kMoney).value(total);
    campo(d, x, forma, QStringLiteral("TipoDesc"), kit::FieldKind::Combo)
        .items({QStringLiteral("Reais"), QStringLiteral("Porcentagem")})
        .value(QStringLiteral("Reais"))
        .onChange([&x, &v, forma, depois](kit::Dialog& dd) {
            // Only the mask changes with the mode; the typed number stays and is read anew, so 10
            // goes from 10.00 off to 10 percent off. The amounts must therefore be worked out
            // again at once.
            const bool pct = dd.text(QStringLiteral("TipoDesc")).startsWith(u'P');
            dd.setPicture(QStringLiteral("Desconto"),
                          pct ? kPct : (forma == u"X" ? QStringLiteral("@E 99,999,999.99") : kMoney));
            aPagarCabe(dd, x, v, forma, QStringLiteral("TipoDesc"));
            if (depois) depois(dd);
        });
    campo(d, x, forma, QStringLiteral("Desconto"))
        .picture(kMoney)
        .value(0.0)
        .valid([&x, &v, forma, depois](kit::Dialog& dd) {
            return checaDesconto(dd, x, v, forma, QStringLiteral("Desconto"), depois);
        });
}

// Total and the products/services block with their discounts.
void camposDivididos(kit::Dialog& d, const Documento& x, const Dados& v, const QString& forma,
                     double produtos, double servicos, const Recalcula& depois) {
    // Placed beside the finalisation date, which `topo` has just added; calling this before the
    // date field would change the layout.
    campo(d, x, forma, QStringLiteral("Total"))
        .readOnly()
        .picture(kMoney)
        .value(ARRED(produtos + servicos))
        .sameRow();
    // Products first, then services: both rows have the same shape and differ only in their ids.
    // The ids are copied into the handlers because `tipo` and `desc` end with each pass of the
    // loop.
    for (const bool serv : {false, true}) {
        const QString tipo = serv ? QStringLiteral("TipoDescS") : QStringLiteral("TipoDescP");
        const QString desc = serv ? QStringLiteral("DescS") : QStringLiteral("DescP");
        campo(d, x, forma, serv ? QStringLiteral("Servicos") : QStringLiteral("Produtos"))
            .readOnly()
            .picture(kMoney)
            .value(serv ? servicos : produtos);
        campo(d, x, forma, tipo, kit::FieldKind::Combo)
            .items({QStringLiteral("Reais"), QStringLiteral("Porcentagem")})
            .value(QStringLiteral("Reais"))
            .sameRow()
            .onChange([&x, &v, forma, tipo, desc, depois](kit::Dialog& dd) {
                // The discount is checked here as well as on leaving it, since a number accepted
                // as money can be too much as a percentage.
                dd.setPicture(desc, dd.text(tipo).startsWith(u'P') ? kPct : kMoney);
                checaDesconto(dd, x, v, forma, desc, depois);
            });
        campo(d, x, forma, desc)
            .picture(kMoney)
            .value(0.0)
            .sameRow()
            .valid([&x, &v, forma, desc, depois](kit::Dialog& dd) {
                return checaDesconto(dd, x, v, forma, desc, depois);
            });
        // With both discounts at 0 the net amount starts equal to the gross one.
        campo(d, x, forma, serv ? QStringLiteral("ServDesc") : QStringLiteral("ProdDesc"))
            .readOnly()
            .picture(kMoney)
            .value(serv ? servicos : produtos)
            .sameRow();
    }
    campo(d, x, forma, QStringLiteral("TotDesc")).readOnly().picture(kMoney).value(0.0);
}

// The top of every form: the form's label (where the kind has one), the
// group of the document's amounts (where the kind frames them), the
// finalisation date and the amounts with their discounts. Returns the total;
// outside "Consultar" the lines it was worked out from are kept in `v` for
// the save.
double topo(kit::Dialog& d, const Documento& x, Dados& v, const QString& forma, bool consulta,
            const QDate& data, const Recalcula& depois = {}, kit::ValidFn dataValida = {}) {
    // The form's own fields must come after this call, because it sets the order on screen and
    // fills `v.lida`, which their handlers use through `pedidoDe`.
    const QString cab = x.t(forma + QStringLiteral(".Cab"));
    if (!cab.isEmpty()) d.field(QStringLiteral("Cab"), cab, kit::FieldKind::Label);
    const QString grupo = x.t(forma + QStringLiteral(".grupoVenda"));
    if (!grupo.isEmpty()) d.group(grupo);
    kit::Field& df =
        campo(d, x, forma, QStringLiteral("DataFin"), kit::FieldKind::Date).required().value(data);
    if (dataValida) df.valid(dataValida);
    // The lines are read once, at opening, and the customer held in `v` is put with them. A view
    // leaves `v.lida` as it was, since it saves nothing.
    doc::Leitura lida = doc::leitura(*x.perfil, v.codigo);
    lida.cliente = v.cliente;
    if (!consulta) v.lida = lida;
    if (!x.perfil->dividido) {
        // A view starts at 0 because `carregaDescontos` puts in the stored total later.
        const double total = consulta ? 0 : lida.total();
        camposDesconto(d, x, v, forma, total, depois);
        return total;
    }
    // "P" lines and "S" lines are totalled apart, in a view too: `carregaDescontos` subtracts the
    // stored discounts from these two amounts.
    const double produtos = lida.total(QStringLiteral("P"));
    const double servicos = lida.total(QStringLiteral("S"));
    camposDivididos(d, x, v, forma, produtos, servicos, depois);
    return ARRED(produtos + servicos);
}

// A read-only amount of the form, starting at `total`.
void valor(kit::Dialog& d, const Documento& x, const QString& forma, const QString& id, double total,
           bool lado = false) {
    campo(d, x, forma, id, kit::FieldKind::Number, lado).readOnly().picture(kMoney).value(total);
}

// The down payment may not pass the amount to pay; the interest on what is
// left may not take it past the limit.
kit::ValidFn entradaValida(const Documento& x, const Dados& v, const QString& forma) {
    // APagar is refreshed before it serves as the limit for the down payment, and `aPagarCabe`
    // works the amounts out again afterwards with the entry as the check left it. The answer is
    // true in every case, so the focus moves on and corrections show in the fields.
    return [&x, &v, forma](kit::Dialog& dd) {
        mostraValores(dd, x, v, forma);
        CHECAVALORENTRADA(dd, QStringLiteral("Entrada"), dd.num(QStringLiteral("APagar")));
        aPagarCabe(dd, x, v, forma, QStringLiteral("Entrada"));
        return true;
    };
}

void botoesFim(kit::Dialog& d, const std::function<void(kit::Dialog&)>& confirma) {
    // "Confirmar" does not close the dialog: `confirma` must do so itself, once the save has
    // succeeded. `carregaConsulta` relies on both button ids, hiding this one and focusing
    // "Fechar".
    d.button(QStringLiteral("Confirmar"), QStringLiteral("Confirmar")).action(confirma);
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
}

// The ids of all four forms together, buttons included; `carregaConsulta` skips those a form
// lacks. A new editable field has to be added here, or it stays enabled in the read-only view.
const QStringList kEditaveis = {
    "DataFin",  "TipoDesc",  "Desconto",  "TipoDescP", "DescP",         "TipoDescS",     "DescS",
    "Entrada",  "Juros",     "NPar",      "Espaco",    "Dias",          "Carencia",      "ValorPago",
    "Convenio", "BuscaCon",  "Gerar",     "Alterar",   "IncluirCheque", "ExcluirCheque", "CHE_Data",
    "CHE_BOMP", "CHE_Valor", "CHE_Banco", "CHE_Agen",  "CHE_CC",        "CHE_NUM",       "CHE_TIT"};

// The stored discounts of the document at the current row of VB.
void carregaDescontos(kit::Dialog& d, const Documento& x, engine::Table& vb) {
    // Reads the current row, so `acha` must have run first. The two layouts test the stored mode
    // in opposite ways: undivided, "P" means percentage and anything else "Reais"; divided, "R"
    // means "Reais" and anything else percentage.
    d.setValue(QStringLiteral("DataFin"), vb.date(QStringLiteral("VB_DFIN")));
    d.setValue(QStringLiteral("Total"), vb.num(QStringLiteral("VB_ValorT")));
    if (!x.perfil->dividido) {
        d.setValue(QStringLiteral("TipoDesc"), vb.str(QStringLiteral("VB_DescPPR")) == u"P"
                                                   ? QStringLiteral("Porcentagem")
                                                   : QStringLiteral("Reais"));
        d.setValue(QStringLiteral("Desconto"), vb.num(QStringLiteral("VB_DescP")));
        return;
    }
    // These come from the dialog, where `topo` put the totals of the lines; the net amounts below
    // are derived from them.
    const double produtos = d.num(QStringLiteral("Produtos"));
    const double servicos = d.num(QStringLiteral("Servicos"));
    const bool pctP = vb.str(QStringLiteral("VB_DescPPR")) != u"R";
    const bool pctS = vb.str(QStringLiteral("VB_DescSPR")) != u"R";
    d.setValue(QStringLiteral("TipoDescP"), pctP ? QStringLiteral("Porcentagem") : QStringLiteral("Reais"));
    d.setValue(QStringLiteral("TipoDescS"), pctS ? QStringLiteral("Porcentagem") : QStringLiteral("Reais"));
    d.setPicture(QStringLiteral("DescP"), pctP ? kPct : kMoney);
    d.setPicture(QStringLiteral("DescS"), pctS ? kPct : kMoney);
    d.setValue(QStringLiteral("DescP"), vb.num(QStringLiteral("VB_DescP")));
    d.setValue(QStringLiteral("DescS"), vb.num(QStringLiteral("VB_DescS")));
    // VB_DescP is the discount as entered, perhaps a percentage, while VB_DescPV is its amount,
    // and only the amount can be subtracted. Products of 200.00 at 10 percent with 20.00 stored in
    // VB_DescPV show 180.00.
    d.setValue(QStringLiteral("ProdDesc"), ARRED(produtos - vb.num(QStringLiteral("VB_DescPV"))));
    d.setValue(QStringLiteral("ServDesc"), ARRED(servicos - vb.num(QStringLiteral("VB_DescSV"))));
    d.setValue(QStringLiteral("TotDesc"),
               ARRED(vb.num(QStringLiteral("VB_DescPV")) + vb.num(QStringLiteral("VB_DescSV"))));
}

// Read-only view of a finalised document: the stored values, every field
// disabled, "Confirmar" hidden, focus on "Fechar". Returns the header row.
engine::Table& carregaConsulta(kit::Dialog& d, const Documento& x, const Dados& v) {
    // The header is sought again so that everything below reads this document's row, wherever VB
    // stood before. The callers go on reading the same row through the returned table.
    acha(x, v.codigo);
    engine::Table& vb = AREA(QStringLiteral("VB"));
    carregaDescontos(d, x, vb);
    d.setValue(QStringLiteral("APagar"), vb.num(QStringLiteral("VB_ValorP")));
    // Total after both discounts: 500.00 less 20.00 on products and 30.00 on services gives
    // 450.00. It fills TotalDesc and is also the base of the instalment amount.
    const double td = ARRED(vb.num(QStringLiteral("VB_ValorT")) - vb.num(QStringLiteral("VB_DescPV")) -
                            vb.num(QStringLiteral("VB_DescSV")));
    if (d.has(QStringLiteral("TotalDesc"))) d.setValue(QStringLiteral("TotalDesc"), td);
    if (d.has(QStringLiteral("Entrada")))
        d.setValue(QStringLiteral("Entrada"), vb.num(QStringLiteral("VB_Entrada")));
    if (d.has(QStringLiteral("NPar"))) d.setValue(QStringLiteral("NPar"), vb.num(QStringLiteral("VB_NPar")));
    if (d.has(QStringLiteral("Juros")))
        d.setValue(QStringLiteral("Juros"), vb.num(QStringLiteral("VB_JUROS")));
    // The instalment amount is worked out again from the stored rate, down payment, count and
    // interest type. A stored count of 0 is taken as 1.
    if (d.has(QStringLiteral("VParcela")))
        d.setValue(
            QStringLiteral("VParcela"),
            ARRED(CALCULA_VBVPARC(
                td, vb.num(QStringLiteral("VB_JUROS")), vb.num(QStringLiteral("VB_Entrada")),
                std::max(1, int(vb.num(QStringLiteral("VB_NPar")))), vb.str(QStringLiteral("VB_TipoJ")))));
    for (const QString& id : kEditaveis)
        if (d.has(id)) d.setEnabled(id, false);
    d.setVisible(QStringLiteral("Confirmar"), false);
    d.setFocusNow(QStringLiteral("Fechar"));
    return vb;
}

// Instalments and cheques want a customer, and one not late in payments.
// False when the form may not open.
bool confereCliente(const Documento& x, Dados& v, const QString& forma) {
    // For instalments the customer screen is offered, and if it is declined, offered once more
    // after a message. That second pass ends in false whatever is chosen, so the user has to open
    // the form again.
    if (v.codCli.isEmpty()) {
        kit::MsgAlert(x.t(forma + QStringLiteral(".semCliente")), INFO);
        if (forma == u"P") {
            if (!telaCliente(x, v)) {
                kit::MsgAlert(x.t(QStringLiteral("P.aindaSemCliente")), INFO);
                telaCliente(x, v);
                return false;
            }
        } else {
            telaCliente(x, v);
        }
    }
    // Tested after the customer screen, so it also covers a customer just chosen there. The lookup
    // runs only for kinds that refuse late payers and only with a customer at hand.
    if (x.recusaAtrasado && !v.codCli.isEmpty() && ATRASOSCLIENTE2(v.codCli, x.letras)) {
        kit::MsgInfo(x.t(forma + QStringLiteral(".atraso")), INFO);
        return false;
    }
    return true;
}

// The instalment form's plan fields and grid over the work table `pre`.
void camposPlano(kit::Dialog& d, const Documento& x, const Dados& v, engine::Table& pre, double total) {
    const QString P = QStringLiteral("P");
    valor(d, x, P, QStringLiteral("TotalDesc"), total);
    // Makes a validator that tells `aPagarCabe` which field is being left. That matters for NPar,
    // the one field it puts back to 1; a refusal also keeps the focus on the field.
    auto recalc = [&x, &v, P](const QString& id) {
        return [&x, &v, P, id](kit::Dialog& dd) { return aPagarCabe(dd, x, v, P, id); };
    };
    campo(d, x, P, QStringLiteral("NPar"))
        .picture(QStringLiteral("999"))
        .value(1.0)
        .valid(recalc(QStringLiteral("NPar")));
    // Dias is read according to this mode, so a change of mode goes through TITDNVB with the Dias
    // field, and CHECADIA31 is given the mode when Dias is left.
    campo(d, x, P, QStringLiteral("Espaco"), kit::FieldKind::Combo, true)
        .items({QStringLiteral("Nro. de Dias"), QStringLiteral("Todo Dia")})
        .value(QStringLiteral("Nro. de Dias"))
        .onChange(
            [](kit::Dialog& dd) { TITDNVB(dd, dd.text(QStringLiteral("Espaco")), QStringLiteral("Dias")); });
    campo(d, x, P, QStringLiteral("Dias"), kit::FieldKind::Number, true)
        .picture(QStringLiteral("999"))
        .value(28.0)
        .valid([](kit::Dialog& dd) {
            CHECADIA31(dd, QStringLiteral("Dias"), dd.text(QStringLiteral("Espaco")));
            return true;
        });
    campo(d, x, P, QStringLiteral("Carencia")).picture(QStringLiteral("999")).value(0.0);
    campo(d, x, P, QStringLiteral("Juros"), kit::FieldKind::Number, true)
        .picture(QStringLiteral("@E 99.99 %"))
        .value(0.0)
        .valid(recalc(QStringLiteral("Juros")));
    campo(d, x, P, QStringLiteral("Entrada"), kit::FieldKind::Number, true)
        .picture(kMoney)
        .value(0.0)
        .valid(entradaValida(x, v, P));
    // Both start at the total because the form opens with one instalment, no interest and no down
    // payment.
    valor(d, x, P, QStringLiteral("VParcela"), total);
    valor(d, x, P, QStringLiteral("APagar"), total, true);

    // `value` answers 0 for a missing position, so a kind that gives fewer than four widths does
    // not read past the end of the list.
    const QList<int> w = x.largurasPlano;
    kit::Browse& g = d.grid(QStringLiteral("GRID"), pre);
    g.column(
        S("Lançamento"), [](engine::Table& t) { return t.value(QStringLiteral("PRE_Codigo")); }, QString(),
        w.value(0));
    g.column(
        QStringLiteral("Valor"), [](engine::Table& t) { return t.value(QStringLiteral("PRE_Valor")); },
        kMoney, w.value(1));
    g.column(
        QStringLiteral("D.Venc."), [](engine::Table& t) { return t.value(QStringLiteral("PRE_Venc")); },
        QString(), w.value(2));
    // The whole plan belongs to one customer, so code and name are looked up once and the column
    // repeats the text on each row.
    const QString cliente = v.codCli + QStringLiteral("/") + RETORNA_NOMECLI(v.codCli).trimmed();
    g.column(
        QStringLiteral("Cliente"), [cliente](engine::Table&) { return QVariant(cliente); }, QString(),
        w.value(3));
}

// The cheque form's new-cheque fields and its list over the work table `ch1`.
void camposCheque(kit::Dialog& d, const Documento& x, const Dados& v, engine::Table& ch1, QString& provisorio,
                  double total, const Recalcula& sugestao) {
    d.group(x.t(QStringLiteral("H.grupoCheques")));
    d.field(QStringLiteral("CHE_Data"), S("Data da Emissão"), kit::FieldKind::Date).value(v.data);
    // Issue date and due date both start at the document's date, and the amount at the total; the
    // suggestion run when the form opens then sets up the entry of a new cheque.
    d.field(QStringLiteral("CHE_BOMP"), QStringLiteral("Bom Para"), kit::FieldKind::Date)
        .value(v.data)
        .sameRow();
    d.field(QStringLiteral("CHE_Valor"), QStringLiteral("Valor"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(total)
        .sameRow();
    d.field(QStringLiteral("CHE_Banco"), QStringLiteral("Banco")).width(20);
    d.field(QStringLiteral("CHE_Agen"), S("Agência")).width(20).sameRow();
    d.field(QStringLiteral("CHE_CC"), QStringLiteral("C/C")).width(20).sameRow();
    d.field(QStringLiteral("CHE_NUM"), x.t(QStringLiteral("H.CHE_NUM"))).width(15);
    d.field(QStringLiteral("CHE_TIT"), QStringLiteral("Titular"))
        .width(50)
        .value(RETORNA_NOMECLI(v.codCli).trimmed())
        .sameRow();
    // The handler holds `ch1` and `provisorio` by reference, so both must outlive the dialog. The
    // suggestion is handed to `incluiCheque` along with the cheque's customer, document and kind.
    d.button(QStringLiteral("IncluirCheque"), QStringLiteral("Incluir Cheque"))
        .amongFields()
        .action([&x, &v, &ch1, &provisorio, sugestao](kit::Dialog& dd) {
            const QString ativo = x.chequeDatado ? QStringLiteral("CHE_Data") : QStringLiteral("CHE_Valor");
            incluiCheque(dd, ch1, provisorio, {v.codCli, v.codigo, x.perfil->tipo, ativo, x.chequeDatado},
                         sugestao);
        });
    d.group(QString());
    kit::Browse& g = d.grid(QStringLiteral("GRID"), ch1);
    if (x.chequeSituacao)
        g.column(S("Situação"), [](engine::Table& t) {
            return QVariant(RETORNACHESITU(t.str(QStringLiteral("CHE_Situ"))));
        });
    // One list drives the columns. CHE_DOC shows only for kinds that also show the situation, and
    // only CHE_Valor gets the money mask. `f` is copied into each column because the list is gone
    // when the loop ends.
    for (const auto& [cab, f] : QList<std::pair<QString, QString>>{{S("D.Emissão"), "CHE_Data"},
                                                                   {S("Bom Para"), "CHE_BOMP"},
                                                                   {S("Valor"), "CHE_Valor"},
                                                                   {S("Banco"), "CHE_Banco"},
                                                                   {S("Agência"), "CHE_Agen"},
                                                                   {S("Conta Corrente"), "CHE_CC"},
                                                                   {S("Número"), "CHE_NUM"},
                                                                   {S("Documento"), "CHE_DOC"},
                                                                   {S("Titular"), "CHE_TIT"}})
        if (f != u"CHE_DOC" || x.chequeSituacao)
            g.column(
                cab, [f](engine::Table& t) { return t.value(f); }, f == u"CHE_Valor" ? kMoney : QString());
    d.button(QStringLiteral("ExcluirCheque"), QStringLiteral("Excluir Cheque"))
        .action([&x, &ch1, &g, sugestao](kit::Dialog& dd) {
            // A row is deleted only when the grid has one, the table stands on it and the lock is
            // granted; otherwise the deletion is skipped and the steps below still run.
            if (g.rowCount() > 0 && !ch1.eof() && ch1.lock()) {
                ch1.deleteRow();
                ch1.unlock();
            }
            // The table leaves the deleted row first, then the suggestion is worked out from the
            // cheques that remain, and the grid is redrawn last to show the result.
            ch1.goTop();
            sugestao(dd);
            if (x.chequeDatado) dd.setValue(QStringLiteral("CHE_NUM"), QString());
            dd.refresh();
            // The focus is moved only when the suggestion has left the date field enabled, since a
            // disabled field cannot be typed in.
            if (x.chequeDatado && dd.isEnabled(QStringLiteral("CHE_Data")))
                dd.setFocusNow(QStringLiteral("CHE_Data"));
        });
}

QString titulo(const Documento& x, const char* forma) { return x.titulo + S(forma); }

// The payment-form chooser: opens the form picked; instalments and cheques
// are refused to a customer `atrasado` in payments.
void escolheForma(const Documento& x, Dados& v, reg::Modo modo, bool atrasado) {
    // The letters passed to `abre` are the ones `finalizaForma` knows: V, P, H and X. Lateness
    // disables only instalments and cheques; cash and agreement stay open to the customer.
    kit::Dialog d(QStringLiteral("fFormaP"), QStringLiteral("Escolha a Forma de Pagamento"));
    auto abre = [&x, &v, modo](const QString& forma) {
        return [&x, &v, modo, forma](kit::Dialog& dd) {
            dd.close(1);
            finalizaForma(x, v, forma, modo);
        };
    };
    d.button(QStringLiteral("Vista"), QStringLiteral("A Vista")).action(abre(QStringLiteral("V")));
    d.button(QStringLiteral("Prazo"), QStringLiteral("A Prazo"))
        .enabled(!atrasado)
        .action(abre(QStringLiteral("P")));
    d.button(QStringLiteral("Cheque"), QStringLiteral("Cheque"))
        .enabled(!atrasado)
        .action(abre(QStringLiteral("H")));
    d.button(QStringLiteral("Convenio"), S("Convênio")).action(abre(QStringLiteral("X")));
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.setFocus(QStringLiteral("Vista"));
    d.exec();
}

}  // namespace

// ---------------------------------------------------------------------------

void finalizaForma(const Documento& x, Dados& v, const QString& forma, reg::Modo modo) {
    // At most one branch runs, and a letter outside these four opens nothing. The same letters are
    // read from VB_FormaP when a finalised document is viewed.
    if (forma == u"V") finalizaVista(x, v, modo);
    if (forma == u"P") finalizaPrazo(x, v, modo);
    if (forma == u"H") finalizaCheque(x, v, modo);
    if (forma == u"X") finalizaConvenio(x, v, modo);
}

void formaPagamento(const Documento& x, Dados& v, reg::Modo modo) {
    // A view skips the chooser: the form is taken from the header row that `acha` has just found,
    // so the seek must come before the read of VB_FormaP.
    if (modo == reg::Modo::Consultar) {
        if (!acha(x, v.codigo)) {
            kit::MsgAlert(S("Não encontrei a Forma de Pagamento"), INFO);
            return;
        }
        finalizaForma(x, v, AREA(QStringLiteral("VB")).str(QStringLiteral("VB_FormaP")), modo);
        return;
    }
    const doc::Perfil& p = *x.perfil;
    // A sequence of "000" stands for a document with no lines. Kinds with `semLinhasPeloTotal`
    // count as empty when the total is 0 and the sequence is "000", or when IVB holds no keys; the
    // other kinds go by the sequence alone. A line worth 0 under sequence "001" is thus not empty
    // by the first test.
    auto semSequencia = [&] { return doc::sequenciaAtual(p, v.codigo) == u"000"; };
    // The lines may all have been deleted: count them.
    const bool vazio = x.semLinhasPeloTotal ? (doc::totalDocumento(p, v.codigo) == 0 && semSequencia()) ||
                                                  AREA(QStringLiteral("IVB")).keyCount() == 0
                                            : semSequencia();
    if (vazio) {
        kit::MsgAlert(p.texto(QStringLiteral("semLinhas")), INFO);
        return;
    }
    // Only decides which buttons are enabled. `confereCliente` asks again when the form opens,
    // because the customer may be chosen after this point.
    const bool atrasado = x.recusaAtrasado && !v.codCli.isEmpty() && ATRASOSCLIENTE2(v.codCli, x.letras);
    escolheForma(x, v, modo, atrasado);
}

// --- Cash ------------------------------------------------------------------

void finalizaVista(const Documento& x, Dados& v, reg::Modo modo) {
    // The view is refused before the dialog is built, so a missing document shows only the
    // message.
    const bool consulta = modo == reg::Modo::Consultar;
    const QString V = QStringLiteral("V");
    if (consulta && naoEncontrado(x, v, V)) return;
    kit::Dialog d(x.dialogo + V, titulo(x, " a Vista"));
    const double total = topo(d, x, v, V, consulta, QDate::currentDate());
    valor(d, x, V, QStringLiteral("APagar"), total);
    // The change is written straight from `doc::calcula` and not through `mostraValores`, which
    // leaves Troco alone when the payment is 0. Going back to 0 therefore refreshes the change
    // too.
    campo(d, x, V, QStringLiteral("ValorPago"))
        .picture(kMoney)
        .value(0.0)
        .valid([&x, &v, V](kit::Dialog& dd) {
            dd.setValue(QStringLiteral("Troco"), doc::calcula(pedidoDe(dd, x, v, V)).troco);
            return true;
        });
    valor(d, x, V, QStringLiteral("Troco"), 0.0, true);
    botoesFim(d, [&x, &v, V](kit::Dialog& dd) {
        if (grava(dd, x, v, pedidoDe(dd, x, v, V))) dd.close(1);
    });
    // In the divided layout the amounts are worked out first, and in a view the stored values are
    // then written over them; the other way round, calculated amounts would replace the stored
    // ones.
    d.onInit([&x, &v, V, consulta](kit::Dialog& dd) {
        if (x.perfil->dividido) mostraValores(dd, x, v, V);
        if (!consulta) {
            dd.setFocusNow(QStringLiteral("DataFin"));
            return;
        }
        engine::Table& vb = carregaConsulta(dd, x, v);
        // The amount paid is rebuilt from the stored amount to pay and the change: 95.00 plus 5.00
        // shows 100.00. With no change ValorPago stays at 0.
        const double troco = vb.num(QStringLiteral("VB_Troco"));
        dd.setValue(QStringLiteral("Troco"), troco);
        if (troco > 0)
            dd.setValue(QStringLiteral("ValorPago"), ARRED(vb.num(QStringLiteral("VB_ValorP")) + troco));
    });
    d.exec();
}

// --- Instalments -----------------------------------------------------------

void finalizaPrazo(const Documento& x, Dados& v, reg::Modo modo) {
    const bool consulta = modo == reg::Modo::Consultar;
    const QString P = QStringLiteral("P");
    if (consulta && naoEncontrado(x, v, P)) return;
    engine::Table& pre = AREA(QStringLiteral("PRE"));
    // PRE is a work table that may still hold a plan from an earlier opening, so it is emptied
    // before anything can return or show it. Order 2 is set for the grid and the plan's reading.
    filtro::esvazia(pre);
    pre.setOrder(2);
    // Comes before the dialog is built, because `camposPlano` fixes the customer's code and name
    // in the grid's column.
    if (!consulta && !confereCliente(x, v, P)) return;
    kit::Dialog d(x.dialogo + P, titulo(x, " a Prazo"));
    const double total = topo(d, x, v, P, consulta, QDate::currentDate());
    camposPlano(d, x, v, pre, total);
    // The plan's buttons get a function and not a ready request, so they work with the date,
    // discount, interest and count as they stand when pressed.
    botoesPlano(
        d, pre, *x.perfil, [&x, &v, P](kit::Dialog& dd) { return pedidoDe(dd, x, v, P); },
        x.permissaoParcela);
    // Built here and not through `botoesFim` because it starts disabled: PRE has just been emptied
    // and there is no plan to save.
    d.button(QStringLiteral("Confirmar"), QStringLiteral("Confirmar"))
        .enabled(false)
        .action([&x, &v, &pre, P](kit::Dialog& dd) {
            // `pedidoDe` does not read the grid, so the plan rows are added here. With
            // `parcelasDoPlano` the rows decide the count: three rows save as 3 even if NPar says
            // 4.
            doc::Pedido p = pedidoDe(dd, x, v, P);
            p.plano = planoDe(pre);
            if (x.parcelasDoPlano) p.parcelas = int(p.plano.size());
            // The plan is checked against the request before the save; a message leaves dialog and
            // plan as they are for correction.
            const QString m = doc::conferePlano(*x.perfil, p);
            if (!m.isEmpty()) {
                kit::MsgAlert(m, INFO);
                return;
            }
            if (grava(dd, x, v, p)) {
                esvaziaTrabalho(QStringLiteral("PRE"));
                dd.close(1);
            }
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.onInit([&x, &v, &pre, P, consulta](kit::Dialog& dd) {
        if (x.perfil->dividido) mostraValores(dd, x, v, P);
        if (!consulta) return;
        engine::Table& vb = carregaConsulta(dd, x, v);
        dd.setValue(QStringLiteral("Espaco"), vb.str(QStringLiteral("VB_ND")) == u"D"
                                                  ? QStringLiteral("Todo Dia")
                                                  : QStringLiteral("Nro. de Dias"));
        dd.setValue(QStringLiteral("Dias"), vb.num(QStringLiteral("VB_NroND")));
        dd.setValue(QStringLiteral("Carencia"), vb.num(QStringLiteral("VB_Car")));
        carregaPlano(pre, *x.perfil, v.codigo, x.numeraPlano);
        dd.refresh();
    });
    d.exec();
}

// --- Cheques ---------------------------------------------------------------

void finalizaCheque(const Documento& x, Dados& v, reg::Modo modo) {
    const bool consulta = modo == reg::Modo::Consultar;
    const QString H = QStringLiteral("H");
    if (consulta && naoEncontrado(x, v, H)) return;
    // A refused customer returns before the cheque work table is prepared or the dialog built.
    if (!consulta && !confereCliente(x, v, H)) return;
    engine::Table& ch1 = AREA(QStringLiteral("CH1"));
    // Declared before the dialog because the "Incluir Cheque" handler keeps a reference to it;
    // locals are destroyed in reverse order, so the dialog goes first.
    QString provisorio = preparaCheques(ch1);
    kit::Dialog d(x.dialogo + H, titulo(x, " com Cheque"));
    // CALCULA_VBCHERESTANTE and HABILITADESABILITANOVOCHEQUE.
    const Recalcula sugestao = [&x, &v, &ch1, H](kit::Dialog& dd) {
        // The amounts come first: `sugereCheque` takes APagar from the dialog and would otherwise
        // work from the value before the last change.
        mostraValores(dd, x, v, H);
        sugereCheque(dd, ch1, dd.num(QStringLiteral("APagar")), x.chequeDatado);
    };
    // This form opens on the document's date, where the other three open on today's. Leaving the
    // date copies it to the new cheque's issue date, while CHE_BOMP keeps its own value.
    const double total = topo(d, x, v, H, consulta, v.data, sugestao, [](kit::Dialog& dd) {
        dd.setValue(QStringLiteral("CHE_Data"), dd.date(QStringLiteral("DataFin")));
        return true;
    });
    valor(d, x, H, QStringLiteral("APagar"), total);
    // The entry is checked against the APagar on screen, and only then is the suggestion worked
    // out, so it takes the entry as the check left it.
    campo(d, x, H, QStringLiteral("Entrada"), kit::FieldKind::Number, true)
        .picture(kMoney)
        .value(0.0)
        .valid([sugestao](kit::Dialog& dd) {
            CHECAVALORENTRADA(dd, QStringLiteral("Entrada"), dd.num(QStringLiteral("APagar")));
            sugestao(dd);
            return true;
        });
    campo(d, x, H, QStringLiteral("NPar"), kit::FieldKind::Number, true)
        .picture(QStringLiteral("999"))
        .value(1.0)
        .valid([sugestao](kit::Dialog& dd) {
            sugestao(dd);
            return true;
        });
    camposCheque(d, x, v, ch1, provisorio, total, sugestao);
    botoesFim(d, [&x, &v, &ch1, H](kit::Dialog& dd) {
        // The cheques are read from the work table at confirmation, so inclusions and deletions up
        // to that moment count. The table is then put back on its first row.
        doc::Pedido p = pedidoDe(dd, x, v, H);
        p.cheques = chequesDe(ch1);
        ch1.goTop();
        // `confereCheques` has two outcomes: a message refuses the save outright, while `maior`
        // only asks the user to confirm. Answering no keeps the dialog and its cheques.
        bool maior = false;
        const QString m = doc::confereCheques(*x.perfil, p, maior);
        if (!m.isEmpty()) {
            kit::MsgAlert(m, INFO);
            return;
        }
        if (maior && !kit::MsgYesNo(x.t(QStringLiteral("H.maior")), QStringLiteral("Confirme"))) return;
        if (grava(dd, x, v, p)) {
            esvaziaTrabalho(QStringLiteral("CH1"));
            dd.close(1);
        }
    });
    // The suggestion runs only for a new finalisation. A view loads the header first and then
    // lists the document's stored cheques.
    d.onInit([&x, &v, &ch1, consulta, sugestao](kit::Dialog& dd) {
        if (!consulta) {
            sugestao(dd);
            return;
        }
        if (x.perfil->dividido) mostraValores(dd, x, v, QStringLiteral("H"));
        carregaConsulta(dd, x, v);
        mostraCheques(dd, ch1, *x.perfil, v.codigo);
    });
    d.exec();
}

// --- Agreement -------------------------------------------------------------

void finalizaConvenio(const Documento& x, Dados& v, reg::Modo modo) {
    const bool consulta = modo == reg::Modo::Consultar;
    const QString X = QStringLiteral("X");
    if (consulta && naoEncontrado(x, v, X)) return;
    kit::Dialog d(x.dialogo + X, titulo(x, " com Convênio"));
    const double total = topo(d, x, v, X, consulta, QDate::currentDate());
    valor(d, x, X, QStringLiteral("TotalDesc"), total);
    campoConvenio(d);
    // OSNMAXPARCCON: a count the agreement refuses goes back to 1.
    campo(d, x, X, QStringLiteral("NPar"))
        .picture(QStringLiteral("999"))
        .value(1.0)
        .valid([&x, &v, X](kit::Dialog& dd) {
            // A refused count, such as 12 where the agreement takes 6, goes back to 1 before the
            // amounts are worked out below.
            const QString m = doc::confereConvenio(pedidoDe(dd, x, v, X));
            bool ok = true;
            if (!m.isEmpty()) {
                kit::MsgAlert(m, INFO);
                dd.setValue(QStringLiteral("NPar"), 1.0);
                // The focus is held only for kinds with `convenioNoCampo`, and only when the
                // message speaks of the maximum or of an agreement not found. The test matches the
                // message's wording, so rewording those texts in `doc::confereConvenio` would
                // change this behaviour.
                ok = !x.convenioNoCampo ||
                     (!m.contains(S("aceita no máximo")) && !m.contains(S("não foi encontrado")));
            }
            // `aPagarCabe` stands on the left so that it runs even when `ok` is false; the other
            // way round the amounts would stay as they were for the refused count.
            return aPagarCabe(dd, x, v, X, QStringLiteral("NPar")) && ok;
        });
    campo(d, x, X, QStringLiteral("Juros"), kit::FieldKind::Number, true)
        .picture(x.pictureJurosConvenio)
        .value(0.0)
        .valid([&x, &v, X](kit::Dialog& dd) { return aPagarCabe(dd, x, v, X, QStringLiteral("Juros")); });
    campo(d, x, X, QStringLiteral("Entrada"), kit::FieldKind::Number, true)
        .picture(kMoney)
        .value(0.0)
        .valid(entradaValida(x, v, X));
    valor(d, x, X, QStringLiteral("VParcela"), total);
    valor(d, x, X, QStringLiteral("APagar"), total, true);
    botoesFim(d, [&x, &v, X](kit::Dialog& dd) {
        const doc::Pedido p = pedidoDe(dd, x, v, X);
        // Kinds that let the focus leave a refused count are checked again here, before saving. An
        // empty agreement skips this check and goes on to `grava`.
        if (!x.convenioNoCampo && !p.convenio.isEmpty()) {
            const QString m = doc::confereConvenio(p);
            if (!m.isEmpty()) {
                kit::MsgAlert(m, INFO);
                dd.setValue(QStringLiteral("NPar"), 1.0);
                return;
            }
        }
        if (grava(dd, x, v, p)) dd.close(1);
    });
    // The header holds only the agreement's code, so it is put in the field first and PEGA_NOMECON
    // then fills in NomeCon from it.
    d.onInit([&x, &v, X, consulta](kit::Dialog& dd) {
        if (x.perfil->dividido) mostraValores(dd, x, v, X);
        if (!consulta) return;
        engine::Table& vb = carregaConsulta(dd, x, v);
        dd.setValue(QStringLiteral("Convenio"), vb.str(QStringLiteral("VB_CodCon")));
        PEGA_NOMECON(dd, QStringLiteral("Convenio"), QStringLiteral("NomeCon"));
    });
    d.exec();
}

}  // namespace tdoc
