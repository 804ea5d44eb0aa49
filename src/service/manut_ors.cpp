// The service-order quotes screen (MANUT_ORS on the filtered work-table
// component) and its description of the quote dialog (DADOS_ORS, on
// docscreens/orcamentos_telas.h): the header with the custom fields and the
// validity, and product and service lines entered through the line dialogs.
// Every write is an operation of the quote component on the service-order
// quote's profile (service/orcamentos.h).
#include "commonscreens/campos_codigo.h"
#include "commonscreens/consultas.h"
#include "commonscreens/per_usu.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "docscreens/dialogos_linha.h"
#include "docscreens/linhas.h"
#include "docscreens/orcamentos_telas.h"
#include "docscreens/tela.h"
#include "documents/documento.h"
#include "finance/financeiro.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "registers/cadastros.h"
#include "screens/telafiltro.h"
#include "service/orcamentos.h"
#include "service/servicos.h"

namespace {

const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");
QString S(const char* s) { return QString::fromUtf8(s); }

// The returned reader keeps the pointer, not a copy of the name, so `c` has to outlive it; the
// string literals passed in this file do.
auto campo(const char* c) {
    return [c](engine::Table& t) { return t.value(c); };
}

// A product or service line through its line dialog, saved on the quote.
void linhas(kit::Dialog& d, tdoc::EstadoOrcamento& s, bool servico) {
    // Sets up the line dialog's options from the settings, then hands it `salva`, which does the
    // writing. `servico` picks the texts, the permission, the line type and, at the end, which of
    // the two dialogs opens.
    const Ambiente& a = AMB();
    OpcoesLinha o;
    o.titulo = d.title();
    o.cabecalho = servico ? S("Incluir Serviço no Orçamento de Ordem de Serviço")
                          : S("Incluir Produto no Orçamento de Ordem de Serviço");
    o.origem = servico ? QStringLiteral("Inc_IOOSS") : QStringLiteral("Inc_IOOSP");
    // Changing the price takes both the setting and the user's permission. A setting other than
    // "N", blank included, counts as allowed; with "N" the && stops before PER_USU is asked.
    o.alteraPreco = servico ? a.AMB_ORSALTPRECOS != u"N" && PER_USU(QStringLiteral("6.6"), false)
                            : a.AMB_ORSALTPRECOP != u"N" && PER_USU(QStringLiteral("6.5"), false);
    o.focoCodBar = a.AMB_FOCOCODBARORS == u"S";
    o.codigoDireto = a.AMB_CODIGOGDIRETOORS == u"S";
    o.codBarDireto = a.AMB_CODBARGDIRETOORS == u"S";
    o.pictureQuant = a.AMB_PICTUREQ11;
    const QString tipo = servico ? QStringLiteral("S") : QStringLiteral("P");
    // `d` and `s` are held by reference and belong to the open quote dialog; `tipo` is copied. The
    // result tells the line dialog whether the line was saved.
    auto salva = [&d, &s, tipo](const CadastroLido& item, double q, double v) {
        const orc::Linha l{.produto = item, .quant = q, .valor = v, .tipo = tipo};
        const QString codigo = tdoc::codigoOrcamento(d, s);
        // A failed write returns before the grid is touched, so the displayed lines stay as they
        // were.
        if (!CONFERE(orc::incluiLinha(s.T(), codigo, l, s.seq, s.lida))) return false;
        // Points the grid at the quote's lines again after the write. No running total is added up
        // here, unlike in the service-order dialog; see `totalRelido` in TELA.
        tdoc::apontaLinhasOrcamento(d, s, codigo);
        return true;
    };
    if (servico)
        DIALOGO_SERVICO(o, salva);
    else
        DIALOGO_PRODUTO(o, salva);
}

// The header: code, date, customer, custom fields, due date, validity and
// salesperson.
void camposCabecalho(kit::Dialog& d, tdoc::EstadoOrcamento& s) {
    // Adds the header fields to the dialog. The validators keep `s` by reference, so the state has
    // to live as long as the dialog whose fields they check.
    d.field(QStringLiteral("ORS_Codigo"), S("Código"))
        .width(10)
        .picture(QStringLiteral("9999999999"))
        .valid([&s](kit::Dialog& dd) {
            // The EXISTECOD check runs just for a new quote with a typed code. A blank code
            // passes, and so does an existing quote, whose own code would otherwise be found.
            if (s.modo != reg::Modo::Novo || dd.text(QStringLiteral("ORS_Codigo")).trimmed().isEmpty()) return true;
            return EXISTECOD(dd, QStringLiteral("ORS_Codigo"), QStringLiteral("ORS"), 1, 10,
                             QStringLiteral("ORS_Codigo"));
        });
    // Both messages are needed by two validators each, the date's and their own field's. The
    // lambdas copy them because these locals are gone once the function returns.
    const QString prazo =
        S("O prazo deve ser maior ou igual a data do lançamento do orçamento de ordem de serviço.");
    const QString validade = S(
        "A data de validade deve ser maior ou igual a data do lançamento do orçamento de ordem de serviço.");
    d.field(QStringLiteral("ORS_Data"), QStringLiteral("Data"), kit::FieldKind::Date)
        .required()
        .value(QDate::currentDate())
        .sameRow()
        .valid([&s, prazo, validade](kit::Dialog& dd) {
            // Moving the quote date can put it after either of the other dates, so both are
            // checked again. The deadline comes first; if it fails, the validity is not looked at
            // and the user meets one message at a time.
            return tdoc::confereDataOrcamento(dd, s, QStringLiteral("ORS_Prazo"), prazo) &&
                   tdoc::confereDataOrcamento(dd, s, QStringLiteral("ORS_Valid"), validade);
        });
    tdoc::campoCliente(d, QStringLiteral("ORS_CodCli"), QStringLiteral("DadosORS"),
                       S("F5 - Busca de um cliente já cadastrado.\r\nF7 - Cadastro de um novo cliente."));
    // The prefix ORS_Campo gives the custom fields the names listed as ORS_Campo1 to ORS_Campo5 in
    // TELA's `cabecalho`; the captions come from the settings.
    tdoc::camposLivres(d, QStringLiteral("ORS_Campo"), doc::legendasLivres());
    d.field(QStringLiteral("ORS_Prazo"), S("Prazo da Entrega"), kit::FieldKind::Date)
        .sameRow()
        .valid([&s, prazo](kit::Dialog& dd) {
            return tdoc::confereDataOrcamento(dd, s, QStringLiteral("ORS_Prazo"), prazo);
        });
    d.field(QStringLiteral("ORS_Valid"), QStringLiteral("Validade"), kit::FieldKind::Date)
        .valid([&s, validade](kit::Dialog& dd) {
            return tdoc::confereDataOrcamento(dd, s, QStringLiteral("ORS_Valid"), validade);
        });
    // The name is fetched again after the search so that NomeVen follows whatever code the search
    // left in ORS_CodVen.
    auto buscaVen = [](kit::Dialog& dd) {
        BUSCA_VEN(QStringLiteral("ORS"), &dd, QStringLiteral("ORS_CodVen"));
        PEGA_NOMEVEN(dd, QStringLiteral("ORS_CodVen"), QStringLiteral("NomeVen"));
    };
    d.field(QStringLiteral("ORS_CodVen"), S("Vendedor/Funcionário"))
        .width(4)
        .tooltip(S("F5 - Busca de um vendedor já cadastrado."))
        .valid([](kit::Dialog& dd) {
            // The salesperson is optional: a blank code is accepted, and the name is cleared so
            // that the previous one does not stay beside an empty code. With a code present, the
            // result of PEGA_NOMEVEN decides whether the field is valid.
            if (dd.text(QStringLiteral("ORS_CodVen")).trimmed().isEmpty()) {
                dd.setValue(QStringLiteral("NomeVen"), QString());
                return true;
            }
            return PEGA_NOMEVEN(dd, QStringLiteral("ORS_CodVen"), QStringLiteral("NomeVen"));
        })
        .hotKey(Qt::Key_F5, buscaVen)
        .sameRow();
    // It has no caption, standing on the same row as the code, so its name is given separately.
    d.field(QStringLiteral("NomeVen"), QString(), kit::FieldKind::ReadOnly)
        .name(QStringLiteral("Nome do Vendedor"))
        .width(40)
        .sameRow();
}

// The quote's texts and its description of the quote dialog: the lines
// come through the product and service line dialogs.
const tdoc::TelaOrcamento& TELA() {
    // Built once, on the first call, and shared by the browse screen and the dialog for the rest
    // of the run. Whatever depends on a setting that may change therefore belongs in the
    // callbacks, which run when a dialog is opened, not in the fields filled here.
    static const tdoc::TelaOrcamento t = [] {
        tdoc::TelaOrcamento x;
        x.tipo = &ors::ORCAMENTO_OS();
        x.modoNovo = "Novo";
        // Each verb is put twice into the same sentence. The header entry ends in "de" for its
        // first use ("alterar o cabeçalho de um orçamento"); the second use comes before "no
        // GRID", where the "de" has to go, hence the comparison. The texts are appended in the
        // order cancel, consult, change header, continue, transform.
        for (const char* v :
             {"cancelar", "consultar", "alterar o cabeçalho de", "continuar", "transformar"}) {
            const QString o = S(v);
            x.selecao << S("Para ") + o +
                             S(" um orçamento de ordem de serviço é necessário selecionar o orçamento de "
                               "ordem de serviço que deseja ") +
                             (o == S("alterar o cabeçalho de") ? S("alterar o cabeçalho") : o) +
                             S(" no GRID.");
        }
        x.naoEncontrado = S("Orçamento de Ordem de Serviço não Econtrado.");
        x.perguntaCanc = S("Deseja Cancelar esse Orçamento de Ordem de Serviço ?");
        x.sucessoCanc = S("Orçamento de Ordem de Serviço Cancelado com Sucesso");
        x.perguntaTransf = S("Deseja Transformar esse Orçamento de Ordem de Serviço em Ordem de Serviço ?");
        x.perguntaPrecos =
            S("Deseja realmente atualizar os preços de todos os itens desse orçamento com base no preço "
              "cadastrado no cadastro de produtos e no cadastro de serviços ?");
        x.tituloObs = S("Observações de Orçamento de Ordem de Serviço");
        x.perm = QStringLiteral("3.11");
        x.chaveRel = S("Comprovante de Orçamento de O.S.");
        x.origemRel = QStringLiteral("Manut_ORS");
        x.botaoTransf = S("Transf.em O.S.");
        x.fechaSemTransformar = false;
        x.precosComFimDeLinha = false;
        x.obsCortaExcesso = true;

        x.dialogo = QStringLiteral("fDados_ORS");
        // Static storage keeps the table valid after this initialiser returns, whatever `titulos`
        // holds of it. A new quote and a continued one share the same title.
        static constexpr reg::TituloModo<tdoc::ModoOrcamento> titulos[] = {
            {"Novo", u"Inclusão de Orçamento de Ordem de Serviço"},
            {"Continuar", u"Inclusão de Orçamento de Ordem de Serviço"},
            {"Consultar", u"Consulta de Orçamento de Ordem de Serviço"},
            {"Alterar_Cabec", u"Alteração do Cabeçalho de Orçamento de Ordem de Serviço"},
            {"Transformar", u"Transformar Orçamento de Ordem de Serviço em Ordem de Serviço"}};
        x.titulos = titulos;
        x.prefixoCampos = QStringLiteral("ORS_");
        // These names tie the description to the controls: the date, deadline, validity and
        // salesperson entries have to match the names given in camposCabecalho. ORS_Codigo and the
        // read-only NomeVen are left out of the list.
        x.cabecalho = {"ORS_Data",   "ORS_CodCli", "BuscaCli",   "NovoCli",    "ORS_Campo1",
                       "ORS_Campo2", "ORS_Campo3", "ORS_Campo4", "ORS_Campo5", "ORS_Prazo",
                       "ORS_Valid",  "ORS_CodVen", "Gravar"};
        // IncluirP and IncluirS are the buttons made in `botoesLinhas`; Terceiro is the delete
        // button, named again in `botaoExcluir`. Renaming one means changing both places.
        x.linhas = {"IncluirP", "IncluirS", "Terceiro", "Obs", "Precos"};
        x.avisoNovoCodigo = S("Novo Código:");
        x.sucessoCabecalho = S("Cabeçalho Alterado com Sucesso");
        x.tituloSucessoCabecalho = S("Comando Concluído com Exito");
        // Of the three entries the middle one alone has a text, for an open quote; the other two
        // are empty.
        x.situacoes = {QString(), S("Orçamento de Ordem de Serviço em Aberto"), QString()};
        x.situacaoSoAoTransformar = true;
        x.campoTotal = QStringLiteral("nTotal");
        x.rotuloTotal = QStringLiteral("Total:");
        // Goes with `salva` in linhas, which leaves the total alone after adding a line.
        x.totalRelido = true;
        x.botaoExcluir = QStringLiteral("Terceiro");
        x.legendaExcluir = S("Excluir Item(F3)");
        x.legendaTransformar = S("Transf.em O.S.(F9)");
        x.teclas = true;
        // The key and the "(F9)" in the caption are set separately, so a change to one has to be
        // made in the other.
        x.teclaTransformar = Qt::Key_F9;
        x.dicaPrecos =
            S("Atualiza os preços de todos os itens do orçamento com base no preço de venda cadastrado no "
              "cadastro dos produtos e no cadastro de serviços.");
        x.continuarNasLinhas = false;
        x.focoTransformar = QStringLiteral("Fechar");
        x.camposCabecalho = camposCabecalho;
        x.camposLinhas = [](kit::Dialog& d, tdoc::EstadoOrcamento& s) {
            // `s.grid` points at the grid created inside the dialog and does not own it. It is set
            // here, before lines can be entered, for the code that works on the lines through the
            // state. The location column setting is read at each opening.
            kit::Browse& g = d.grid(QStringLiteral("GRID"), AREA(QStringLiteral("IOO")));
            s.grid = &g;
            COLUNAS_ITENS(g, QStringLiteral("IOO"), AMB().AMB_ORSLOCAL == u"S");
        };
        x.botoesLinhas = [](kit::Dialog& d, tdoc::EstadoOrcamento& s) {
            // Product and service buttons share linhas and differ in the last argument. The
            // actions refer to `s`, so the state must outlive the buttons.
            d.button(QStringLiteral("IncluirP"), QStringLiteral("Incluir Prod.(F2)"))
                .hotKey(Qt::Key_F2)
                .action([&s](kit::Dialog& dd) { linhas(dd, s, false); });
            d.button(QStringLiteral("IncluirS"), S("Incluir Serv.(F8)"))
                .hotKey(Qt::Key_F8)
                .action([&s](kit::Dialog& dd) { linhas(dd, s, true); });
        };
        x.focoLinhas = [] { return QStringLiteral("IncluirP"); };
        return x;
    }();
    return t;
}

}  // namespace

void DADOS_ORS(tdoc::ModoOrcamento modo, filtro::Tela* tela) { tdoc::dadosOrcamento(TELA(), modo, tela); }

void MANUT_ORS() {
    // Fills one description with the tables, filters, searches, columns and buttons, then gives it
    // to filtro::MANUT, which runs the screen. Index orders are given as bare numbers, so
    // renumbering the indexes means revising the periods, orderings and searches below together.
    filtro::Descricao x;
    x.dlg = QStringLiteral("fManut_ORS");
    x.titulo = S("Manutenção de Orçamento de Ordem de Serviço");
    x.mestre = QStringLiteral("ORS");
    x.trabalho = QStringLiteral("TOO");
    x.campoSituacao = QStringLiteral("ORS_Situ");
    // The last item of each entry is the letter stored in ORS_Situ; the red-row rule below tests
    // the same "C".
    x.situacoes = {{QStringLiteral("ABE"), QStringLiteral("Abertos"), QStringLiteral("A")},
                   {QStringLiteral("TRA"), S("Transf.em O.S."), QStringLiteral("T")},
                   {QStringLiteral("CAN"), QStringLiteral("Cancelados"), QStringLiteral("C")}};
    x.periodos = {{2, 6, true}, {3, 7, true}, {4, 8, true}};  // quote date, deadline, validity
    x.grupoOrdens = QStringLiteral("Ordenado por:");
    // The last number follows the position of the matching date in `periodos`: Data 0, Prazo 1,
    // Validade 2. Customer and code, having no date of their own, carry 0, the quote date.
    x.ordens = {{QStringLiteral("Data"), 2, 0},
                {QStringLiteral("Prazo"), 3, 1},
                {QStringLiteral("Validade"), 4, 2},
                {QStringLiteral("Cliente"), 5, 0},
                {S("Código"), 6, 0}};
    x.parte = tdoc::parteCliente(QStringLiteral("Manut_ORS"));
    filtro::BuscaRapida cod{
        .id = QStringLiteral("BCOD"), .rotulo = S("Código:"), .largura = 10, .zeros = 10, .ordem = 1};
    cod.naoAchou = S("Orçamento de ordem de serviço não encontrado, tente outro código.");
    // The custom fields: orders 10-14, the whole 30-character field equal to
    // the text; the status boxes apply.
    filtro::BuscaRapida livre{
        .id = QStringLiteral("BCAMPO"), .rotulo = QString(), .largura = 30, .zeros = 0, .ordem = 10};
    // Captions and orders run in parallel: the first custom field goes with order 10, the fifth
    // with 14. The initial `ordem` of 10 agrees with the first choice. Adding or moving a caption
    // without its order would search another field.
    livre.idEscolha = QStringLiteral("BCAMPOS");
    livre.escolhas = doc::legendasLivres();
    livre.ordensEscolha = {10, 11, 12, 13, 14};
    livre.usaSituacoes = true;
    // Starts with a space because it is the tail of a sentence, unlike the complete message of the
    // code search.
    livre.naoAchou = S(" não encontrado(a), verifique se digitou corretamente");
    x.buscas = {cod, livre};
    x.buscasPersistem = true;
    x.caixasVoltamAoPeriodo = true;
    // Read each time the screen opens. Below, value(i) yields an empty caption when the list is
    // shorter than five, where indexing would go out of range.
    const QStringList caps = doc::legendasLivres();
    // Most cells show the stored value; the status goes through RETORNASITUORS, which turns the
    // letter into a text. The two name columns depend on `copiaExtra`, which fills them in the
    // work table.
    x.colunas = {
        {S("Código"), campo("ORS_Codigo"), {}, 10},
        {QStringLiteral("Data"), campo("ORS_Data"), {}, 10},
        {QStringLiteral("V.Total"), campo("ORS_ValorT"), kMoney, 14},
        {S("Situação"),
         [](engine::Table& t) { return QVariant(ors::RETORNASITUORS(t.str(QStringLiteral("ORS_Situ")))); },
         {},
         12},
        {S("Prazo Ent."), campo("ORS_Prazo"), {}, 10},
        {QStringLiteral("Validade"), campo("ORS_Valid"), {}, 10},
        {caps.value(0), campo("ORS_Campo1"), {}, 15},
        {caps.value(1), campo("ORS_Campo2"), {}, 15},
        {caps.value(2), campo("ORS_Campo3"), {}, 15},
        {caps.value(3), campo("ORS_Campo4"), {}, 15},
        {caps.value(4), campo("ORS_Campo5"), {}, 15},
        {S("Cód.Cli."), campo("ORS_CodCli"), {}, 6},
        {QStringLiteral("Nome do Cliente"), campo("ORS_NomeC"), {}, 30},
        {S("Cód.Ven."), campo("ORS_CodVen"), {}, 4},
        {QStringLiteral("Nome do Vendedor"), campo("ORS_NomeV"), {}, 30}};
    x.vermelho = [](engine::Table& t) { return t.str(QStringLiteral("ORS_Situ")).trimmed() == u"C"; };
    // The names are looked up from the codes in the master row `m` and written to the work row
    // `t`, so the grid can show them without a search for each cell drawn.
    x.copiaExtra = [](engine::Table& m, engine::Table& t) {
        t.setValue(QStringLiteral("ORS_NomeC"),
                   tdoc::nomeDe(QStringLiteral("CLI"), 1, m.str(QStringLiteral("ORS_CodCli")),
                                QStringLiteral("CLI_Nome")));
        t.setValue(QStringLiteral("ORS_NomeV"),
                   tdoc::nomeDe(QStringLiteral("VEN"), 1, m.str(QStringLiteral("ORS_CodVen")),
                                QStringLiteral("VEN_Nome")));
    };
    // Passes the same TELA() the dialog uses, and wraps DADOS_ORS so that the dialog receives the
    // screen it was opened from.
    x.botoes =
        tdoc::botoesOrcamento(TELA(), [](tdoc::ModoOrcamento m, filtro::Tela& t) { DADOS_ORS(m, &t); });
    filtro::MANUT(x);
}
