/*
 * Builds and runs the product line shared by the document dialogs, together with their customer,
 * salesperson, notes and custom fields. The state lives in the dialog's fields, reached by fixed
 * ids such as "cCodPro", "nQuant" and "nTotal", so these functions work on a dialog that already
 * has those fields. A typed code or barcode goes to the caller's check; pegaProduto does the
 * lookup in PRO and fills or clears the line, and the caller's "Incluir" action stores it. The
 * grid then reads the stored rows from the lines' own area, looking names up in PRO. Handlers
 * given to the dialog run later, so they hold copies of what they need.
 */
#include "docscreens/linhas.h"

#include "common/abertura.h"
#include "common/numeros.h"
#include "commonscreens/consultas.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "docscreens/tela.h"
#include "finance/financeiro.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"

namespace tdoc {

// Price and total go to zero together, so the total still equals quantity times price (1 x 0 = 0).
// The grid's stored rows are not touched.
void limpaLinha(kit::Dialog& d) {
    for (const char* id : {"cCodPro", "cCodBar", "cDesc", "cUnid"}) d.setValue(id, QString());
    d.setValue(QStringLiteral("nEstq"), 0.0);
    d.setValue(QStringLiteral("nQuant"), 1.0);
    d.setValue(QStringLiteral("nValor"), 0.0);
    d.setValue(QStringLiteral("nTotal"), 0.0);
}

// Reads the current row of `pro`, so the caller must have positioned it first. Quantity, price and
// total are left alone; pegaProduto sets the last two itself afterwards.
void preencheProduto(kit::Dialog& d, engine::Table& pro) {
    d.setValue(QStringLiteral("cCodPro"), pro.str(QStringLiteral("PRO_Codigo")).trimmed());
    guardaCadastro(d, QStringLiteral("cCodPro"), CadastroLido::achado(QStringLiteral("PRO"), pro));
    d.setValue(QStringLiteral("cCodBar"), pro.str(QStringLiteral("PRO_CodBar")).trimmed());
    d.setValue(QStringLiteral("cDesc"), pro.str(QStringLiteral("PRO_Desc")));
    d.setValue(QStringLiteral("cUnid"), pro.str(QStringLiteral("PRO_Unid")));
    d.setValue(QStringLiteral("nEstq"), pro.num(QStringLiteral("PRO_Quant")));
}

Pega pegaProduto(kit::Dialog& d, const QString& campoId, bool recusaSemEstoque) {
    const bool barras = campoId == u"cCodBar";
    const QString texto = d.text(campoId).trimmed();
    if (texto.isEmpty()) {
        // One empty field is normal when the product was found by the other, so passing through a
        // blank barcode must not wipe a line filled by code. The line is cleared when neither
        // field holds anything.
        if (d.text(QStringLiteral("cCodPro")).trimmed().isEmpty() &&
            d.text(QStringLiteral("cCodBar")).trimmed().isEmpty())
            limpaLinha(d);
        return Pega::Vazio;
    }
    engine::Table& pro = AREA(QStringLiteral("PRO"));
    // PRO is an area shared with other code: scope and order are set here before the seek and are
    // not put back, so later code cannot count on the order it had before.
    pro.clearScope();
    pro.setOrder(barras ? 6 : 1);
    // The code goes trimmed through PROCOD to form the key of order 1; the barcode is sought in
    // order 6 exactly as the field holds it.
    const bool achou = pro.seek(barras ? d.text(campoId) : PROCOD(texto));
    QString recusa;
    // The not-found test has to come first, since the other two read the row the seek landed on.
    // One reason at most is reported; an inactive product without stock is reported as inactive.
    if (!achou)
        recusa = QStringLiteral("Produto não Cadastrado, tente outro");
    else if (pro.str(QStringLiteral("PRO_AI")) == u"I")
        recusa = QStringLiteral("Produto Inativo !");
    else if (recusaSemEstoque && pro.num(QStringLiteral("PRO_Quant")) <= 0)
        recusa = QStringLiteral("Produto sem Estoque");
    if (!recusa.isEmpty()) {
        kit::MsgAlert(recusa, QStringLiteral("Informação !"));
        limpaLinha(d);
        d.setFocusNow(campoId);
        return Pega::Recusado;
    }
    preencheProduto(d, pro);
    // The sale price replaces whatever price was on the line, while the quantity already typed is
    // kept: 3 units at 12.50 show a total of 37.50.
    d.setValue(QStringLiteral("nValor"), pro.num(QStringLiteral("PRO_PVenda")));
    d.setValue(QStringLiteral("nTotal"),
               ARRED(pro.num(QStringLiteral("PRO_PVenda")) * d.num(QStringLiteral("nQuant"))));
    return Pega::Achado;
}

void camposCodigo(kit::Dialog& d, const QString& caller, const QString& dica,
                  const std::function<bool(kit::Dialog&, const QString&)>& pega) {
    // Shared by both fields and the side button: even when F5 is pressed in the barcode field, the
    // search is given the code field and the focus ends there.
    auto busca = [caller](kit::Dialog& dd) {
        BUSCA_PRO(caller, &dd, QStringLiteral("cCodPro"));
        dd.setFocusNow(QStringLiteral("cCodPro"));
    };
    auto paraQuant = [](kit::Dialog& dd) { dd.setFocus(QStringLiteral("nQuant")); };
    kit::Field& cod = d.field(QStringLiteral("cCodPro"), QStringLiteral("Cód.Produto")).width(10);
    if (!dica.isEmpty()) cod.tooltip(dica);
    cod.valid([pega](kit::Dialog& dd) { return pega(dd, QStringLiteral("cCodPro")); })
        .hotKey(Qt::Key_F5, busca)
        .hotKey(Qt::Key_F4, paraQuant)
        .sideButton(QStringLiteral("BuscaPro"), QStringLiteral("..."), busca);
    kit::Field& bar = d.field(QStringLiteral("cCodBar"), QStringLiteral("Cód.Barras")).width(20);
    if (!dica.isEmpty()) bar.tooltip(dica);
    // Same check as the code field, told apart by the id passed, which pegaProduto uses to choose
    // the order.
    bar.valid([pega](kit::Dialog& dd) { return pega(dd, QStringLiteral("cCodBar")); })
        .hotKey(Qt::Key_F5, busca)
        .hotKey(Qt::Key_F4, paraQuant)
        .sameRow();
}

// Returns true whatever the values, so it can serve directly as the price field's check without
// ever refusing a price.
bool recalculaTotal(kit::Dialog& d) {
    d.setValue(QStringLiteral("nTotal"),
               ARRED(d.num(QStringLiteral("nQuant")) * d.num(QStringLiteral("nValor"))));
    return true;
}

kit::Browse& blocoProduto(kit::Dialog& d, const BlocoProduto& b) {
    const QString kMoney = QStringLiteral("@E 999,999,999.99");
    d.group(QStringLiteral("Itens"));
    camposCodigo(d, b.caller, b.dica, b.pega);
    d.field(QStringLiteral("cDesc"), QStringLiteral("Descrição"), kit::FieldKind::ReadOnly).width(50);
    d.field(QStringLiteral("cUnid"), b.rotuloUnid, kit::FieldKind::ReadOnly).width(3).sameRow();
    d.field(QStringLiteral("nEstq"), b.rotuloEstq, kit::FieldKind::Number)
        .readOnly()
        .picture(AMB().AMB_PICTUREQ15)
        .sameRow();
    // Copied because F4 is pressed after this function has returned, when `b` may no longer exist.
    // It is called at that moment, so the target field can vary.
    const auto foco = b.foco;
    // Starts at 1, as limpaLinha leaves it. Changing the quantity runs `confereQuant` alone, so
    // refreshing the total is up to that check.
    d.field(QStringLiteral("nQuant"), QStringLiteral("Quantidade"), kit::FieldKind::Number)
        .picture(AMB().AMB_PICTUREQ11)
        .value(1.0)
        .hotKey(Qt::Key_F4, [foco](kit::Dialog& dd) { dd.setFocusNow(foco()); })
        .valid(b.confereQuant);
    d.field(QStringLiteral("nValor"), QStringLiteral("Valor Unitário"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .sameRow()
        .valid(recalculaTotal);
    d.field(QStringLiteral("nTotal"), QStringLiteral("Valor Total"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .sameRow();
    kit::Button& inc = d.button(QStringLiteral("Incluir"), b.teclaIncluir ? QStringLiteral("Incluir Item(F2)")
                                                                          : QStringLiteral("Incluir Item"));
    if (b.teclaIncluir) inc.hotKey(Qt::Key_F2);
    inc.action(b.inclui);
    if (b.botoes) b.botoes(d);

    kit::Browse& g = d.grid(QStringLiteral("GRID"), AREA(b.linha));
    // With `linha` "IVB" the columns read IVB_CodPro, IVB_Quant and IVB_Valor; a new lines table
    // must follow this naming.
    const QString cPro = b.linha + QStringLiteral("_CodPro"), cQ = b.linha + QStringLiteral("_Quant"),
                  cV = b.linha + QStringLiteral("_Valor");
    // Capturing `b` by reference is fine here because the lambda is used up while the columns are
    // being built. Width 0 stands for a column without a fixed width.
    auto largura = [&b](int n) { return b.larguras ? n : 0; };
    g.column(
        QStringLiteral("Cód.Produto"), [cPro](engine::Table& t) { return t.value(cPro); }, QString(),
        largura(11));
    g.column(
        QStringLiteral("Descrição do Produto"),
        [cPro](engine::Table& t) {
            // The description is looked up in PRO by the row's code, not read from the line, and
            // cut to the column's 32 characters.
            return QVariant(
                nomeDe(QStringLiteral("PRO"), 1, t.str(cPro), QStringLiteral("PRO_Desc")).left(32));
        },
        QString(), largura(32));
    g.column(
        QStringLiteral("Quantidade"), [cQ](engine::Table& t) { return t.value(cQ); }, AMB().AMB_PICTUREQ15,
        largura(14));
    g.column(
        QStringLiteral("V.Unitário"), [cV](engine::Table& t) { return t.value(cV); }, kMoney, largura(14));
    // Computed for each row from its quantity and price rather than read from a total field.
    g.column(
        QStringLiteral("V.Total"),
        [cQ, cV](engine::Table& t) { return QVariant(ARRED(t.num(cQ) * t.num(cV))); }, kMoney, largura(14));
    if (b.local)
        g.column(QStringLiteral("Localização"), [cPro](engine::Table& t) {
            return QVariant(nomeDe(QStringLiteral("PRO"), 1, t.str(cPro), QStringLiteral("PRO_Local")));
        });
    return g;
}

// The ids "NomeCli", "BuscaCli" and "NovoCli" are fixed whatever `id` is, so a dialog has room for
// one such field.
void campoCliente(kit::Dialog& d, const QString& id, const QString& caller, const QString& dica,
                  const std::function<bool(kit::Dialog&)>& confere) {
    auto busca = [id, caller](kit::Dialog& dd) {
        BUSCA_CLI(caller, &dd, id);
        PEGA_NOMECLI(dd, id, QStringLiteral("NomeCli"), true);
    };
    // A new customer is only made: the field keeps what it held.
    auto novo = [](kit::Dialog&) { DADOS_CLI(reg::Modo::NovoFora); };
    // Zero-filled codes: digits only, so a stray letter is refused as typed.
    kit::Field& f = d.field(id, QStringLiteral("Cliente")).width(6).picture(QStringLiteral("999999"));
    if (!dica.isEmpty()) f.tooltip(dica);
    f.valid([id, confere](kit::Dialog& dd) {
         // A blank customer is accepted, without asking `confere`; the name is emptied so that the
         // previous customer's does not stay beside an empty code.
         if (dd.text(id).trimmed().isEmpty()) {
             dd.setValue(QStringLiteral("NomeCli"), QString());
             return true;
         }
         if (!PEGA_NOMECLI(dd, id, QStringLiteral("NomeCli"), true)) return false;
         // Calling an empty std::function would throw, so a missing `confere` counts as agreement.
         return confere ? confere(dd) : true;
     })
        .hotKey(Qt::Key_F5, busca)
        .hotKey(Qt::Key_F7, novo)
        .sideButton(QStringLiteral("BuscaCli"), QStringLiteral("..."), busca)
        .sideButton(QStringLiteral("NovoCli"), QStringLiteral("Novo"), novo);
    d.field(QStringLiteral("NomeCli"), QString(), kit::FieldKind::ReadOnly)
        .name(QStringLiteral("Nome do Cliente"))
        .width(50)
        .sameRow();
}

// Works as campoCliente does, with a four-digit code, but has no registration key and no further
// check by the caller. The id "NomeVen" is fixed too.
void campoVendedor(kit::Dialog& d, const QString& id, const QString& caller, const QString& dica) {
    auto busca = [id, caller](kit::Dialog& dd) {
        BUSCA_VEN(caller, &dd, id);
        PEGA_NOMEVEN(dd, id, QStringLiteral("NomeVen"));
    };
    kit::Field& f = d.field(id, QStringLiteral("Vendedor")).width(4).picture(QStringLiteral("9999"));
    if (!dica.isEmpty()) f.tooltip(dica);
    f.valid([id](kit::Dialog& dd) {
         if (dd.text(id).trimmed().isEmpty()) {
             dd.setValue(QStringLiteral("NomeVen"), QString());
             return true;
         }
         return PEGA_NOMEVEN(dd, id, QStringLiteral("NomeVen"));
     }).hotKey(Qt::Key_F5, busca);
    d.field(QStringLiteral("NomeVen"), QString(), kit::FieldKind::ReadOnly)
        .name(QStringLiteral("Nome do Vendedor"))
        .width(50)
        .sameRow();
}

// Returns nothing to the caller, which learns of a save through its own `grava`.
void editaObs(const QString& titulo, const QString& atual, reg::Modo modo,
              const std::function<Resultado(const QString&)>& grava, bool recusaExcesso) {
    const bool consulta = modo == reg::Modo::Consultar;
    kit::Dialog d(QStringLiteral("fOVB"), titulo);
    d.field(QStringLiteral("OBS"), QString(), kit::FieldKind::Memo).lines(6).value(atual).readOnly(consulta);
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar"))
        .visible(!consulta)
        .action([&](kit::Dialog& dd) {
            QString t = dd.text(QStringLiteral("OBS"));
            // Cutting first means the test below cannot fire: 320 characters become 300 and are
            // written. With `recusaExcesso` the same text gets the message and the dialog stays
            // open for it to be shortened.
            if (!recusaExcesso) t.truncate(300);
            if (t.size() > 300) {
                kit::MsgAlert(QStringLiteral("Nesse campo são aceitos apenas ") +
                                  QString::number(300).rightJustified(10) + QStringLiteral(" Caracteres"),
                              QStringLiteral("Limite de Caracteres !!"));
                return;
            }
            // Closes when CONFERE accepts the result; otherwise the dialog stays open with the
            // typed text still in it.
            if (CONFERE(grava(t))) dd.close(1);
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    // "Gravar" is hidden in this mode, so the focus goes to the one button left.
    if (consulta) d.setFocus(QStringLiteral("Fechar"));
    d.exec();
}

// Ids count from 1 and the list from 0. Even fields join the row of the one before: five captions
// give rows 1-2, 3-4 and 5. An empty list adds nothing.
void camposLivres(kit::Dialog& d, const QString& prefixo, const QStringList& legendas) {
    for (int i = 1; i <= legendas.size(); ++i) {
        kit::Field& f = d.field(prefixo + QString::number(i), legendas.value(i - 1)).width(30);
        if (i % 2 == 0) f.sameRow();
    }
}

}  // namespace tdoc
