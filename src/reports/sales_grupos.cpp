// Products sold by product group: the one group engine of the counter
// sales, the service orders and both together. A member is data: which
// documents, detail (a line per document line) or summary (a line per
// product), every group with subtotals or one group, with or without the
// cost price and margin, and its texts and label set.
#include "reports/sales_documentos.h"

using namespace rel;
using namespace vbrel;

namespace {

// What a totals line prints.
enum class K {
    V,   // value at sale price
    C,   // cost
    M,   // margin of value over cost
    D,   // discounts
    VD,  // value less discounts
    MD,  // margin of value less discounts over cost
};
// A label and the figure to print after it; the order inside a Rots is the order on paper.
struct Rot {
    const char* texto;
    K k;
};
using Rots = std::vector<Rot>;
// quebra closes a group when another follows, ultimo closes the last group, and gerais ends the
// report. Sets for one-group members leave the first two empty, because those members never start
// a break.
struct Conjunto {
    Rots quebra, ultimo, gerais;
};

// These lists stand above the sets that copy them. Vectors at namespace scope are built in order
// of definition, so a set moved above them would copy a list not yet built.
const Rots A_GRUPO = {{"Valor Total deste Grupo", K::V}};
const Rots B_ULTIMO = {{"Valor Total deste Grupo pelo Preço de Venda", K::V},
                       {"Valor Total deste Grupo pelo Preço de Custo", K::C},
                       {"Margem de Lucro", K::M}};
const Rots D_GRUPO = {{"Valor total deste grupo pelo preço de venda", K::V},
                      {"Valor total deste grupo pelo preço de custo", K::C},
                      {"Margem de lucro deste grupo", K::M}};

// For members without cost: neither cost nor margin appears in its labels.
const Conjunto SET_A = {
    .quebra = A_GRUPO,
    .ultimo = A_GRUPO,
    .gerais = {
        {"Valor Total", K::V}, {"Valor Total dos Descontos", K::D}, {"Valor Total com Descontos", K::VD}}};
// The one set whose wording differs between a group in the middle and the last group, which is why
// Conjunto keeps quebra and ultimo apart.
const Conjunto SET_B = {.quebra = {{"Valor total deste grupo pelo preço de venda", K::V},
                                   {"Valor total deste grupo pelo preço de custo", K::C},
                                   {"Margem de Lucro", K::M}},
                        .ultimo = B_ULTIMO,
                        .gerais = {{"Valor total pelo preço de venda", K::V},
                                   {"Valor total dos Descontos", K::D},
                                   {"Valor total pelo preço de venda com os descontos", K::VD},
                                   {"Valor total pelo Preço de custo", K::C},
                                   {"Margem de lucro já com descontos", K::MD}}};
const Conjunto SET_C = {.quebra = B_ULTIMO,
                        .ultimo = B_ULTIMO,
                        .gerais = {{"Valor Total pelo Preço de Venda", K::V},
                                   {"Valor Total dos Descontos", K::D},
                                   {"Valor Total pelo Preço de Venda com os Descontos", K::VD},
                                   {"Valor Total pelo Preço de Custo", K::C},
                                   {"Margem de lucro já com descontos", K::MD}}};
const Conjunto SET_D = {.quebra = D_GRUPO,
                        .ultimo = D_GRUPO,
                        .gerais = {{"Valor total pelo preço de venda", K::V},
                                   {"Valor total dos descontos", K::D},
                                   {"Valor total pelo preço de venda com os descontos", K::VD},
                                   {"Valor total pelo preço de custo", K::C},
                                   {"Margem de lucro já com descontos", K::MD}}};
// No discount label here or in the two sets below: executa does not add up discounts for a
// one-group member, so such a line would print zero.
const Conjunto SET_E = {.quebra = {}, .ultimo = {}, .gerais = {{"Valor Total", K::V}}};
const Conjunto SET_F = {.quebra = {},
                        .ultimo = {},
                        .gerais = {{"Valor Total pelo Preço de Venda", K::V},
                                   {"Valor Total pelo Preço de Custo", K::C},
                                   {"Margem de Lucro", K::M}}};
// Same figures in the same order as SET_F; only the capitals of the labels differ.
const Conjunto SET_G = {.quebra = {},
                        .ultimo = {},
                        .gerais = {{"Valor total pelo preço de venda", K::V},
                                   {"Valor total pelo preço de custo", K::C},
                                   {"Margem de lucro", K::M}}};

// Serves both the group subtotal and the grand total. Only the grand total ever receives d, since
// a discount belongs to a document and not to a group; group label lists must therefore stay with
// V, C and M.
struct Soma {
    double v = 0, c = 0, d = 0;
};

// Turns a label list into printed lines, one per label. With v = 200, c = 120 and d = 20, VD
// prints 180, M takes the margin of 200 over 120 and MD that of 180 over 120.
QStringList linhas(const Rots& rots, const Soma& s) {
    QStringList out;
    for (const Rot& r : rots) {
        const QString t = QString::fromUtf8(r.texto);
        // There is no default case: a new K without its own case would lose its line without any
        // message.
        switch (r.k) {
            case K::V:
                out << T(t, s.v);
                break;
            case K::C:
                out << T(t, s.c);
                break;
            case K::D:
                out << T(t, s.d);
                break;
            case K::VD:
                out << T(t, s.v - s.d);
                break;
            case K::M:
                out << TP(t, margem(s.v, s.c));
                break;
            case K::MD:
                out << TP(t, margem(s.v - s.d, s.c));
                break;
        }
    }
    return out;
}

// The table below fills this struct by position. Swapping two neighbouring flags or two texts
// still compiles, so a field added or moved here means going through every entry.
struct Membro {
    NomeRotina nome;
    const char* tipo;  // "V", "S" or "" for both kinds
    // Three independent switches. The table carries all eight combinations for sales, for service
    // orders and for both together, 24 entries in all.
    bool resumo, umGrupo, custo;
    const char* titulo;
    const char* cabecalho;
    // For a period without documents, while nada is for documents that yield no product row.
    const char* vazio;
    const char* nada;
    const char* rotuloGrupo;  // one group: "Grupo..:" or "Grupo:"
    char sep;                 // between product code and description
    // Must fit the flags: a set with cost labels where custo is true, and one without group or
    // discount labels where umGrupo is true.
    const Conjunto* totais;
};

// Headings are fixed text laid out by hand against the widths in linha; a width changed there has
// to be changed here as well.
const char* const CAB_SUM =
    "  Cód.Pro./Descrição Produto                            Quantidade         Valor";
const char* const CAB_SUMC =
    "    Código/Desc.Produto                 Quantidade      V.P.Custo      V.P.Venda";
const char* const CAB_OS = "Cód.O.S.   Data         Cód.Pro./Descrição Produto      Quantidade         Valor";
const char* const CAB_OSC =
    "Cód.O.S.   Data           Código/Desc.Produto       Quant.    V.Custo  V.P.Venda";
const char* const V_VAZIO = "Nenhuma venda nesse período.";
const char* const V_NADA = "Nenhum produto vendido nesse período.";
const char* const S_VAZIO = "Nenhuma ordem de serviço nesse período.";
const char* const S_NADA = "Nenhum produto vendido em ordens de serviço nesse período.";
const char* const VS_VAZIO = "Nenhuma venda ou ordem de serviço nesse período.";
const char* const VS_NADA = "Nenhum produto vendido em vendas ou ordens de serviço nesse período.";

const Membro MEMBROS[] = {
    // Counter sales.
    {Rotina::RVENDAS_IVENDIDOS_GRP, "V", false, false, false,
     "Relatório de Produtos Vendidos por Grupos de Produtos I",
     "Código     Data           Código/Descrição Produto     Quantidade          Valor", V_VAZIO, V_NADA, "",
     ' ', &SET_A},
    {Rotina::RVENDAS_IVENDIDOS_GRPPCUSTO, "V", false, false, true,
     "Produtos Vendidos por Grupos de Produtos com Preço de Custo I",
     "Código     Data           Código/Desc.Produto   Quantidade  V.P.Custo  V.P.Venda", V_VAZIO, V_NADA, "",
     ' ', &SET_D},
    {Rotina::RVENDAS_RESIVENDIDOS_GRP, "V", true, false, false,
     "Resumo de Produtos Vendidos por Grupos de Produtos I", CAB_SUM, V_VAZIO, V_NADA, "", ' ', &SET_A},
    {Rotina::RVENDAS_RESIVENDIDOS_GRPPCUSTO, "V", true, false, true,
     "Resumo de Produtos Vendidos por Grupos de Produtos com Preço de Custo I", CAB_SUMC, V_VAZIO, V_NADA, "",
     ' ', &SET_D},
    {Rotina::RVENDAS_IVENDIDOS_UMGRP, "V", false, true, false,
     "Relatório de Produtos Vendidos de um Grupo de Produtos I",
     "Cód.Venda  Data         Cód.Pro./Descrição Produto      Quantidade        Valor", V_VAZIO, V_NADA,
     "Grupo..:", ' ', &SET_E},
    {Rotina::RVENDAS_IVENDIDOS_UMGRPPCUSTO, "V", false, true, true,
     "Produtos Vendidos de um Grupo de Produtos com Preço de Custo I",
     "Cód.Venda  Data           Código/Desc.Produto       Quant.    V.Custo  V.P.Venda", V_VAZIO, V_NADA,
     "Grupo..:", ' ', &SET_F},
    {Rotina::RVENDAS_RESIVENDIDOS_UMGRP, "V", true, true, false,
     "Resumo de Produtos Vendidos de um Grupo de Produtos I", CAB_SUM, V_VAZIO, V_NADA, "Grupo..:", ' ',
     &SET_E},
    {Rotina::RVENDAS_RESIVENDIDOS_UMGRPPCUSTO, "V", true, true, true,
     "Resumo de Produtos Vendidos de um Grupo de Produtos com Preço de Custo I", CAB_SUMC, V_VAZIO, V_NADA,
     "Grupo..:", ' ', &SET_G},
    // Service orders.
    {Rotina::ROS_IVENDIDOS_GRP, "S", false, false, false,
     "Relatório de Produtos Vendidos em O.S. por Grupos de Produtos I", CAB_OS, S_VAZIO,
     "Nenhum produto vendido em O.S. nesse período.", "", '/', &SET_A},
    {Rotina::ROS_IVENDIDOS_GRPPCUSTO, "S", false, false, true,
     "Produtos Vendidos em O.S. por Grupos de Produtos com Preço de Custo I", CAB_OSC, S_VAZIO, S_NADA, "",
     '/', &SET_B},
    {Rotina::ROS_RESIVENDIDOS_GRP, "S", true, false, false,
     "Resumo de Produtos Vendidos em O.S. por Grupos de Produtos I", CAB_SUM, S_VAZIO, S_NADA, "", '/',
     &SET_A},
    {Rotina::ROS_RESIVENDIDOS_GRPPCUSTO, "S", true, false, true,
     "Resumo de Produtos Vendidos em O.S. por Grupos de Produtos com Preço de Custo I", CAB_SUMC, S_VAZIO,
     S_NADA, "", '/', &SET_C},
    {Rotina::ROS_IVENDIDOS_UMGRP, "S", false, true, false,
     "Relatório de Produtos Vendidos em O.S. de um Grupo de Produtos I",
     "Cód.O.S.   Data         Cód.Pro./Descrição Produto      Quantidade        Valor", S_VAZIO, S_NADA,
     "Grupo..:", '/', &SET_E},
    {Rotina::ROS_IVENDIDOS_UMGRPPCUSTO, "S", false, true, true,
     "Produtos Vendidos em O.S. de um Grupo de Produtos com Preço de Custo I", CAB_OSC, S_VAZIO, S_NADA,
     "Grupo:", '/', &SET_F},
    {Rotina::ROS_RESIVENDIDOS_UMGRP, "S", true, true, false,
     "Resumo de Produtos Vendidos em O.S. de um Grupo de Produtos I", CAB_SUM, S_VAZIO, S_NADA,
     "Grupo..:", '/', &SET_E},
    {Rotina::ROS_RESIVENDIDOS_UMGRPPCUSTO, "S", true, true, true,
     "Resumo de Produtos Vendidos em O.S. de um Grupo de Produtos com Preço de Custo I", CAB_SUMC, S_VAZIO,
     S_NADA, "Grupo..:", '/', &SET_F},
    // Counter sales and service orders.
    {Rotina::ROSVENDAS_IVENDIDOS_GRP, "", false, false, false,
     "Relatório de Produtos Vendidos em Vendas e O.S. por Grupos de Produtos I",
     "Código   V/S Data         Cód.Pro./Descrição Produto    Quantidade         Valor",
     "Nenhuma ordem de serviço ou venda nesse período.",
     "Nenhum produto vendido em venda ou ordem de serviço nesse período.", "", '/', &SET_A},
    {Rotina::ROSVENDAS_IVENDIDOS_GRPPCUSTO, "", false, false, true,
     "Produtos Vendidos em Venda e O.S. por Grupos de Produtos com Preço de Custo I",
     "Código    V/S Data          Código/Desc.Produto     Quant.    V.Custo  V.P.Venda", VS_VAZIO,
     "Nenhum produto vendido em ordem de serviço ou venda nesse período.", "", '/', &SET_D},
    {Rotina::ROSVENDAS_RESIVENDIDOS_GRP, "", true, false, false,
     "Resumo de Produtos Vendidos em Vendas e O.S. por Grupos de Produtos I", CAB_SUM, VS_VAZIO, VS_NADA, "",
     '/', &SET_A},
    {Rotina::ROSVENDAS_RESIVENDIDOS_GRPPCUSTO, "", true, false, true,
     "Resumo de Prod.Vend.em O.S. e Venda por Grupos de Produtos com Preço de Custo I", CAB_SUMC, VS_VAZIO,
     VS_NADA, "", '/', &SET_D},
    {Rotina::ROSVENDAS_IVENDIDOS_UMGRP, "", false, true, false,
     "Relatório de Produtos Vendidos em Vendas e O.S. de um Grupo de Produtos I",
     "Código    V/S Data        Cód.Pro./Descrição Produto    Quantidade         Valor", VS_VAZIO,
     "Nenhum produto vendido em vendas ou em ordens de serviço nesse período.", "Grupo..:", '/', &SET_E},
    {Rotina::ROSVENDAS_IVENDIDOS_UMGRPPCUSTO, "", false, true, true,
     "Produtos Vendidos em Vendas e O.S. de um Grupo de Produtos com Preço de Custo I",
     "Código   V/S Data           Código/Desc.Produto     Quant.    V.Custo  V.P.Venda", VS_VAZIO,
     "Nenhum produto vendido em vendas e ordens de serviço nesse período.", "Grupo:", '/', &SET_F},
    {Rotina::ROSVENDAS_RESIVENDIDOS_UMGRP, "", true, true, false,
     "Resumo de Produtos Vendidos em Vendas e O.S. de um Grupo de Produtos I", CAB_SUM,
     "Nenhuma vendas ou ordem de serviço nesse período.",
     "Nenhum produto vendido em vendas ou em ordens de serviço nesse período.", "Grupo..:", '/', &SET_E},
    {Rotina::ROSVENDAS_RESIVENDIDOS_UMGRPPCUSTO, "", true, true, true,
     "Resumo de Prod.Vend.em Vendas e O.S. de um Grupo de Produtos com Preço de Custo I", CAB_SUMC, VS_VAZIO,
     VS_NADA, "Grupo..:", '/', &SET_F},
};

// The line of a scratch row.
QString linha(const Membro& m, const LinhaTRE& l) {
    // TRE_VAL[1] holds the sale value and TRE_VAL[2] the cost, yet the cost is printed first, as
    // the headings have it.
    const QChar sep = QChar::fromLatin1(m.sep);
    // A summary row stands for many documents, so it has no document code or date to show.
    if (m.resumo) {
        // The cost column and its spacing take 16 characters from the description, which drops
        // from 39 to 23.
        if (m.custo)
            return l.TRE_Codigo + sep + corta(l.TRE_Desc[2], 23) + u' ' + Q(l.TRE_QUANT[1], 15) + u' ' +
                   V(l.TRE_VAL[2]) + u' ' + V(l.TRE_VAL[1]);
        return l.TRE_Codigo + sep + corta(l.TRE_Desc[2], 39) + u' ' + Q(l.TRE_QUANT[1], 15) + V(l.TRE_VAL[1]);
    }
    // Both kinds: the kind column after the document code.
    const bool ambos = QString::fromLatin1(m.tipo).isEmpty();
    QString ini = corta(l.TRE_Desc[3], 10) + u' ';
    // These two extra characters have to be won back further right, which is why the description
    // or quantity widths below depend on ambos.
    if (ambos) ini += corta(l.TRE_Desc[4], 1) + u' ';
    ini += data(l.TRE_Data[1]) + u' ' + l.TRE_Codigo + sep;
    if (m.custo) {
        // Description and quantity share a fixed room. One kind of document: 11 + 13 = 24. Both
        // kinds: 9 + 13 for one group or 11 + 11 for every group, 22 either way, the two
        // characters less being the extra column. The two splits follow the two different
        // headings.
        const int larg = ambos && m.umGrupo ? 9 : 11;
        const int q = ambos && !m.umGrupo ? 11 : 13;
        return ini + corta(l.TRE_Desc[2], larg) + u' ' + Q(l.TRE_QUANT[1], q) + u' ' + V(l.TRE_VAL[2], 10) +
               u' ' + V(l.TRE_VAL[1], 10);
    }
    // Again two characters less for both kinds, 15 against 17.
    return ini + corta(l.TRE_Desc[2], ambos ? 15 : 17) + u' ' + Q(l.TRE_QUANT[1], 15) + V(l.TRE_VAL[1]);
}

// Collects the item lines into the scratch table, then prints them in order with a break per
// group. Sale value and cost are totalled while printing, but discounts while collecting, because
// the rows do not carry them.
void executa(const Membro& m, const QString& modo, const QDate& de, const QDate& ate, const QString& grupo) {
    Fontes f;
    const QString tipo = QString::fromLatin1(m.tipo);
    Documentos docs(f, Selecao{.tipo = tipo, .por = Por::Finalizacao, .cliente = {}, .vendedor = {}}, de,
                    ate);
    EsqueletoRelatorio r(modo, QString::fromUtf8(m.titulo), QString::fromUtf8(m.cabecalho), periodo(de, ate),
                         57);
    // Compared below with the product's group code, of which only the product's side is trimmed;
    // codGrupo therefore has to give the code without padding.
    const QString umGrupo = codGrupo(grupo);
    if (m.umGrupo) r.linhasPeriodo({entidade(QString::fromUtf8(m.rotuloGrupo), umGrupo, f.descGrp(umGrupo))});
    if (!r.confere(!docs.vazia(), QString::fromUtf8(m.vazio))) return;

    // The order of the two fields matters: value(0) is read below as the group code and value(1)
    // as the description.
    Nomes produto(f.tab(QStringLiteral("PRO")), 1,
                  QStringList{QStringLiteral("PRO_CodGRU"), QStringLiteral("PRO_Desc")});
    // Lives outside the callbacks, so one object sees every unregistered product of the run.
    AvisoUnico aviso;
    Rascunho& tre = TRE00();
    tre.limpa();
    Soma total;
    docs.paraCada([&](const Doc& d) {
        if (d.situ != u"F") return;
        // Added once per document, outside the item loop: a sale of three lines with a discount of
        // 10 counts 10, not 30. Left out for one group, because the discount covers the whole
        // document, products of other groups included.
        if (!m.umGrupo) total.d += d.descPV;
        // Service orders: their product lines only.
        docs.itens(d, tipo == u"V" ? QString() : QStringLiteral("P"), [&](const Item& i) {
            bool achou = false;
            const QVariantList& pv = produto.valores(i.codPro, &achou);
            // An unregistered product is reported before any filter, so the notice comes up in
            // one-group reports too, although the line is then dropped.
            if (!achou) aviso.avisa(produtoNaoEncontrado(i.codPro));
            // Four blanks act as the group code of an unregistered product. In a report of every
            // group its lines are thus still printed and counted, with an empty description.
            const QString grp = achou ? pv.value(0).toString() : QString(4, u' ');
            if (m.umGrupo && (!achou || grp.trimmed() != umGrupo)) return;
            LinhaTRE* l = nullptr;
            // A summary keeps one row per product. A repeated product only adds its figures and
            // leaves; a new one goes on to the assignments below, which fill in the whole row.
            if (m.resumo) {
                const int antes = tre.tamanho();
                l = &tre.acumula(i.codPro);
                if (tre.tamanho() == antes) {
                    l->TRE_QUANT[1] += i.quant;
                    l->TRE_VAL[1] += i.total();
                    l->TRE_VAL[2] += i.custo();
                    return;
                }
            } else {
                // Detail always adds a row, so the same product on two lines of a document stays
                // two lines.
                l = &tre.inclui();
                l->TRE_Desc[3] = i.codVB;
                l->TRE_Data[1] = d.dfin;
                l->TRE_Desc[4] = d.vs;
            }
            // The group is stored on the row because the printing pass breaks on TRE_Cod2 and
            // takes its heading from TRE_Desc[1].
            if (!m.umGrupo) {
                l->TRE_Cod2 = grp;
                l->TRE_Desc[1] = f.descGrp(grp);
            }
            l->TRE_Codigo = i.codPro;
            l->TRE_Desc[2] = achou ? pv.value(1).toString() : QString();
            // Plain assignment is right only because every row reaching this point has just been
            // created; existing summary rows have returned above.
            l->TRE_QUANT[1] = i.quant;
            l->TRE_VAL[1] = i.total();
            l->TRE_VAL[2] = i.custo();
        });
    });
    if (!r.confere(!tre.vazio(), QString::fromUtf8(m.nada))) return;

    r.abre();
    // Running subtotal of the group being printed; the closing callback sets it back to zero.
    Soma grp;
    bool ultimo = false;
    // The callbacks hold this by reference and print whatever it contains when they are called, so
    // the loop must set it before quebra.passa.
    QString cabeca;
    const auto abre = [&](EsqueletoRelatorio& rr) {
        rr.destaque(cabeca);
        rr.regra();
    };
    // Prints the subtotal and only then clears it; the other way round each group would close with
    // zeros.
    Quebra quebra(r, abre, abre, [&](EsqueletoRelatorio& rr) {
        rr.bloco(linhas(ultimo ? m.totais->ultimo : m.totais->quebra, grp), true, true);
        rr.regra();
        grp = Soma();
    });
    // Chooses the scratch order: 14 for detail, 1 for the summary of one group, 9 for the summary
    // of every group. Where groups are printed, the order has to keep the rows of a group
    // together, since a group coming back later would be opened and subtotalled again.
    const int ordem = !m.resumo ? 14 : m.umGrupo ? 1 : 9;
    for (const LinhaTRE* l : tre.ordem(ordem)) {
        // The break is tested before the row is printed and added. With rows of 10 and 5 in one
        // group and 7 in the next, the third row first closes the old group at 15, then the
        // subtotal restarts and ends at 7.
        if (!m.umGrupo) {
            cabeca = QStringLiteral("Grupo:") + l->TRE_Cod2 + u'/' + l->TRE_Desc[1];
            quebra.passa(l->TRE_Cod2);
        }
        r.linha(linha(m, *l));
        total.v += l->TRE_VAL[1];
        total.c += l->TRE_VAL[2];
        grp.v += l->TRE_VAL[1];
        grp.c += l->TRE_VAL[2];
    }
    // Has to come before termina, whose closing callback then picks the ultimo labels for the last
    // group.
    ultimo = true;
    // Without groups nothing was passed to the break, so there is nothing to close.
    if (!m.umGrupo) quebra.termina();
    r.bloco(linhas(m.totais->gerais, total), true, true);
    r.regra();
    r.finalizaSemRegra();
}

}  // namespace

// Each handler refers to its entry in MEMBROS, which outlives it. The fourth argument, the group
// code, is read only for one-group members; the others get an empty text.
void vbrel::registraGrupos() {
    for (const Membro& m : MEMBROS)
        registra(m.nome, [&m](const QVariantList& a) {
            executa(m, a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(),
                    m.umGrupo ? a.value(3).toString() : QString());
        });
}
