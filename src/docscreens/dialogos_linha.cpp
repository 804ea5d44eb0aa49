/*
 * Builds the columns of the line grid and the two entry dialogs through which product and service
 * lines join a document. Leaving a code field searches PRO or SER, fills the descriptive fields
 * and price, and keeps the found record with the dialog. Quantity and price then feed the total.
 * "Gravar" checks code and quantity and hands record, quantity and price to the caller's `salva`,
 * which does the writing; when it answers true the fields return to their starting state for
 * another line, otherwise the typed values stay. The searches clear the scope and change the order
 * of the shared PRO and SER areas.
 */
#include "docscreens/dialogos_linha.h"

#include "common/decodifica.h"
#include "common/numeros.h"
#include "commonscreens/consultas.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"

namespace {

const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");
QString S(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// The line grid of service orders and their quotes (IVB00 or IOO00 lines):
// code, kind, description, quantity, price, total and the location.
void COLUNAS_ITENS(kit::Browse& g, const QString& prefixo, bool local) {
    // Field names are built from the prefix, so "IVB" gives IVB_CodPro and "IOO" gives IOO_CodPro.
    // The column functions hold copies of them because the grid calls those functions after this
    // one has returned.
    const QString cod = prefixo + QStringLiteral("_CodPro"), tipo = prefixo + QStringLiteral("_Tipo");
    const QString quant = prefixo + QStringLiteral("_Quant"), valor = prefixo + QStringLiteral("_Valor");
    const QString pic = QStringLiteral("@E 9,999,999.99");
    g.column(S("Cód.Prod./Serv."), [cod](engine::Table& t) { return t.value(cod); });
    g.column(
        QStringLiteral("P/S"), [tipo](engine::Table& t) { return t.value(tipo); }, QString(), 3);
    // The description is not read from the line: it is looked up for each row by code and kind
    // together, then cut to the 35 characters the column is wide.
    g.column(
        S("Descrição do Produto/Serviço"),
        [cod, tipo](engine::Table& t) { return QVariant(RETORNA_DESCPS(t.str(cod), t.str(tipo)).left(35)); },
        QString(), 35);
    g.column(
        QStringLiteral("Quantidade"), [quant](engine::Table& t) { return t.value(quant); },
        AMB().AMB_PICTUREQ11);
    g.column(
        S("V.Unitário"), [valor](engine::Table& t) { return t.value(valor); }, pic);
    // The total is worked out per row from the stored price and quantity and rounded, so 3 at 2.50
    // shows 7.50 with no stored total to keep in step.
    g.column(
        QStringLiteral("V.Total"),
        [quant, valor](engine::Table& t) { return QVariant(ARRED(t.num(valor) * t.num(quant))); }, pic);
    if (local)
        g.column(S("Localização"), [cod, tipo](engine::Table& t) {
            return QVariant(RETORNA_LOCALPROOS(t.str(cod), t.str(tipo)));
        });
}

// The product-line dialog (service orders and their quotes); stays open for
// the next line. `salva` writes the line and answers whether it did.
void DIALOGO_PRODUTO(const OpcoesLinha& o, const SalvaLinha& salva) {
    kit::Dialog d(QStringLiteral("fDados_PROOS"), o.titulo);
    d.field(QStringLiteral("Cab"), o.cabecalho, kit::FieldKind::Label);
    // Starting state of a line. Quantity goes to 1 and not 0, since `grava` refuses anything that
    // is not above 0.
    auto limpa = [](kit::Dialog& dd) {
        for (const char* id : {"cCodPro", "cCodBar", "cDesc", "cUnid", "cLocal"}) dd.setValue(id, QString());
        dd.setValue(QStringLiteral("nEstq"), 0.0);
        dd.setValue(QStringLiteral("nQuant"), 1.0);
        dd.setValue(QStringLiteral("nValor"), 0.0);
        dd.setValue(QStringLiteral("nTotal"), 0.0);
    };
    // Runs from the "Gravar" button and also from `pega` in the direct modes. Each refusal puts
    // the focus on the field at fault and returns before `salva` is reached.
    auto grava = [o, salva](kit::Dialog& dd) {
        const QString cod = dd.text(QStringLiteral("cCodPro")).trimmed();
        if (cod.isEmpty()) {
            kit::MsgAlert(S("Para incluir um Item é necessário escolher um produto"), INFO);
            dd.setFocusNow(QStringLiteral("cCodPro"));
            return;
        }
        const double q = dd.num(QStringLiteral("nQuant"));
        const double v = dd.num(QStringLiteral("nValor"));
        if (q <= 0) {
            kit::MsgAlert(S("A Quantidade deve ser maior que 0"), INFO);
            dd.setFocusNow(QStringLiteral("nQuant"));
            return;
        }
        // The record comes from what `pega` stored under cCodPro, so a product found by barcode
        // arrives here the same way as one found by code.
        const CadastroLido produto = cadastroDoCampo(dd, QStringLiteral("cCodPro"), QStringLiteral("PRO"));
        engine::Table& pro = AREA(QStringLiteral("PRO"));
        // `achaCadastro` comes first because the stock fields are read from the row it finds. With
        // a minimum of 5 and a stock of 8, a quantity of 3 leaves 5 and warns, while 2 leaves 6
        // and does not. It is a warning only: the line still goes on to `salva`.
        if (achaCadastro(pro, produto) && o.estoqueMinimo &&
            pro.num(QStringLiteral("PRO_EMin")) >= pro.num(QStringLiteral("PRO_Quant")) - q)
            kit::MsgInfo(S("Atenção ! Produto com estoque abaixo do estoque mínimo."), S("Atenção"));
        // A refused save returns before the reset below, so the user can correct the line without
        // typing it again.
        if (!salva(produto, q, v)) return;
        for (const char* id : {"cCodPro", "cCodBar", "cDesc", "cUnid", "cLocal"}) dd.setValue(id, QString());
        dd.setValue(QStringLiteral("nEstq"), 0.0);
        dd.setValue(QStringLiteral("nQuant"), 1.0);
        dd.setValue(QStringLiteral("nValor"), 0.0);
        dd.setValue(QStringLiteral("nTotal"), 0.0);
        dd.setFocusNow(o.focoCodBar ? QStringLiteral("cCodBar") : QStringLiteral("cCodPro"));
    };
    // PEGA_PROOS / PEGA_PROORS
    auto pega = [o, limpa, grava](kit::Dialog& dd, bool barras) {
        const QString id = barras ? QStringLiteral("cCodBar") : QStringLiteral("cCodPro");
        const QString texto = dd.text(id).trimmed();
        if (texto.isEmpty()) {
            // The line is emptied only when both codes are blank. Leaving a blank barcode field
            // must not wipe a product already found by its code, which may have no barcode.
            if (dd.text(QStringLiteral("cCodPro")).trimmed().isEmpty() &&
                dd.text(QStringLiteral("cCodBar")).trimmed().isEmpty())
                limpa(dd);
            return true;
        }
        engine::Table& pro = AREA(QStringLiteral("PRO"));
        // PRO is shared, so a scope left by an earlier use could hide the product. Order 6 serves
        // the barcode and order 1 the product code; the order must be set before the seek.
        pro.clearScope();
        pro.setOrder(barras ? 6 : 1);
        // The barcode is sought with the field's text as it stands, while a product code first
        // passes through PROCOD.
        const bool achou = pro.seek(barras ? dd.text(id) : PROCOD(texto));
        // A product marked "I" in PRO_AI is refused like a missing one, with its own message. In
        // both cases the whole line is emptied and the focus returns to the field that was typed.
        if (!achou || pro.str(QStringLiteral("PRO_AI")) == u"I") {
            if (!achou)
                kit::MsgAlert(S("Produto não Cadastrado, tente outro"), S("Informação !"));
            else
                kit::MsgAlert(S("Produto Inativo !"), INFO);
            limpa(dd);
            dd.setFocusNow(id);
            return false;
        }
        dd.setValue(QStringLiteral("cCodPro"), pro.str(QStringLiteral("PRO_Codigo")).trimmed());
        // Kept under cCodPro even when the barcode was typed, because `grava` asks for the record
        // by that field.
        guardaCadastro(dd, QStringLiteral("cCodPro"), CadastroLido::achado(QStringLiteral("PRO"), pro));
        dd.setValue(QStringLiteral("cCodBar"), pro.str(QStringLiteral("PRO_CodBar")).trimmed());
        dd.setValue(QStringLiteral("cDesc"), pro.str(QStringLiteral("PRO_Desc")));
        dd.setValue(QStringLiteral("cUnid"), pro.str(QStringLiteral("PRO_Unid")));
        dd.setValue(QStringLiteral("cLocal"), pro.str(QStringLiteral("PRO_Local")));
        dd.setValue(QStringLiteral("nEstq"), pro.num(QStringLiteral("PRO_Quant")));
        dd.setValue(QStringLiteral("nValor"), pro.num(QStringLiteral("PRO_PVenda")));
        // Uses the quantity already in the dialog: a price of 4.50 with quantity 2 gives 9.00 at
        // once.
        dd.setValue(QStringLiteral("nTotal"),
                    ARRED(pro.num(QStringLiteral("PRO_PVenda")) * dd.num(QStringLiteral("nQuant"))));
        // In the direct modes finding the product also saves the line, with the quantity then in
        // the field, which is 1 after a reset. The validation accepts the field whether or not the
        // save went through.
        if (barras ? o.codBarDireto : o.codigoDireto) grava(dd);
        return true;
    };
    const QString dica = S("F5 - Busca de produtos\r\nF4 - Pula para o campo da quantidade");
    // The search only deals with cCodPro, so `pega` has to run afterwards to load price,
    // description and stock. With `codigoDireto` this saves the line too.
    auto busca = [o, pega](kit::Dialog& dd) {
        BUSCA_PRO(o.origem, &dd, QStringLiteral("cCodPro"));
        pega(dd, false);
    };
    auto paraQuant = [](kit::Dialog& dd) { dd.setFocus(QStringLiteral("nQuant")); };
    d.field(QStringLiteral("cCodPro"), S("Cód.Produto"))
        .width(10)
        .tooltip(dica)
        .valid([pega](kit::Dialog& dd) { return pega(dd, false); })
        .hotKey(Qt::Key_F5, busca)
        .hotKey(Qt::Key_F4, paraQuant)
        .sideButton(QStringLiteral("BuscaPro"), QStringLiteral("..."), busca);
    d.field(QStringLiteral("cCodBar"), S("Cód.Barras Produto"))
        .width(20)
        .tooltip(dica)
        .valid([pega](kit::Dialog& dd) { return pega(dd, true); })
        .hotKey(Qt::Key_F5, busca)
        .hotKey(Qt::Key_F4, paraQuant)
        .sameRow();
    d.field(QStringLiteral("cDesc"), S("Descrição do Produto"), kit::FieldKind::ReadOnly).width(50);
    d.field(QStringLiteral("cUnid"), S("Unid."), kit::FieldKind::ReadOnly).width(3).sameRow();
    d.field(QStringLiteral("cLocal"), S("Local.Estoque"), kit::FieldKind::ReadOnly).width(10);
    d.field(QStringLiteral("nEstq"), S("Quant. em Estoque"), kit::FieldKind::Number)
        .readOnly()
        .picture(AMB().AMB_PICTUREQ11)
        .sameRow();
    // Answers true in every case: it refreshes the total and never holds the focus. A quantity of
    // 0 is caught later by `grava`.
    auto recalc = [](kit::Dialog& dd) {
        dd.setValue(QStringLiteral("nTotal"),
                    ARRED(dd.num(QStringLiteral("nQuant")) * dd.num(QStringLiteral("nValor"))));
        return true;
    };
    // F4 here leads back to the code field, the counterpart of F4 on the code fields, which jumps
    // to the quantity.
    d.field(QStringLiteral("nQuant"), S("Quantidade"), kit::FieldKind::Number)
        .picture(AMB().AMB_PICTUREQ11)
        .value(1.0)
        .valid(recalc)
        .hotKey(Qt::Key_F4, [o](kit::Dialog& dd) {
            dd.setFocusNow(o.focoCodBar ? QStringLiteral("cCodBar") : QStringLiteral("cCodPro"));
        });
    // When `alteraPreco` is off the field is disabled and the line keeps the sale price loaded by
    // `pega`.
    d.field(QStringLiteral("nValor"), S("Valor Unitário"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid(recalc)
        .enabled(o.alteraPreco)
        .sameRow();
    d.field(QStringLiteral("nTotal"), S("Valor Total"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .sameRow();
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action(grava);
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.setFocus(o.focoCodBar ? QStringLiteral("cCodBar") : QStringLiteral("cCodPro"));
    d.exec();
}

// The service-line dialog; stays open for the next line.
void DIALOGO_SERVICO(const OpcoesLinha& o, const SalvaLinha& salva) {
    kit::Dialog d(QStringLiteral("fDados_SEROS"), o.titulo);
    d.field(QStringLiteral("Cab"), o.cabecalho, kit::FieldKind::Label);
    // Leaves nQuant alone, unlike its counterpart in the product dialog; "Gravar" puts the
    // quantity back to 1 itself.
    auto limpa = [](kit::Dialog& dd) {
        for (const char* id : {"cCodSer", "cDesc", "cDescL"}) dd.setValue(id, QString());
        dd.setValue(QStringLiteral("nValor"), 0.0);
        dd.setValue(QStringLiteral("nTotal"), 0.0);
    };
    // PEGA_SEROS
    auto pega = [](kit::Dialog& dd) {
        const QString texto = dd.text(QStringLiteral("cCodSer")).trimmed();
        if (texto.isEmpty()) {
            for (const char* id : {"cCodSer", "cDesc", "cDescL"}) dd.setValue(id, QString());
            return true;
        }
        // The code as ZEROCOD returns it is written back before the search, so the field shows the
        // very key that was sought.
        const QString cod = ZEROCOD(texto, 10);
        dd.setValue(QStringLiteral("cCodSer"), cod);
        engine::Table& ser = AREA(QStringLiteral("SER"));
        ser.clearScope();
        ser.setOrder(1);
        if (!ser.seek(cod)) {
            kit::MsgAlert(S("Serviço não Cadastrado, tente outro"), S("Informação !"));
            // The code stays in the field for correction, but what an earlier service had filled
            // in is removed so that it cannot be taken for the new code's data.
            for (const char* id : {"cDesc", "cDescL"}) dd.setValue(id, QString());
            dd.setValue(QStringLiteral("nValor"), 0.0);
            dd.setValue(QStringLiteral("nTotal"), 0.0);
            return false;
        }
        // "Gravar" hands this record to `salva`, so it must be stored each time a service is
        // found.
        guardaCadastro(dd, QStringLiteral("cCodSer"), CadastroLido::achado(QStringLiteral("SER"), ser));
        dd.setValue(QStringLiteral("cDesc"), ser.str(QStringLiteral("SER_Desc")));
        dd.setValue(QStringLiteral("cDescL"), ser.str(QStringLiteral("SER_DescL")).trimmed());
        dd.setValue(QStringLiteral("nValor"), ser.num(QStringLiteral("SER_Valor")));
        dd.setValue(QStringLiteral("nTotal"),
                    ARRED(ser.num(QStringLiteral("SER_Valor")) * dd.num(QStringLiteral("nQuant"))));
        return true;
    };
    // `pega` follows the search so that description, value and total match the chosen code.
    auto busca = [o, pega](kit::Dialog& dd) {
        BUSCA_SER(o.origem, &dd, QStringLiteral("cCodSer"));
        pega(dd);
    };
    // A new service is only made: the field keeps what it held.
    auto novo = [](kit::Dialog&) { DADOS_SER(reg::Modo::NovoFora); };
    d.field(QStringLiteral("cCodSer"), S("Cód.Serviço"))
        .width(10)
        .tooltip(S("F5 - Busca de serviços já cadastrados.\r\nF7 - Cadastra um novo serviço."))
        .valid(pega)
        .hotKey(Qt::Key_F5, busca)
        .hotKey(Qt::Key_F7, novo)
        .sideButton(QStringLiteral("BuscaSer"), QStringLiteral("..."), busca)
        .sideButton(QStringLiteral("NovoSer"), QStringLiteral("Novo"), novo);
    d.field(QStringLiteral("cDesc"), S("Descrição"), kit::FieldKind::ReadOnly).width(50);
    d.field(QStringLiteral("cDescL"), S("Descrição Longa"), kit::FieldKind::Memo).lines(3).readOnly(true);
    auto recalc = [](kit::Dialog& dd) {
        dd.setValue(QStringLiteral("nTotal"),
                    ARRED(dd.num(QStringLiteral("nQuant")) * dd.num(QStringLiteral("nValor"))));
        return true;
    };
    d.field(QStringLiteral("nValor"), S("Valor Unitário"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid(recalc)
        .enabled(o.alteraPreco);
    d.field(QStringLiteral("nQuant"), S("Quantidade"), kit::FieldKind::Number)
        .picture(o.pictureQuant)
        .value(1.0)
        .valid(recalc)
        .sameRow();
    d.field(QStringLiteral("nTotal"), S("Valor Total"), kit::FieldKind::Number)
        .readOnly()
        .picture(kMoney)
        .sameRow();
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action([salva, limpa](kit::Dialog& dd) {
        const QString cod = dd.text(QStringLiteral("cCodSer")).trimmed();
        if (cod.isEmpty()) {
            kit::MsgAlert(S("É necessário preencher o Código do Serviço"), INFO);
            dd.setFocusNow(QStringLiteral("cCodSer"));
            return;
        }
        const double q = dd.num(QStringLiteral("nQuant"));
        const double v = dd.num(QStringLiteral("nValor"));
        if (q <= 0) {
            kit::MsgAlert(S("A Quantidade deve ser maior que 0"), INFO);
            return;
        }
        // The fields are emptied only after `salva` answers true; a refusal leaves the dialog as
        // typed.
        if (!salva(cadastroDoCampo(dd, QStringLiteral("cCodSer"), QStringLiteral("SER")), q, v)) return;
        limpa(dd);
        dd.setValue(QStringLiteral("nQuant"), 1.0);
        dd.setFocusNow(QStringLiteral("cCodSer"));
    });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.setFocus(QStringLiteral("cCodSer"));
    d.exec();
}
