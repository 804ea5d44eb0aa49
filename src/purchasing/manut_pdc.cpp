// The purchase-order maintenance screen and the order dialog.
#include <QFont>
#include <stdexcept>
#include <string>

#include "base/pictures.h"
#include "common/decodifica.h"
#include "common/gera_log.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "commonscreens/campos_codigo.h"
#include "commonscreens/consultas.h"
#include "commonscreens/validacoes.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "finance/financeiro.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"
#include "purchasing/compras.h"
#include "purchasing/pedidos.h"
#include "registers/cadastros.h"
#include "screens/reg_util.h"
#include "stockscreens/movestq.h"

namespace {

const QString INFO = QStringLiteral("Informação");
const QString PIC_V = QStringLiteral("@E 999,999,999.99");

// Reads the literal's bytes as UTF-8, so the accented letters in captions and messages survive.
QString S(const char* s) { return QString::fromUtf8(s); }
// A value of spaces alone counts as blank, so a padded database field and an untouched input are
// treated alike.
bool vazio(const QString& s) { return s.trimmed().isEmpty(); }

// The order being edited in the dialog.
struct Aberto {
    // LIMPAPDC leaves the mode alone: after a receipt or a billing the dialog goes blank but keeps
    // the mode it was opened in.
    ModoPDC modo;
    QString codigo{};  // blank until the header of a new order is saved
    // The last item number used. incluiItem numbers on from it and moves it forward only when the
    // item was saved; "000" stands for an order without items.
    QString seq = QStringLiteral("000");
    QString situ{}, forma{};  // as stored when the dialog opened
    // Derived from a payment form that is not blank. It decides whether receiving needs a payment
    // form first and whether the items may still change.
    bool faturado = false;
    // Passed to each pdc:: call that changes the stored order, so that the row found under the
    // lock can be compared with the one the user was looking at.
    LinhaLida lida{};  // the header as the dialog read it
};

// The two supplier buttons are listed with the fields, so that the supplier cannot be swapped
// through them while the header is closed. The delivery and billing dates are absent because
// mostraPedido handles them by mode.
const QStringList CABEC = {"PDC_Codigo", "PDC_Data", "PDC_PzoCom", "PDC_PzoEnt",
                           "PDC_CodFor", "BuscaFOR", "NovoFOR",    "PDC_Doc"};
const QStringList ITENS = {"cCodPro", "cCodBar", "IPC_Quant", "IPC_Valor", "BuscaPRO"};

// The quantity goes back to 1 rather than 0, because incluiItem refuses a quantity that is not
// above 0.
void limpaItem(kit::Dialog& d) {
    for (const char* f : {"cCodPro", "cCodBar", "cDesc", "cUnid"}) d.setValue(f, QString());
    d.setValue("cEstq", QString());
    d.setValue("IPC_Quant", 1.0);
    d.setValue("IPC_Valor", 0.0);
    d.setValue("_VTOT", 0.0);
}

// Limits the shared IPC handle to one order, so the grid on it lists just those items. It must run
// again after each insertion or deletion, since it also refreshes the grid and the shown total.
void escopoItens(kit::Dialog& d, const QString& codigo) {
    engine::Table& ipc = reg::T("IPC");
    ipc.clearScope();
    ipc.setOrder(1);
    // With no order yet, the scope is set to a key of tildes that a numeric code does not match.
    // The grid is then empty; with no scope at all it would list the items of other orders.
    const QString c = vazio(codigo) ? QStringLiteral("~~~~~~") : ZEROCOD(codigo, 6);
    ipc.setScope(c, c);
    ipc.goTop();
    d.browse("ITENS").refresh();
    // TOTAL_PDC sums through a handle it opens itself, so the grid's row and scope stay where they
    // are.
    d.setValue("_TOTAL", vazio(codigo) ? 0.0 : pdc::TOTAL_PDC(codigo));
}

void habilitaItens(kit::Dialog& d, bool on) {
    for (const QString& f : ITENS) d.setEnabled(f, on);
    d.setEnabled("Incluir Item", on);
    d.setEnabled("Excluir Item", on);
    d.setEnabled("Últimas Entradas", on);
    // The grid stays usable even with the item fields closed, so that the items of an order under
    // consultation can still be scrolled.
    d.setEnabled("ITENS", true);
}

void habilitaCabecalho(kit::Dialog& d, bool on) {
    for (const QString& f : CABEC) d.setEnabled(f, on);
}

// LIMPAPDC: back to a blank new order.
void LIMPAPDC(kit::Dialog& d, Aberto& a) {
    // Runs when a new order is opened and again after a successful receipt or billing. a.lida
    // keeps the former row until gravaCabecalho reads the new header; the buttons that would use
    // it are closed until then.
    const QDate hoje = QDate::currentDate();
    a.codigo.clear();
    a.seq = QStringLiteral("000");
    a.faturado = false;
    limpaItem(d);
    habilitaItens(d, false);
    for (const char* b : {"Observações", "Receber Pedido", "Faturar Pedido"}) d.setEnabled(b, false);
    habilitaCabecalho(d, true);
    d.setEnabled("Gravar", true);
    // This code is just a proposal. novoCabecalho settles the final one when the header is saved,
    // and it may differ if the proposed one was taken meanwhile.
    d.setValue("PDC_Codigo", PROXCOD("PDC", 6, "PDC_Codigo"));
    for (const char* f : {"PDC_Data", "PDC_PzoCom", "PDC_PzoEnt"}) d.setValue(f, hoje);
    for (const char* f : {"PDC_Doc", "PDC_CodFor", "_NOMEFOR"}) d.setValue(f, QString());
    d.setValue("PDC_DEnt", QDate());
    d.setValue("PDC_DFat", QDate());
    // A new order has been neither delivered nor billed, so both dates are cleared and hidden.
    d.setVisible("PDC_DEnt", false);
    d.setVisible("PDC_DFat", false);
    d.setValue("_SITU", QString());
    escopoItens(d, QString());
    // Has to come after habilitaItens above, which turns the grid on whatever its argument is.
    d.setEnabled("ITENS", false);
    d.setFocusNow("PDC_Codigo");
}

// An order already billed is received directly with the delivery date on screen. In the other
// cases the payment form opens, told through `receber` whether the goods arrive too. In
// consultation the first branch is skipped, so the same button just leads to the payment form.
void faturaOuRecebe(kit::Dialog& d, Aberto& a, bool receber) {
    if (receber && a.faturado && a.modo != reg::Modo::Consultar) {
        Relato rel;
        // On a refusal the dialog keeps its contents, so the user can correct the date and try
        // again.
        if (!CONFERE(pdc::recebe(a.codigo, d.date("PDC_DEnt"), rel, a.lida))) return;
        mostraRelato(rel);
        kit::MsgInfo(S("Pedido recebido com sucesso."), INFO);
        LIMPAPDC(d, a);
        return;
    }
    if (FORMA_PAGAMENTOPDC(a.codigo, a.modo, receber)) LIMPAPDC(d, a);
}

// OBS_PDC
void OBS_PDC(const QString& codigo, ModoPDC modo) {
    engine::Table& pdc = reg::T("PDC");
    pdc.setOrder(1);
    if (!pdc.seek(ZEROCOD(codigo, 6))) {
        kit::MsgAlert(S("Pedido não encontrado, tente novamente"), S("Informação !"));
        return;
    }
    const bool consulta = modo == reg::Modo::Consultar;
    // Taken before the text is shown. gravaObs uses it to tell whether the row under the lock is
    // still the order that was opened.
    LinhaLida lida(pdc);
    kit::Dialog d("fObs_PDC", S("Observações de Pedido de Compra de Fornecedor"));
    d.field("PDC_Obs", S("Observações"), kit::FieldKind::Memo).lines(6).value(pdc.str("PDC_Obs").trimmed());
    d.button("Gravar", "Gravar").visible(!consulta).action([&](kit::Dialog& dd) {
        // Blanks at either end do not count towards the limit. 300 is also the length gravaObs
        // stores, so a longer text is sent back to the user here.
        if (dd.text("PDC_Obs").trimmed().size() > 300) {
            TESTATAM(300, dd.text("PDC_Obs").trimmed());  // says the text is too long; nothing is cut
            return;
        }
        if (!CONFERE(pdc::gravaObs(codigo, dd.text("PDC_Obs"), lida))) return;
        dd.close(1);
    });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    // Consultation shows the remarks without letting them be typed over, to match the hidden save
    // button.
    d.onInit([consulta](kit::Dialog& dd) { dd.setReadOnly("PDC_Obs", consulta); });
    d.exec();
}

// `lida`: the header as the screen read it before asking.
void cancelaPDC(const QString& codigo, const LinhaLida& lida, filtro::Tela* tela) {
    // The question may stay open for a long time. `lida` dates from before it, so a billing or
    // receipt made by another station meanwhile is noticed by pdc::cancela.
    if (!kit::MsgYesNo(S("Deseja Cancelar esse Pedido de Compra ?"), S("Confirme"))) return;
    Relato rel;
    if (!CONFERE(pdc::cancela(codigo, rel, lida, QDate::currentDate()))) {
        if (tela) tela->filtra();  // shows it as it stands
        return;
    }
    // The report comes before the success message because it can name payables and cheques that
    // the user still has to cancel by hand.
    mostraRelato(rel);
    if (tela) tela->filtra();
    kit::MsgInfo(S("Pedido de Compra Cancelado com Sucesso"), INFO);
}

}  // namespace

// Serves the code field and the barcode field alike: it finds the product by whichever was typed
// and fills in the other, along with description, unit, stock and cost. A false result means the
// product was refused, the line was cleared and the focus was put back on the field.
bool PEGA_PROPDC(kit::Dialog& d, const QString& campo) {
    const bool barras = campo == u"cCodBar";
    const QString digitado = d.text(campo).trimmed();
    if (digitado.isEmpty()) {
        // An empty field is accepted. The description is wiped only if the other field is blank as
        // well, so passing through an empty barcode does not erase a product chosen by code.
        if (vazio(d.text(barras ? "cCodPro" : "cCodBar"))) {
            for (const char* f : {"cDesc", "cUnid", "cEstq"}) d.setValue(f, QString());
        }
        return true;
    }
    engine::Table& pro = reg::T("PRO");
    reg::KeepOrder guarda(pro);
    // Index 6 is searched with the barcode as typed, index 1 with the product code after PROCOD
    // has put it in key form.
    pro.setOrder(barras ? 6 : 1);
    const bool achou = pro.seek(barras ? digitado : PROCOD(digitado));
    // Empties both key fields together with the values taken from the product, so a refused entry
    // does not leave part of an earlier product on the line.
    auto limpa = [&d] {
        for (const char* f : {"cCodPro", "cCodBar", "cDesc", "cUnid", "cEstq"}) d.setValue(f, QString());
        d.setValue("IPC_Valor", 0.0);
        d.setValue("_VTOT", 0.0);
    };
    if (!achou) {
        kit::MsgAlert(S("Produto não Cadastrado, tente outro"), S("Informação !"));
        limpa();
        d.setFocusNow(campo);
        return false;
    }
    if (pro.str("PRO_AI") == u"I") {
        kit::MsgAlert(S("Produto Inativo !"), INFO);
        limpa();
        d.setFocusNow(campo);
        return false;
    }
    d.setValue("cCodPro", pro.str("PRO_Codigo"));
    // Keeps the product row as read alongside the field. "Incluir Item" fetches it with
    // cadastroDoCampo, and incluiItem has it locked through travaCadastro.
    guardaCadastro(d, "cCodPro", CadastroLido::achado("PRO", pro));
    d.setValue("cCodBar", pro.str("PRO_CodBar"));
    d.setValue("cUnid", pro.str("PRO_Unid"));
    d.setValue("cDesc", pro.str("PRO_Desc"));
    d.setValue("cEstq", base::TRANSFORM(pro.num("PRO_Quant"), AMB().AMB_PICTUREQ11));
    // The registered cost is a starting value that the user may overwrite. Changing the quantity
    // or the price later recomputes the line total in camposItens.
    d.setValue("IPC_Valor", pro.num("PRO_PCusto"));
    d.setValue("_VTOT", ARRED(pro.num("PRO_PCusto") * d.num("IPC_Quant")));
    return true;
}

namespace {

// The refusal of a mode on an order in status `situ`, or empty.
QString recusaDoModo(ModoPDC modo, const QString& situ, bool faturado) {
    // These checks spare the user from opening a dialog that could not save; the pdc:: functions
    // check the status again under the lock. Consultation is never refused. A billed open order
    // may be continued, since it still has to be received, and a received one may be cancelled,
    // since the cancellation takes its stock back out.
    if (modo == reg::Modo::Continuar && situ == u"C")
        return S("Pedido de Compra Cancelado, não pode ser continuado !");
    if (modo == reg::Modo::Continuar && situ == u"E")
        return S("Pedido de Compra Recebido, não pode ser continuado !");
    // Limited to open orders so that a billed order already received gets the message about the
    // receipt further down.
    if (modo == reg::Modo::AlterarCabec && situ == u"A" && faturado)
        return S("Pedido já foi faturado, um pedido já faturado não pode ser alterado.");
    if (modo == reg::Modo::AlterarCabec && situ == u"C")
        return S("Pedido de compra cancelado, não pode alterar o cabeçalho.");
    if (modo == reg::Modo::AlterarCabec && situ == u"E")
        return S("Pedido de compra recebido, não pode alterar o cabeçalho.");
    if (modo == reg::Modo::Cancelar && situ == u"C")
        return S("Pedido de compra já cancelado, não pode ser cancelado novamente.");
    return QString();
}

// The box of a mode that works on the grid's order when no order is selected.
struct SemLinha {
    ModoPDC modo;
    const char* texto;
};
// "Novo" has no entry because it needs no selected row.
constexpr SemLinha kSemLinha[] = {
    {"Cancelar",
     "Para cancelar um pedido de compra é necessário selecionar o pedido de compra que deseja "
     "cancelar no GRID."},
    {"Consultar",
     "Para consultar um pedido de compra é necessário selecionar o pedido de compra que deseja "
     "consultar no GRID."},
    {"Alterar_Cabec",
     "Para alterar o cabeçalho de um pedido de compra é necessário selecionar o pedido de "
     "compra que deseja alterar o cabeçalho no GRID."},
    {"Continuar",
     "Para continuar um pedido de compra é necessário selecionar o pedido de compra que deseja "
     "continuar no GRID."}};

// The exception marks a programming error: a mode that reaches selecionaPedido must have its text
// in kSemLinha. DADOS_PDC does not send "Novo" there.
QString semLinhaDe(ModoPDC m) {
    for (const SemLinha& s : kSemLinha)
        if (s.modo.modo() == m.modo()) return S(s.texto);
    throw std::logic_error("no order to pick in mode " + std::string(reg::textoModo(m)));
}

// The order selected in the screen's grid, read into `a`. False when there is
// none, it is missing, its status refuses the mode, or the mode was the
// cancellation (done here, no dialog).
bool selecionaPedido(Aberto& a, filtro::Tela* tela, engine::Table& pdcT) {
    // Without a screen the code stays blank and the function ends at the box below, so a call of
    // DADOS_PDC with no screen can only open a new order.
    if (tela) a.codigo = tela->atual("PDC_Codigo");
    if (vazio(a.codigo)) {
        kit::MsgAlert(semLinhaDe(a.modo), INFO);
        return false;
    }
    // A scope left by earlier work could hide the row from the seek.
    pdcT.clearScope();
    pdcT.setOrder(1);
    if (!pdcT.seek(a.codigo)) {
        kit::MsgAlert(S("Pedido de Compra de Fornecedor não Econtrado"), INFO);
        return false;
    }
    // The snapshot and the status checked below come from the same reading, so what was accepted
    // here is what the later saves compare against.
    a.lida = LinhaLida(pdcT);
    a.situ = pdcT.str("PDC_Situ");
    a.forma = pdcT.str("PDC_FormaP").trimmed();
    a.faturado = !a.forma.isEmpty();
    const QString recusa = recusaDoModo(a.modo, a.situ, a.faturado);
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, INFO);
        return false;
    }
    if (a.modo == reg::Modo::Cancelar) {
        cancelaPDC(a.codigo, a.lida, tela);
        return false;
    }
    // Takes the highest number already stored, so that items added now are numbered after the
    // existing ones.
    a.seq = pdc::ultimaSequencia(a.codigo);
    return true;
}

// "Cancelar" shows no dialog.
constexpr reg::TituloModo<ModoPDC> kTitulosPDC[] = {
    {"Novo", u"Inclusão de Pedido de Compra de Fornecedores"},
    {"Continuar", u"Inclusão de Pedido de Compra de Fornecedores"},
    {"Consultar", u"Consulta de Pedido de Compra de Fornecedor"},
    {"Alterar_Cabec", u"Alteração de Cabeçalho de Pedido de Compra de Fornecedores"}};

void camposCabecalho(kit::Dialog& d, bool novo) {
    d.field("_SITU", QString(), kit::FieldKind::Label);
    d.group(S("Cabeçalho"));
    // Only the code typed for a new order goes through EXISTECOD; a stored order shows its own
    // code, which passes at once.
    d.field("PDC_Codigo", S("Código")).picture("999999").width(6).valid([novo](kit::Dialog& dd) {
        return !novo || EXISTECOD(dd, "PDC_Codigo", "PDC", 1, 6, "PDC_Codigo");
    });
    d.field("PDC_Data", S("Data"), kit::FieldKind::Date).sameRow();
    d.field("PDC_PzoCom", S("Prazo para Compra"), kit::FieldKind::Date).sameRow();
    d.field("PDC_PzoEnt", S("Prazo para Entrega"), kit::FieldKind::Date).sameRow();
    // The name lookup follows the search so that the supplier's name on screen matches the code
    // just picked.
    auto buscaFor = [](kit::Dialog& dd) {
        BUSCA_FOR(QStringLiteral("DADOS_PDC"), &dd, QStringLiteral("PDC_CodFor"));
        PEGA_NOMEFOR(dd, "PDC_CodFor", "_NOMEFOR");
    };
    // A new supplier is only made: the field keeps what it held.
    auto novoFor = [](kit::Dialog&) { DADOS_FOR(reg::Modo::NovoFora); };
    d.field("PDC_CodFor", S("Fornecedor"))
        .width(6)
        .valid([](kit::Dialog& dd) { return PEGA_NOMEFOR(dd, "PDC_CodFor", "_NOMEFOR"); })
        .hotKey(Qt::Key_F5, buscaFor)
        .hotKey(Qt::Key_F7, novoFor)
        .sideButton("BuscaFOR", "...", buscaFor)
        .sideButton("NovoFOR", "Novo", novoFor);
    d.field("_NOMEFOR", S("Razão Social do Fornecedor"), kit::FieldKind::ReadOnly).width(50).sameRow();
    d.field("PDC_Doc", S("Documento")).width(20);
    // The delivery date opens for typing only when a billed order is continued. The billing date
    // is never typed here, because the billing writes it.
    d.field("PDC_DEnt", S("Data da Entrega"), kit::FieldKind::Date).sameRow();
    d.field("PDC_DFat", S("Data do Faturamento"), kit::FieldKind::Date).sameRow().readOnly();
}

// The item fields, the items grid on the IPC work area and the order's total.
void camposItens(kit::Dialog& d, engine::Table& ipc) {
    d.group(S("Itens"));
    // The search leaves just a code in the field; PEGA_PROPDC then loads the rest of the item line
    // from it.
    auto buscaPro = [](kit::Dialog& dd) {
        BUSCA_PRO(QStringLiteral("DADOS_PDC"), &dd, QStringLiteral("cCodPro"));
        PEGA_PROPDC(dd, "cCodPro");
    };
    d.field("cCodPro", S("Cód.Produto"))
        .width(10)
        .valid([](kit::Dialog& dd) { return PEGA_PROPDC(dd, "cCodPro"); })
        .hotKey(Qt::Key_F5, buscaPro)
        .hotKey(Qt::Key_F7, [](kit::Dialog&) { DADOS_PRO(reg::Modo::NovoFora); })
        .sideButton("BuscaPRO", "...", buscaPro);
    d.field("cCodBar", S("Cód.Barras"))
        .width(14)
        .sameRow()
        .valid([](kit::Dialog& dd) { return PEGA_PROPDC(dd, "cCodBar"); })
        .hotKey(Qt::Key_F5, buscaPro)
        .hotKey(Qt::Key_F7, [](kit::Dialog&) { DADOS_PRO(reg::Modo::NovoFora); });
    d.field("cDesc", S("Descrição"), kit::FieldKind::ReadOnly).width(50);
    d.field("cUnid", S("Unid."), kit::FieldKind::ReadOnly).width(4).sameRow();
    d.field("cEstq", S("Estoque Atual"), kit::FieldKind::ReadOnly).width(14).sameRow();
    // Shared by quantity, price and total. It accepts whatever was typed and just recomputes: 3 at
    // 2.50 shows 7.50. The limits on quantity and price are enforced by incluiItem.
    auto linhaTotal = [](kit::Dialog& dd) {
        dd.setValue("_VTOT", ARRED(dd.num("IPC_Quant") * dd.num("IPC_Valor")));
        return true;
    };
    d.field("IPC_Quant", S("Quantidade"), kit::FieldKind::Number)
        .picture(AMB().AMB_PICTUREQ15)
        .valid(linhaTotal);
    d.field("IPC_Valor", S("V.Unitário"), kit::FieldKind::Number).picture(PIC_V).sameRow().valid(linhaTotal);
    d.field("_VTOT", S("V.Total"), kit::FieldKind::Number)
        .picture(PIC_V)
        .sameRow()
        .readOnly()
        .valid(linhaTotal);
    d.group(QString());
    // The grid reads the same IPC handle that escopoItens scopes, so it needs no filter of its
    // own. The description is looked up for the row being drawn and cut to the column's 32
    // characters.
    d.grid("ITENS", ipc)
        .column(S("Cód.Produto"), "IPC_CodPro", {}, 10)
        .column(
            S("Descrição do Produto"),
            [](engine::Table& t) { return RETORNA_DESCPRO(t.str("IPC_CodPro")).left(32); }, {}, 32)
        .column(S("Quantidade"), "IPC_Quant", AMB().AMB_PICTUREQ11, 14)
        .column(S("V.Unitário"), "IPC_Valor", PIC_V, 16)
        .column(
            S("V.Total"), [](engine::Table& t) { return t.num("IPC_Quant") * t.num("IPC_Valor"); }, PIC_V,
            16);
    QFont grande;
    grande.setPointSize(16);
    grande.setBold(true);
    d.field("_TOTAL", S("Total do Pedido"), kit::FieldKind::Number).picture(PIC_V).readOnly().font(grande);
}

// "Gravar": the header changed, or a new order's header saved and its items opened.
void gravaCabecalho(kit::Dialog& dd, Aberto& a, filtro::Tela* tela) {
    // The supplier travels as the register row kept with the field, not as bare text, so that the
    // save can lock that very row.
    pdc::Cabecalho c{.codigo = dd.text("PDC_Codigo"),
                     .data = dd.date("PDC_Data"),
                     .pzoCom = dd.date("PDC_PzoCom"),
                     .pzoEnt = dd.date("PDC_PzoEnt"),
                     .doc = dd.text("PDC_Doc"),
                     .fornecedor = cadastroDoCampo(dd, "PDC_CodFor", "FOR")};
    Relato rel;
    if (a.modo == reg::Modo::AlterarCabec) {
        // The change goes to the order that was opened, whatever the code field shows.
        c.codigo = a.codigo;
        if (!CONFERE(pdc::alteraCabecalho(c, rel, a.lida))) return;
        gravaLogs(rel.logs);
        if (tela) tela->filtra();
        dd.close(1);
        return;
    }
    bool trocou = false;
    // A refusal leaves the dialog open with the typed values. On success c.codigo holds the code
    // really given, and `trocou` says whether it differs from the one asked for.
    if (!CONFERE(pdc::novoCabecalho(c, trocou, rel))) return;
    gravaLogs(rel.logs);
    if (trocou) AVISO_NOVOCODIGO(c.codigo);
    a.codigo = c.codigo;
    // The header as written: the items, receipt and billing that follow act on it.
    engine::Table& pdcT = reg::T("PDC");
    pdcT.clearScope();
    pdcT.setOrder(1);
    a.lida = pdcT.seek(a.codigo) ? LinhaLida(pdcT) : LinhaLida();
    // A header just created has no items, so the numbering starts again.
    a.seq = QStringLiteral("000");
    dd.setValue("PDC_Codigo", c.codigo);
    // From here on the header is closed and the item part open. Items need a stored order to
    // belong to, which is why the two parts are never open for a new order at the same time.
    habilitaCabecalho(dd, false);
    dd.setEnabled("Gravar", false);
    habilitaItens(dd, true);
    for (const char* b : {"Observações", "Receber Pedido", "Faturar Pedido"}) dd.setEnabled(b, true);
    escopoItens(dd, a.codigo);
    dd.setFocusNow("cCodPro");
}

void botoes(kit::Dialog& d, Aberto& a, filtro::Tela* tela, engine::Table& ipc) {
    d.button("Gravar", "Gravar").action([&a, tela](kit::Dialog& dd) { gravaCabecalho(dd, a, tela); });
    // a.seq goes in by reference and comes back advanced after a success. After a refusal the item
    // fields are left as typed, so the user can correct them.
    d.button("Incluir Item", "Incluir Item").action([&a](kit::Dialog& dd) {
        if (!CONFERE(pdc::incluiItem(a.codigo, cadastroDoCampo(dd, "cCodPro", "PRO"), dd.num("IPC_Quant"),
                                     dd.num("IPC_Valor"), a.seq, a.lida)))
            return;
        limpaItem(dd);
        escopoItens(dd, a.codigo);
        dd.setFocusNow("cCodPro");
    });
    d.button("Excluir Item", "Excluir Item").action([&a, &ipc](kit::Dialog& dd) {
        // An empty grid stands at the end of the table and gives 0, which excluiItem answers with
        // its message that there is nothing to delete.
        const int reg = ipc.eof() ? 0 : ipc.recNo();
        if (!CONFERE(pdc::excluiItem(a.codigo, reg, a.lida))) return;
        escopoItens(dd, a.codigo);
    });
    // The mode goes along so that an order under consultation opens its remarks for reading only.
    d.button("Observações", S("Observações")).action([&a](kit::Dialog&) { OBS_PDC(a.codigo, a.modo); });
    d.button("Últimas Entradas", S("Últimas Entradas")).action([](kit::Dialog& dd) {
        UENTRADAS(dd, QStringLiteral("cCodPro"), QStringLiteral("cDesc"));
    });
    d.button("Receber Pedido", "Receber Pedido").action([&a](kit::Dialog& dd) {
        faturaOuRecebe(dd, a, true);
    });
    d.button("Faturar Pedido", "Faturar Pedido").action([&a](kit::Dialog& dd) {
        faturaOuRecebe(dd, a, false);
    });
    d.button("Fechar", "Fechar").cancel().action([tela](kit::Dialog& dd) {
        if (tela) tela->filtra();
        dd.close(0);
    });
}

// The stored order in the dialog, and what its mode lets the user change.
void mostraPedido(kit::Dialog& dd, const Aberto& a, engine::Table& pdcT) {
    // Finds the row again by code and fills the fields from it, then closes whatever the mode does
    // not allow. Each mode has its own ending: header change returns first, then consultation, and
    // continuing falls through to the last lines.
    pdcT.setOrder(1);
    pdcT.seek(a.codigo);
    for (const char* f : {"PDC_Codigo", "PDC_Doc"}) dd.setValue(f, pdcT.str(f));
    for (const char* f : {"PDC_Data", "PDC_PzoCom", "PDC_PzoEnt", "PDC_DEnt", "PDC_DFat"})
        dd.setValue(f, pdcT.date(f));
    mostraCadastro(dd, "PDC_CodFor", "_NOMEFOR", "FOR", pdcT.str("PDC_CodFor"));
    if (a.modo != reg::Modo::Continuar) dd.setValue("_SITU", pdc::textoSituacao(a.situ, a.forma));
    dd.setEnabled("PDC_Codigo", false);
    dd.setEnabled("PDC_DFat", false);
    // An order that is not billed has no dates to show, except that consultation displays them
    // even when blank.
    const bool mostraDatas = a.modo == reg::Modo::Consultar || a.faturado;
    dd.setVisible("PDC_DEnt", mostraDatas);
    dd.setVisible("PDC_DFat", mostraDatas);
    limpaItem(dd);
    escopoItens(dd, a.codigo);
    dd.setEnabled("Faturar Pedido", !a.faturado && a.modo == reg::Modo::Continuar);
    // Returns before the lines that close the header and the save button, because those are what
    // this mode works with.
    if (a.modo == reg::Modo::AlterarCabec) {
        habilitaItens(dd, false);
        for (const char* b : {"Observações", "Receber Pedido"}) dd.setEnabled(b, false);
        dd.setFocusNow("PDC_Data");
        return;
    }
    habilitaCabecalho(dd, false);
    dd.setEnabled("PDC_DEnt", false);
    dd.setEnabled("Gravar", false);
    if (a.modo == reg::Modo::Consultar) {
        habilitaItens(dd, false);
        // In consultation the receive button only leads to the payment form, hence the new
        // caption. It opens only for a billed order that is not cancelled.
        dd.setCaption("Receber Pedido", S("Forma Pagamento"));
        dd.setEnabled("Receber Pedido", a.faturado && a.situ != u"C");
        return;
    }
    // "Continuar".
    habilitaItens(dd, !a.faturado);
    // A billed order has its items fixed, and what remains is to receive it. Today is proposed as
    // the delivery date, which faturaOuRecebe passes on to pdc::recebe.
    if (a.faturado) {
        dd.setEnabled("PDC_DEnt", true);
        dd.setValue("PDC_DEnt", QDate::currentDate());
        dd.setFocusNow("PDC_DEnt");
    } else {
        dd.setFocusNow("cCodPro");
    }
}

}  // namespace

void DADOS_PDC(ModoPDC modo, filtro::Tela* tela) {
    // The button actions hold references to this local, which works because exec does not return
    // until the dialog has closed.
    Aberto a{.modo = modo};
    engine::Table& pdcT = reg::T("PDC");
    // For the cancel mode selecionaPedido does all the work and returns false, so no dialog is
    // built.
    if (modo != reg::Modo::Novo && !selecionaPedido(a, tela, pdcT)) return;
    const bool novo = modo == reg::Modo::Novo;
    kit::Dialog d("fDados_PDC", reg::tituloDe(kTitulosPDC, modo));
    engine::Table& ipc = reg::T("IPC");
    camposCabecalho(d, novo);
    camposItens(d, ipc);
    botoes(d, a, tela, ipc);
    // The values are set once every field, grid and button has been declared, because LIMPAPDC and
    // mostraPedido address them by name.
    d.onInit([&a, &pdcT, novo](kit::Dialog& dd) {
        if (novo)
            LIMPAPDC(dd, a);
        else
            mostraPedido(dd, a, pdcT);
    });
    d.exec();
    // IPC is a shared handle; a scope left on it would restrict whoever uses it next to this
    // order's items.
    reg::T("IPC").clearScope();
    if (tela) tela->filtra();
}

const filtro::Descricao& descPDC() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const filtro::Descricao d = [] {
        filtro::Descricao x;
        x.dlg = "fManut_PDC";
        x.titulo = S("Manutenção de Pedido de Compra de Fornecedores");
        x.mestre = "PDC";
        x.trabalho = "TPD";
        x.campoSituacao = "PDC_Situ";
        x.situacoes = {{"ABE", "Abertos", "A"}, {"REC", "Recebidos", "E"}, {"CAN", "Cancelados", "C"}};
        x.periodos = {{2, 6}, {3, 7}, {4, 8}, {5, 9}};
        x.grupoOrdens = "Filtrado/Ordenado por";
        x.ordens = {{"Data", 2, 0},
                    {"Prazo da Compra", 3, 1},
                    {"Prazo da Entrega", 4, 2},
                    {"Data da Entrega", 5, 3},
                    {"Fornecedor", 6, 0},
                    {S("Código"), 1, 0}};
        x.parte = filtro::Parte{};
        x.parte->rotulo = "Fornecedor";
        x.parte->rotuloNome = QString();
        x.parte->nome = "Nome do Fornecedor";
        x.parte->valida = [](kit::Dialog& dd) { return PEGA_NOMEFOR(dd, "CODPARTE", "NOMEPARTE"); };
        x.parte->busca = [](kit::Dialog& dd) {
            BUSCA_FOR(QStringLiteral("MANUT_PDC"), &dd, QStringLiteral("CODPARTE"));
            PEGA_NOMEFOR(dd, "CODPARTE", "NOMEPARTE");
        };
        // Order codes are stored six characters wide, so the typed code is filled with zeros. The
        // document below is searched as typed.
        filtro::BuscaRapida cod{.id = "BCOD", .rotulo = S("Código:"), .largura = 6, .zeros = 6, .ordem = 1};
        cod.naoAchou = S("Pedido de Compra não Encontrado");
        filtro::BuscaRapida doc{
            .id = "BDOC", .rotulo = S("Documento:"), .largura = 20, .zeros = 0, .ordem = 11};
        doc.naoAchou = S("Nenhum pedido de compra com esse documento foi encontrado.");
        x.buscas = {cod, doc};
        x.buscasPersistem = true;
        x.caixasVoltamAoPeriodo = true;
        // Makes a column reader from a column name. Keeping the bare pointer is fine because the
        // names passed are literals.
        auto f = [](const char* c) { return [c](engine::Table& t) { return t.value(c); }; };
        // The column with discounts and surcharges shows total less discount plus surcharge:
        // 200.00 with 20.00 off and 5.00 added gives 185.00, the same sum the cancellation uses as
        // the amount paid.
        x.colunas = {
            {S("Código"), f("PDC_Codigo"), {}, 6},
            {"Data", f("PDC_Data"), {}, 10},
            {"Prazo p/Compra", f("PDC_PzoCom"), {}, 10},
            {"Prazo p/Entrega", f("PDC_PzoEnt"), {}, 10},
            {"Data da Entrega", f("PDC_DEnt"), {}, 10},
            {"V.Total", f("PDC_Total"), "@E 999,999,999.99", 14},
            {S("V.Total c/Desc.e c/Acréscimos"),
             [](engine::Table& t) { return t.num("PDC_Total") - t.num("PDC_VDesc") + t.num("PDC_VAcre"); },
             "@E 9,999,999,999,999.99", 22},
            {S("Situação"), [](engine::Table& t) { return RETORNASITUPDC(t.str("PDC_Situ")); }, {}, 9},
            {"Forma Pag.", [](engine::Table& t) { return RETORNAFORMAPPDC(t.str("PDC_FormaP")); }, {}, 8},
            {"Data do Faturamento", f("PDC_DFat"), {}, 10},
            {"Documento", f("PDC_Doc"), {}, 20},
            {S("Cód.For."), f("PDC_CodFor"), {}, 6},
            {S("Razão Social do Fornecedor"), f("PDC_Razao"), {}, 40}};
        x.vermelho = [](engine::Table& t) { return t.str("PDC_Situ") == u"C"; };
        // The header holds just the supplier's code. The name is stored in the work row, where the
        // grid's last column reads it.
        x.copiaExtra = [](engine::Table& m, engine::Table& t) {
            t.setValue("PDC_Razao", RETORNA_RAZAOFOR(m.str("PDC_CodFor")));
        };
        struct BotaoPDC {
            QString cap, perm;
            ModoPDC modo;
        };
        for (const auto& [cap, perm, modo] :
             {BotaoPDC{"Novo", "3.10.1", "Novo"}, BotaoPDC{"Alterar Cabec.", "3.10.2", "Alterar_Cabec"},
              BotaoPDC{"Continuar", "3.10.3", "Continuar"}, BotaoPDC{"Cancelar", "3.10.4", "Cancelar"},
              BotaoPDC{"Consultar", "3.10.5", "Consultar"}}) {
            // Each button keeps its own copy of the mode, since the list the loop variables refer
            // to is gone once the loop ends.
            const ModoPDC m = modo;
            x.botoes << filtro::Botao{cap, perm, [m](filtro::Tela& t) { DADOS_PDC(m, &t); }};
        }
        x.botoes << filtro::Botao{
            "Imprimir", "3.10.6", [](filtro::Tela& t) {
                TI(S("Pedido de Compra de Fornecedor"),
                   PedidoRelatorio(t.atual("PDC_Codigo"), QStringLiteral("Manut_PDC"), 1));
            }};
        return x;
    }();
    return d;
}

void MANUT_PDC() { filtro::MANUT(descPDC()); }
