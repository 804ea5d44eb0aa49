// What is in stock now: valuation at cost or sale price by code,
// description or location, for all products, by product group or for one
// group, and the products at or below their minimum stock. The listings
// differ in the order they walk, the columns of a line and the price they
// value at; those are the data of each routine.
#include "reports/estoque_niveis.h"

#include <algorithm>
#include <functional>

#include "common/routines.h"
#include "data/ambiente.h"
#include "engine/table.h"
#include "kit/msg.h"
#include "printing/motor.h"
#include "reports/estoque_movimento.h"

using namespace Qt::StringLiterals;
using namespace rel;

namespace {

// Prints what is in stock at the moment, valued at cost or sale price, and the products at or
// under their minimum. The ungrouped listings walk PRO in index order and print while they read.
// Most listings by group, or of one group, first copy the wanted rows into the shared scratch
// table TRE00 and then print from one of its orders. Both ways read a product through LeProduto
// and send lines to an EsqueletoRelatorio, which has to be opened before the lines and finished
// with the totals. The public routines supply title, price and layout, and
// registraRelatoriosEstoque ties them to their names.
QString Q(double q, const QString& (*pic)()) { return valor(q, pic()); }
// The quantity pictures come from the settings at each call, which is why Q takes a function and
// not a string: nothing is read from AMB() while the program's constants are being built.
const QString& q11() { return AMB().AMB_PICTUREQ11; }
const QString& q14() { return AMB().AMB_PICTUREQ14; }
const QString& q15() { return AMB().AMB_PICTUREQ15; }

// The label is filled with dots to 65 characters and closed by a colon, so the amounts of a totals
// block start in the same column. "Total do Estoque em Quantidade" has 30 characters and gets 35
// dots. A longer label would not be cut and would push its amount to the right.
QString total(const QString& texto, double v, const QString& pic = u"@E 999,999,999.99"_s) {
    return texto.leftJustified(65, u'.') + u':' + valor(v, pic);
}

const QString T_CUSTO = u"Total do Estoque pelo Preço de Custo"_s;
const QString T_VENDA = u"Total do Estoque pelo Preço de Venda"_s;
const QString T_QUANT = u"Total do Estoque em Quantidade"_s;

// The product fields a stock line reads.
struct Produto {
    // Held as copies, so a Produto stays usable after the table moves to another row.
    QString codigo, desc, unid, grupo, local;
    double quant = 0, emin = 0, emax = 0, custo = 0, venda = 0;
    // Tested by the group valuations and the minimum lists by group; the ungrouped listings print
    // inactive products too.
    bool ativo = false;
};

// Reads the product fields of the current row; the field positions are
// found once, when the reader is made for a walk.
class LeProduto {
public:
    // The positions belong to the table given here, so the reader must later be called with that
    // same table.
    explicit LeProduto(engine::Table& t)
        : cod(t.fieldPos(u"PRO_Codigo"_s)),
          desc(t.fieldPos(u"PRO_Desc"_s)),
          unid(t.fieldPos(u"PRO_Unid"_s)),
          grupo(t.fieldPos(u"PRO_CodGRU"_s)),
          local(t.fieldPos(u"PRO_Local"_s)),
          quant(t.fieldPos(u"PRO_Quant"_s)),
          emin(t.fieldPos(u"PRO_EMin"_s)),
          emax(t.fieldPos(u"PRO_EMAX"_s)),
          custo(t.fieldPos(u"PRO_PCusto"_s)),
          venda(t.fieldPos(u"PRO_PVenda"_s)),
          ai(t.fieldPos(u"PRO_AI"_s)) {}
    // Reads whatever row the table stands on; it does not move the table.
    Produto operator()(engine::Table& t) const {
        Produto x;
        x.codigo = t.value(cod).toString();
        x.desc = t.value(desc).toString();
        x.unid = t.value(unid).toString();
        x.grupo = t.value(grupo).toString();
        x.local = t.value(local).toString();
        x.quant = t.value(quant).toDouble();
        // A negative position means the field was not found; the minimum then counts as zero. The
        // maximum is treated alike, while the other fields are read without this test.
        x.emin = emin < 0 ? 0 : t.value(emin).toDouble();
        x.emax = emax < 0 ? 0 : t.value(emax).toDouble();
        x.custo = t.value(custo).toDouble();
        x.venda = t.value(venda).toDouble();
        x.ativo = t.value(ai).toString() == u"A";
        return x;
    }

private:
    int cod, desc, unid, grupo, local, quant, emin, emax, custo, venda, ai;
};

// The numbers are index orders of PRO. An unknown variant falls back to code order, and
// sufixoOrdem has to fall back the same way or the title would name an order the rows do not
// follow.
int ordemPorVariante(const QString& v) {
    if (v == u"Desc") return 9;
    if (v == u"Local") return 12;
    return 8;
}

QString sufixoOrdem(const QString& v) {
    if (v == u"Desc") return u"(Ord.Descrição)"_s;
    if (v == u"Local") return u"(Ord.Local)"_s;
    return u"(Ord.Código)"_s;
}

// --- the ungrouped valuations --------------------------------------------------

enum class Preco { Custo, Venda };

// The line function receives the price already chosen, so one layout serves both the cost and the
// sale listing.
struct Avaliacao {
    QString titulo;  // before the order suffix
    QString cabecalho;
    Preco preco;
    std::function<QString(const Produto&, double preco)> linha;
};

// One walk does it all: filter, line and sums. The variant picks both the index order and the
// title's suffix.
void avalia(const Avaliacao& a, const QString& modo, const QString& variante) {
    Tabelas tab({u"PRO"_s});
    EsqueletoRelatorio r(modo, a.titulo + sufixoOrdem(variante), a.cabecalho);
    double v = 0, q = 0;
    r.abre();
    const LeProduto le(tab[u"PRO"_s]);
    Faixa(tab[u"PRO"_s], ordemPorVariante(variante)).paraCada([&](engine::Table& t) {
        const Produto p = le(t);
        // Drops products with zero or negative stock, so they neither print nor lower the totals.
        if (!(p.quant > 0)) return;
        // Chosen once per row, so that the printed line and the sum use the same price.
        const double preco = a.preco == Preco::Custo ? p.custo : p.venda;
        r.linha(a.linha(p, preco));
        // Adds the unformatted product: 3 units at 2.50 add 7.50 here and 3 to the quantity.
        v += preco * p.quant;
        q += p.quant;
    });
    // The quantity total needs its own picture, as the default one of total() is for money.
    r.finaliza({total(a.preco == Preco::Custo ? T_CUSTO : T_VENDA, v), total(T_QUANT, q, q14())});
}

QString linhaI(const Produto& p, double preco) {
    return QStringList{p.codigo, corta(p.desc, 34), p.unid, Q(p.quant, q15), valor(preco * p.quant)}.join(
        u' ');
}
// The location column takes its room from the description, cut to 26 instead of 34, and from a
// narrower value picture.
QString linhaII(const Produto& p, double preco) {
    return QStringList{p.codigo, corta(p.desc, 26), p.unid,
                       p.local,  Q(p.quant, q14),   valor(preco * p.quant, u"@E 9,999,999.99"_s)}
        .join(u' ');
}
// Shows the unit price beside the total, so it is the one of the three layouts that prints `preco`
// itself.
QString linhaIII(const Produto& p, double preco) {
    return QStringList{p.codigo,
                       corta(p.desc, 27),
                       p.unid,
                       Q(p.quant, q11),
                       valor(preco, u"@E 999,999.99"_s),
                       valor(preco * p.quant)}
        .join(u' ');
}

const QString CAB_I = u"Código     Descrição                         Unid.     Quantidade    Valor Total"_s;
const QString CAB_II = u"Código     Descrição                Unid. Localização    Quantidade  Valor Total"_s;
const QString CAB_III = u"Código     Descrição                  Unid. Quantidade    V.Unit.    Valor Total"_s;

// --- grouped and one-group valuations ---------------------------------------------

struct VarGrupo {
    // Caption and line function travel together because the columns of one must stand under the
    // words of the other.
    QString cabecalho;
    std::function<QString(const LinhaTRE&)> linha;
};

// Six variants share three layouts: II and V, III and VI, and the last one for I, IV and anything
// unknown. The two members of a pair differ only in row order, which porCodigo decides.
VarGrupo varGrupo(const QString& v) {
    // The scratch row keeps quantity and price apart; the value is worked out here. The returned
    // functions capture this helper by copy because it goes away when varGrupo returns.
    const auto qv = [](const LinhaTRE& l) { return l.TRE_QUANT[1] * l.TRE_VAL[1]; };
    if (v == u"II" || v == u"V")
        return {CAB_II, [qv](const LinhaTRE& l) {
                    return QStringList{corta(l.TRE_Codigo, 10), corta(l.TRE_Desc[2], 26),
                                       corta(l.TRE_Desc[4], 3), corta(l.TRE_Desc[3], 10),
                                       Q(l.TRE_QUANT[1], q14),  valor(qv(l), u"@E 9,999,999.99"_s)}
                        .join(u' ');
                }};
    if (v == u"III" || v == u"VI")
        return {u"Código     Descrição                 Unid.    Quantidade    V.Unit.  Valor Total"_s,
                [qv](const LinhaTRE& l) {
                    return QStringList{corta(l.TRE_Codigo, 10),
                                       corta(l.TRE_Desc[2], 26),
                                       corta(l.TRE_Desc[4], 3),
                                       Q(l.TRE_QUANT[1], q14),
                                       valor(l.TRE_VAL[1], u"@E 999,999.99"_s),
                                       valor(qv(l), u"@E 9,999,999.99"_s)}
                        .join(u' ');
                }};
    return {u"Código     Descrição                          Unid.    Quantidade    Valor Total"_s,
            [qv](const LinhaTRE& l) {
                return QStringList{corta(l.TRE_Codigo, 10), corta(l.TRE_Desc[2], 35), corta(l.TRE_Desc[4], 3),
                                   Q(l.TRE_QUANT[1], q14), valor(qv(l))}
                    .join(u' ');
            }};
}

// True selects scratch order 4, false order 1; tituloGrupo words the title by the same split of
// the variants.
bool porCodigo(const QString& v) { return v == u"IV" || v == u"V" || v == u"VI"; }

// Appends a scratch row and sets the slot layout the line functions count on: description 2 is the
// product text, 3 the location, 4 the unit, value 1 the unit price. Slot 1 of the descriptions is
// left for the group name. The row is returned so that callers can add the group and further
// values.
LinhaTRE& copia(Rascunho& tre, const Produto& p, double preco) {
    LinhaTRE& l = tre.inclui();
    l.TRE_Codigo = p.codigo;
    l.TRE_Desc[2] = p.desc;
    l.TRE_Desc[3] = p.local;
    l.TRE_Desc[4] = p.unid;
    l.TRE_QUANT[1] = p.quant;
    l.TRE_VAL[1] = preco;
    return l;
}

using estq::QuebraGrupo;

QString cabecaGrupo(const LinhaTRE& l) { return u"Grupo:"_s + corta(l.TRE_Cod2, 4) + u'/' + l.TRE_Desc[1]; }

// Works in two passes: PRO is filtered into the scratch table, then the rows are printed in a
// scratch order with a group break. Running sums exist at two levels, the g pair per group and the
// t pair for the report.
void porGrupos(const QString& modo, const QString& variante, Preco preco, const QString& titulo) {
    Tabelas tab({u"PRO"_s, u"GRP"_s});
    Rascunho& tre = TRE00();
    // TRE00 is shared with the other reports, so rows left by an earlier one must go first.
    tre.limpa();
    // Remembers group descriptions by code, so GRP is searched once for each group and not once
    // for each product. An empty answer is remembered too.
    QHash<QString, QString> descs;
    const LeProduto le(tab[u"PRO"_s]);
    Faixa(tab[u"PRO"_s], 1).paraCada([&](engine::Table& t) {
        const Produto p = le(t);
        if (!(p.quant > 0) || !p.ativo) return;
        if (!descs.contains(p.grupo)) descs[p.grupo] = busca(tab[u"GRP"_s], 1, p.grupo, u"GRP_Desc"_s);
        LinhaTRE& l = copia(tre, p, preco == Preco::Custo ? p.custo : p.venda);
        l.TRE_Cod2 = p.grupo;
        l.TRE_Desc[1] = descs[p.grupo];
    });
    const VarGrupo vg = varGrupo(variante);
    EsqueletoRelatorio r(modo, titulo, vg.cabecalho);
    double gv = 0, gq = 0, tv = 0, tq = 0;
    // Called when a group closes. The lines are built before the sums go back to zero, and the
    // sums are captured by reference, so they must outlive the break object.
    QuebraGrupo quebra(r, [&] {
        const QStringList l = {total(u"Total deste Grupo em R$"_s, gv),
                               total(u"Total deste Grupo em Quantidade"_s, gq, q14())};
        gv = gq = 0;
        return l;
    });
    r.abre();
    for (const LinhaTRE* l : tre.ordem(porCodigo(variante) ? 4 : 1)) {
        // Has to come before the row is added to the sums, since the change of group prints and
        // clears them. With rows of 10 and 5 in one group and 7 in the next, the third row first
        // closes a subtotal of 15, then starts the new one at 7; the report total ends at 22.
        quebra.passa(corta(l->TRE_Cod2, 4), cabecaGrupo(*l));
        r.linha(vg.linha(*l));
        const double v = l->TRE_QUANT[1] * l->TRE_VAL[1];
        gv += v;
        gq += l->TRE_QUANT[1];
        tv += v;
        tq += l->TRE_QUANT[1];
    }
    // No further row announces the end of the last group, so it is closed here, before the general
    // totals.
    quebra.termina();
    r.finaliza({total(preco == Preco::Custo ? T_CUSTO : T_VENDA, tv), total(T_QUANT, tq, q14())});
}

// Like porGrupos but limited by an index range to one group, whose name goes into the page heading
// instead of a break.
void umGrupo(const QString& modo, const QString& grupoDialogo, const QString& variante, Preco preco,
             const QString& titulo) {
    // The dialog's field may be wider than the code.
    const QString grupo = grupoDialogo.trimmed();
    Tabelas tab({u"PRO"_s, u"GRP"_s});
    const QString desc = busca(tab[u"GRP"_s], 1, grupo, u"GRP_Desc"_s);
    // Order 3 begins with the group code, so the same key at both ends keeps just this group's
    // products.
    Faixa f(tab[u"PRO"_s], 3, grupo, grupo);
    const VarGrupo vg = varGrupo(variante);
    EsqueletoRelatorio r(modo, titulo, vg.cabecalho);
    // A blank code counts as nothing to print. The range is tested before the stock and active
    // filters, so a group whose products all fall out later still gets a report, with totals of
    // zero.
    if (!r.confere(!grupo.trimmed().isEmpty() && !f.vazia(), u"Nenhum Produto desse Grupo para Imprimir"_s))
        return;
    Rascunho& tre = TRE00();
    tre.limpa();
    const LeProduto le(tab[u"PRO"_s]);
    f.paraCada([&](engine::Table& t) {
        const Produto p = le(t);
        if (!(p.quant > 0) || !p.ativo) return;
        copia(tre, p, preco == Preco::Custo ? p.custo : p.venda);
    });
    // The heading text is moved into the function itself because it runs later, when a page top is
    // printed.
    r.linhasTopo([linha = u"Grupo:"_s + grupo + u'/' + desc](Relatorio& R) {
        IDESTAQUE(R, linha);
        ILINHA(R);
    });
    r.abre();
    double tv = 0, tq = 0;
    for (const LinhaTRE* l : tre.ordem(porCodigo(variante) ? 4 : 1)) {
        r.linha(vg.linha(*l));
        tv += l->TRE_QUANT[1] * l->TRE_VAL[1];
        tq += l->TRE_QUANT[1];
    }
    r.finaliza({total(preco == Preco::Custo ? T_CUSTO : T_VENDA, tv), total(T_QUANT, tq, q14())});
}

const char* const NUMERAIS[] = {"I", "II", "III", "I", "II", "III"};

// Expects a base ending inside an open parenthesis, which the order text closes. Variant "V" has
// index 4 and gives "Ord.Código) II". An unknown variant has index -1, is raised to 0 and is
// titled as I, matching the fallback of varGrupo.
QString tituloGrupo(const QString& base, const QString& variante) {
    static const QStringList v = {u"I"_s, u"II"_s, u"III"_s, u"IV"_s, u"V"_s, u"VI"_s};
    const int i = std::max(0, int(v.indexOf(variante)));
    return base + (i < 3 ? u"Ord.Desc.) "_s : u"Ord.Código) "_s) + QString::fromLatin1(NUMERAIS[i]);
}

// --- minimum stock ------------------------------------------------------------------

bool abaixoDoMinimo(const Produto& p) { return p.emin >= p.quant; }

// Variants other than "Desc" are listed by code, in the title as well as in the order walked.
// `dois` adds the maximum and the distance to it.
void minimos(const QString& modo, const QString& variante, bool dois) {
    Tabelas tab({u"PRO"_s});
    EsqueletoRelatorio r(
        modo, u"Itens Abaixo do Estoque Mínimo"_s + sufixoOrdem(variante == u"Desc" ? variante : u"Cod"_s),
        dois ? u" Código    Descrição               Unid. E.Min. E.Max.         Quant. Max-Quant."_s
             : u" Código    Descrição                                 Unid. Est.Min. Quant. Atual"_s);
    r.abre();
    const LeProduto le(tab[u"PRO"_s]);
    Faixa(tab[u"PRO"_s], variante == u"Desc" ? 9 : 8).paraCada([&](engine::Table& t) {
        const Produto p = le(t);
        // Stock equal to the minimum is listed too: minimum 5 with 5 in stock prints, with 6 it
        // does not. Minimum 0 with 0 in stock also prints.
        if (!abaixoDoMinimo(p)) return;
        // The last column is the quantity that would fill the stock up: maximum 20 with 6 in stock
        // shows 14.
        if (dois)
            r.linha(QStringList{p.codigo, corta(p.desc, 25), p.unid, valor(p.emin, u"@E 99999"_s),
                                valor(p.emax, u"@E 999999"_s), Q(p.quant, q15),
                                valor(p.emax - p.quant, u"9999999999"_s)}
                        .join(u' '));
        else
            r.linha(QStringList{p.codigo, corta(p.desc, 43), p.unid, valor(p.emin, u"@E 99999"_s),
                                Q(p.quant, q15)}
                        .join(u' '));
    });
    r.finalizaSemRegra();
}

// Relies on the slots filled by copiaMinimos: value 1 the cost price, 2 the minimum, 3 the
// maximum.
QStringList linhasMinimo(const LinhaTRE& l, bool dois) {
    if (!dois)
        return {QStringList{corta(l.TRE_Codigo, 10), corta(l.TRE_Desc[2], 30), corta(l.TRE_Desc[4], 3),
                            valor(l.TRE_VAL[1], u"@E 999,999.99"_s), valor(l.TRE_VAL[2], u"@E 999,999"_s),
                            Q(l.TRE_QUANT[1], q15)}
                    .join(u' ')};
    // The wide layout takes two lines, so the description is not cut. The runs of blanks on the
    // second line set the figures under the second caption line of cabMinimoGrupo.
    return {QStringList{corta(l.TRE_Codigo, 10), l.TRE_Desc[2], corta(l.TRE_Desc[4], 3), valor(l.TRE_VAL[1])}
                .join(u' '),
            valor(l.TRE_VAL[2], u"@E 999,999,999"_s) + QString(5, u' ') +
                valor(l.TRE_VAL[3], u"@E 999,999,999"_s) + QString(7, u' ') + Q(l.TRE_QUANT[1], q14) +
                QString(17, u' ') + Q(l.TRE_VAL[3] - l.TRE_QUANT[1], q15)};
}

QString cabMinimoGrupo(bool dois) {
    return dois ? u" Código    Descrição                                        Unid. Preço de Custo\n"
                  u"Est.Mínimo       Est.Máximo     Quantidade Atual       Est. Máximo - Quant.Atual"_s
                : u" Código    Descrição                     Unid.   P.Custo   Est.Min.  Quant.Atual"_s;
}

// The listed active products (of one group when `grupo` is given) into the scratch table.
void copiaMinimos(Tabelas& tab, const QString* grupo) {
    Rascunho& tre = TRE00();
    tre.limpa();
    QHash<QString, QString> descs;
    const LeProduto le(tab[u"PRO"_s]);
    Faixa(tab[u"PRO"_s], 1).paraCada([&](engine::Table& t) {
        const Produto p = le(t);
        if (!p.ativo || !abaixoDoMinimo(p)) return;
        // Both codes are trimmed, so padding in the table or the dialog does not hide a match. A
        // null pointer lets all groups through.
        if (grupo && p.grupo.trimmed() != grupo->trimmed()) return;
        if (!descs.contains(p.grupo)) descs[p.grupo] = busca(tab[u"GRP"_s], 1, p.grupo, u"GRP_Desc"_s);
        LinhaTRE& l = copia(tre, p, p.custo);
        l.TRE_Cod2 = p.grupo;
        l.TRE_Desc[1] = descs[p.grupo];
        l.TRE_VAL[2] = p.emin;
        l.TRE_VAL[3] = p.emax;
    });
}

// The two-line products are set apart by a rule; single lines need none.
void imprimeMinimo(EsqueletoRelatorio& r, const LinhaTRE& l, bool dois) {
    r.linhas(linhasMinimo(l, dois));
    if (dois) r.regra();
}

}  // namespace

void RIESTQ(const QString& modo, const QString& v) {
    avalia({u"Itens no Estoque por Preço de Custo I"_s, CAB_I, Preco::Custo, linhaI}, modo,
           v == u"Desc" ? v : u"Cod"_s);
}
// The variant goes through unchanged here, since this layout shows the location and may be ordered
// by it.
void RIESTQ2(const QString& modo, const QString& v) {
    avalia({u"Itens no Estoque por Preço de Custo II"_s, CAB_II, Preco::Custo, linhaII}, modo, v);
}
void RIESTQ3(const QString& modo, const QString& v) {
    avalia({u"Itens no Estoque por Preço de Custo III"_s, CAB_III, Preco::Custo, linhaIII}, modo,
           v == u"Desc" ? v : u"Cod"_s);
}
void RIESTQ4(const QString& modo, const QString& v) {
    avalia({u"Itens no Estoque por Preço de Venda I"_s, CAB_I, Preco::Venda, linhaI}, modo,
           v == u"Desc" ? v : u"Cod"_s);
}
void RIESTQ5(const QString& modo, const QString& v) {
    avalia({u"Itens no Estoque por Preço de Venda II"_s, CAB_II, Preco::Venda, linhaII}, modo, v);
}
void RIESTQ6(const QString& modo, const QString& v) {
    avalia({u"Itens no Estoque por Preço de Venda III"_s, CAB_III, Preco::Venda, linhaIII}, modo,
           v == u"Desc" ? v : u"Cod"_s);
}

// Prints both values side by side, which avalia cannot do with its single price, so it keeps its
// own loop and three sums.
void RIESTQ7(const QString& modo, const QString& variante) {
    const QString v = variante == u"Desc" ? variante : u"Cod"_s;
    Tabelas tab({u"PRO"_s});
    EsqueletoRelatorio r(
        modo, u"Itens no Estoque "_s + sufixoOrdem(v),
        u"Código     Descrição          Unid.     Quantidade Total(P.Custo) Total(P.Venda)"_s);
    double c = 0, s = 0, q = 0;
    r.abre();
    const LeProduto le(tab[u"PRO"_s]);
    Faixa(tab[u"PRO"_s], ordemPorVariante(v)).paraCada([&](engine::Table& t) {
        const Produto p = le(t);
        if (!(p.quant > 0)) return;
        r.linha(QStringList{p.codigo, corta(p.desc, 19), p.unid, Q(p.quant, q15), valor(p.custo * p.quant),
                            valor(p.venda * p.quant)}
                    .join(u' '));
        c += p.custo * p.quant;
        s += p.venda * p.quant;
        q += p.quant;
    });
    r.finaliza({total(T_CUSTO, c), total(T_VENDA, s), total(T_QUANT, q, q14())});
}

void RIESTQGRP1(const QString& modo, const QString& v) {
    porGrupos(modo, v, Preco::Venda, tituloGrupo(u"Itens no Estoque por Grupos(Preço de Venda/"_s, v));
}
void RIESTQGRP2(const QString& modo, const QString& v) {
    porGrupos(modo, v, Preco::Custo, tituloGrupo(u"Itens no Estoque por Grupo(Preço de Custo/"_s, v));
}
void RIESTQGRP3(const QString& modo, const QString& grupo, const QString& v) {
    umGrupo(modo, grupo, v, Preco::Venda, tituloGrupo(u"Itens no Estoque de um Grupo(Preço de Venda/"_s, v));
}
void RIESTQGRP4(const QString& modo, const QString& grupo, const QString& v) {
    umGrupo(modo, grupo, v, Preco::Custo, tituloGrupo(u"Itens no Estoque de um Grupo(Preço de Custo/"_s, v));
}

void RESTMIN(const QString& modo, const QString& v) { minimos(modo, v, false); }
void RESTMIN2(const QString& modo, const QString& v) { minimos(modo, v, true); }

// Listing by group without subtotals: the break gets an empty function and prints group lines
// only.
void RESTMINGRP(const QString& modo, const QString& variante) {
    const bool dois = variante == u"II";
    Tabelas tab({u"PRO"_s, u"GRP"_s});
    copiaMinimos(tab, nullptr);
    EsqueletoRelatorio r(modo, u"Itens Abaixo do Estoque Mínimo por Grupos "_s + (dois ? u"II"_s : u"I"_s),
                         cabMinimoGrupo(dois));
    QuebraGrupo quebra(r, {});
    r.abre();
    // Order 9 has to bring the rows of a group together, as the break reacts to a change of code
    // between neighbouring rows.
    for (const LinhaTRE* l : TRE00().ordem(9)) {
        quebra.passa(corta(l->TRE_Cod2, 4), cabecaGrupo(*l));
        imprimeMinimo(r, *l, dois);
    }
    quebra.termina();
    r.finalizaSemRegra();
}

// Copies the rows of one group and names it in the page heading. There is no check for an empty
// list, so the report runs through to its end even when no product qualifies.
void RESTMINUMGRP(const QString& modo, const QString& variante, const QString& grupoDialogo) {
    const QString grupo = grupoDialogo.trimmed();
    const bool dois = variante == u"II";
    Tabelas tab({u"PRO"_s, u"GRP"_s});
    copiaMinimos(tab, &grupo);
    EsqueletoRelatorio r(modo, u"Itens Abaixo do Estoque Mínimo de um Grupo "_s + (dois ? u"II"_s : u"I"_s),
                         cabMinimoGrupo(dois));
    r.linhasTopo(
        [linha = u"Grupo:"_s + grupo + u'/' + busca(tab[u"GRP"_s], 1, grupo, u"GRP_Desc"_s)](Relatorio& R) {
            IDESTAQUE(R, linha);
            ILINHA(R);
        });
    r.abre();
    for (const LinhaTRE* l : TRE00().ordem(9)) imprimeMinimo(r, *l, dois);
    r.finalizaSemRegra();
}

void registraRelatoriosEstoque() {
    using F1 = void (*)(const QString&, const QString&);
    // Routines that share the mode and variant signature, so one loop can register them.
    const std::pair<NomeRotina, F1> umaVariante[] = {
        {Rotina::RIESTQ, RIESTQ},   {Rotina::RIESTQ2, RIESTQ2},       {Rotina::RIESTQ3, RIESTQ3},
        {Rotina::RIESTQ4, RIESTQ4}, {Rotina::RIESTQ5, RIESTQ5},       {Rotina::RIESTQ6, RIESTQ6},
        {Rotina::RIESTQ7, RIESTQ7}, {Rotina::RIESTQGRP1, RIESTQGRP1}, {Rotina::RIESTQGRP2, RIESTQGRP2},
        {Rotina::RESTMIN, RESTMIN}, {Rotina::RESTMIN2, RESTMIN2},     {Rotina::RESTMINGRP, RESTMINGRP},
    };
    // The function pointer is copied into each handler, which outlives this local table. Arguments
    // are taken by position; a missing one becomes an empty string and so leads to the default
    // variant.
    for (const auto& [nome, fn] : umaVariante)
        REGISTRA_ROTINA(nome, [fn](const QVariantList& a) {
            fn(a.value(0).toString(), a.value(1).toString());
            return QVariant();
        });
    REGISTRA_ROTINA(Rotina::RIESTQGRP3, [](const QVariantList& a) {
        RIESTQGRP3(a.value(0).toString(), a.value(1).toString(), a.value(2).toString());
        return QVariant();
    });
    REGISTRA_ROTINA(Rotina::RIESTQGRP4, [](const QVariantList& a) {
        RIESTQGRP4(a.value(0).toString(), a.value(1).toString(), a.value(2).toString());
        return QVariant();
    });
    // The variant comes before the group here, the reverse of the two routines above.
    REGISTRA_ROTINA(Rotina::RESTMINUMGRP, [](const QVariantList& a) {
        RESTMINUMGRP(a.value(0).toString(), a.value(1).toString(), a.value(2).toString());
        return QVariant();
    });
    // Registers the movement reports as well, so one call covers the whole stock family.
    registraMovimentoEstoque();
}
