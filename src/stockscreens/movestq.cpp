/*
 * Moves stock in and out by hand, lists a product's past entries and reverts movements. One dialog
 * builder serves both entry and exit: picking a product stores its row as read in a shared
 * LinhaLida, and saving passes that reading with the typed values to GRAVA_ENT or GRAVA_SAIDA.
 * Both go through gravaMovimento, which runs the product check, the stock movement and the
 * optional cash row inside one fin::executa. The reverting screen filters MMC by scope, hands the
 * selected record to EXCLUIR_MOVESTQ and filters again on success. The code works on shared table
 * areas, so orders, scopes and positions set by one function stay in force for the next one using
 * that area.
 */
#include "stockscreens/movestq.h"

#include "base/pictures.h"
#include "common/gera_log.h"
#include "common/numeros.h"
#include "commonscreens/consultas.h"
#include "commonscreens/validacoes.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "engine/table.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "ledger/livro.h"
#include "registers/cadastros.h"
#include "stock/estoque.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kMoeda = u"@E 999,999,999.99"_s;
const QString kInfo = u"Informação"_s;
const QString kInfoExcl = u"Informação !"_s;

engine::Table& T(const QString& alias) { return engine::areas().area(alias); }

// Decides whether an entry may change the sale price: it opens margin and price for typing in the
// dialog and makes GRAVA_ENT write the price. Case and surrounding blanks in the parameter do not
// matter; a value other than "S" means no.
bool alteraPreco() { return AMB().AMB_MMCGPVM.trimmed().toUpper() == u"S"_s; }

// The product fields of the entry and exit dialogs.
void limpaProduto(kit::Dialog& d) {
    for (const QString& id : {u"cCodPro"_s, u"cCodBar"_s, u"cDesc"_s, u"cUnid"_s}) d.setValue(id, QString());
    for (const QString& id : {u"nQuantAtual"_s, u"nVUnit"_s, u"nVTotal"_s}) d.setValue(id, 0.0);
    // The cost and price fields exist only in the entry dialog, so one of them stands for all four
    // before they are touched.
    if (d.has(u"nCustoMedio"_s)) {
        d.setValue(u"nCustoMedio"_s, 0.0);
        d.setValue(u"nMargem"_s, 0.0);
        d.setValue(u"nPVenda"_s, 0.0);
        d.setValue(u"nCusto"_s, 0.0);
    }
}

// Looks the product up by code (order 1) or barcode (order 6) and fills
// the dialog; `entrada` takes cost, margin and price too, and keeps the
// product's row as read in `lida` (the price shown is written back).
bool pegaProduto(kit::Dialog& d, const QString& campo, bool entrada, LinhaLida& lida) {
    const QString valor = d.text(campo).trimmed();
    // An empty field passes without a lookup, which lets the user go on from the code to the
    // barcode. A save with no product is refused later by gravaMovimento.
    if (valor.isEmpty()) return true;
    const bool barras = campo == u"cCodBar"_s;
    engine::Table& pro = T(u"PRO"_s);
    pro.setOrder(barras ? 6 : 1);
    const QString chave = barras ? valor : PROCOD(valor);
    // Finding a key is not enough: the row must carry the very value searched for. The barcode is
    // compared trimmed because the typed value was trimmed too, while the code is compared in the
    // form PROCOD gives it.
    const bool achou = pro.seek(chave) && (barras ? pro.str(u"PRO_CodBar"_s).trimmed() == valor
                                                  : pro.str(u"PRO_Codigo"_s) == chave);
    // An inactive product is refused like a missing one, with its own message. Only the first
    // character of PRO_AI counts.
    if (!achou || pro.str(u"PRO_AI"_s).left(1) != u"A"_s) {
        if (!achou)
            kit::MsgInfo(u"Produto não Cadastrado, tente outro"_s, kInfoExcl);
        else
            kit::MsgInfo(u"Produto Inativo !"_s);
        limpaProduto(d);
        // The reading is dropped along with the fields, so the row of a product picked earlier
        // cannot be compared with whatever is chosen next.
        lida = LinhaLida();
        d.setFocusNow(campo);
        return false;
    }
    // The record, not its code: a code changed at another station meanwhile
    // is the code the movement goes under.
    lida = LinhaLida(pro);
    guardaCadastro(d, u"cCodPro"_s, CadastroLido::achado(u"PRO"_s, pro));
    d.setValue(u"cCodPro"_s, pro.str(u"PRO_Codigo"_s));
    d.setValue(u"cCodBar"_s, pro.str(u"PRO_CodBar"_s));
    d.setValue(u"cDesc"_s, pro.str(u"PRO_Desc"_s));
    d.setValue(u"cUnid"_s, pro.str(u"PRO_Unid"_s));
    d.setValue(u"nQuantAtual"_s, pro.num(u"PRO_Quant"_s));
    // An entry starts from the product's cost in three places: as the suggested unit value, as the
    // hidden base nCusto and as the average shown until CUSTO_MEDIO recalculates it. An exit
    // suggests the sale price instead.
    if (entrada) {
        d.setValue(u"nVUnit"_s, pro.num(u"PRO_PCusto"_s));
        d.setValue(u"nCusto"_s, pro.num(u"PRO_PCusto"_s));
        d.setValue(u"nCustoMedio"_s, pro.num(u"PRO_PCusto"_s));
        d.setValue(u"nMargem"_s, pro.num(u"PRO_Margem"_s));
        d.setValue(u"nPVenda"_s, pro.num(u"PRO_PVenda"_s));
    } else {
        d.setValue(u"nVUnit"_s, pro.num(u"PRO_PVenda"_s));
    }
    // The quantity may already be typed when the product changes, so the total is redone with the
    // new unit value: 3 at 2.35 shows 7.05.
    d.setValue(u"nVTotal"_s, ARRED(d.num(u"nQuant"_s) * d.num(u"nVUnit"_s), 2));
    return true;
}

// Shows the failure of an operation; true when it went through.
bool mostra(const Resultado& r) {
    // The result is handed back so that callers can show the failure and leave in one statement.
    if (!r.ok) kit::MsgAlert(r.mensagem, r.titulo);
    return r.ok;
}

// Rows of order 3 under `dc` + `letra` + the movement's document whose
// reference starts with `texto` and holds the product's code, of the
// movement's value; with `data`, only those of that date.
int linhasIguais(engine::Table& flu, const QString& dc, const QString& letra, const QString& texto,
                 const estq::Movimento& m, const QDate& data = QDate()) {
    flu.setOrder(3);
    // The key must match the fixed widths of the indexed fields: document "123" is filled with
    // seven blanks to 10 characters, and a longer one is cut to 10.
    const QString chave = dc + letra.leftJustified(1, u' ') + m.documento.leftJustified(10, u' ').left(10);
    const QString codigo = PROCOD(m.produto);
    int n = 0;
    // Rows with the same key lie together in order 3, so the walk starts at the first one and
    // stops at the first row of another key. A key that is not found gives 0.
    for (bool achou = flu.seek(chave); achou && !flu.eof(); flu.skip()) {
        if (flu.str(u"FLU_DC"_s) + flu.str(u"FLU_Tipo"_s) + flu.str(u"FLU_Doc"_s) != chave) break;
        const QString refer = flu.str(u"FLU_Refer"_s);
        // The key does not tell products apart, so the reference text must hold the code. Both
        // values are rounded the same way before comparing, so that a floating-point residue does
        // not separate equal amounts.
        if (refer.startsWith(texto) && refer.contains(codigo) &&
            ARRED(flu.num(u"FLU_Valor"_s)) == ARRED(m.valor) &&
            (!data.isValid() || flu.date(u"FLU_Data"_s) == data))
            ++n;
    }
    return n;
}

// The cash row a manual movement wrote with it: "D" (entry) or "C" (exit),
// origin "M", the movement's date and document, the product's code in the
// reference and the movement's value, and not all such rows reversed yet by
// earlier reverts (two equal movements, one with a cash row, find that row
// once). A reversal is dated the day it was made, so reversals are counted
// against every written row of the same document, product and value. Null
// when there is none.
std::optional<fin::LinhaFluxo> linhaDeCaixa(fin::Livro& l, const estq::Movimento& m) {
    // Any operation other than "E" takes the exit type here, but the next line turns away what is
    // neither "E" nor "S" before the type is used.
    const fin::Fluxo tipo = m.oper == u"E"_s ? fin::Fluxo::EntradaEstoque : fin::Fluxo::SaidaEstoque;
    if (m.oper != u"E"_s && m.oper != u"S"_s) return std::nullopt;
    const fin::TipoFluxo& escrita = fin::tipoFluxo(tipo);
    const fin::TipoFluxo& estorno = fin::tipoFluxo(fin::Fluxo::ExclusaoMovEstoque);
    // A reversal sits on the opposite side of the row it undoes, so it has to be searched under
    // the other letter.
    const QString dcEstorno = escrita.dc == u"D"_s ? u"C"_s : u"D"_s;
    engine::Table& flu = l.tab(u"FLU"_s);
    // The movement's own date is required here only: at least one row must have been written on
    // that day. The counts that follow take in every date.
    if (linhasIguais(flu, escrita.dc, escrita.letra, escrita.texto, m, m.data) == 0) return std::nullopt;
    const int escritas = linhasIguais(flu, escrita.dc, escrita.letra, escrita.texto, m);
    // Two equal movements, both with cash rows, one already reverted: 2 written against 1
    // reversed, so the second still finds its row. After that it is 2 against 2 and nothing is
    // left to reverse.
    if (escritas <= linhasIguais(flu, dcEstorno, estorno.letra, estorno.texto, m)) return std::nullopt;
    fin::LinhaFluxo f;
    // Only the value and the side are filled in; they are what EXCLUIR_MOVESTQ needs to write the
    // opposite row.
    f.valor = m.valor;
    f.dc = escrita.dc;
    return f;
}

using Lida = std::shared_ptr<LinhaLida>;

// The three ways to choose a code, typing, F5 and the "..." button, end in the same pegaProduto.
// The search ones call it themselves, so the fields and the reading are refreshed right after the
// search. The lambdas hold copies of the pointer and so all write to the one reading that the save
// uses.
kit::Field& campoCodigoProduto(kit::Dialog& d, bool entrada, const Lida& lida) {
    kit::Field& f = d.field(u"cCodPro"_s, u"Código"_s).width(10).valid([entrada, lida](kit::Dialog& d) {
        return pegaProduto(d, u"cCodPro"_s, entrada, *lida);
    });
    f.hotKey(Qt::Key_F5, [entrada, lida](kit::Dialog& d) {
        BUSCA_PRO(u"ENTRADA_ESTQ"_s, &d, u"cCodPro"_s);
        pegaProduto(d, u"cCodPro"_s, entrada, *lida);
    });
    f.sideButton(u"BuscaPro"_s, u"..."_s, [entrada, lida](kit::Dialog& d) {
        BUSCA_PRO(u"ENTRADA_ESTQ"_s, &d, u"cCodPro"_s);
        pegaProduto(d, u"cCodPro"_s, entrada, *lida);
    });
    return f;
}

// The barcode is the other way to pick the product: it runs the same lookup, which fills in the
// code as well, and the code is what the save goes by.
void camposProduto(kit::Dialog& d, bool entrada, const Lida& lida) {
    d.field(u"cCodBar"_s, u"Cód.Barras"_s).width(14).sameRow().valid([entrada, lida](kit::Dialog& d) {
        return pegaProduto(d, u"cCodBar"_s, entrada, *lida);
    });
    d.field(u"cDesc"_s, u"Descrição"_s, kit::FieldKind::ReadOnly).width(50);
    d.field(u"cUnid"_s, u"Unid."_s, kit::FieldKind::ReadOnly).width(3);
    d.field(u"nQuantAtual"_s, entrada ? u"Quant.Atual em Estq."_s : u"Quant. Atual em Estoque"_s,
            kit::FieldKind::Number)
        .picture(AMB().AMB_PICTUREQ11)
        .readOnly()
        .sameRow();
}

// Uses the same formula and rounding as gravaMovimento, so the total on screen is the one that
// gets stored.
void totaliza(kit::Dialog& d) { d.setValue(u"nVTotal"_s, ARRED(d.num(u"nQuant"_s) * d.num(u"nVUnit"_s), 2)); }

}  // namespace

// The average cost and margin shown, from the product's cost and the stock shown.
bool CUSTO_MEDIO(kit::Dialog& d) {
    // The total comes before the product check, so it follows the typed numbers even when no
    // product has been chosen.
    totaliza(d);
    if (d.text(u"cCodPro"_s).trimmed().isEmpty()) {
        kit::MsgInfo(u"Primeiro escolha um produto."_s);
        // The warning does not hold the user in the field: this validation returns true on both
        // paths.
        return true;
    }
    // The value of the entry goes in unrounded, and the margin below is taken from the unrounded
    // average too; only the two figures put on screen are rounded to cents.
    const double custo = estq::CUSTO_MEDIO(d.num(u"nCusto"_s), d.num(u"nQuantAtual"_s), d.num(u"nQuant"_s),
                                           d.num(u"nQuant"_s) * d.num(u"nVUnit"_s));
    d.setValue(u"nCustoMedio"_s, ARRED(custo, 2));
    d.setValue(u"nMargem"_s, ARRED(estq::MARGEM_LUCRO(custo, d.num(u"nPVenda"_s)), 2));
    return true;
}

// Taking out exactly what is in stock is allowed: 3 of 3 passes, 4 of 3 does not. A quantity of
// zero or less passes here even with negative stock, and gravaMovimento refuses it at the save.
bool VERIFICA_QUANTSAIDA(double quantidade, double estoque) {
    return !(quantidade > 0 && quantidade > estoque);
}

namespace {

// The save of the entry and exit dialogs: checks what was typed, runs `passo`
// (the stock movement and its cash row) as one operation on the total, and
// logs `log` + the product code it wrote. True when written.
bool gravaMovimento(const DadosMovimento& v, const QString& quantidadeZero, const QString& log,
                    const std::function<QString(fin::Livro&, double total)>& passo) {
    if (v.produto.vazio()) {
        kit::MsgInfo(u"O campo Código do Produto precisa ser preenchido"_s);
        return false;
    }
    // Written as a negation so that a value that is not a number is refused along with zero and
    // negatives.
    if (!(v.quantidade > 0)) {
        kit::MsgInfo(quantidadeZero);
        return false;
    }
    if (!v.data.isValid()) {
        kit::MsgInfo(u"O campo Data precisa ser preenchido"_s);
        return false;
    }
    // The total is calculated again from quantity and unit value; the total field of the dialog is
    // not read for the save.
    const double total = ARRED(v.quantidade * v.valorUnitario, 2);
    QString codigo;
    // The code comes out of the operation because it may differ from the typed one when another
    // station changed it. The log is written only after the operation went through, so a refused
    // save leaves no entry there.
    if (!mostra(fin::executa([&](fin::Livro& l) { codigo = passo(l, total); }))) return false;
    GERA_LOG(log + codigo);
    return true;
}

// The product of the movement, as the dialog found it (fin::travaCadastro:
// deleted meanwhile, refused in words; its code changed, the code the
// movement goes under comes back), locked first: its stock moves, and its
// state is judged and its price written under that lock. With the dialog's reading of
// its row: the product is still the one read and still active, as when the
// dialog took it (`naoAchou`, "Produto Inativo !" otherwise); for an entry
// that sets the sale price, the price shown is written only when the user
// changed it, a price another station stored meanwhile stays, and both
// changed is refused, named. `preco`: the sale price the entry leaves.
QString confereProduto(fin::Livro& l, engine::Table& pro, const DadosMovimento& v, DaTela<LinhaLida> lida,
                       const QString& naoAchou, bool comPreco, double* preco = nullptr) {
    const QString codigo = fin::travaCadastro(l, v.produto, &pro);
    // The row is locked only when the table really stands on the product with the code just
    // returned; at the end of the table, or on another row, there is nothing to lock.
    if (!pro.eof() && pro.str(u"PRO_Codigo"_s) == codigo) l.trava(pro);
    // Set before the early returns, so a caller asking for the price gets the typed one when there
    // is no reading to compare or no price to write.
    if (preco) *preco = v.precoVenda;
    // Without a reading from the screen there is nothing to compare, so the checks below and the
    // price write are left out.
    if (!lida || lida->vazia()) return codigo;
    if (pro.eof() || pro.str(u"PRO_Codigo"_s) != codigo || lida->outroRegistro(pro))
        throw fin::Recusa(naoAchou, QString());
    if (pro.str(u"PRO_AI"_s).left(1) != u"A"_s) throw fin::Recusa(u"Produto Inativo !"_s);
    if (!comPreco) return codigo;
    // The price is the only field this writes, so the function that names the conflicting field
    // can give the same answer for any name.
    fin::gravaLida(
        pro, lida, [&v](engine::Table& t) { t.setValue(u"PRO_PVenda"_s, ARRED(v.precoVenda, 2)); },
        [](const QString&) { return u"Preço de Venda"_s; }, naoAchou);
    pro.commit();
    // Read back from the row because it may differ from the typed price. Loaded as 10.00 and left
    // alone while another station stored 12.00, the row holds 12.00, and that is what the entry
    // must carry.
    if (preco) *preco = pro.num(u"PRO_PVenda"_s);
    return codigo;
}

}  // namespace

bool GRAVA_ENT(const DadosMovimento& v, DaTela<LinhaLida> lida) {
    return gravaMovimento(
        v, u"A Quantidade Precisa ser Maior que 0."_s, u"Entrada de Estoque:"_s,
        [&](fin::Livro& l, double total) {
            estq::Estoque estoque(l);
            // The supplier's code is settled before the product is touched, and the code that
            // comes back, not the typed text, goes into the product, the movement and the cash
            // row.
            const QString fornecedor = fin::travaCadastro(l, v.fornecedor);
            double preco = 0;
            const QString codigo = confereProduto(l, estoque.produtos(), v, lida,
                                                  u"Não Consegui Gravar, Cód.Erro.: Entrada PRO/GRAVAR"_s,
                                                  alteraPreco(), &preco);
            estq::Entrada e;
            e.ultimaCompra = v.data;
            e.gravaFornecedor = true;
            e.fornecedor = fornecedor;
            // When prices may not be changed the field stays unset, so the entry is not given a
            // sale price at all.
            if (alteraPreco()) e.precoVenda = preco;
            const estq::Efeito res = estoque.movimenta(
                {codigo, u"E"_s, v.quantidade, v.data, v.documento, QString(), fornecedor, total},
                estq::SeFaltar::Recusa, &e);
            // Throwing ends the operation here, before the cash row, and gravaMovimento then shows
            // the message and skips the log.
            if (!res.gravado)
                throw fin::Recusa(u"Não Consegui Gravar, Cód.Erro.: Entrada PRO/GRAVAR"_s, QString());
            // Goods that cost nothing bring no cash row.
            if (v.caixa && total > 0)
                fin::lancaCaixa(l, fin::FLUXO(fin::Fluxo::EntradaEstoque, codigo, total, v.data, v.documento,
                                              fornecedor));
            return codigo;
        });
}

bool GRAVA_SAIDA(const DadosMovimento& v, DaTela<LinhaLida> lida) {
    return gravaMovimento(
        v, u"A Quantidade Precisa ser Maior que 0"_s, u"Saída de Estoque:"_s,
        [&](fin::Livro& l, double total) {
            estq::Estoque estoque(l);
            const QString codigo = confereProduto(
                l, estoque.produtos(), v, lida, u"Não Consegui Gravar, Cód.Erro.: Saída PRO/GRAVAR"_s, false);
            // The dialog compared the quantity with the stock it was showing, which may be old by
            // now. SeFaltar::Recusa asks for the shortage to be refused at the moment of the
            // movement, after confereProduto has settled the product.
            const estq::Efeito res = estoque.movimenta(
                {codigo, u"S"_s, v.quantidade, v.data, v.documento, QString(), QString(), total},
                estq::SeFaltar::Recusa);
            if (!res.gravado)
                throw fin::Recusa(u"Não Consegui Gravar, Cód.Erro.: Saída PRO/GRAVAR"_s, QString());
            // As with entries, a total of zero brings no cash row even with the box ticked.
            if (v.caixa && total > 0)
                fin::lancaCaixa(l, fin::FLUXO(fin::Fluxo::SaidaEstoque, codigo, total, v.data, v.documento));
            return codigo;
        });
}

namespace {

// The supplier field exists only in the entry dialog, so its presence tells which dialog is being
// read. An exit gets an explicit empty supplier and keeps the default sale price.
DadosMovimento valoresDe(kit::Dialog& d) {
    DadosMovimento v{.produto = cadastroDoCampo(d, u"cCodPro"_s, u"PRO"_s),
                     .quantidade = d.num(u"nQuant"_s),
                     .valorUnitario = d.num(u"nVUnit"_s),
                     .data = d.date(u"dData"_s),
                     .documento = d.text(u"cDoc"_s).trimmed(),
                     .fornecedor = d.has(u"cCodFor"_s) ? cadastroDoCampo(d, u"cCodFor"_s, u"FOR"_s)
                                                       : CadastroLido::nenhum(u"FOR"_s)};
    if (d.has(u"cCodFor"_s)) v.precoVenda = d.num(u"nPVenda"_s);
    v.caixa = d.checked(u"lCaixa"_s);
    return v;
}

// Prepares the dialog for the next movement. The cash box is not reset, so the user's choice holds
// for the whole session of the dialog.
void reinicia(kit::Dialog& d) {
    limpaProduto(d);
    d.setValue(u"nQuant"_s, 0.0);
    d.setValue(u"dData"_s, QDate::currentDate());
    d.setValue(u"cDoc"_s, QString());
    if (d.has(u"cCodFor"_s)) {
        d.setValue(u"cCodFor"_s, QString());
        d.setValue(u"cRazao"_s, QString());
    }
    d.setFocusNow(u"cCodPro"_s);
}

void tela(bool entrada) {
    kit::Dialog d(entrada ? u"fEntrada_Estq"_s : u"fSaida_Estq"_s,
                  entrada ? u"Entrada no Estoque"_s : u"Saída no Estoque"_s);
    // One reading per dialog, shared by the product fields that fill it and the save button that
    // passes it on and clears it.
    const Lida lida = std::make_shared<LinhaLida>();
    kit::Field& codigo = campoCodigoProduto(d, entrada, lida);
    if (entrada) {
        // New products and suppliers are only made: the fields keep what they held.
        auto novoPro = [](kit::Dialog&) { DADOS_PRO(reg::Modo::NovoFora); };
        codigo.hotKey(Qt::Key_F7, novoPro).sideButton(u"NovoPro"_s, u"Novo"_s, novoPro);
    }
    camposProduto(d, entrada, lida);
    d.field(u"nQuant"_s, u"Quantidade"_s, kit::FieldKind::Number)
        .picture(AMB().AMB_PICTUREQ11)
        .value(0.0)
        .valid([entrada](kit::Dialog& d) {
            // CUSTO_MEDIO also redoes the total, so an entry needs no call to totaliza here.
            if (entrada) return CUSTO_MEDIO(d);
            totaliza(d);
            if (!VERIFICA_QUANTSAIDA(d.num(u"nQuant"_s), d.num(u"nQuantAtual"_s))) {
                kit::MsgInfo(
                    u"A Quantidade de saída deve ser menor ou igual a Quantidade Atual em Estoque"_s);
                // The refused quantity is set to zero and the total redone, so the dialog does not
                // keep a total that belongs to a quantity it rejected.
                d.setValue(u"nQuant"_s, 0.0);
                totaliza(d);
                d.setFocusNow(u"nQuant"_s);
                return false;
            }
            return true;
        });
    d.field(u"nVUnit"_s, u"Valor Unitário"_s, kit::FieldKind::Number)
        .picture(kMoeda)
        .valid([entrada](kit::Dialog& d) {
            if (entrada) return CUSTO_MEDIO(d);
            totaliza(d);
            return true;
        });
    d.field(u"nVTotal"_s, u"Valor Total"_s, kit::FieldKind::Number).picture(kMoeda).readOnly().sameRow();
    d.field(u"dData"_s, u"Data"_s, kit::FieldKind::Date).value(QDate::currentDate()).required();
    d.field(u"cDoc"_s, u"Documento"_s).width(10).sameRow();
    if (entrada) {
        d.field(u"cCodFor"_s, u"Fornecedor"_s)
            .width(6)
            .valid([](kit::Dialog& d) { return PEGA_NOMEFOR(d, u"cCodFor"_s, u"cRazao"_s); })
            .hotKey(Qt::Key_F5,
                    [](kit::Dialog& d) {
                        BUSCA_FOR(u"ENTRADA_ESTQ"_s, &d, u"cCodFor"_s);
                        PEGA_NOMEFOR(d, u"cCodFor"_s, u"cRazao"_s);
                    })
            .hotKey(Qt::Key_F7, [](kit::Dialog&) { DADOS_FOR(reg::Modo::NovoFora); });
        d.field(u"cRazao"_s, QString(), kit::FieldKind::ReadOnly)
            .name(u"Nome do Fornecedor"_s)
            .width(50)
            .sameRow();
        // Keeps the product's cost as loaded. CUSTO_MEDIO starts from this field and writes its
        // result to nCustoMedio; starting from nCustoMedio instead would average an already
        // averaged cost each time quantity or unit value changed.
        d.field(u"nCusto"_s, QString(), kit::FieldKind::Number).visible(false);
        d.field(u"nCustoMedio"_s, u"Preço de Custo Médio"_s, kit::FieldKind::Number)
            .picture(kMoeda)
            .readOnly();
        // Margin and price are tied through the average cost shown: typing the margin recalculates
        // the price, and typing the price recalculates the margin. Both stay read-only when the
        // parameter does not allow price changes.
        const bool muda = alteraPreco();
        d.field(u"nMargem"_s, u"Margem de Lucro"_s, kit::FieldKind::Number)
            .picture(u"@E 999.99 %"_s)
            .readOnly(!muda)
            .valid([](kit::Dialog& d) {
                d.setValue(u"nPVenda"_s, ARRED(CALCPVENDA(d.num(u"nCustoMedio"_s), d.num(u"nMargem"_s)), 2));
                return true;
            });
        d.field(u"nPVenda"_s, u"Preço de Venda"_s, kit::FieldKind::Number)
            .picture(kMoeda)
            .readOnly(!muda)
            .sameRow()
            .valid([](kit::Dialog& d) {
                d.setValue(u"nMargem"_s, ARRED(CALCMARGEM(d.num(u"nCustoMedio"_s), d.num(u"nPVenda"_s)), 2));
                return true;
            });
    }
    d.field(u"lCaixa"_s, entrada ? u"Gerar Débito no Caixa"_s : u"Gerar Crédito no Caixa"_s,
            kit::FieldKind::Check)
        .value(true);
    if (entrada)
        d.button(u"UEntradas"_s, u"Últimas Entradas"_s).cancel().action([](kit::Dialog& d) {
            UENTRADAS(d, u"cCodPro"_s, u"cDesc"_s);
        });
    d.button(u"Gravar"_s, u"&Gravar"_s).picture(u"bmpGravar"_s).action([entrada, lida](kit::Dialog& d) {
        DadosMovimento v = valoresDe(d);
        // Only a successful save clears the reading and the fields; after a refusal everything
        // typed stays for correction.
        if (entrada ? GRAVA_ENT(v, *lida) : GRAVA_SAIDA(v, *lida)) {
            *lida = LinhaLida();
            reinicia(d);
        }
    });
    d.button(u"Fechar"_s, u"&Fechar"_s).picture(u"bmpFechar"_s).cancel().action([](kit::Dialog& d) {
        d.close(0);
    });
    d.onInit([](kit::Dialog& d) { d.setFocusNow(u"cCodPro"_s); });
    d.exec();
    CLOSE_ALL();
}

}  // namespace

void ENTRADA_ESTQ() { tela(true); }
void SAIDA_ESTQ() { tela(false); }

// Copies the product's entries from MMC into the work table TRE and returns how many rows it
// copied, 0 also when one of the tables cannot be opened. TRE is left open and on its first row,
// ready for the grid; closing it is up to the caller.
int CARREGA_UENTRADAS(const QString& produto) {
    OPEN_FILES({u"TRE"_s});
    if (!ISOPEN(u"TRE"_s)) return 0;
    engine::Table& tre = T(u"TRE"_s);
    tre.clearScope();
    // Rows left from the previous product must go, or they would show up among this product's
    // entries.
    tre.zap();
    auto mmc = ABRE_AVULSA(u"MMC"_s);
    if (!mmc) return 0;
    // The operation letter is part of the key, so using the same key as both limits of the scope
    // leaves only this product's entries, without exits or other operations.
    const QString chave = PROCOD(produto) + u"E"_s;
    mmc->setOrder(7);
    mmc->setScope(chave, chave);
    int n = 0;
    for (mmc->goTop(); !mmc->eof(); mmc->skip()) {
        // If a row cannot be added the copy stops, and the count covers just the rows already in
        // place.
        if (!tre.append()) break;
        const QString forn = mmc->str(u"MMC_CodFor"_s);
        tre.setValue(u"TRE_Cod3"_s, forn);
        // A movement without a supplier gets a blank name and skips the lookup.
        tre.setValue(u"TRE_Desc1"_s, forn.trimmed().isEmpty() ? QString() : RETORNA_RAZAOFOR(forn));
        tre.setValue(u"TRE_VAL1"_s, mmc->num(u"MMC_Valor"_s));
        tre.setValue(u"TRE_QUANT1"_s, mmc->num(u"MMC_Quant"_s));
        tre.setValue(u"TRE_Data1"_s, mmc->date(u"MMC_Data"_s));
        tre.commit();
        ++n;
    }
    tre.unlock();
    tre.setOrder(17);
    tre.goTop();
    return n;
}

void UENTRADAS(kit::Dialog& chamador, const QString& campoCodigo, const QString& campoDescricao) {
    const QString codigo = chamador.text(campoCodigo);
    if (codigo.trimmed().isEmpty()) {
        kit::MsgInfo(u"O campo do código do produto deve ser preenchido."_s);
        return;
    }
    // TRE may already be in use by the caller, so it is closed at the end only when this function
    // caused it to be opened.
    const bool jaAberta = ISOPEN(u"TRE"_s);
    if (CARREGA_UENTRADAS(codigo) == 0) {
        // A count of zero may also mean that TRE never opened, hence the second check before
        // closing it.
        if (!jaAberta && ISOPEN(u"TRE"_s)) engine::areas().close(u"TRE"_s);
        kit::MsgInfo(u"Não existe nenhuma entrada registrada para esse produto."_s);
        return;
    }
    engine::Table& tre = T(u"TRE"_s);
    kit::Dialog d(u"fUEntradas"_s, u"Últimas Entradas no Estoque"_s);
    d.field(u"cProduto"_s, QString(), kit::FieldKind::Label)
        .value(u"Produto:"_s + codigo.trimmed() + u"/"_s + chamador.text(campoDescricao).trimmed());
    kit::Browse& g = d.grid(u"GRID"_s, tre);
    g.column(u"Data"_s, u"TRE_Data1"_s, QString(), 10);
    g.column(u"Cód.Fornec."_s, u"TRE_Cod3"_s, QString(), 6);
    g.column(
        u"Razão Social do Fornecedor"_s, [](engine::Table& t) { return t.str(u"TRE_Desc1"_s).left(29); },
        QString(), 29);
    g.column(u"Quantidade"_s, u"TRE_QUANT1"_s, AMB().AMB_PICTUREQ14, 14);
    // The unit value is not copied to TRE but worked out for each row when shown: a total of 25.50
    // for 10 units gives 2.55.
    g.column(
        u"V.Unitário"_s,
        [](engine::Table& t) {
            return base::TRANSFORM(DIVIDE(t.num(u"TRE_VAL1"_s), t.num(u"TRE_QUANT1"_s)), kMoeda);
        },
        QString(), 17);
    g.column(u"V.Total"_s, u"TRE_VAL1"_s, kMoeda, 17);
    d.button(u"Fechar"_s, u"&Fechar"_s).picture(u"bmpFechar"_s).cancel().action([](kit::Dialog& d) {
        d.close(0);
    });
    d.exec();
    if (!jaAberta) engine::areas().close(u"TRE"_s);
}

// Narrows the shared MMC area to the period, and to one product when given, and returns the number
// of rows. The scope stays on the area after the return: the grid of MANUT_MOVESTQ depends on it,
// and that screen clears it when it ends.
int FILTRO_MMOVESTQ(const QDate& de, const QDate& ate, const QString& produto) {
    engine::Table& mmc = T(u"MMC"_s);
    if (produto.trimmed().isEmpty()) {
        mmc.setOrder(1);
        mmc.setScope(de, ate);
    } else {
        const QString p = PROCOD(produto);
        mmc.setOrder(3);
        // Order 3 is searched by product code followed by the date as year-month-day text, which
        // sorts by time. With the code in both limits the period applies to that product alone.
        mmc.setScope(p + base::DTOS(de), p + base::DTOS(ate));
    }
    mmc.goTop();
    return mmc.keyCount();
}

bool EXCLUIR_MOVESTQ(int registro, DaTela<const LinhaLida> lida) {
    if (registro <= 0) {
        kit::MsgInfo(
            u"Nada para Excluir, utilize o Filtro para selecionar o período e/ou produto que deseja "
            u"excluir a movimentação"_s);
        return false;
    }
    const QString recusaDocumento = u"Essa movimentação de estoque foi gerada pelo documento "_s;
    const QString recusaFim = u"; ela só pode ser revertida pelo cancelamento desse documento."_s;
    // Checked before the question, so the user is not asked to confirm something that would be
    // refused. The state may change while the question is open, so the DeDocumento case below
    // covers it again inside the operation.
    if (const estq::Origem o = estq::ORIGEM_MOVIMENTO(registro); !o.manual() && o.emVigor) {
        kit::MsgInfo(recusaDocumento + o.texto() + recusaFim, kInfo);
        return false;
    }
    engine::Table& mmc = T(u"MMC"_s);
    mmc.goTo(registro);
    // Kept in a string of its own because the question, the margin warning and the log lines use
    // it, the last ones after the movement has been reverted.
    const QString codigo = mmc.str(u"MMC_CodPro"_s);
    if (!kit::MsgYesNo(u"Deseja excluir e reverter a movimentação de estoque do produto "_s +
                           codigo.trimmed() + u" de "_s + base::DTOC(mmc.date(u"MMC_Data"_s)) + u" ?"_s,
                       u"Confirme"_s))
        return false;
    // Declared outside the operation because the margin check further down needs the result after
    // it has ended.
    estq::Reversao rv;
    const Resultado r = fin::executa([&](fin::Livro& l) {
        estq::Estoque estoque(l);
        rv = estoque.reverte(registro, lida);
        // Each refusal leaves by exception, so only a completed reversal goes on to the cash row.
        switch (rv.estado) {
            case estq::Reversao::SemMovimento:
                throw fin::Recusa(
                    u"Essa movimentação de estoque não existe mais, utilize o Filtro novamente."_s);
            case estq::Reversao::SemProduto:
                throw fin::Recusa(u"Não Consegui Gravar MMovEstq/Busca PRO"_s, QString());
            case estq::Reversao::DeDocumento:
                throw fin::Recusa(recusaDocumento + rv.origem.texto() + recusaFim);
            case estq::Reversao::Feita:
                break;
        }
        // Only a cash row the movement wrote is reversed, today.
        if (const auto caixa = linhaDeCaixa(l, rv.movimento))
            fin::lancaCaixa(l, fin::FLUXO(fin::Fluxo::ExclusaoMovEstoque, PROCOD(rv.movimento.produto),
                                          caixa->valor, QDate::currentDate(), rv.movimento.documento,
                                          QString(), caixa->dc == u"D"_s ? u"C"_s : u"D"_s));
    });
    if (!mostra(r)) return false;
    // A notice only: the reversal is already done and stands. Just entries and "T" movements are
    // checked for a negative margin, and the message comes after the operation, so it does not
    // wait on the user while running.
    if ((rv.movimento.oper == u"E"_s || rv.movimento.oper == u"T"_s) && rv.resultado.margem < 0)
        kit::MsgInfo(u"A Margem de Lucro do Produto:"_s + codigo + u" está menor que 0."_s);
    GERA_LOG(u"Revertida Movimentação de Estoque:"_s + codigo);
    GERA_LOG(u"Excluída Movimentação de Estoque:"_s + codigo);
    return true;
}

bool PEGA_PROMMOVESTQ(kit::Dialog& d) {
    const QString v = d.text(u"cCodPro"_s).trimmed();
    // No product means no product filter, so empty is valid and only the old description has to
    // go.
    if (v.isEmpty()) {
        d.setValue(u"cDesc"_s, QString());
        return true;
    }
    engine::Table& pro = T(u"PRO"_s);
    pro.setOrder(1);
    const QString cod = PROCOD(v);
    // The field takes the code in PROCOD form even before the search, and FILTRO_MMOVESTQ later
    // reads it from there.
    d.setValue(u"cCodPro"_s, cod);
    const bool achou = pro.seek(cod) && pro.str(u"PRO_Codigo"_s) == cod;
    // An inactive product is refused and the field emptied, so its movements can be listed by
    // period but not by its code.
    if (!achou || pro.str(u"PRO_AI"_s).left(1) != u"A"_s) {
        if (!achou)
            kit::MsgInfo(u"Produto não Cadastrado, tente outro"_s, kInfoExcl);
        else
            kit::MsgInfo(u"Produto Inativo !"_s);
        d.setValue(u"cCodPro"_s, QString());
        d.setValue(u"cDesc"_s, QString());
        d.setFocusNow(u"cCodPro"_s);
        return false;
    }
    d.setValue(u"cDesc"_s, pro.str(u"PRO_Desc"_s));
    return true;
}

void MANUT_MOVESTQ() {
    // The tables must have been opened before the call; if either is missing, whatever is open
    // gets closed and the screen does not appear.
    if (!ISOPEN(u"MMC"_s) || !ISOPEN(u"PRO"_s)) {
        CLOSE_ALL();
        return;
    }
    const QDate hoje = QDate::currentDate();
    engine::Table& mmc = T(u"MMC"_s);
    // The filter runs before the dialog is built, so the grid starts with today's movements,
    // matching the initial dates.
    FILTRO_MMOVESTQ(hoje, hoje, QString());
    kit::Dialog d(u"fManut_MovEstq"_s, u"Manutenção de Movimentação de Estoque"_s);
    d.field(u"dDataI"_s, u"Data Inicial:"_s, kit::FieldKind::Date).value(hoje);
    d.field(u"dDataF"_s, u"Data Final:"_s, kit::FieldKind::Date)
        .value(hoje)
        .sameRow()
        .valid([](kit::Dialog& d) { return CHECADATAFINAL(d, d.date(u"dDataI"_s), u"dDataF"_s); });
    d.field(u"cCodPro"_s, u"Cód.Produto"_s)
        .width(10)
        .valid(PEGA_PROMMOVESTQ)
        .hotKey(Qt::Key_F5,
                [](kit::Dialog& d) {
                    BUSCA_PRO(u"MANUT_MOVESTQ"_s, &d, u"cCodPro"_s);
                    PEGA_PROMMOVESTQ(d);
                })
        .sideButton(u"BuscaPro"_s, u"..."_s, [](kit::Dialog& d) {
            BUSCA_PRO(u"MANUT_MOVESTQ"_s, &d, u"cCodPro"_s);
            PEGA_PROMMOVESTQ(d);
        });
    d.field(u"cDesc"_s, u"Descrição do Produto"_s, kit::FieldKind::ReadOnly).width(50);
    kit::Browse& g = d.grid(u"GRID"_s, mmc);
    g.column(u"Data"_s, u"MMC_Data"_s, QString(), 10);
    g.column(u"Cód.Prod."_s, u"MMC_CodPro"_s, QString(), 10);
    g.column(
        u"Descrição Produto"_s, [](engine::Table& t) { return RETORNA_DESCPRO(t.str(u"MMC_CodPro"_s)); },
        QString(), 40);
    g.column(u"Oper."_s, u"MMC_Oper"_s, QString(), 5);
    g.column(u"Quantidade"_s, u"MMC_Quant"_s, AMB().AMB_PICTUREQ15, 15);
    g.column(u"Valor"_s, u"MMC_Valor"_s, kMoeda, 17);
    // Shared by the filter button and the revert button. The grid is disabled when the period has
    // no movements, and the first row is selected only when there is one.
    auto filtra = [](kit::Dialog& d) {
        FILTRO_MMOVESTQ(d.date(u"dDataI"_s), d.date(u"dDataF"_s), d.text(u"cCodPro"_s));
        kit::Browse& g = d.browse(u"GRID"_s);
        g.refresh();
        g.setEnabled(g.rowCount() > 0);
        if (g.rowCount() > 0) g.select(0);
    };
    d.button(u"Filtrar"_s, u"F&iltrar"_s).action(filtra);
    d.button(u"Reverter"_s, u"Excluir e Reverter"_s).cancel().action([filtra](kit::Dialog& d) {
        kit::Browse& g = d.browse(u"GRID"_s);
        engine::Table& t = g.table();
        // With an empty grid the record is 0, which EXCLUIR_MOVESTQ answers with the hint to use
        // the filter.
        const int registro = g.rowCount() > 0 && !t.eof() ? t.recNo() : 0;
        // The row is read as the user sees it, before EXCLUIR_MOVESTQ repositions the table, and
        // goes along so the reversal can be judged against what was on screen.
        const LinhaLida mostrada = registro > 0 ? LinhaLida(t) : LinhaLida();
        // After a reversal the list is filtered again, since the rows shown before it no longer
        // match the table.
        if (EXCLUIR_MOVESTQ(registro, mostrada)) filtra(d);
    });
    d.button(u"Fechar"_s, u"&Fechar"_s).picture(u"bmpFechar"_s).cancel().action([](kit::Dialog& d) {
        d.close(0);
    });
    d.onInit([](kit::Dialog& d) {
        kit::Browse& g = d.browse(u"GRID"_s);
        g.refresh();
        g.setEnabled(g.rowCount() > 0);
    });
    d.exec();
    mmc.clearScope();
    CLOSE_ALL();
}
