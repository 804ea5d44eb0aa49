// The service-order screen (MANUT_OS on the filtered work-table component),
// the order dialog DADOS_OS with its product and service lines and notes,
// cancellation and code change. Every write is an operation of the document
// component with the service order's profile.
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
#include "docscreens/dialogos_linha.h"
#include "docscreens/linhas.h"
#include "docscreens/manutencao.h"
#include "docscreens/tela.h"
#include "documents/documento.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "printing/relatorios.h"
#include "registers/cadastros.h"
#include "screens/telafiltro.h"
#include "service/servicos.h"

namespace {

const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");
QString S(const char* s) { return QString::fromUtf8(s); }

const doc::Perfil& P() { return doc::PERFIL_OS(); }

// Keeps the pointer it is given, so the name has to be a literal or something else that outlives
// the column.
auto campo(const char* c) {
    return [c](engine::Table& t) { return t.value(c); };
}

// ---------------------------------------------------------------------------
// The order dialog

using TelaOS = tdoc::Estado;

// INC_IOSP / INC_IOSS: the line dialogs writing the order's lines.
void INC_IOS(kit::Dialog& os, TelaOS& s, const QString& titulo, bool servico) {
    // Prepares the options for a product or service line and passes `salva` to the matching
    // dialog. The order dialog and its state are used by reference while lines are being entered,
    // so both must stay alive until the line dialog is done.
    const Ambiente& a = AMB();
    OpcoesLinha o;
    o.titulo = titulo;
    o.cabecalho =
        servico ? S("Incluir Serviço na Ordem de Serviço") : S("Incluir Produto na Ordem de Serviço");
    o.origem = servico ? QStringLiteral("Inc_IOSS") : QStringLiteral("Inc_IOSP");
    // The setting and the user's permission must both allow a price change; the setting blocks it
    // when it is exactly "N", and then the permission is not asked for.
    o.alteraPreco = servico ? a.AMB_OSALTPRECOS != u"N" && PER_USU(QStringLiteral("6.3"), false)
                            : a.AMB_OSALTPRECOP != u"N" && PER_USU(QStringLiteral("6.2"), false);
    o.focoCodBar = a.AMB_FOCOCODBAROS == u"S";
    o.codigoDireto = a.AMB_CODIGOGDIRETOOS == u"S";
    o.codBarDireto = a.AMB_CODBARGDIRETOOS == u"S";
    o.estoqueMinimo = a.AMB_ESTMINOS == u"S";
    o.pictureQuant = servico ? a.AMB_PICTUREQ15 : a.AMB_PICTUREQ11;
    const QString tipo = servico ? QStringLiteral("S") : QStringLiteral("P");
    auto salva = [&os, &s, tipo](const CadastroLido& item, double q, double v) {
        // Starts as true and is passed to incluiLinha, which can report through it that the
        // product was not found. That is separate from a failed write, which CONFERE handles.
        bool achou = true;
        const QString codigo = tdoc::codigoDe(os);
        // On failure the function leaves here, before the total and the grid change, so the screen
        // keeps matching the saved lines.
        if (!CONFERE(doc::incluiLinha(P(), codigo,
                                      doc::Linha{.produto = item, .quant = q, .valor = v, .tipo = tipo},
                                      s.seq, achou, s.lida)))
            return false;
        // This is a warning and not a refusal: the line has been written, so the total and grid
        // are still updated and true is returned.
        if (!achou) kit::MsgAlert(P().texto(QStringLiteral("semProduto")), INFO);
        // Each line is rounded before it is added, so the sum follows the rounded line values: 3
        // at 2.50 on a total of 10.00 shows 17.50. The second rounding is for display and leaves
        // `s.total` as it is, free of binary remainders on screen.
        s.total += ARRED(q * v);
        os.setValue(QStringLiteral("nTotalOS"), ARRED(s.total));
        tdoc::apontaLinhas(os, P(), codigo);
        return true;
    };
    if (servico)
        DIALOGO_SERVICO(o, salva);
    else
        DIALOGO_PRODUTO(o, salva);
}

}  // namespace

// CHECAPRAZOOS: the due date is not earlier than the order's date.
bool CHECAPRAZOOS(kit::Dialog& d, reg::Modo modo, const QString& campoData, const QString& campoPrazo) {
    // The dates are checked while creating an order or changing its header; in the other modes the
    // answer is true at once.
    if (modo != reg::Modo::Nova && modo != reg::Modo::AlterarCabec) return true;
    const QDate prazo = d.date(campoPrazo);
    const QDate data = d.date(campoData);
    // A missing or invalid date passes, as does a due date equal to the order date. With an order
    // dated 10 May, 10 May is accepted and 8 May is not.
    if (!prazo.isValid() || !data.isValid() || data <= prazo) return true;
    kit::MsgAlert(S("O prazo deve ser maior ou igual a data do lançamento da ordem de serviço"), INFO);
    // The due date is moved up to the order date and given the focus, but false is still returned,
    // so the user sees the new value before going on.
    d.setValue(campoPrazo, data);
    d.setFocusNow(campoPrazo);
    return false;
}

namespace {

// The order dialog's texts, custom fields and line buttons. Built when used:
// the custom fields' captions are settings.
tdoc::TelaDados telaOS() {
    tdoc::TelaDados t;
    t.perfil = &P();
    t.dialogo = QStringLiteral("fDados_OS");
    static constexpr reg::TituloModo<tdoc::ModoDocumento> titulos[] = {
        {"Nova", u"Inclusão de Ordem de Serviço"},
        {"Continuar", u"Inclusão de Ordem de Serviço"},
        {"Consultar", u"Consulta de Ordem de Serviço"},
        {"Alterar_Cabec", u"Alteração de Cabeçalho de Ordem de Serviço"}};
    t.titulos = titulos;
    // Ten texts told apart by position, so keep the order: four on selecting an order (cancel,
    // consult, change header, continue), three for continuing, one for cancelling twice and two
    // for the header. The first four are sentence tails, without the "Para" that the quote texts
    // include.
    t.abertura = {
        S("cancelar uma ordem de serviço é necessário selecionar a ordem de serviço que deseja cancelar"),
        S("consultar uma ordem de serviço é necessário selecionar a ordem de serviço que deseja consultar"),
        S("alterar o cabeçalho de uma ordem de serviço é necessário selecionar a ordem de serviço que deseja "
          "alterar o cabeçalho"),
        S("continuar uma ordem de serviço é necessário selecionar a ordem de serviço que deseja continuar"),
        P().texto(QStringLiteral("continuar.naoEncontrada")),
        P().texto(QStringLiteral("continuar.C")),
        P().texto(QStringLiteral("continuar.F")),
        S("Ordem de Serviço já Cancelada, não pode ser cancelada novamente !"),
        P().texto(QStringLiteral("cabec.C")),
        P().texto(QStringLiteral("cabec.F"))};
    t.perguntaCancela = S("Deseja Cancelar essa Ordem de Serviço ?");
    t.sucessoCancela = S("Ordem de serviço cancelada com sucesso.");
    t.tituloObs = S("Observações de Ordem de Serviço");
    // One text per state, again by position: cancelled, open, then the four ways of being
    // finalised (cash, instalments, cheques, agreement).
    t.situacoes = {S("Ordem de Serviço Cancelada"),
                   S("Ordem de Serviço em Aberto"),
                   S("Ordem de Serviço Finalizada a Vista"),
                   S("Ordem de Serviço Finalizada a Prazo"),
                   S("Ordem de Serviço Finalizada com Cheques"),
                   S("Ordem de Serviço Finalizada com Convênio")};
    t.buscaCliente = QStringLiteral("DadosOS");
    t.buscaVendedor = t.letras = QStringLiteral("OS");
    t.dicaCliente = S("F5 - Busca de um cliente já cadastrado.\r\nF7 - Cadastro de um novo cliente.");
    t.dicaVendedor = S("F5 - Busca de um vendedor já cadastrado.");
    t.campoTotal = QStringLiteral("nTotalOS");
    t.finalizar = S("Finalizar O.S.(F9)");
    t.finalizarConsulta = S("Forma Pagto.(F9)");
    t.cabecalho = {"VB_Codigo", "VB_Data",   "VB_CodCli", "VB_CodVen", "BuscaCli",  "NovoCli", "Gravar",
                   "VB_Campo1", "VB_Campo2", "VB_Campo3", "VB_Campo4", "VB_Campo5", "VB_Prazo"};
    t.linhas = {"IncluirP", "IncluirS", "Excluir", "Finalizar", "Obs"};
    t.legendasLivres = doc::legendasLivres();
    t.prazo = true;
    // Adapts CHECAPRAZOOS to the callback's form by fixing the two field names, which must stay
    // the same as in `cabecalho`.
    t.confereDatas = [](kit::Dialog& dd, reg::Modo modo) {
        return CHECAPRAZOOS(dd, modo, QStringLiteral("VB_Data"), QStringLiteral("VB_Prazo"));
    };
    t.novoMostraCodigo = true;
    t.obsNoCabecalho = true;
    t.arredondaExcluido = true;
    t.pagamento = pagamentoOS;
    t.camposLinhas = [](kit::Dialog& d, TelaOS& s) {
        // The item table is opened if it is not open yet, since the next line asks for its area;
        // an area already open is reused.
        if (!ISOPEN(QStringLiteral("IVB"))) OPEN_FILES({QStringLiteral("IVB")});
        kit::Browse& g = d.grid(QStringLiteral("GRID"), engine::areas().area(QStringLiteral("IVB")));
        s.grid = &g;
        COLUNAS_ITENS(g, QStringLiteral("IVB"), AMB().AMB_OSLOCAL == u"S");
    };
    // The line dialogs are captioned as the order dialog was opened.
    t.botoesLinhas = [t](kit::Dialog& d, TelaOS& s) {
        // Worked out from the mode when the buttons are made and copied into both actions, so a
        // new order and a continued one both give "Inclusão de Ordem de Serviço".
        const QString titulo = reg::tituloDe(t.titulos, tdoc::ModoDocumento::de(s.modo));
        d.button(QStringLiteral("IncluirP"), QStringLiteral("Incluir Prod.(F2)"))
            .hotKey(Qt::Key_F2)
            .action([&s, titulo](kit::Dialog& dd) { INC_IOS(dd, s, titulo, false); });
        d.button(QStringLiteral("IncluirS"), S("Incluir Serv.(F8)"))
            .hotKey(Qt::Key_F8)
            .action([&s, titulo](kit::Dialog& dd) { INC_IOS(dd, s, titulo, true); });
    };
    t.focoLinhas = [] { return QStringLiteral("IncluirP"); };
    return t;
}

}  // namespace

// The description is built afresh for each opening, and the temporary lasts until tdoc::dados
// returns.
void DADOS_OS(tdoc::ModoDocumento modo, filtro::Tela* tela) { tdoc::dados(telaOS(), modo, tela); }

// ---------------------------------------------------------------------------
// Code change

void ALTERAR_CODOS(filtro::Tela* tela) {
    // Supplies the profile and two texts, the message for when no order is selected and the
    // dialog's title; the change itself is done by tdoc::alteraCodigo.
    tdoc::alteraCodigo(
        P(), tela,
        S("É necessário selecionar uma Ordem de Serviço no GRID para alterar o código de uma Ordem de "
          "Serviço"),
        S("Altera o Código de uma Ordem de Serviço"));
}

// ---------------------------------------------------------------------------
// The browse screen

namespace {

// Fills in what is particular to service orders and lets tdoc::descricao turn it into the general
// screen description. Columns are not listed here apart from the discounts.
filtro::Descricao descOS() {
    tdoc::TelaManut m;
    m.perfil = &P();
    m.dlg = QStringLiteral("fManut_OS");
    m.titulo = S("Manutenção de Ordem de Serviço");
    m.situacoes = {{QStringLiteral("ABE"), QStringLiteral("Abertas"), QStringLiteral("A")},
                   {QStringLiteral("FIN"), QStringLiteral("Finalizadas"), QStringLiteral("F")},
                   {QStringLiteral("CAN"), QStringLiteral("Canceladas"), QStringLiteral("C")}};
    // Order date, finalisation date, due date (alone / after the customer).
    m.periodos = {{2, 4, true}, {9, 10, true}, {14, 15, true}};
    m.grupoOrdens = QStringLiteral("Ordenado por:");
    // The second number is the index order. The last one is the position in `periodos` of the date
    // that goes with it: 1 for finalisation, 2 for the due date, and 0, the order date, for the
    // rest.
    m.ordens = {{QStringLiteral("Data"), 2, 0},
                {S("Data da Finalização"), 5, 1},
                {S("Prazo da Entrega"), 6, 2},
                {QStringLiteral("Cliente"), 4, 0},
                {S("Código"), 1, 0}};
    m.buscaCliente = QStringLiteral("Manut_OS");
    m.naoAchou = S("Ordem de Serviço não Encontrada");
    // Product and service discounts are kept in separate fields, so each has its own column.
    m.descontos = {{S("Desc.Prod.(R$)"), campo("VB_DescPV"), kMoney, 14},
                   {S("Desc.Serv.(R$)"), campo("VB_DescSV"), kMoney, 14}};
    m.prazo = true;
    m.legendasLivres = doc::legendasLivres();
    // The codes are not in numeric order: 3.2.7 stands third, before 3.2.3. Sorting the list would
    // give codes other positions.
    m.permissoes = {"3.2.1", "3.2.2", "3.2.7", "3.2.3", "3.2.4", "3.2.5", "3.2.6"};
    // The screen reaches the order dialog and the code change through these two functions, which
    // receive the screen as their `tela` argument.
    m.dados = DADOS_OS;
    m.alteraCodigo = ALTERAR_CODOS;
    m.origemImpressao = QStringLiteral("Manut_OS");
    return tdoc::descricao(m);
}

}  // namespace

void MANUT_OS() {
    // Built at each opening, so the custom captions follow the current settings; the named local
    // keeps the description alive while MANUT uses it.
    const filtro::Descricao d = descOS();
    filtro::MANUT(d);
}
