/*
 * Turns the settings of one document maintenance screen into the description that the generic
 * filter screen works from. The entry point is descricao, which copies the plain settings and has
 * helpers build the columns, the quick searches and the buttons. Rows come from the master table
 * VB into the working table TVB, with customer and salesperson names added on the way, and the
 * columns read them from there. Cell functions and button actions run after the description is
 * built, so they capture copies and not the settings object.
 */
#include "docscreens/manutencao.h"

#include "common/decodifica.h"
#include "docscreens/tela.h"
#include "documents/documento.h"
#include "engine/table.h"
#include "printing/relatorios.h"

namespace tdoc {

namespace {

const QString kMoney = QStringLiteral("@E 999,999,999.99");
QString S(const char* s) { return QString::fromUtf8(s); }

// The field name is captured by value, since the cell is read long after the argument is gone.
kit::CellFn campo(const QString& c) {
    return [c](engine::Table& t) { return t.value(c); };
}

// The order of appending is the order on screen. The discount columns, the delivery date and the
// custom fields vary with the settings, so the position of later columns is not fixed.
QList<filtro::Coluna> colunas(const TelaManut& m) {
    QList<filtro::Coluna> c = {
        {.header = S("Código"), .valor = campo(QStringLiteral("VB_Codigo")), .picture = {}, .largura = 10},
        {.header = QStringLiteral("Data"),
         .valor = campo(QStringLiteral("VB_Data")),
         .picture = {},
         .largura = 10},
        {.header = S("D.Finalização"),
         .valor = campo(QStringLiteral("VB_DFIN")),
         .picture = {},
         .largura = 10},
        {.header = QStringLiteral("V.Total"),
         .valor = campo(QStringLiteral("VB_ValorT")),
         .picture = kMoney,
         .largura = 14}};
    // Placed between the full total and the discounted value, so a row reads from gross through
    // its discounts to net.
    c << m.descontos;
    c << filtro::Coluna{.header = S("Valor c/ Desc.(R$)"),
                        .valor = campo(QStringLiteral("VB_ValorP")),
                        .picture = kMoney,
                        .largura = 14}
      << filtro::Coluna{.header = S("Situação"),
                        .valor =
                            [](engine::Table& t) {
                                // Trimmed before decoding, as the status may come padded with
                                // blanks.
                                return QVariant(RETORNASITUVB(t.str(QStringLiteral("VB_Situ")).trimmed()));
                            },
                        .picture = {},
                        .largura = 10};
    if (m.prazo)
        c << filtro::Coluna{.header = S("Prazo Ent."),
                            .valor = campo(QStringLiteral("VB_Prazo")),
                            .picture = {},
                            .largura = 10};
    // Captions count from 0 and fields from 1: the first caption heads VB_Campo1, the third
    // VB_Campo3.
    for (int i = 0; i < m.legendasLivres.size(); ++i)
        c << filtro::Coluna{.header = m.legendasLivres.at(i).trimmed(),
                            .valor = campo(QStringLiteral("VB_Campo%1").arg(i + 1)),
                            .picture = {},
                            .largura = 15};
    c << filtro::Coluna{.header = S("Forma Pag."),
                        .valor =
                            [](engine::Table& t) {
                                return QVariant(RETORNAFORMAPVB(t.str(QStringLiteral("VB_FormaP"))));
                            },
                        .picture = {},
                        .largura = 8}
      << filtro::Coluna{.header = S("Cód.Cli."),
                        .valor = campo(QStringLiteral("VB_CodCli")),
                        .picture = {},
                        .largura = 6}
      << filtro::Coluna{.header = QStringLiteral("Nome do Cliente"),
                        .valor = campo(QStringLiteral("VB_NomeC")),
                        .picture = {},
                        .largura = 30}
      << filtro::Coluna{.header = S("Cód.Ven."),
                        .valor = campo(QStringLiteral("VB_CodVen")),
                        .picture = {},
                        .largura = 4}
      << filtro::Coluna{.header = QStringLiteral("Nome do Vendedor"),
                        .valor = campo(QStringLiteral("VB_NomeV")),
                        .picture = {},
                        .largura = 30};
    return c;
}

// The code search, and the custom fields' search: orders 16-20 keyed on the
// field alone, prefix match, every status and date.
QList<filtro::BuscaRapida> buscas(const TelaManut& m) {
    filtro::BuscaRapida cod{
        .id = QStringLiteral("BCOD"), .rotulo = S("Código:"), .largura = 10, .zeros = 10, .ordem = 1};
    cod.naoAchou = m.naoAchou;
    // Without custom captions there is nothing to choose among, so the code search stands alone.
    if (m.legendasLivres.isEmpty()) return {cod};
    filtro::BuscaRapida livre{.id = QStringLiteral("BCAMPO"),
                              .rotulo = QString(),
                              .largura = 30,
                              .zeros = 0,
                              .ordem = 16,
                              .modo = filtro::BuscaRapida::Modo::Comeca};
    livre.idEscolha = QStringLiteral("BCAMPOS");
    for (const QString& c : m.legendasLivres) livre.escolhas << c.trimmed();
    // Matched by position with the captions above: the third caption goes with order 18. There are
    // five orders, so a sixth caption would have none; with fewer captions the last orders go
    // unused.
    livre.ordensEscolha = {16, 17, 18, 19, 20};
    // The type that descricao sets as prefix is not part of these orders' keys, so it must be left
    // out of the search key.
    livre.semPrefixo = true;
    livre.naoAchou = S(" não encontrado(a), verifique se digitou corretamente");
    return {cod, livre};
}

// Permissions are matched to buttons by position, from 0 for "Nova" to 6 for "Imprimir", so both
// lists must keep the same order. A list that is too short yields an empty permission instead of
// failing, because value() returns a default.
QList<filtro::Botao> botoes(const TelaManut& m) {
    const auto dados = m.dados;
    const auto altera = m.alteraCodigo;
    // Makes one handler per mode, each with its own copy of `dados`, and hands it the screen it
    // was pressed on.
    auto abre = [dados](ModoDocumento modo) { return [dados, modo](filtro::Tela& t) { dados(modo, &t); }; };
    const QString rel = m.perfil->relComprovante, origem = m.origemImpressao;
    const QStringList& p = m.permissoes;
    return {{QStringLiteral("Nova"), p.value(0), abre("Nova")},
            {QStringLiteral("Alterar Cabec."), p.value(1), abre("Alterar_Cabec")},
            {S("Alterar Código"), p.value(2), [altera](filtro::Tela& t) { altera(&t); }},
            {QStringLiteral("Continuar"), p.value(3), abre("Continuar")},
            {QStringLiteral("Consultar"), p.value(4), abre("Consultar")},
            {QStringLiteral("Cancelar"), p.value(5), abre("Cancelar")},
            {QStringLiteral("Imprimir"), p.value(6), [rel, origem](filtro::Tela& t) {
                 // The code is read when the button is pressed, so the document printed is the one
                 // current at that moment.
                 TI(rel, PedidoRelatorio(t.atual(QStringLiteral("VB_Codigo")), origem, 1));
             }}};
}

}  // namespace

// `m.perfil` is dereferenced here and in botoes, so it must not be null. `m` itself need not
// outlive the call as far as the handlers built here go.
filtro::Descricao descricao(const TelaManut& m) {
    filtro::Descricao x;
    x.dlg = m.dlg;
    x.titulo = m.titulo;
    x.mestre = QStringLiteral("VB");
    x.trabalho = QStringLiteral("TVB");
    x.prefixo = m.perfil->tipo;
    x.campoSituacao = QStringLiteral("VB_Situ");
    x.situacoes = m.situacoes;
    x.periodos = m.periodos;
    x.grupoOrdens = m.grupoOrdens;
    x.ordens = m.ordens;
    x.parte = parteCliente(m.buscaCliente);
    x.buscas = buscas(m);
    x.buscasPersistem = true;
    x.caixasVoltamAoPeriodo = true;
    x.colunas = colunas(m);
    // Marks documents whose status is "C"; the trim lets a padded value match too.
    x.vermelho = [](engine::Table& t) { return t.str(QStringLiteral("VB_Situ")).trimmed() == u"C"; };
    // Fills the name columns of the working row from CLI and VEN, using the codes in the master
    // row. The grid's two name columns read these fields, so dropping this step would leave them
    // without their source.
    x.copiaExtra = [](engine::Table& mestre, engine::Table& t) {
        t.setValue(QStringLiteral("VB_NomeC"),
                   nomeDe(QStringLiteral("CLI"), 1, mestre.str(QStringLiteral("VB_CodCli")),
                          QStringLiteral("CLI_Nome")));
        t.setValue(QStringLiteral("VB_NomeV"),
                   nomeDe(QStringLiteral("VEN"), 1, mestre.str(QStringLiteral("VB_CodVen")),
                          QStringLiteral("VEN_Nome")));
    };
    x.botoes = botoes(m);
    return x;
}

}  // namespace tdoc
