// Products sold: one line per line of the finalised sales (or of sales and
// service orders), for every customer, one customer, one salesperson or one
// product, plain or with cost and margin; and their summaries, one line per
// product. The item engine is here too; the service-order item reports use it.
#include "reports/sales_documentos.h"

using namespace rel;

namespace vbrel {

// Everything that is not "S" counts as a product, so produtos and servicos together make up what
// this adds to valor. Discounts are not handled here: they belong to documents, and the two
// engines add them to desc themselves.
void Somas::soma(const QString& tipo, double v, double c, double q) {
    valor += v;
    (tipo == u"S" ? servicos : produtos) += v;
    custo += c;
    quant += q;
}

namespace {

// The skeleton with the entity line under or above the period line.
std::unique_ptr<EsqueletoRelatorio> esqueleto(const QString& modo, const QDate& de, const QDate& ate,
                                              const Itens& x) {
    // The first entity line takes the place of the period in the constructor, and the period leads
    // the remaining lines. Entity lines A and B come out as A, period, B; without entidadeAcima as
    // period, A, B.
    if (x.entidadeAcima && !x.entidade.isEmpty()) {
        auto r = std::make_unique<EsqueletoRelatorio>(modo, x.titulo, x.cabecalho, x.entidade.first());
        r->linhasPeriodo(QStringList{periodo(de, ate)} + x.entidade.mid(1));
        return r;
    }
    auto r = std::make_unique<EsqueletoRelatorio>(modo, x.titulo, x.cabecalho, periodo(de, ate));
    if (!x.entidade.isEmpty()) r->linhasPeriodo(x.entidade);
    return r;
}

// Blanks at either end are ignored, so a code padded to its column width equals the same code
// typed without padding.
bool mesmoCodigo(const QString& a, const QString& b) { return a.trimmed() == b.trimmed(); }

}  // namespace

// Prints straight from the documents, in the order paraCada visits them, with no scratch table.
// x.linha and x.totais are called untested, so the caller must set both; filtroDoc and desconto
// may stay empty.
void itens(Fontes& f, const QString& modo, const QDate& de, const QDate& ate, const Itens& x) {
    Documentos docs(f, x.sel, de, ate);
    auto rp = esqueleto(modo, de, ate, x);
    EsqueletoRelatorio& r = *rp;
    if (!r.confere(!docs.vazia(), x.vazio)) return;
    // One test shared by the check on nenhum and by the printing loop, so the two cannot disagree
    // about which documents count.
    const auto passa = [&](const Doc& d) { return d.situ == u"F" && (!x.filtroDoc || x.filtroDoc(d)); };
    // Optional check for at least one document that passes. When nenhum is empty, a period with
    // only unfinalised documents still opens the report and goes on to the totals without item
    // lines.
    if (!x.nenhum.isEmpty() && !r.confere(docs.algum(passa), x.nenhum)) return;
    r.abre();
    Somas s;
    docs.paraCada([&](const Doc& d) {
        if (!passa(d)) return;
        docs.itens(d, x.tipoLinha, [&](const Item& i) {
            // Applies to the printed line and to the sums alike, but not to the discount below,
            // which is taken for the whole document whatever its items.
            if (x.umItem && !mesmoCodigo(i.codPro, x.soCodigo)) return;
            r.linha(x.linha(f, d, i));
            s.soma(i.tipo, i.total(), i.custo(), i.quant);
        });
        // Outside the item callback, so a document's discount counts once however many lines it
        // has.
        if (x.desconto) s.desc += x.desconto(d);
    });
    r.finaliza(x.totais(s));
}

// Same input as itens, but the items are first added up per product and then printed from the
// scratch table. linhaResumo takes the place of linha and must be set, as must totais; nenhum,
// umItem and soCodigo have no effect here.
void resumo(Fontes& f, const QString& modo, const QDate& de, const QDate& ate, const Itens& x) {
    Documentos docs(f, x.sel, de, ate);
    auto rp = esqueleto(modo, de, ate, x);
    EsqueletoRelatorio& r = *rp;
    if (!r.confere(!docs.vazia(), x.vazio)) return;
    Rascunho& tre = TRE00();
    tre.limpa();
    Somas s;
    docs.paraCada([&](const Doc& d) {
        // Must stay the same condition as passa in itens, or a summary and its detailed report
        // would cover different documents.
        if (d.situ != u"F" || (x.filtroDoc && !x.filtroDoc(d))) return;
        // Discounts are taken in this first pass, because the rows printed later no longer know
        // their documents; value, cost and quantity are added from the rows instead.
        if (x.desconto) s.desc += x.desconto(d);
        docs.itens(d, x.tipoLinha, [&](const Item& i) {
            const int antes = tre.tamanho();
            // With porTipo the type is part of the key, so product 12 and service 12 get separate
            // rows. Without it a row keeps the type of its first item and its whole value is later
            // filed under that type, so a summary mixing both kinds needs porTipo.
            LinhaTRE& l = tre.acumula(x.porTipo ? i.codPro + i.tipo : i.codPro);
            if (tre.tamanho() != antes) {
                // Set from the item and not from the key, so that the type appended to the key
                // does not show in the printed code.
                l.TRE_Codigo = i.codPro;
                l.TRE_Oper = i.tipo;
                // Any type other than "S" is looked up as a product, the same split that
                // Somas::soma makes.
                l.TRE_Desc[1] = f.descPS(i.codPro, i.tipo == u"S" ? i.tipo : QStringLiteral("P"));
            }
            l.TRE_QUANT[1] += i.quant;
            l.TRE_VAL[1] += i.total();
            l.TRE_VAL[2] += i.custo();
        });
    });
    // Optional like nenhum in itens: with an empty nada the report is opened even without rows.
    if (!x.nada.isEmpty() && !r.confere(!tre.vazio(), x.nada)) return;
    r.abre();
    for (const LinhaTRE* l : tre.ordem(3)) {
        r.linha(x.linhaResumo(*l));
        // Feeds the totals from the rows just printed, so they match the lines on paper;
        // TRE_VAL[1] is the sale value and TRE_VAL[2] the cost.
        s.soma(l->TRE_Oper, l->TRE_VAL[1], l->TRE_VAL[2], l->TRE_QUANT[1]);
    }
    r.finaliza(x.totais(s));
}

}  // namespace vbrel

namespace {

using namespace vbrel;

double descPV(const Doc& d) { return d.descPV; }

// "Valor Total", discounts, difference.
std::function<QStringList(const Somas&)> totaisSimples(const QString& descontos) {
    // The label is captured by value because the returned function is called long after the
    // argument has gone.
    return [descontos](const Somas& s) {
        return QStringList{T(QStringLiteral("Valor Total"), s.valor), T(descontos, s.desc),
                           T(QStringLiteral("Valor Total com Descontos"), s.valor - s.desc)};
    };
}
// Sale price, cost, discounts, margin after discounts.
std::function<QStringList(const Somas&)> totaisCusto(const QString& venda, const QString& custo,
                                                     const QString& descontos) {
    // Copies the three labels for the same reason. The margin is taken after discounts: value 200,
    // discounts 20 and cost 120 give the margin of 180 over 120.
    return [=](const Somas& s) {
        return QStringList{
            T(venda, s.valor), T(custo, s.custo), T(descontos, s.desc),
            TP(QStringLiteral("Margem de lucro já com descontos"), margem(s.valor - s.desc, s.custo))};
    };
}
// Two wordings of one label; the number in a member's totais field decides which one is printed.
const QString DOS = QStringLiteral("Valor Total dos Descontos");
const QString DE = QStringLiteral("Valor Total de Descontos");

enum class Quem { Todos, Cliente, Vendedor };

// The selection, entity line and messages of a member.
Itens base(Fontes& f, const QString& tipo, Quem quem, const QString& codigo) {
    // Fills in only what the members have in common. Title, heading, messages, line function and
    // totals remain for the caller, and the engines depend on the last two.
    Itens x;
    x.sel.tipo = tipo;
    x.sel.por = Por::Finalizacao;
    if (quem == Quem::Cliente) {
        x.sel.cliente = codigo;
        x.entidade = {entidade(QStringLiteral("Cliente:"), codigo, f.nomeCli(codigo))};
    } else if (quem == Quem::Vendedor) {
        x.sel.vendedor = codigo;
        x.entidade = {entidade(QStringLiteral("Vendedor:"), codigo, f.nomeVen(codigo))};
    }
    // Default for every member; the report of a single product takes it out again.
    x.desconto = descPV;
    // With both kinds selected, service orders bring service lines along; asking for "P" keeps
    // them out of a report of products.
    if (tipo.isEmpty()) x.tipoLinha = QStringLiteral("P");
    return x;
}

// --- products sold, one line per line --------------------------------------------

const QString CAB_B =
    QStringLiteral("Código     Data           Código/Descrição Produto     Quantidade          Valor");
const QString CAB_B2 =
    QStringLiteral("Código     Data           Código/Desc.Produto   Quantidade  V.P.Custo  V.P.Venda");

// The four line functions differ in their description width, which absorbs whatever the other
// columns need. Each belongs to one heading, and membroB picks the two together.
QString linhaB(Fontes& f, const Doc& d, const Item& i) {
    return i.codVB + u' ' + data(d.dfin) + u' ' + i.codPro + u'/' + corta(f.descPro(i.codPro), 18) + u' ' +
           Q(i.quant, 13) + u' ' + V(i.total());
}
// The extra column with its blank takes two characters, so the description shrinks from 18 to 16.
QString linhaBVBOS(Fontes& f, const Doc& d, const Item& i) {
    return i.codVB + u' ' + d.vs + u' ' + data(d.dfin) + u' ' + i.codPro + u'/' +
           corta(f.descPro(i.codPro), 16) + u' ' + Q(i.quant, 13) + u' ' + V(i.total());
}
// To make room for the cost, quantity and both amounts get width 10 and the description 14. Cost
// is printed before the sale value.
QString linhaB2(Fontes& f, const Doc& d, const Item& i) {
    return i.codVB + u' ' + data(d.dfin) + u' ' + i.codPro + u'/' + corta(f.descPro(i.codPro), 14) + u' ' +
           Q(i.quant, 10) + u' ' + V(i.custo(), 10) + u' ' + V(i.total(), 10);
}
// As linhaB2 with the extra column: two characters off the description, 12 against 14.
QString linhaB2VBOS(Fontes& f, const Doc& d, const Item& i) {
    return i.codVB + u' ' + d.vs + u' ' + data(d.dfin) + u' ' + i.codPro + u'/' +
           corta(f.descPro(i.codPro), 12) + u' ' + Q(i.quant, 10) + u' ' + V(i.custo(), 10) + u' ' +
           V(i.total(), 10);
}

// Detailed reports as data. An empty tipo means sales and service orders together, and quem tells
// whether the fourth argument is a customer, a salesperson or unused.
struct MembroB {
    NomeRotina nome;
    const char* tipo;
    Quem quem;
    bool custo;
    const char* titulo;
    const char* vazio;
    int totais;  // 0 "de Descontos", 1 "dos Descontos", cost: 2 lower "de", 3 lower "dos", 4 capitals
};

// custo and totais have to agree: entries without cost use 0 or 1, those with cost 2 to 4.
// Otherwise the closing lines would leave out the cost or show one that no line has.
const MembroB MEMBROS_B[] = {
    {Rotina::RVENDAS_IVENDIDOS, "V", Quem::Todos, false, "Relatório de Produtos Vendidos I",
     "Nenhuma Venda nesse período", 0},
    {Rotina::RVENDAS_IVENDIDOS_CLI, "V", Quem::Cliente, false, "Relatório de Produtos Vendidos por Cliente I",
     "Nenhuma Venda nesse período", 1},
    {Rotina::RVENDAS_IVENDIDOS_VEN, "V", Quem::Vendedor, false, "Relatório de Produtos Vendidos por Vendedor",
     "Nenhuma venda nesse período feita por esse vendedor.", 1},
    {Rotina::RVENDAS_IVENDIDOSVBOS, "", Quem::Todos, false,
     "Relatório de Produtos Vendidos em Vendas e O.S. I", "Nenhuma Venda ou O.S. nesse período", 1},
    {Rotina::RVENDAS_IVENDIDOS_CLIVBOS, "", Quem::Cliente, false,
     "Relatório de Produtos Vendidos em Vendas e O.S. por Cliente I", "Nenhuma Venda ou O.S. nesse período",
     1},
    {Rotina::RVENDAS_IVENDIDOS2, "V", Quem::Todos, true,
     "Relatório de Produtos Vendidos com Preço de Custo I", "Nenhuma Venda nesse período", 2},
    {Rotina::RVENDAS_IVENDIDOS_CLI2, "V", Quem::Cliente, true,
     "Relatório de Produtos Vendidos com Preço de Custo por Cliente I", "Nenhuma Venda nesse período", 3},
    {Rotina::RVENDAS_IVENDIDOS_VEN2, "V", Quem::Vendedor, true,
     "Relatório de Produtos Vendidos com Preço de Custo por Vendedor I",
     "Nenhuma venda nesse período feita por esse vendedor.", 3},
    {Rotina::RVENDAS_IVENDIDOS2VBOS, "", Quem::Todos, true,
     "Relatório de Produtos Vendidos em Vendas e em O.S. com Preço de Custo I",
     "Nenhuma Venda ou O.S. nesse período", 2},
    {Rotina::RVENDAS_IVENDIDOS_CLI2VBOS, "", Quem::Cliente, true,
     "Relatório de Produtos Vendidos em Vendas e O.S. com P. de Custo por Cliente I",
     "Nenhuma Venda ou O.S. nesse período", 4},
};

// Shared by the detailed and the summarised members, so a number means the same in both tables.
// Every number other than 0 to 3 ends in the default, which is how 4 gets its labels.
std::function<QStringList(const Somas&)> totaisPorNumero(int n) {
    switch (n) {
        case 0:
            return totaisSimples(DE);
        case 1:
            return totaisSimples(DOS);
        case 2:
            return totaisCusto(QStringLiteral("Valor total pelo preço de venda"),
                               QStringLiteral("Valor total pelo preço de custo"),
                               QStringLiteral("Valor total de descontos"));
        case 3:
            return totaisCusto(QStringLiteral("Valor total pelo preço de venda"),
                               QStringLiteral("Valor total pelo preço de custo"),
                               QStringLiteral("Valor total dos descontos"));
        default:
            return totaisCusto(QStringLiteral("Valor Total pelo Preço de Venda"),
                               QStringLiteral("Valor Total pelo Preço de Custo"), DOS);
    }
}

// Completes the common settings with the texts of the entry and runs the item engine. nenhum is
// left unset, so only the check for an empty period applies.
void membroB(const MembroB& m, const QString& modo, const QDate& de, const QDate& ate,
             const QString& codigo) {
    Fontes f;
    const QString tipo = QString::fromLatin1(m.tipo);
    Itens x = base(f, tipo, m.quem, codigo);
    x.titulo = QString::fromUtf8(m.titulo);
    x.vazio = QString::fromUtf8(m.vazio);
    const bool vbos = tipo.isEmpty();
    // Heading and line function are chosen in the same branch, because the columns of one are laid
    // out for the other; changing one alone would shift the amounts away from their titles.
    if (m.custo) {
        x.cabecalho =
            vbos ? QStringLiteral(
                       "Código    V/S Data          Código/Desc.Produto Quantidade  V.P.Custo  V.P.Venda")
                 : CAB_B2;
        x.linha = vbos ? linhaB2VBOS : linhaB2;
    } else {
        x.cabecalho =
            vbos ? QStringLiteral(
                       "Código   V/S Data           Código/Desc.Produtos       Quantidade          Valor")
                 : CAB_B;
        x.linha = vbos ? linhaBVBOS : linhaB;
    }
    x.totais = totaisPorNumero(m.totais);
    itens(f, modo, de, ate, x);
}

// Sales of a single product, with the customer in the place where the other reports show the
// product. It starts from the unfiltered base and narrows the lines, not the documents.
void RVENDAS_IVENDIDOSUMPRO(const QString& modo, const QDate& de, const QDate& ate, const QString& pro) {
    Fontes f;
    Itens x = base(f, QStringLiteral("V"), Quem::Todos, {});
    x.titulo = QStringLiteral("Relatório de Vendas de um Produto I");
    x.cabecalho =
        QStringLiteral("Cód.Venda  Data       Código/Nome do Cliente           Quantidade          Valor");
    x.vazio = QStringLiteral("Nenhuma Venda nesse período");
    x.entidade = {entidade(QStringLiteral("Produto:"), pro, f.descPro(pro))};
    // Both are needed: the engine looks at soCodigo only when umItem is true.
    x.umItem = true;
    x.soCodigo = pro;
    // A sale's discount covers all its products, so it cannot be charged to this one. The engine
    // skips an empty desconto, and the totals below do not mention discounts.
    x.desconto = {};
    // Captures nothing and uses the Fontes that the engine passes in, not the local one of the
    // same name.
    x.linha = [](Fontes& f, const Doc& d, const Item& i) {
        return i.codVB + u' ' + data(d.dfin) + u' ' + d.codCli + u'/' + corta(f.nomeCli(d.codCli), 22) +
               u' ' + Q(i.quant, 13) + u' ' + V(i.total());
    };
    // The quantity line is put together by hand: 65 characters of label and dots, the colon, then
    // the quantity at width 14, 65 + 1 + 14 = 80 in all.
    x.totais = [](const Somas& s) {
        return QStringList{
            T(QStringLiteral("Valor Total"), s.valor),
            QStringLiteral("Quantidade Total").leftJustified(65, u'.') + u':' + Q(s.quant, 14)};
    };
    itens(f, modo, de, ate, x);
}

// --- products sold, summed per product -----------------------------------------------

struct MembroC {
    NomeRotina nome;
    const char* tipo;
    Quem quem;
    int forma;  // 0 plain, 1 cost "V.Custo", 2 cost VBOS narrow, 3 the same with "V.P.Custo"
    const char* titulo;
    // Left empty for forma 1 to 3, whose headings are fixed in membroC.
    const char* cabecalho;  // plain forms
    const char* vazio;
    const char* nada;
    // Same numbers as in MembroB: 0 or 1 with the plain forma, 2 to 4 with the cost ones.
    int totais;
};

const MembroC MEMBROS_C[] = {
    {Rotina::RVENDASRES_IVENDIDOS, "V", Quem::Todos, 0, "Relatório Resumido de Produtos Vendidos I",
     "    Código/Descrição do Produto                        Quantidade          Valor",
     "Nenhuma Venda nesse período", "Nenhum Produto Vendido nesse período", 1},
    {Rotina::RVENDASRES_IVENDIDOS_CLI, "V", Quem::Cliente, 0, "Resumo de Produtos Vendidos por Cliente I",
     "    Código/Descrição Produto                           Quantidade          Valor",
     "Nenhuma Venda nesse período", "Nenhum Produto Vendido nesse período", 1},
    {Rotina::RVENDASRES_IVENDIDOS_VEN, "V", Quem::Vendedor, 0, "Resumo de Produtos Vendidos por Vendedor I",
     "    Código/Descrição Produto                           Quantidade          Valor",
     "Nenhuma venda nesse período feita por esse vendedor.",
     "Nenhum produto vendido nesse período por esse vendedor.", 1},
    {Rotina::RVENDASRES_IVENDIDOSVBOS, "", Quem::Todos, 0, "Resumo de Produtos Vendidos em Vendas e O.S. I",
     "    Código/Descrição Produto                           Quantidade          Valor",
     "Nenhuma Venda ou O.S. nesse período", "Nenhum Produto vendido nesse período", 0},
    {Rotina::RVENDASRES_IVENDIDOS_CLIVBOS, "", Quem::Cliente, 0,
     "Resumo de Produtos Vendidos em Vendas e O.S. por Cliente I",
     "    Código/Descrição Produto                           Quantidade          Valor",
     "Nenhuma Venda ou O.S. nesse período", "Nenhum Produto vendido nesse período", 1},
    {Rotina::RVENDASRES_IVENDIDOS2, "V", Quem::Todos, 1, "Resumo Produtos Vendidos com Preço de Custo I", "",
     "Nenhuma Venda nesse período", "Nenhum Produto Vendido nesse período", 2},
    {Rotina::RVENDASRES_IVENDIDOS_CLI2, "V", Quem::Cliente, 1,
     "Resumo de Produtos Vendidos com Preço de Custo por Cliente I", "", "Nenhuma Venda nesse período",
     "Nenhum Produto Vendido nesse período", 3},
    {Rotina::RVENDASRES_IVENDIDOS_VEN2, "V", Quem::Vendedor, 1,
     "Resumo de Produtos Vendidos com Preço de Custo por Vendedor I", "", "Nenhuma Venda nesse período",
     "Nenhum produto vendido nesse período por esse vendedor.", 3},
    {Rotina::RVENDASRES_IVENDIDOS2VBOS, "", Quem::Todos, 2,
     "Resumos de Produtos Vendidos em Vendas e em O.S. com Preço de Custo I", "",
     "Nenhuma Venda ou O.S. nesse período", "Nenhum Produto vendido nesse período", 2},
    {Rotina::RVENDASRES_IVENDIDOS_CLI2VBOS, "", Quem::Cliente, 3,
     "Resumo de Produtos Vendidos em Vendas e O.S. com P. de Custo por Cliente I", "",
     "Nenhuma Venda ou O.S. nesse período", "Nenhum Produto vendido nesse período", 4},
};

// Summary counterpart of membroB. It also sets nada, so a period whose documents yield no product
// row ends with that message and does not print empty totals.
void membroC(const MembroC& m, const QString& modo, const QDate& de, const QDate& ate,
             const QString& codigo) {
    Fontes f;
    Itens x = base(f, QString::fromLatin1(m.tipo), m.quem, codigo);
    x.titulo = QString::fromUtf8(m.titulo);
    x.vazio = QString::fromUtf8(m.vazio);
    x.nada = QString::fromUtf8(m.nada);
    // Each case sets heading and row function together. Both cost layouts fill the same room after
    // the code and slash: 29 + 1 + 13 + 1 + 12 + 1 + 12 = 69 in the first, 36 + 1 + 10 + 1 + 10 +
    // 1 + 10 = 69 in the second.
    switch (m.forma) {
        case 0:
            x.cabecalho = QString::fromUtf8(m.cabecalho);
            x.linhaResumo = [](const LinhaTRE& l) {
                return l.TRE_Codigo + u'/' + corta(l.TRE_Desc[1], 40) + u' ' + Q(l.TRE_QUANT[1], 13) + u' ' +
                       V(l.TRE_VAL[1]);
            };
            break;
        case 1:
            x.cabecalho = QStringLiteral(
                "    Código/Descrição Produto                Quantidade      V.Custo    V.P.Venda");
            x.linhaResumo = [](const LinhaTRE& l) {
                return l.TRE_Codigo + u'/' + corta(l.TRE_Desc[1], 29) + u' ' + Q(l.TRE_QUANT[1], 13) + u' ' +
                       V(l.TRE_VAL[2], 12) + u' ' + V(l.TRE_VAL[1], 12);
            };
            break;
        // Takes forma 2 and 3, which share the row layout and differ only in the title of the cost
        // column.
        default:
            x.cabecalho =
                m.forma == 2
                    ? QStringLiteral(
                          "    Código/Descrição Produto                    Quantidade    V.Custo  V.P.Venda")
                    : QStringLiteral(
                          "    Código/Descrição Produto                    Quantidade  V.P.Custo  V.P.Venda");
            x.linhaResumo = [](const LinhaTRE& l) {
                return l.TRE_Codigo + u'/' + corta(l.TRE_Desc[1], 36) + u' ' + Q(l.TRE_QUANT[1], 10) + u' ' +
                       V(l.TRE_VAL[2], 10) + u' ' + V(l.TRE_VAL[1], 10);
            };
            break;
    }
    x.totais = totaisPorNumero(m.totais);
    resumo(f, modo, de, ate, x);
}

// The code argument of a member: the router hands it fourth when there is one.
QString codigoDe(const QVariantList& a, Quem q) {
    return q == Quem::Todos ? QString() : a.value(3).toString();
}

}  // namespace

// The handlers capture the loop reference, which binds to the table entry itself and not to a copy
// that ends with the loop; the tables must therefore keep static storage. The single-product
// report has no entry and is registered on its own.
void vbrel::registraItensVendas() {
    for (const MembroB& m : MEMBROS_B)
        registra(m.nome, [&m](const QVariantList& a) {
            membroB(m, a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(), codigoDe(a, m.quem));
        });
    for (const MembroC& m : MEMBROS_C)
        registra(m.nome, [&m](const QVariantList& a) {
            membroC(m, a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(), codigoDe(a, m.quem));
        });
    registra(Rotina::RVENDAS_IVENDIDOSUMPRO, [](const QVariantList& a) {
        RVENDAS_IVENDIDOSUMPRO(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(),
                               a.value(3).toString());
    });
}
