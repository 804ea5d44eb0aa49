// Price lists of the active products: four layouts, for all products, by
// product group, or for one group.
#include "reports/comum.h"

using namespace rel;
using namespace relrep;

namespace {

QString cabecalho(const QString& v) {
    if (v == u"I")
        return QStringLiteral(
            "Código     Descrição                                        Unid. Preço de Venda");
    if (v == u"II")
        return QStringLiteral(
            "Código     Descrição                                 Unid. Localização   P.Venda");
    if (v == u"III")
        return QStringLiteral(
            "Código     Descrição                       Unid. Referência              P.Venda");
    return QStringLiteral("Código     Descrição                       Unid.   P.Custo     Margem    P.Venda");
}

// Common form of a product, filled from the product table by deTabela or from a scratch row by
// deTRE, so the line builders need not know the source. Both fill it by position: reordering two
// members of the same type still compiles but prints values under the wrong captions.
struct Produto {
    QString codigo, desc, unid, local, refer;
    double venda = 0, margem = 0, custo = 0;
};

Produto deTabela(engine::Table& t) {
    return {t.str(QStringLiteral("PRO_Codigo")), t.str(QStringLiteral("PRO_Desc")),
            t.str(QStringLiteral("PRO_Unid")),   t.str(QStringLiteral("PRO_Local")),
            t.str(QStringLiteral("PRO_Refer")),  t.num(QStringLiteral("PRO_PVenda")),
            t.num(QStringLiteral("PRO_Margem")), t.num(QStringLiteral("PRO_PCusto"))};
}

// Reads back the slots that grupos fills, so the two must agree: texts 2 description, 3 location,
// 4 unit, 5 reference; values 1 sale price, 2 margin, 3 cost.
Produto deTRE(const LinhaTRE& l) {
    return {l.TRE_Codigo,
            l.TRE_Desc[2],
            corta(l.TRE_Desc[4], 3),
            corta(l.TRE_Desc[3], 10),
            corta(l.TRE_Desc[5], 20),
            l.TRE_VAL[1],
            l.TRE_VAL[2],
            l.TRE_VAL[3]};
}

QString linhaIV(const Produto& p) {
    return p.codigo + u' ' + corta(p.desc, 32) + u' ' + corta(p.unid, 3) + u' ' +
           valor(p.custo, QStringLiteral("@E 999,999.99")) + u' ' +
           valor(p.margem, QStringLiteral("@E 9,999.99 %")) + u' ' +
           valor(p.venda, QStringLiteral("@E 999,999.99"));
}

// The grouped lists' detail line of each layout.
QString linhaGrupo(const Produto& p, const QString& v) {
    if (v == u"I")
        return p.codigo + u' ' + corta(p.desc, 50) + u' ' + corta(p.unid, 3) + QStringLiteral("   ") +
               valor(p.venda, QStringLiteral("@E 9,999,999.99"));
    if (v == u"II")
        return p.codigo + u' ' + corta(p.desc, 42) + u' ' + corta(p.unid, 3) + u' ' + corta(p.local, 10) +
               valor(p.venda, QStringLiteral("@E 9,999,999.99"));
    if (v == u"III")
        return p.codigo + u' ' + corta(p.desc, 33) + u' ' + corta(p.unid, 3) + u' ' + corta(p.refer, 20) +
               u' ' + valor(p.venda, QStringLiteral("@E 999,999.99"));
    return linhaIV(p);
}

// The lists of all products walk a whole order of PRO00 (orders 8 to 12
// hold active products only).
void todos(const QString& modo, const QString& numeral, const QString& ordemNome) {
    Tabelas tab({QStringLiteral("PRO")});
    // Code order is the default, so a blank or unknown ordemNome prints by code. Below, the comma
    // puts two assignments under one if and keeps order and title in step: "Refer" with layout
    // "II" gives order 11 and "Lista de Preços II(Ord.Referência)".
    int ordem = 8;
    QString nome = QStringLiteral("Código");
    if (ordemNome == u"Desc") ordem = 9, nome = QStringLiteral("Descrição");
    if (ordemNome == u"Local") ordem = 12, nome = QStringLiteral("Localização");
    if (ordemNome == u"Refer") ordem = 11, nome = QStringLiteral("Referência");
    EsqueletoRelatorio r(modo,
                         QStringLiteral("Lista de Preços ") + numeral + QStringLiteral("(Ord.") + nome + u')',
                         cabecalho(numeral));
    r.abre();
    Faixa f(tab[QStringLiteral("PRO")], ordem);
    f.paraCada([&](engine::Table& t) {
        const Produto p = deTabela(t);
        if (numeral == u"I")
            r.linha(p.codigo + u' ' + p.desc + u' ' + p.unid + u' ' + valor(p.venda));
        else if (numeral == u"II")
            r.linha(p.codigo + u' ' + corta(p.desc, 43) + u' ' + p.unid + u' ' + p.local + u' ' +
                    valor(p.venda, QStringLiteral("@E 999,999.99")));
        else if (numeral == u"III")
            r.linha(p.codigo + u' ' + corta(p.desc, 33) + u' ' + p.unid + u' ' + p.refer + u' ' +
                    valor(p.venda, QStringLiteral("@E 999,999.99")));
        else
            r.linha(linhaIV(p));
    });
    r.finaliza();
}

// By groups (`umGrupo` blank) or for one group; `porCodigo` prints in
// group code + product code order.
void grupos(const QString& modo, const QString& v, bool porCodigo, bool soUm, const QString& umGrupo) {
    Tabelas tab({QStringLiteral("PRO"), QStringLiteral("GRP")});
    engine::Table& pro = tab[QStringLiteral("PRO")];
    Nomes grupo(tab[QStringLiteral("GRP")], 1, QStringLiteral("GRP_Desc"));
    QString titulo;
    // The wording depends on the layout as well as on the order: one group by code reads
    // "(Ordenada por Código)" for "IV" and "(Ordenada pelo Código)" for the others.
    if (soUm)
        titulo = QStringLiteral("Lista de Preços de Produtos de um Grupo ") + v +
                 (porCodigo ? (v == u"IV" ? QStringLiteral("(Ordenada por Código)")
                                          : QStringLiteral("(Ordenada pelo Código)"))
                            : QStringLiteral("(Ordenada pela Descrição)"));
    else if (porCodigo)
        titulo = (v == u"IV" ? QStringLiteral("Lista de Preços de Produtos por Grupos ")
                             : QStringLiteral("Lista de Preços de Produtos por Grupo ")) +
                 v + QStringLiteral("(Ordenada por Código)");
    else
        titulo = QStringLiteral("Lista de Preços de Produtos por Grupos ") + v +
                 QStringLiteral("(Ordenada pela Descrição)");
    EsqueletoRelatorio r(modo, titulo, cabecalho(v));

    // One group walks order 3 with the trimmed group code as both bounds; the full list walks the
    // whole of order 1, since the scratch table does the sorting later.
    std::unique_ptr<Faixa> f = soUm ? std::make_unique<Faixa>(pro, 3, umGrupo.trimmed(), umGrupo.trimmed())
                                    : std::make_unique<Faixa>(pro, 1);
    // An empty range ends the report before the scratch table is touched or a page opened. The
    // full list skips this test.
    if (soUm && !r.confere(!f->vazia(), QStringLiteral("Não existe nenhum Produto cadastrado nesse Grupo")))
        return;
    Rascunho& tre = TRE00();
    // The scratch table is shared with other reports, so rows left by an earlier one must go
    // before new ones are added.
    tre.limpa();
    f->paraCada([&](engine::Table& t) {
        if (t.str(QStringLiteral("PRO_AI")) != u"A") return;
        const QString g = t.str(QStringLiteral("PRO_CodGRU"));
        // Keeps exact matches of the trimmed code, whatever else the bounds of the range let
        // through.
        if (soUm && g.trimmed() != umGrupo.trimmed()) return;
        const Produto p = deTabela(t);
        LinhaTRE& l = tre.inclui();
        l.TRE_Codigo = p.codigo;
        l.TRE_Cod2 = g;
        // A product with a blank group gets an empty name without a lookup. With one group the
        // name is not stored, because the group line below looks it up once.
        if (!soUm) l.TRE_Desc[1] = g.trimmed().isEmpty() ? QString() : grupo(g);
        l.TRE_Desc[2] = p.desc;
        l.TRE_Desc[3] = p.local;
        l.TRE_Desc[4] = p.unid;
        l.TRE_Desc[5] = p.refer;
        l.TRE_VAL[1] = p.venda;
        l.TRE_VAL[2] = p.margem;
        l.TRE_VAL[3] = p.custo;
    });
    r.abre();
    if (soUm) {
        // One group line: on the first page under the heading's rule, on
        // later pages as the list asks.
        const QString cabGrupo = QStringLiteral("Grupo:") + umGrupo + u'/' + grupo(umGrupo.trimmed());
        r.destaque(cabGrupo);
        r.regra();
        // The text is captured by value, so the stored callback does not depend on this block's
        // local variable, and it draws through the skeleton it is handed.
        r.continuacao([cabGrupo](EsqueletoRelatorio& rr) {
            rr.destaque(cabGrupo);
            rr.regra();
        });
        for (const LinhaTRE* l : tre.ordem(porCodigo ? 4 : 1)) r.linha(linhaGrupo(deTRE(*l), v));
        // Removes the callback once the last product is out, so that finaliza runs without a group
        // line to repeat.
        r.continuacao({});
        r.finaliza();
        return;
    }
    listaPorGrupo(r, tre.ordem(porCodigo ? 4 : 1), 5,
                  [&](const LinhaTRE& l) { r.linha(linhaGrupo(deTRE(l), v)); });
    r.finaliza();
}

}  // namespace

// Argument 0 is the mode throughout. The lists of all products take the order name in 1, those by
// groups the layout in 1, and those of one group the group code in 1 and the layout in 2.
void relrep::registraPrecos() {
    registra(Rotina::RLISTAPRECOS,
             [](const QVariantList& a) { todos(S(a, 0), QStringLiteral("I"), S(a, 1)); });
    registra(Rotina::RLISTAPRECOS2,
             [](const QVariantList& a) { todos(S(a, 0), QStringLiteral("II"), S(a, 1)); });
    registra(Rotina::RLISTAPRECOS3,
             [](const QVariantList& a) { todos(S(a, 0), QStringLiteral("III"), S(a, 1)); });
    registra(Rotina::RLISTAPRECOS4,
             [](const QVariantList& a) { todos(S(a, 0), QStringLiteral("IV"), S(a, 1)); });
    registra(Rotina::RLISTAPRECOSGRP1,
             [](const QVariantList& a) { grupos(S(a, 0), S(a, 1), false, false, QString()); });
    registra(Rotina::RLISTAPRECOSGRP1CODIGO,
             [](const QVariantList& a) { grupos(S(a, 0), S(a, 1), true, false, QString()); });
    registra(Rotina::RLISTAPRECOSGRP2,
             [](const QVariantList& a) { grupos(S(a, 0), S(a, 2), false, true, S(a, 1)); });
    registra(Rotina::RLISTAPRECOSGRP2CODIGO,
             [](const QVariantList& a) { grupos(S(a, 0), S(a, 2), true, true, S(a, 1)); });
}
