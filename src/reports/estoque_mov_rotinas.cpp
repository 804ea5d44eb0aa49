// The forty-four stock-movement routines: each one a description for the
// movement engine (estoque_movimento.h), chosen from its arguments.
#include "common/numeros.h"
#include "common/routines.h"
#include "reports/estoque_movimento.h"

using namespace Qt::StringLiterals;

namespace {

using estq::Entidade;
using estq::Fonte;
using estq::Grupo;
using estq::Mov;
using estq::Totais;

// These texts end up in Mov::msgVazio. SEM_MOV goes with reports that may mix operations and with
// the by-date ones, the other four with reports limited to a single operation.
const QString SEM_MOV = u"Nenhuma Movimentação nesse período"_s;
const QString SEM_ENT = u"Nenhuma Entrada no Estoque nesse período"_s;
const QString SEM_SAI = u"Nenhuma Saída no Estoque nesse período"_s;
const QString SEM_EST_ENT = u"Nenhum  Estorno de Entradas no Estoque nesse período"_s;
const QString SEM_EST_SAI = u"Nenhum  Estorno de Saídas no Estoque nesse período"_s;

// Dropping the blank saves one column: 15 for the quantity plus 14 for the picture is 29, where
// "q15 v@..." takes 30. RES_GRPENTRADAS keeps the blank and so has d38 where RES_GRPSAIDAS has
// d39.
const QString V15 = u"q15+v@E_999,999,999.99"_s;  // quantity and value with nothing between

// The routine's arguments after the period.
struct Args {
    // Passed on to the engine as received; no routine here looks at it.
    QString modo;
    QDate de, ate;
    // Starts at the fourth argument of the router's list, so s(0) is what the caller passed at
    // position 3.
    QVariantList resto;
    // QList::value gives an empty QVariant beyond the end, so a missing argument reads as an empty
    // string. The tests below then take their last branch: layout "I" in num(), reversal of exits
    // in somente().
    QString s(int i) const { return resto.value(i).toString(); }
};

using Relatorio = void (*)(const Args&);

// Every routine except PRODATAS ends here, directly or through a helper, so the description must
// be complete before this call. The period and modo come from the arguments and are not part of
// Mov.
void roda(Mov m, const Args& a) { estq::executa(m, a.modo, a.de, a.ate); }

// Fills the texts, the layout and the limit, and nothing else: source, operations, totals,
// grouping and entity keep the defaults of Mov until the caller sets them. The by-group and
// by-supplier reports pass 57 as limit in place of 58.
Mov base(const QString& titulo, const QString& cab, const QString& msg, const QString& layout,
         int limite = 58) {
    Mov m;
    m.titulo = titulo;
    m.cabecalho = cab;
    m.msgVazio = msg;
    m.layout = layout;
    m.limite = limite;
    return m;
}

// Variant "I" or "II" of the by-group and by-supplier layouts.
bool dois(const QString& v) { return v == u"II" || v == u"IV"; }

// --- by date --------------------------------------------------------------------------------

const QString CAB_DATAS =
    u"Código     Descrição                  Oper.  Data          Quantidade    V.Total"_s;
// Has to stay aligned with L_DATAS2. "Documento  " is 11 characters, which is what the description
// gives up between d26 and d15.
const QString CAB_DATAS2 =
    u"Código     Descrição       Oper.  Documento  Data          Quantidade    V.Total"_s;
// A layout must match its heading column by column, and a printed line fills 80 columns. Here:
// code 10, description 26, operation 6, date 10, quantity 13 and value 10 make 75, plus 5 blanks
// between them. When a column is added or widened, the description has to shrink by as much.
const QString L_DATAS = u"cod d26 op dt q13 v@E_999,999.99"_s;
const QString L_DATAS2 = u"cod d15 op doc dt q13 v@E_999,999.99"_s;

// Any text other than "E", "S" or "T", an empty one included, gets the label of exit reversals.
// Callers put the same text unchecked into Mov::ops, so title and selection agree only for the
// four expected letters.
QString somente(const QString& op) {
    if (op == u"E") return u"(Somente Entradas)"_s;
    if (op == u"S") return u"(Somente Saídas)"_s;
    if (op == u"T") return u"(Somente Est.Entradas)"_s;
    return u"(Somente Est.Saídas)"_s;
}

void DATAS(const Args& a) {
    roda(base(u"Relatório de Movimentação de Estoque Geral por Datas I"_s, CAB_DATAS, SEM_MOV, L_DATAS), a);
}
void DATAS2(const Args& a) {
    roda(base(u"Relatório de Movimentação de Estoque Geral Por Datas II"_s, CAB_DATAS2, SEM_MOV, L_DATAS2),
         a);
}
// With a single operation the "Oper." column goes away, and its 7 characters ("Oper.  ") pass to
// the description: d26 becomes d33.
void DATAS3(const Args& a) {
    const QString op = a.s(0);
    Mov m = base(u"Relatório de Movimentação de Estoque por Datas I "_s + somente(op),
                 u"Código     Descrição                         Data          Quantidade    V.Total"_s,
                 SEM_MOV, u"cod d33 dt q13 v@E_999,999.99"_s);
    m.ops = op;
    m.totais = Totais::Uma;
    // For the other operations rotuloQuant keeps the default of Mov.
    if (op == u"T") m.rotuloQuant = u"Quantidade Total de Estornos de Entrada"_s;
    roda(m, a);
}
// DATAS3 with the document column: 33 less the 11 characters of "Documento  " leaves d22.
void DATAS4(const Args& a) {
    const QString op = a.s(0);
    Mov m = base(u"Relatório de Movimentação de Estoque por Datas II"_s + somente(op),
                 u"Código     Descrição              Documento  Data          Quantidade    V.Total"_s,
                 SEM_MOV, u"cod d22 doc dt q13 v@E_999,999.99"_s);
    m.ops = op;
    m.totais = Totais::Uma;
    roda(m, a);
}
// Looks at the first letter of the pair alone: "E" gives the entries title, everything else the
// exits title. The second letter affects the selection but not the title.
QString parTitulo(const QString& op) {
    return op == u"E" ? u"(Entradas/Est.Entradas)"_s : u"(Saídas/Est.Saídas)"_s;
}
void DATAS5(const Args& a) {
    Mov m = base(u"Relatório de Movimentação de Estoque Geral por Datas "_s + parTitulo(a.s(0)) + u" I"_s,
                 CAB_DATAS, SEM_MOV, L_DATAS);
    // The pair arrives as two arguments and is joined into one string, for example "E" and "T"
    // into "ET". That is the form grupoPar() writes out directly.
    m.ops = a.s(0) + a.s(1);
    m.totais = Totais::Par;
    roda(m, a);
}
void DATAS6(const Args& a) {
    Mov m = base(u"Relatório de Movimentação de Estoque Geral por Datas "_s + parTitulo(a.s(0)) + u" II"_s,
                 CAB_DATAS2, SEM_MOV, L_DATAS2);
    m.ops = a.s(0) + a.s(1);
    m.totais = Totais::Par;
    roda(m, a);
}

// --- one product ---------------------------------------------------------------------------

const QString CAB_PRO = u"Operacação  Documento       Data                 Quantidade          Valor Total"_s;
// The blanks are spelled out as b6 and b7 because "+" joins columns without one. The widths
// 6+6+10+6+10+6+15+7+14 again make 80.
const QString L_PRO = u"op+b6+doc+b6+dt+b6+q15+b7+v@E_999,999,999.99"_s;

// Sets no operations, so ops stays at its default, and the totals are of the kind QuatroProduto,
// which no other routine here uses. Product codes pass through PROCOD before the selection; group
// and supplier codes are used as they arrive.
void PRO(const Args& a) {
    Mov m = base(u"Relatório de Movimentação de Estoque por Produto I"_s, CAB_PRO, SEM_MOV, L_PRO);
    m.fonte = Fonte::Produto;
    m.produto = PROCOD(a.s(0));
    m.totais = Totais::QuatroProduto;
    m.novaPaginaTotais55 = true;
    roda(m, a);
}
// The product comes first and the operation second, whereas DATAS3 and DATAS4 read the operation
// at position 0. An unknown operation gets the exit reversal title, as in somente().
void PRO2(const Args& a) {
    const QString op = a.s(1);
    const QString nome = op == u"E"   ? u"(Entradas)"_s
                         : op == u"S" ? u"(Saídas)"_s
                         : op == u"T" ? u"(Est.Entradas)"_s
                                      : u"(Est.Saídas)"_s;
    Mov m = base(u"Relatório de Movimentação de Estoque por Produto "_s + nome + u" I"_s,
                 u"Documento               Data                     Quantidade          Valor Total"_s,
                 SEM_MOV, u"doc+b14+dt+b10+q15+b7+v@E_999,999,999.99"_s);
    m.fonte = Fonte::Produto;
    m.produto = PROCOD(a.s(0));
    m.ops = op;
    m.totais = Totais::Uma;
    m.quantidadeSempre = true;
    roda(m, a);
}
// Arguments are the product, then the two operations of the pair, so the pair sits one position
// later than in DATAS5.
void PRO3(const Args& a) {
    Mov m = base(u"Relatório de Movimentação de Estoque por Produto "_s + parTitulo(a.s(1)) + u" I"_s,
                 CAB_PRO, SEM_MOV, L_PRO);
    m.fonte = Fonte::Produto;
    m.produto = PROCOD(a.s(0));
    m.ops = a.s(1) + a.s(2);
    m.totais = Totais::Par;
    m.quantidadeSempre = true;
    roda(m, a);
}
// The entries of one product with their suppliers (layouts II and III).
void rodaEntradasProduto(Mov& m, const Args& a) {
    // The source is ProdutoEnt and not Produto as in PRO to PRO3, since both callers print a
    // supplier column. Callers supply title, heading, message and layout; the selection is set
    // here, in their own Mov, before the run.
    m.fonte = Fonte::ProdutoEnt;
    m.produto = PROCOD(a.s(0));
    m.ops = u"E"_s;
    m.totais = Totais::Uma;
    m.quantidadeSempre = true;
    roda(m, a);
}

void PROENT2(const Args& a) {
    Mov m =
        base(u"Relatório de Movimentação de Estoque por Produto (Entradas) II"_s,
             u"Fornecedor                  Documento  Data            Quantidade    Valor Total"_s,
             u"Nenhuma Entrada para esse produto nesse período"_s, u"for20 doc dt q15 v@E_999,999,999.99"_s);
    rodaEntradasProduto(m, a);
}
// The unit price column is paid for by narrower ones. By the headings a supplier column is 7 wider
// than its number: for20 in PROENT2 takes 27 and for13 here takes 20. The line then adds up as
// 20+10+10+13+10+12 plus 5 blanks, 80 again.
void PROENT3(const Args& a) {
    Mov m = base(u"Relatório de Movimentação de Estoque por Produto (Entradas) III"_s,
                 u"Fornecedor           Documento  Data          Quantidade V.Unitário      V.Total"_s,
                 u"Nenhuma entrada para esse produto nesse período."_s,
                 u"for13 doc dt q13 u@E_999,999.99 v@E_9,999,999.99"_s);
    rodaEntradasProduto(m, a);
}
// The one routine that builds no Mov: it goes straight to its own function in estq, so changes to
// base() or roda() do not reach it.
void PRODATAS(const Args& a) { estq::RMOVESTQRES_PRODATAS(a.modo, a.de, a.ate, PROCOD(a.s(0))); }

// Each movement takes two printed lines, the second with the supplier. The line break in the
// heading and the "|" in the layout mark the same split and have to be changed together.
void DATASENT3(const Args& a) {
    Mov m = base(
        u"Relatório de Movimentação de Estoque por Datas III(Somente Entradas)"_s,
        u"Código     Descrição              Documento  Data          Quantidade    V.Total\nFornecedor"_s,
        u"Nenhuma Entrada nesse período"_s, u"cod d22 doc dt q13 v@E_999,999.99|for50"_s);
    m.fonte = Fonte::Operacao;
    m.ops = u"E"_s;
    m.regraLinha = true;
    m.totais = Totais::Uma;
    m.semRegraTotais = true;
    roda(m, a);
}

// --- by product group, detailed -------------------------------------------------------------

const QString CAB_GRP_I =
    u"Código     Descrição             Oper.  Data            Quantidade   Valor Total"_s;
const QString CAB_GRP_II =
    u"Código     Descrição  Oper.  Documento  Data            Quantidade   Valor Total"_s;
const QString CAB_UMA_I =
    u"Código     Descrição                    Data            Quantidade   Valor Total"_s;
const QString CAB_UMA_II =
    u"Código     Descrição         Documento  Data            Quantidade   Valor Total"_s;
// Built from V15 when the program starts. Constants of one source file are initialised from top to
// bottom, so V15 has to stay defined above these layouts.
const QString L_GRP_I = u"cod d21 op dt "_s + V15;
const QString L_GRP_II = u"cod d10 op doc dt "_s + V15;
const QString L_UMA_I = u"cod d28 dt "_s + V15;
const QString L_UMA_II = u"cod d17 doc dt "_s + V15;

// Variants "III" and "IV" also select the operation in some routines, but the title shows just the
// layout: "III" prints as "I" and "IV" as "II". Unknown or empty variants count as "I".
QString num(const QString& v) { return dois(v) ? u"II"_s : u"I"_s; }

// The group members: all groups (`umGrupo` empty) or one group.
Mov grupoGeral(const QString& v, const QString* umGrupo) {
    // Here umGrupo decides the wording of the title and nothing more. The caller must still call
    // aplicaGrupo() with the same pointer, or the report would carry the title of one group
    // without selecting it.
    Mov m = base(umGrupo ? u"Relatório de Movimentação de Estoque de um Grupo de Produtos "_s + num(v)
                         : u"Relatório de Movimentação de Estoque por Grupos de Produtos "_s + num(v),
                 dois(v) ? CAB_GRP_II : CAB_GRP_I, SEM_MOV, dois(v) ? L_GRP_II : L_GRP_I, 57);
    return m;
}

// The null pointer, not an empty code, means all groups. With a pointer the report is filtered to
// that group and has no grouping; without one it is grouped and has no filter. A pointer to an
// empty string still takes the one-group path.
void aplicaGrupo(Mov& m, const QString* umGrupo) {
    if (umGrupo) {
        m.entidade = Entidade::GrupoPro;
        m.codEntidade = *umGrupo;
    } else {
        m.grupo = Grupo::GrupoPro;
    }
}

// Texts that vary with the operation: title suffix, message for an empty report, and the labels of
// the value and quantity subtotals. The operation travels along, so rodaUma() needs no separate
// argument for it.
struct Uma {
    QString op, nome, msg, subV, subQ;
};
Uma uma(const QString& op) {
    if (op == u"E")
        return {op, u"(Somente Entradas)"_s, SEM_ENT, u"Valor de Entradas neste Grupo"_s,
                u"Quantidade de Entradas neste Grupo"_s};
    if (op == u"S")
        return {op, u"(Somente Saídas)"_s, SEM_SAI, u"Valor Total de Saídas deste Grupo"_s,
                u"Quantidade Total de Saídas deste Grupo"_s};
    if (op == u"T")
        return {op, u"(Somente Estorno de Entradas)"_s, SEM_EST_ENT,
                u"Valor Total de Estorno de Entradas deste Grupo"_s,
                u"Quantidade Total de Estorno de Entradas deste Grupo"_s};
    // Reached with "R" from the callers here. Any other letter would get these texts too, while op
    // keeps the letter given.
    return {op, u"(Somente Estorno de Saídas)"_s, SEM_EST_SAI,
            u"Valor Total de Estorno de Saídas deste Grupo"_s,
            u"Quantidade Total de Estorno de Saídas deste Grupo"_s};
}

// One operation of the group members (detailed or summarised): the selection
// and the group's subtotals.
void rodaUma(Mov& m, const Args& a, const Uma& u, const QString* umGrupo) {
    const QString& op = u.op;
    m.fonte = Fonte::Operacao;
    m.ops = op;
    // Both reversals use UmaGrupo, entries and exits use Uma. The rule holds for detailed and
    // summarised reports alike, because resUma() also comes through here.
    m.totais = op == u"T" || op == u"R" ? Totais::UmaGrupo : Totais::Uma;
    m.subValor = u.subV;
    m.subQuant = u.subQ;
    m.regraAposTotais = true;
    aplicaGrupo(m, umGrupo);
    roda(m, a);
}

// The variant affects title, heading and layout; the operation is already settled by the caller.
// Texts are looked up first because the title and the empty message come from them, and rodaUma()
// then adds selection and subtotals.
void grupoUma(const Args& a, const QString& op, const QString& v, const QString* umGrupo) {
    const Uma u = uma(op);
    Mov m = base((umGrupo ? u"Movimentação de Estoque de um Grupo de Produtos"_s
                          : u"Movimentação de Estoque por Grupo de Produtos"_s) +
                     u.nome + u' ' + num(v),
                 dois(v) ? CAB_UMA_II : CAB_UMA_I, u.msg, dois(v) ? L_UMA_II : L_UMA_I, 57);
    rodaUma(m, a, u, umGrupo);
}

void grupoPar(const Args& a, const QString& v, const QString* umGrupo) {
    // One variant carries two choices: "III" and "IV" pick exits, "II" and "IV" pick the layout
    // with the document. For example "IV" gives ops "SR", the L_GRP_II layout and a title ending
    // in "II".
    const bool saidas = v == u"III" || v == u"IV";
    const QString nome = saidas ? u" (Saídas/Est.Saídas) "_s
                                : (dois(v) ? u" (Entradas/Est.Entradsa) "_s : u" (Entradas/Est.Entradas) "_s);
    Mov m = base((umGrupo ? u"Movimentação de Estoque de um Grupo de Produtos"_s
                          : u"Movimentação de Estoque por Grupo de Produtos"_s) +
                     nome + num(v),
                 dois(v) ? CAB_GRP_II : CAB_GRP_I, SEM_MOV, dois(v) ? L_GRP_II : L_GRP_I, 57);
    m.ops = saidas ? u"SR"_s : u"ET"_s;
    m.totais = Totais::Par;
    aplicaGrupo(m, umGrupo);
    roda(m, a);
}

void GRP(const Args& a) {
    Mov m = grupoGeral(a.s(0), nullptr);
    aplicaGrupo(m, nullptr);
    roda(m, a);
}
void GRPENTRADAS(const Args& a) { grupoUma(a, u"E"_s, a.s(0), nullptr); }
void GRPSAIDAS(const Args& a) { grupoUma(a, u"S"_s, a.s(0), nullptr); }
// Variants "I" and "II" list entry reversals ("T"), "III" and "IV" exit reversals ("R"). The
// variant is handed on unchanged, since num() and dois() still need it for the layout.
void GRPESTORNOS(const Args& a) {
    const QString v = a.s(0);
    grupoUma(a, v == u"III" || v == u"IV" ? u"R"_s : u"T"_s, v, nullptr);
}
void GRPETSR(const Args& a) { grupoPar(a, a.s(0), nullptr); }
// The one-group routines read the group at position 0 and the variant at position 1; the
// all-groups ones have the variant at 0. The group is held in a local so that its address stays
// valid during the calls.
void UMGRP(const Args& a) {
    const QString g = a.s(0);
    Mov m = grupoGeral(a.s(1), &g);
    aplicaGrupo(m, &g);
    roda(m, a);
}
void UMGRPENTRADAS(const Args& a) {
    const QString g = a.s(0);
    grupoUma(a, u"E"_s, a.s(1), &g);
}
void UMGRPSAIDAS(const Args& a) {
    const QString g = a.s(0);
    grupoUma(a, u"S"_s, a.s(1), &g);
}
void UMGRPESTORNOS(const Args& a) {
    const QString g = a.s(0), v = a.s(1);
    grupoUma(a, v == u"III" || v == u"IV" ? u"R"_s : u"T"_s, v, &g);
}
void UMGRPETSR(const Args& a) {
    const QString g = a.s(0);
    grupoPar(a, a.s(1), &g);
}

// --- suppliers and supplier groups, detailed ---------------------------------------------

// Entries of suppliers or supplier groups (detailed or summarised): the
// selection and the subtotals both kinds share.
void rodaEntradasFornecedor(Mov& m, const Args& a, Grupo grupo, Entidade ent, const QString& cod) {
    // True both for all supplier groups (set in grupo) and for a single one (set in ent); it
    // selects the subtotal labels.
    const bool porGrupo = grupo == Grupo::GrupoFor || ent == Entidade::GrupoFor;
    m.fonte = Fonte::Operacao;
    m.ops = u"E"_s;
    m.grupo = grupo;
    m.entidade = ent;
    // Empty for the reports over all suppliers or groups, which pass Entidade::Nenhuma along with
    // it.
    m.codEntidade = cod;
    m.totais = Totais::Uma;
    m.subValor =
        porGrupo ? u"Valor Total de Entradas neste Grupo"_s : u"Valor Total de Entradas deste Fornecedor"_s;
    m.subQuant = porGrupo ? u"Quantidade Total de Entradas neste Grupo"_s
                          : u"Quantidade Total de Entradas deste Fornecedor"_s;
    m.regraAposTotais = true;
    roda(m, a);
}

// Callers set either grupo or ent, not both: grupo for a report over all, with ent Nenhuma, or ent
// and a code for a single one, with grupo Nenhum. The title follows from that pair, heading and
// layout from porGrupo and the variant.
void entradasFornecedor(const Args& a, const QString& v, Grupo grupo, Entidade ent, const QString& cod) {
    const bool porGrupo = grupo == Grupo::GrupoFor || ent == Entidade::GrupoFor;
    QString titulo;
    if (porGrupo)
        titulo = ent == Entidade::Nenhuma
                     ? u"Movimentação de Estoque por Grupos de Fornecedores(Somente Entradas) "_s
                     : u"Movimentação de Estoque de um Grupo de Fornecedores(Somente Entradas) "_s;
    else
        titulo = ent == Entidade::Nenhuma ? u"Movimentação de Estoque por Fornecedores(Somente Entradas) "_s
                                          : u"Movimentação de Estoque de um Fornecedor(Somente Entradas) "_s;
    QString cab, layout;
    if (porGrupo) {
        // Group reports need a supplier column, as a group can hold several suppliers. In variant
        // II this no longer fits beside the document, so each movement takes two lines: 10+37+31
        // plus 2 blanks fill the first, and document, date and amounts go to the second.
        cab = dois(v) ? u"Código     Descrição                             Fornecedor\n"
                        u"Documento  Data            Quantidade   Valor Total"_s
                      : u"Código     Descrição       Fornecedor        Data          Quantidade    V.Total"_s;
        layout = dois(v) ? u"cod d37 for24|doc dt "_s + V15 : u"cod d15 for10 dt q13 v@E_999,999.99"_s;
    } else {
        // Supplier reports leave the supplier out of the columns and can therefore share heading
        // and layout with the single-operation group reports.
        cab = dois(v) ? CAB_UMA_II
                      : u"Código     Descrição                         Data          Quantidade    V.Total"_s;
        layout = dois(v) ? L_UMA_II : u"cod d33 dt q13 v@E_999,999.99"_s;
    }
    Mov m = base(titulo + num(v), cab, SEM_ENT, layout, 57);
    rodaEntradasFornecedor(m, a, grupo, ent, cod);
}

void GRFENTRADAS(const Args& a) { entradasFornecedor(a, a.s(0), Grupo::GrupoFor, Entidade::Nenhuma, {}); }
void UMGRFENTRADAS(const Args& a) {
    entradasFornecedor(a, a.s(1), Grupo::Nenhum, Entidade::GrupoFor, a.s(0));
}
void FORENTRADAS(const Args& a) { entradasFornecedor(a, a.s(0), Grupo::Fornecedor, Entidade::Nenhuma, {}); }
void UMFORENTRADAS(const Args& a) {
    entradasFornecedor(a, a.s(1), Grupo::Nenhum, Entidade::Fornecedor, a.s(0));
}

// --- summarised ------------------------------------------------------------------------------

void RES_DATAS(const Args& a) {
    Mov m = base(u"Relatório de Movimentação de Estoque Resumido por Datas I"_s,
                 u"Código     Descrição                             Oper.   Quantidade  Valor Total"_s,
                 SEM_MOV, u"cod d37 op q11 v@E_9,999,999.99"_s);
    m.resumido = true;
    // The match is exact, letter case included: "Cod" gives 8, anything else or nothing gives 3.
    // The other summarised reports leave ordemResumo at its default.
    m.ordemResumo = a.s(0) == u"Cod" ? 8 : 3;
    roda(m, a);
}
// Without the operation column the description can grow to d42: 10+42+13+12 and 3 blanks make 80.
void RES_DATAS2(const Args& a) {
    const QString op = a.s(0);
    Mov m = base(u"Relatório de Movimentação de Estoque Resumido por Datas I "_s + somente(op),
                 u"Código     Descrição                                     Quantidade  Valor Total"_s,
                 SEM_MOV, u"cod d42 q13 v@E_9,999,999.99"_s);
    m.resumido = true;
    m.ops = op;
    m.totais = Totais::Uma;
    m.regraAposTotais = true;
    roda(m, a);
}
void RES_DATAS3(const Args& a) {
    Mov m = base(u"Movimentação de Estoque Resumido por Datas "_s + parTitulo(a.s(0)) + u" I"_s,
                 u"Código     Descrição                           Oper.     Quantidade  Valor Total"_s,
                 SEM_MOV, u"cod d35 op q13 v@E_9,999,999.99"_s);
    m.resumido = true;
    m.ops = a.s(0) + a.s(1);
    m.totais = Totais::Par;
    roda(m, a);
}

const QString CAB_RES_GRP =
    u"Código     Descrição                        Oper.       Quantidade   Valor Total"_s;
const QString CAB_RES_UMA =
    u"Código     Descrição                                    Quantidade   Valor Total"_s;

// Summarised group reports have no variant I/II: there is no document column to switch, and the
// "I" in their titles is fixed text.
void RES_GRP(const Args& a) {
    Mov m = base(u"Relatório de Movimentação de Estoque Resumido por Grupos de Produtos I"_s, CAB_RES_GRP,
                 SEM_MOV, u"cod d32 op "_s + V15, 57);
    m.resumido = true;
    m.grupo = Grupo::GrupoPro;
    roda(m, a);
}
void RES_UMGRP(const Args& a) {
    Mov m = base(u"Relatório de Movimentação de Estoque Resumido de um Grupo de Produtos I"_s, CAB_RES_GRP,
                 SEM_MOV, u"cod d32 op "_s + V15, 57);
    m.resumido = true;
    m.entidade = Entidade::GrupoPro;
    m.codEntidade = a.s(0);
    roda(m, a);
}

// A summarised single-operation group member.
void resUma(const Args& a, const QString& op, const QString& titulo, const QString& msg,
            const QString& layout, const QString* umGrupo) {
    // Supplies the subtotal labels and the operation. Title and empty message come from the caller
    // instead, so the nome and msg of this record go unused here.
    const Uma u = uma(op);
    Mov m = base(titulo, CAB_RES_UMA, msg, layout, 57);
    m.resumido = true;
    rodaUma(m, a, u, umGrupo);
}

void RES_GRPENTRADAS(const Args& a) {
    resUma(a, u"E"_s, u"Movimentação de Estoque Resumido por Grupos de Produtos(Somente Entradas) I"_s,
           SEM_ENT, u"cod d38 q15 v@E_999,999,999.99"_s, nullptr);
}
void RES_GRPSAIDAS(const Args& a) {
    resUma(a, u"S"_s, u"Movimentação de Estoque Resumido por Grupos de Produtos(Somente Saídas) I"_s, SEM_SAI,
           u"cod d39 "_s + V15, nullptr);
}
void RES_GRPESTORNOS(const Args& a) {
    // "II" means exits here, unlike in GRPESTORNOS, where "II" is still entries with another
    // layout and exits start at "III". Passing "III" or "IV" to this routine gives entry
    // reversals.
    const bool saidas = a.s(0) == u"II";
    resUma(a, saidas ? u"R"_s : u"T"_s,
           saidas ? u"Movimentação de Estoque por Grupos de Produtos(Somente Estorno de Saídas) I"_s
                  : u"Movimentação de Estoque por Grupos de Produtos(Somente Estorno de Entradas) I"_s,
           saidas ? SEM_EST_SAI : SEM_EST_ENT, u"cod d39 "_s + V15, nullptr);
}
void RES_GRPETSR(const Args& a) {
    // Same convention as RES_GRPESTORNOS: exactly "II" selects the exits pair "SR", anything else
    // the entries pair "ET".
    const bool saidas = a.s(0) == u"II";
    Mov m = base(saidas ? u"Mov.de Estoque Resumido por Grupos de Produtos (Saídas/Est.Saídas) I"_s
                        : u"Mov.de Estoque Resumido por Grupos de Produtos (Entradas/Est.Entradas) I"_s,
                 CAB_RES_GRP, SEM_MOV, u"cod d32 op "_s + V15, 57);
    m.resumido = true;
    m.ops = saidas ? u"SR"_s : u"ET"_s;
    m.totais = Totais::Par;
    m.grupo = Grupo::GrupoPro;
    roda(m, a);
}
void RES_UMGRPENTRADAS(const Args& a) {
    const QString g = a.s(0);
    resUma(a, u"E"_s, u"Movimentação de Estoque Resumido de um Grupo de Produtos(Somente Entradas) I"_s,
           u"Nenhuma entrada no estoque nesse período."_s, u"cod d39 "_s + V15, &g);
}
void RES_UMGRPSAIDAS(const Args& a) {
    const QString g = a.s(0);
    resUma(a, u"S"_s, u"Movimentação de Estoque Resumido de um Grupo de Produtos(Somente Saídas) I"_s,
           SEM_SAI, u"cod d39 q15 v@E_99,999,999.99"_s, &g);
}
void RES_UMGRPESTORNOS(const Args& a) {
    const QString g = a.s(0);
    // The group takes position 0, so the choice between entries and exits moves to position 1.
    const bool saidas = a.s(1) == u"II";
    resUma(a, saidas ? u"R"_s : u"T"_s,
           saidas ? u"Mov.de Estoque Resumido de um Grupo de Produtos(Somente Estorno de Saídas) I"_s
                  : u"Mov.de Estoque Resumido de um Grupo de Produtos(Somente Estorno de Entradas) I"_s,
           saidas ? SEM_EST_SAI : SEM_EST_ENT, u"cod d39 q15 v@E_99,999,999.99"_s, &g);
}
// The value picture is one digit shorter than in V15, 13 characters against 14, which leaves room
// for a blank after the quantity within the same 80 columns.
void RES_UMGRPETSR(const Args& a) {
    const bool saidas = a.s(1) == u"II";
    Mov m = base(saidas ? u"Mov.de Estoque Resumido de um Grupo de Produtos (Saídas/Est.Saídas) I"_s
                        : u"Mov.de Estoque Resumido de um Grupo de Produtos (Entradas/Est.Entradas) I"_s,
                 CAB_RES_GRP, SEM_MOV, u"cod d32 op q15 v@E_99,999,999.99"_s, 57);
    m.resumido = true;
    m.ops = saidas ? u"SR"_s : u"ET"_s;
    m.totais = Totais::Par;
    m.entidade = Entidade::GrupoPro;
    m.codEntidade = a.s(0);
    roda(m, a);
}

// Summarised counterpart of entradasFornecedor(), with the same rule for grupo, ent and cod.
// Title, heading and layout come ready from the caller, as there is no variant to choose between.
void resFornecedor(const Args& a, const QString& titulo, const QString& cab, const QString& layout,
                   Grupo grupo, Entidade ent, const QString& cod) {
    Mov m = base(titulo, cab, SEM_ENT, layout, 57);
    m.resumido = true;
    rodaEntradasFornecedor(m, a, grupo, ent, cod);
}

// The quantity heading stands right-aligned over q13, so the gap before it is wider than the
// supplier column: for16 takes 23, and 10+20+23+13+10 plus 4 blanks make 80.
const QString CAB_RES_GRF =
    u"Código     Descrição            Fornecedor                 Quantidade    V.Total"_s;
const QString CAB_RES_FOR =
    u"Código     Descrição                                   Quantidade    Valor Total"_s;

void RES_GRFENTRADAS(const Args& a) {
    resFornecedor(a, u"Movimentação de Estoque Resumido por Grupos de Fornecedores(Somente Entradas) I"_s,
                  CAB_RES_GRF, u"cod d20 for16 q13 v@E_999,999.99"_s, Grupo::GrupoFor, Entidade::Nenhuma, {});
}
void RES_UMGRFENTRADAS(const Args& a) {
    resFornecedor(a, u"Mov.de Estoque Resumido de um Grupo de Fornecedores(Somente Entradas) I"_s,
                  CAB_RES_GRF, u"cod d20 for16 q13 v@E_999,999.99"_s, Grupo::Nenhum, Entidade::GrupoFor,
                  a.s(0));
}
void RES_FORENTRADAS(const Args& a) {
    resFornecedor(a, u"Movimentação de Estoque Resumido por Fornecedores(Somente Entradas) I"_s, CAB_RES_FOR,
                  u"cod d40 q13 v@E_999,999,999.99"_s, Grupo::Fornecedor, Entidade::Nenhuma, {});
}
void RES_UMFORENTRADAS(const Args& a) {
    resFornecedor(a, u"Mov.de Estoque Resumido de um Fornecedor(Somente Entradas) I"_s, CAB_RES_FOR,
                  u"cod d40 q13 v@E_999,999,999.99"_s, Grupo::Nenhum, Entidade::Fornecedor, a.s(0));
}

// A report can be reached by name only through its pair in this table; a new routine needs its
// function above and an entry here. The order of the entries has no effect on the reports.
const std::pair<NomeRotina, Relatorio> ROTINAS[] = {
    {Rotina::RMOVESTQ_DATAS, DATAS},
    {Rotina::RMOVESTQ_DATAS2, DATAS2},
    {Rotina::RMOVESTQ_DATAS3, DATAS3},
    {Rotina::RMOVESTQ_DATAS4, DATAS4},
    {Rotina::RMOVESTQ_DATAS5, DATAS5},
    {Rotina::RMOVESTQ_DATAS6, DATAS6},
    {Rotina::RMOVESTQ_PRO, PRO},
    {Rotina::RMOVESTQ_PRO2, PRO2},
    {Rotina::RMOVESTQ_PRO3, PRO3},
    {Rotina::RMOVESTQ_GRP, GRP},
    {Rotina::RMOVESTQ_GRPENTRADAS, GRPENTRADAS},
    {Rotina::RMOVESTQ_GRPSAIDAS, GRPSAIDAS},
    {Rotina::RMOVESTQ_GRPESTORNOS, GRPESTORNOS},
    {Rotina::RMOVESTQ_GRPETSR, GRPETSR},
    {Rotina::RMOVESTQ_UMGRP, UMGRP},
    {Rotina::RMOVESTQ_UMGRPENTRADAS, UMGRPENTRADAS},
    {Rotina::RMOVESTQ_UMGRPSAIDAS, UMGRPSAIDAS},
    {Rotina::RMOVESTQ_UMGRPESTORNOS, UMGRPESTORNOS},
    {Rotina::RMOVESTQ_UMGRPETSR, UMGRPETSR},
    {Rotina::RMOVESTQ_GRFENTRADAS, GRFENTRADAS},
    {Rotina::RMOVESTQ_UMGRFENTRADAS, UMGRFENTRADAS},
    {Rotina::RMOVESTQRES_DATAS, RES_DATAS},
    {Rotina::RMOVESTQRES_DATAS2, RES_DATAS2},
    {Rotina::RMOVESTQRES_DATAS3, RES_DATAS3},
    {Rotina::RMOVESTQRES_GRP, RES_GRP},
    {Rotina::RMOVESTQRES_GRPENTRADAS, RES_GRPENTRADAS},
    {Rotina::RMOVESTQRES_GRPSAIDAS, RES_GRPSAIDAS},
    {Rotina::RMOVESTQRES_GRPESTORNOS, RES_GRPESTORNOS},
    {Rotina::RMOVESTQRES_GRPETSR, RES_GRPETSR},
    {Rotina::RMOVESTQRES_UMGRP, RES_UMGRP},
    {Rotina::RMOVESTQRES_UMGRPENTRADAS, RES_UMGRPENTRADAS},
    {Rotina::RMOVESTQRES_UMGRPSAIDAS, RES_UMGRPSAIDAS},
    {Rotina::RMOVESTQRES_UMGRPESTORNOS, RES_UMGRPESTORNOS},
    {Rotina::RMOVESTQRES_UMGRPETSR, RES_UMGRPETSR},
    {Rotina::RMOVESTQRES_GRFENTRADAS, RES_GRFENTRADAS},
    {Rotina::RMOVESTQRES_UMGRFENTRADAS, RES_UMGRFENTRADAS},
    {Rotina::RMOVESTQ_DATASENT3, DATASENT3},
    {Rotina::RMOVESTQ_PROENT2, PROENT2},
    {Rotina::RMOVESTQ_FORENTRADAS, FORENTRADAS},
    {Rotina::RMOVESTQ_UMFORENTRADAS, UMFORENTRADAS},
    {Rotina::RMOVESTQRES_FORENTRADAS, RES_FORENTRADAS},
    {Rotina::RMOVESTQRES_UMFORENTRADAS, RES_UMFORENTRADAS},
    {Rotina::RMOVESTQRES_PRODATAS, PRODATAS},
    {Rotina::RMOVESTQ_PROENT3, PROENT3},
};

}  // namespace

// Wraps each function of the table in a lambda that turns the router's list into Args. The
// function pointer is captured by value, so the registered routine does not depend on the loop
// variables.
void registraMovimentoEstoque() {
    for (const auto& [nome, fn] : ROTINAS)
        REGISTRA_ROTINA(nome, [fn](const QVariantList& a) {
            // Expected order is modo, start date, end date, then the report's own arguments. A
            // missing or unconvertible date becomes an invalid QDate and goes on to the engine as
            // such; with three arguments or fewer, resto is empty.
            fn(Args{.modo = a.value(0).toString(),
                    .de = a.value(1).toDate(),
                    .ate = a.value(2).toDate(),
                    .resto = a.mid(3)});
            // Reports have no result, but the registered callable has to return a QVariant, as the
            // lookups do with their code.
            return QVariant();
        });
}
