// The sales screen (MANUT_VB on the filtered work-table component), the sale
// dialog DADOS_VB with its lines and notes, cancellation and code change.
// Every write is an operation of the document component.
#include <QFont>

#include "base/pictures.h"
#include "common/decodifica.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "commonscreens/consultas.h"
#include "commonscreens/credito.h"
#include "commonscreens/per_usu.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "docscreens/dialogo.h"
#include "docscreens/linhas.h"
#include "docscreens/manutencao.h"
#include "docscreens/tela.h"
#include "documents/documento.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"
#include "registers/cadastros.h"
#include "sales/vendas.h"
#include "screens/telafiltro.h"

namespace {

const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");

const doc::Perfil& P() { return doc::PERFIL_VENDA(); }

// Keeps the bare pointer, not a copy of the text, so `c` must be a string literal or live as long
// as the returned function.
auto campo(const char* c) {
    return [c](engine::Table& t) { return t.value(c); };
}

// ---------------------------------------------------------------------------
// The sale dialog

using TelaVenda = tdoc::Estado;
using tdoc::codigoDe;

void apontaLinhas(kit::Dialog& d, const QString& codigo) { tdoc::apontaLinhas(d, P(), codigo); }

bool focoCodBar() { return AMB().AMB_FOCOCODBARVB == u"S"; }
// Read at each call, so a changed setting applies the next time the focus is placed.
QString campoFoco() { return focoCodBar() ? QStringLiteral("cCodBar") : QStringLiteral("cCodPro"); }
// The setting and the user's right are both needed; with the setting off the right is not even
// asked for.
bool podeAlterarPreco() { return AMB().AMB_VBALTPRECO == u"S" && PER_USU(QStringLiteral("6.1"), false); }

// The price field "nValor" is left out on purpose: in this list it would be enabled together with
// the rest, past the check in habilitaPreco.
const QStringList kLinhas = {"cCodPro", "cCodBar",   "BuscaPro", "nQuant", "Incluir",
                             "Excluir", "Finalizar", "Obs",      "GRID"};

// Besides the line fields: the price only when it may be changed.
void habilitaPreco(kit::Dialog& d, bool on) {
    d.setEnabled(QStringLiteral("nValor"), on && podeAlterarPreco());
}

using tdoc::limpaLinha;
using tdoc::preencheProduto;

// ARRED is applied to the shown figure only; `s.total` keeps the running sum as it was added up.
void mostraTotal(kit::Dialog& d, TelaVenda& s) { d.setValue(QStringLiteral("nTotalVB"), ARRED(s.total)); }

// Declared ahead because PEGA_PROVB and INC_IVB call each other.
void INC_IVB(kit::Dialog& d, TelaVenda& s);

// PEGA_PROVB: the product on leaving the code or barcode field.
bool PEGA_PROVB(kit::Dialog& d, TelaVenda& s, const QString& campoId) {
    const bool barras = campoId == u"cCodBar";
    const tdoc::Pega p = tdoc::pegaProduto(d, campoId, AMB().AMB_ESTQMENORVB == u"N");
    // An empty field counts as success, so the user can leave it without choosing a product; any
    // other result but Achado gives false.
    if (p != tdoc::Pega::Achado) return p == tdoc::Pega::Vazio;
    // Each field has its own setting for adding the line at once, so scanning can be direct while
    // typing a code is not.
    const bool direto = barras ? AMB().AMB_CODBARGDIRETOVB == u"S" : AMB().AMB_CODIGOGDIRETOVB == u"S";
    if (direto) {
        INC_IVB(d, s);
        // INC_IVB ends on the field chosen by campoFoco, which may be the product code; after a
        // scan the cursor has to be back in the barcode field for the next one.
        if (barras) d.setFocusNow(QStringLiteral("cCodBar"));
    }
    return true;
}

// Quantity against the stock when sales may not exceed it: the message, or empty.
QString confereQuantidade(kit::Dialog& d, double quant, double estq, bool primeiraMaiuscula) {
    if (AMB().AMB_ESTQMENORVB != u"N") return {};
    const QString pic = AMB().AMB_PICTUREQ15;
    // The quantity alone is tested first, before the lines are walked. The flag only changes a
    // capital letter in the message.
    if (quant > estq)
        return (primeiraMaiuscula
                    ? QStringLiteral("Quantidade insuficiente em Estoque, este produto possui apenas:")
                    : QStringLiteral("Quantidade insuficiente em estoque, este produto possui apenas:")) +
               base::TRANSFORM(estq, pic).trimmed() + QStringLiteral(" em estoque");
    // Lines of this sale whose stock has not left yet.
    engine::Table& ivb = AREA(QStringLiteral("IVB"));
    // With a stock of 10, 4 already on pending lines and 7 asked for, the first test passes (7 is
    // not above 10), but 4 + 7 = 11 exceeds it. The message then offers 10 - 4 = 6 and names the 4
    // already entered.
    double soma = 0;
    const QString pro = PROCOD(d.text(QStringLiteral("cCodPro")));
    // Walks the rows the lines table currently shows, so it must already be pointed at this sale.
    // Lines whose stock has left are skipped, as counting them would subtract them twice. The walk
    // moves the current row, hence the return to the top.
    for (ivb.goTop(); !ivb.eof(); ivb.skip())
        if (ivb.str(QStringLiteral("IVB_CodPro")) == pro && ivb.str(QStringLiteral("IVB_Baixou")) == u"N")
            soma += ivb.num(QStringLiteral("IVB_Quant"));
    ivb.goTop();
    if (soma + quant > estq)
        return QStringLiteral("Quantidade insuficiente em Estoque, este produto possui apenas:") +
               base::TRANSFORM(estq - soma, pic).trimmed() +
               QStringLiteral(" em estoque, sendo que já está cadastrada:") +
               base::TRANSFORM(soma, pic).trimmed();
    return {};
}

// Adds the line in a fixed order: find the product, settle the price, test the quantity, write,
// and only then change the total and clear the fields. A refusal returns before the write, so what
// was typed can be corrected.
void INC_IVB(kit::Dialog& d, TelaVenda& s) {
    // With only a barcode present, the product has to be looked up first, since the steps below
    // work from the product code.
    if (d.text(QStringLiteral("cCodPro")).trimmed().isEmpty() &&
        !d.text(QStringLiteral("cCodBar")).trimmed().isEmpty())
        if (!PEGA_PROVB(d, s, QStringLiteral("cCodBar"))) return;
    // The product the line shows: deleted at another station since, said so;
    // its code changed there, the line shows the code it goes under.
    const CadastroLido produto = cadastroDoCampo(d, QStringLiteral("cCodPro"), QStringLiteral("PRO"));
    engine::Table& pro = AREA(QStringLiteral("PRO"));
    // Leaves `pro` on the product's record, from which the price and both stock figures are read
    // below.
    if (!achaCadastro(pro, produto)) {
        kit::MsgAlert(produto.daTela() ? cadastroSumido(pro, produto)
                                       : QStringLiteral("Produto não encontrado, tente novamente"),
                      INFO);
        d.setFocusNow(QStringLiteral("cCodPro"));
        return;
    }
    preencheProduto(d, pro);
    // A zero price takes the registered one. So does any price when the user may not change it,
    // whatever the field holds; this must come before `valor` is read.
    if (d.num(QStringLiteral("nValor")) == 0 || !podeAlterarPreco())
        d.setValue(QStringLiteral("nValor"), pro.num(QStringLiteral("PRO_PVenda")));
    const double quant = d.num(QStringLiteral("nQuant"));
    const double valor = d.num(QStringLiteral("nValor"));
    d.setValue(QStringLiteral("nTotal"), ARRED(quant * valor));
    // Warns without stopping the sale, and already at equality: with 12 in stock, a minimum of 5
    // and 7 sold, 12 - 7 = 5 gives the warning.
    if (AMB().AMB_ESTMINVB == u"S" &&
        pro.num(QStringLiteral("PRO_EMin")) >= pro.num(QStringLiteral("PRO_Quant")) - quant)
        kit::MsgInfo(QStringLiteral("Atenção ! Produto com estoque abaixo do estoque mínimo."),
                     QStringLiteral("Atenção"));
    if (quant <= 0) {
        kit::MsgAlert(QStringLiteral("A Quantidade deve ser maior que 0"), INFO);
        d.setFocusNow(QStringLiteral("nQuant"));
        return;
    }
    // Uses the stock of the record just found, whereas the check on leaving the field uses the
    // figure shown on the screen, which may be older.
    const QString falta = confereQuantidade(d, quant, pro.num(QStringLiteral("PRO_Quant")), true);
    if (!falta.isEmpty()) {
        kit::MsgAlert(falta, INFO);
        d.setValue(QStringLiteral("nQuant"), 0.0);
        d.setFocusNow(QStringLiteral("nQuant"));
        return;
    }
    bool achou = true;
    // If the operation fails, the function returns with total, fields and focus untouched.
    if (!CONFERE(doc::incluiLinha(
            P(), codigoDe(d),
            doc::Linha{.produto = cadastroDoCampo(d, QStringLiteral("cCodPro"), QStringLiteral("PRO")),
                       .quant = quant,
                       .valor = valor},
            s.seq, achou, s.lida)))
        return;
    if (!achou) kit::MsgAlert(QStringLiteral("Produto não Encontrado, faça a Reeindexação"), INFO);
    s.total += quant * valor;
    mostraTotal(d, s);
    limpaLinha(d);
    // Points the grid at the sale's lines again after the write, so that the new one is among
    // them.
    apontaLinhas(d, codigoDe(d));
    d.setFocusNow(campoFoco());
}

// The sale's lines block: a product typed (or read by a scanner: its
// barcode and Enter add the line) with its quantity and price, and the grid.
void camposLinhas(kit::Dialog& d, TelaVenda& s) {
    // The callbacks hold `s` by reference, so the dialog's state must outlive the block built
    // here.
    tdoc::BlocoProduto b;
    b.caller = QStringLiteral("VB");
    b.dica = QStringLiteral("F5 - Busca de produtos\r\nF4 - Pula para o campo da quantidade");
    b.rotuloUnid = QStringLiteral("Unid.");
    b.rotuloEstq = QStringLiteral("Quant. Em Estq.");
    b.pega = [&s](kit::Dialog& dd, const QString& id) { return PEGA_PROVB(dd, s, id); };
    b.foco = campoFoco;
    // Beyond the line's total: the stock, when sales may not exceed it.
    b.confereQuant = [](kit::Dialog& dd) {
        const double q = dd.num(QStringLiteral("nQuant"));
        dd.setValue(QStringLiteral("nTotal"), ARRED(q * dd.num(QStringLiteral("nValor"))));
        // Nothing is tested while the quantity is 0 or no product is chosen, as there is no stock
        // to compare with.
        if (q != 0 && !dd.text(QStringLiteral("cCodPro")).trimmed().isEmpty()) {
            const QString m = confereQuantidade(dd, q, dd.num(QStringLiteral("nEstq")), false);
            if (!m.isEmpty()) {
                kit::MsgAlert(m, INFO);
                dd.setValue(QStringLiteral("nQuant"), 0.0);
            }
        }
        return true;
    };
    b.inclui = [&s](kit::Dialog& dd) { INC_IVB(dd, s); };
    b.linha = QStringLiteral("IVB");
    b.larguras = true;
    b.local = AMB().AMB_VBLOCAL == u"S";
    // Keeps the address of the grid that blocoProduto returns, for use through the state later.
    s.grid = &tdoc::blocoProduto(d, b);
}

// The sale dialog's texts and its lines block.
const tdoc::TelaDados& telaVenda() {
    // Built once and shared by all openings of the dialog. What depends on a setting or a right is
    // therefore given as a function, such as campoFoco or habilitaPreco, and not as a value.
    static const tdoc::TelaDados x = [] {
        tdoc::TelaDados t;
        t.perfil = &P();
        t.dialogo = QStringLiteral("fDados_VB");
        // Static, so that a view of the array kept in `t` stays valid after this initialiser has
        // returned.
        static constexpr reg::TituloModo<tdoc::ModoDocumento> titulos[] = {
            {"Nova", u"Inclusão de Venda"},
            {"Continuar", u"Inclusão de Venda"},
            {"Consultar", u"Consulta de Venda"},
            {"Alterar_Cabec", u"Alteração de Cabeçalho"}};
        // The opening messages set next go by position. The first four begin in mid-sentence, so a
        // replacement text must do so too; the other six are complete messages.
        t.titulos = titulos;
        // Opening a sale: what is said when it cannot be.
        t.abertura = {
            QStringLiteral("cancelar uma venda é necessário selecionar a venda que deseja cancelar"),
            QStringLiteral("consultar uma venda é necessário selecionar a venda que deseja consultar"),
            QStringLiteral("alterar o cabeçalho de uma venda é necessário selecionar a venda que deseja "
                           "alterar o cabeçalho"),
            QStringLiteral("continuar uma venda é necessário selecionar a venda que deseja continuar"),
            P().texto(QStringLiteral("continuar.naoEncontrada")),
            P().texto(QStringLiteral("continuar.C")),
            P().texto(QStringLiteral("continuar.F")),
            QStringLiteral("Venda já Cancelada, não pode ser cancelada novamente !"),
            P().texto(QStringLiteral("cabec.C")),
            P().texto(QStringLiteral("cabec.F"))};
        t.perguntaCancela = QStringLiteral("Deseja Cancelar essa Venda ?");
        t.sucessoCancela = QStringLiteral("Venda cancelada com sucesso.");
        t.tituloObs = QStringLiteral("Observações de Venda");
        // Also matched by position: a new or moved text would shift the meaning of those after it.
        t.situacoes = {QStringLiteral("Venda Cancelada"),   QStringLiteral("Venda Não Finalizada"),
                       QStringLiteral("Venda a Vista"),     QStringLiteral("Venda a Prazo"),
                       QStringLiteral("Venda com Cheques"), QStringLiteral("Venda com Convênio")};
        t.buscaCliente = t.buscaVendedor = t.letras = QStringLiteral("VB");
        t.dicaCliente =
            QStringLiteral("F5 - Busca de um cliente já cadastrado.\r\nF7 - Cadastro de um novo cliente.");
        t.dicaVendedor = QStringLiteral("F5 - Busca de um vendedor já cadastrado.");
        t.campoTotal = QStringLiteral("nTotalVB");
        t.finalizar = QStringLiteral("Finalizar Venda(F9)");
        t.finalizarConsulta = QStringLiteral("Forma Pagto.");
        t.cabecalho = {"VB_Codigo", "VB_Data", "VB_CodCli", "VB_CodVen", "BuscaCli", "NovoCli", "Gravar"};
        t.linhas = kLinhas;
        t.situacaoNoTopo = true;
        t.focoAposExcluir = true;
        t.pagamento = pagamentoVenda;
        // Together these supply the sale's own part of the shared dialog: camposLinhas builds the
        // block, and the other three enable the price, clear the line and choose the focus.
        t.camposLinhas = camposLinhas;
        t.habilitaLinhas = habilitaPreco;
        t.limpaLinha = limpaLinha;
        t.focoLinhas = campoFoco;
        return t;
    }();
    return x;
}

}  // namespace

// The mode decides between new, continued, consulted and header-only; the title table in telaVenda
// has one entry for each of these.
void DADOS_VB(tdoc::ModoDocumento modo, filtro::Tela* tela) { tdoc::dados(telaVenda(), modo, tela); }

// ---------------------------------------------------------------------------
// Code change

void ALTERAR_CODVB(filtro::Tela* tela) {
    // The shared routine does the change itself; the sale gives its profile, the message for no
    // selected row and the title.
    tdoc::alteraCodigo(
        P(), tela,
        QStringLiteral("É necessário selecionar uma Venda no GRID para alterar o código de uma Venda."),
        QStringLiteral("Altera o Código de uma Venda"));
}

// ---------------------------------------------------------------------------
// The browse screen

namespace {

const filtro::Descricao& descVB() {
    // `m` is only a form to fill in: tdoc::descricao turns it into the screen's description, which
    // is kept for later calls.
    static const filtro::Descricao d = [] {
        tdoc::TelaManut m;
        m.perfil = &P();
        m.dlg = QStringLiteral("fManut_VB");
        m.titulo = QStringLiteral("Manutenção de Vendas");
        m.situacoes = {{QStringLiteral("FIN"), QStringLiteral("Finalizadas"), QStringLiteral("F")},
                       {QStringLiteral("ABE"), QStringLiteral("Em Aberto"), QStringLiteral("A")},
                       {QStringLiteral("CAN"), QStringLiteral("Canceladas"), QStringLiteral("C")}};
        m.periodos = {{2, 4, true}, {9, 10, true}};  // sale date, finalisation date
        m.grupoOrdens = QStringLiteral("Ordenado Por");
        m.ordens = {{QStringLiteral("Data"), 2, 0},
                    {QStringLiteral("Data da Finalização"), 5, 1},
                    {QStringLiteral("Cliente"), 4, 0},
                    {QStringLiteral("Código"), 1, 0}};
        m.buscaCliente = QStringLiteral("VB");
        m.naoAchou = QStringLiteral("Venda não encontrada, tente outro código.");
        // The column is read through a function of the table, so its value comes from whichever
        // row is current when it runs.
        m.descontos = {{QStringLiteral("Desc.(R$)"), campo("VB_DescPV"), kMoney, 14}};
        m.permissoes = {"3.1.1", "3.1.2", "3.1.3", "3.1.4", "3.1.5", "3.1.6", "3.1.7"};
        // Hands over the functions themselves, so the browse screen can start the dialog or the
        // code change and pass itself as `tela`.
        m.dados = DADOS_VB;
        m.alteraCodigo = ALTERAR_CODVB;
        m.origemImpressao = QStringLiteral("Manut_VB");
        return tdoc::descricao(m);
    }();
    return d;
}

}  // namespace

void MANUT_VB() { filtro::MANUT(descVB()); }
