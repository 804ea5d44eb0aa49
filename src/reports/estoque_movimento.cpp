/*
 * Prints stock movement reports: it reads a date range from the movement table, filters and labels
 * the records, prints the rows through a page skeleton and closes with totals per operation
 * letter. The Mov settings choose the range, filters, row layout and totals block. Plain listings
 * print in reading order; grouped, single-entity and summarised ones are first sorted through a
 * scratch table, whose row number leads back to the full data kept in vectors. Header lines are
 * set before the skeleton is opened, and the scratch table is cleared before it is filled. The
 * per-day summary of one product takes the same path with its own two-line rows.
 */
#include "reports/estoque_movimento.h"

#include <QHash>
#include <array>
#include <memory>
#include <vector>

#include "base/pictures.h"
#include "common/decodifica.h"
#include "common/numeros.h"
#include "data/ambiente.h"
#include "engine/table.h"
#include "reports/linguagem_linhas.h"

using namespace Qt::StringLiterals;
using namespace rel;

namespace estq {

// --- group breaks ------------------------------------------------------------------

QuebraGrupo::QuebraGrupo(EsqueletoRelatorio& r, std::function<QStringList()> subtotais)
    : q(
          r,
          [this](EsqueletoRelatorio& e) {
              // The heading moves from proxima to atual only when a group starts. Until then atual
              // still names the group being closed, so a heading repeated during its subtotals is
              // the right one.
              atual = proxima;
              if (primeira && !acima.isEmpty()) e.destaque(acima);
              primeira = false;
              e.destaque(atual);
              e.regra();
          },
          [this](EsqueletoRelatorio& e) {
              // Repeats both lines without changing any state, so it can run as often as needed
              // within one group.
              if (!acima.isEmpty()) e.destaque(acima);
              e.destaque(atual);
              e.regra();
          },
          subtotais ? Quebra::Bloco([subtotais](EsqueletoRelatorio& e) {
              // Fetched once and kept: the callback that executa supplies also clears the group's
              // sums, so a second call would return zeros. The size is needed for the space test
              // as well.
              const QStringList l = subtotais();
              if (!e.cabeNaFolha(l.size() + 1)) e.quebraPagina();
              e.regra();
              e.bloco(l);
              e.regra();
          })
                    : Quebra::Bloco()) {}

// The heading must be stored before q.passa, because that call can run the opening callback, which
// copies proxima into atual.
void QuebraGrupo::passa(const QString& codigo, const QString& cabeca) {
    proxima = cabeca;
    q.passa(codigo);
}

// Needed after the last row, since no further passa call comes to close the final group.
void QuebraGrupo::termina() { q.termina(); }

// --- lines ------------------------------------------------------------------------------

QString textoOper(const QString& oper) { return RETORNA_MMCOPER(oper); }

namespace {

// Any number outside 11 to 14, including the 0 that toInt gives for text that is not a number,
// takes AMB_PICTUREQ15.
QString quantPicture(int n) {
    const Ambiente& a = AMB();
    switch (n) {
        case 11:
            return a.AMB_PICTUREQ11;
        case 12:
            return a.AMB_PICTUREQ12;
        case 13:
            return a.AMB_PICTUREQ13;
        case 14:
            return a.AMB_PICTUREQ14;
        default:
            return a.AMB_PICTUREQ15;
    }
}

// Turns one layout token into text. Whole words are tested before one-letter prefixes; otherwise
// doc and dt would match the d test and be read as a description of width 0. What follows a prefix
// is its parameter: d40 is the description at 40, q12 the quantity in AMB_PICTUREQ12, b3 three
// blanks. An unknown token gives an empty string.
QString item(const QString& t, const LinhaMov& l) {
    if (t == u"cod") return corta(l.codigo, 10);
    if (t == u"op") return corta(l.oper, 6);
    if (t == u"doc") return corta(l.doc, 10);
    if (t == u"dt") return data(l.data);
    // for30 gives the supplier code at 6, a slash and the name at 30. The name is there because le
    // looks suppliers up whenever the layout contains "for".
    if (t.startsWith(u"for")) return corta(l.codFor, 6) + u'/' + corta(l.nomeFor, t.mid(3).toInt());
    if (t.startsWith(u'd')) return corta(l.desc, t.mid(1).toInt());
    if (t.startsWith(u'q')) return valor(l.quant, quantPicture(t.mid(1).toInt()));
    if (t.startsWith(u'v')) return valor(l.valor, relrep::picture(t.mid(1)));
    // Value over quantity: 50 for 4 units gives 12.5 before the picture is applied.
    if (t.startsWith(u'u')) return valor(DIVIDE(l.valor, l.quant), relrep::picture(t.mid(1)));
    if (t.startsWith(u'b')) return QString(t.mid(1).toInt(), u' ');
    return {};
}

}  // namespace

QStringList monta(const QString& layout, const LinhaMov& l) {
    return relrep::montaItens(layout, [&](const QString& t) { return item(t, l); });
}

namespace {

// --- sums and totals blocks ----------------------------------------------------

int indiceOper(const QString& op) {
    // The position in this string is the slot used in Somas: E 0, S 1, T 2, R 3. Only the first
    // character of op counts; an empty or unknown operation gives -1.
    static const QString ops = u"ESTR"_s;
    return op.isEmpty() ? -1 : int(ops.indexOf(op.at(0)));
}

// Running value and quantity for each of the four operations, starting at zero. soma skips other
// letters, but V and Q index without a test, so their argument has to be E, S, T or R.
struct Somas {
    std::array<double, 4> v{}, q{};
    void soma(const QString& op, double quant, double valor) {
        const int i = indiceOper(op);
        if (i < 0) return;  // another letter is printed and counted nowhere
        v[size_t(i)] += valor;
        q[size_t(i)] += quant;
    }
    double V(QChar c) const { return v[size_t(indiceOper(QString(c)))]; }
    double Q(QChar c) const { return q[size_t(indiceOper(QString(c)))]; }
};

const QString VAL = u"@E 999,999,999.99"_s;
// Read from the settings at each call, unlike VAL, which is fixed.
QString qpic() { return AMB().AMB_PICTUREQ14; }

// A two-column line: a 22-character label, the amount, a 30-character label, the amount.
QString dupla(const QString& l1, double a, const QString& l2, double b, const QString& pic) {
    return l1 + valor(a, pic) + l2 + valor(b, pic);
}
// Pads the label to 65 and adds the colon, so the amount starts after 66 characters. That is where
// the second amount of dupla starts when the first takes 14: 22 + 14 + 30 = 66. A longer label is
// not cut and pushes the amount to the right.
QString simples(const QString& rotulo, double v, const QString& pic) {
    return rotulo.leftJustified(65, u'.') + u':' + valor(v, pic);
}

bool comQuantidade(const Mov& m) { return m.quantidadeSempre || AMB().AMB_RELMOVQ == u"S"; }

// The four operations side by side: the values of outputs and entries with
// their reversals and, when asked, their quantities. Labels in that order.
struct Rotulos4 {
    // Filled by position in the calls below, so changing the field order would silently swap
    // labels.
    QString vS, vR, vE, vT, qS, qR, qE, qT;
};
QStringList quatro(const Somas& s, bool quant, const Rotulos4& r) {
    QStringList l = {dupla(r.vS, s.V(u'S'), r.vR, s.V(u'R'), VAL),
                     dupla(r.vE, s.V(u'E'), r.vT, s.V(u'T'), VAL)};
    if (quant)
        l << dupla(r.qS, s.Q(u'S'), r.qR, s.Q(u'R'), qpic())
          << dupla(r.qE, s.Q(u'E'), r.qT, s.Q(u'T'), qpic());
    return l;
}

// An operation and its reversal: both values and what is left of the first,
// then the same for quantities when asked.
struct RotulosPar {
    // Also filled by position: the three value labels first, then the three for quantities.
    QString v1, v2, vDif, q1, q2, qDif;
};
QStringList par(const Somas& s, QChar op, QChar estorno, bool quant, const RotulosPar& r) {
    // The second line is the operation less its reversal: entries of 100 with reversals of 30
    // leave 70. It goes negative when the reversals are larger.
    QStringList l = {dupla(r.v1, s.V(op), r.v2, s.V(estorno), VAL),
                     simples(r.vDif, s.V(op) - s.V(estorno), VAL)};
    if (quant)
        l << dupla(r.q1, s.Q(op), r.q2, s.Q(estorno), qpic())
          << simples(r.qDif, s.Q(op) - s.Q(estorno), qpic());
    return l;
}

QStringList bloco4(const Somas& s, bool quant, bool produto) {
    // The product variant prints quantities whatever quant says. Its Quant. labels keep the widths
    // of 22 and 30 characters that line up the amounts.
    if (produto)
        return quatro(s, true,
                      {u"V.Total de Saídas....:"_s, u" V.Total de Est.de Saídas....:"_s,
                       u"V.Total de Entradas..:"_s, u" V.Total de Est.de Entradas..:"_s,
                       u"Quant.Total de Saídas:"_s, u" Quant.Total de Est.de Saídas:"_s,
                       u"Quant.Total de Entr..:"_s, u" Quant.Total de Est.de Entr..:"_s});
    return quatro(s, quant,
                  {u"V.Total de Saídas....:"_s, u" V.Total de Est.de Saídas....:"_s,
                   u"V.Total de Entradas..:"_s, u" V.Total de Est.de Entradas..:"_s,
                   u"Q.Total de Saídas....:"_s, u" Q.Total de Est.de Saídas....:"_s,
                   u"Q.Total de Entradas..:"_s, u" Q.Total de Est.de Entradas..:"_s});
}

QStringList blocoPar(const Somas& s, QChar op, bool quant) {
    // Only E is tested: it pairs with its reversal T, and any other letter gets the outputs pair,
    // S with R.
    if (op == u'E')
        return par(s, u'E', u'T', quant,
                   {u"V.Total de Entradas..:"_s, u" V.Total de Est.de Entradas..:"_s,
                    u"Valor Total de Entradas - Valor Total de Estorno de Entradas"_s,
                    u"Q.Total de Entradas..:"_s, u" Q.Total de Est.de Entradas..:"_s,
                    u"Quant.Total de Entradas - Quant.Total de Estorno de Entradas"_s});
    return par(s, u'S', u'R', quant,
               {u"V.Total de Saídas....:"_s, u" V.Total de Est.de Saídas....:"_s,
                u"Valor Total de Saídas-Valor Total de Estorno de Saídas"_s, u"Q.Total de Saídas....:"_s,
                u" Q.Total de Est.de Saídas....:"_s,
                u"Quantidade Total de Saídas-Quantidade Total de Estorno de Saídas"_s});
}

QStringList blocoGrupo4(const Somas& s, bool quant) {
    return quatro(s, quant,
                  {u"V.Saídas do Grupo....:"_s, u" V.Est.Saídas do Grupo.......:"_s,
                   u"V.Entradas do Grupo..:"_s, u" V.Est.Entradas do Grupo.....:"_s,
                   u"Q.Saídas do Grupo....:"_s, u" Q.Est.Saídas do Grupo.......:"_s,
                   u"Q.Entradas do Grupo..:"_s, u" Q.Est.Entradas do Grupo.....:"_s});
}

QStringList blocoGrupoPar(const Somas& s, QChar op, bool quant) {
    // Same pairing rule as blocoPar, with labels that speak of the group.
    if (op == u'E')
        return par(s, u'E', u'T', quant,
                   {u"V.Entradas do Grupo..:"_s, u" V.Est.Entradas do Grupo.....:"_s,
                    u"Valor de Entradas do Grupo-Valor de Estorno de Entradas do Grupo"_s,
                    u"Q.Entradas do Grupo..:"_s, u" Q.Est.Entradas do Grupo.....:"_s,
                    u"Quant.Entradas do Grupo-Quant.Estorno de Entradas do Grupo"_s});
    return par(s, u'S', u'R', quant,
               {u"V.Saídas do Grupo....:"_s, u" V.Est.Saídas do Grupo.......:"_s,
                u"Valor de Saídas do Grupo - Valor de Estorno de Saídas do Grupo"_s,
                u"Q.Saídas do Grupo....:"_s, u" Q.Est.Saídas do Grupo.......:"_s,
                u"Quant. Saídas do Grupo - Quant. Estorno de Saídas do Grupo"_s});
}

// (c): one operation's value line and, when quantities are printed, its quantity line.
QStringList blocoUma(const Mov& m, const Somas& s, QChar op, bool quant) {
    QString rv = m.rotuloValor, rq = m.rotuloQuant;
    // The default labels are chosen only when rotuloValor is empty. When it is set, rotuloQuant is
    // used as it stands, even if empty.
    if (rv.isEmpty()) {
        const bool grupo = m.totais == Totais::UmaGrupo;
        switch (op.unicode()) {
            case u'E':
                rv = u"Valor Total de Entradas"_s, rq = u"Quantidade Total de Entradas"_s;
                break;
            case u'S':
                rv = u"Valor Total de Saídas"_s, rq = u"Quantidade Total de Saídas"_s;
                break;
            case u'T':
                rv = grupo ? u"Valor Total de Estorno de Entradas"_s
                           : u"Valor Total de Estornos de Entradas"_s;
                rq = grupo ? u"Quantidade Total de Estorno de Entradas"_s
                           : u"Quantidade Total de Estornos de Entradas"_s;
                break;
            // R has no case of its own and is handled here.
            default:
                rv = grupo ? u"Valor Total de Estorno de Saídas"_s : u"Valor Total de Estornos de Saídas"_s;
                rq = grupo ? u"Quantidade Total de Estorno de Saídas"_s
                           : u"Quantidade Total de Estornos de Saídas"_s;
                break;
        }
        // A quantity label given without a value label still wins over the default just chosen.
        if (!m.rotuloQuant.isEmpty()) rq = m.rotuloQuant;
    }
    QStringList l = {simples(rv, s.V(op), VAL)};
    if (quant) l << simples(rq, s.Q(op), qpic());
    return l;
}

QStringList blocoTotais(const Mov& m, const Somas& s) {
    const bool quant = comQuantidade(m);
    // Only the first letter matters, because blocoPar finds the reversal itself. E is the fallback
    // when no operation is set.
    const QChar op = m.ops.isEmpty() ? u'E' : m.ops.at(0);
    switch (m.totais) {
        case Totais::Quatro:
            return bloco4(s, quant, false);
        case Totais::QuatroProduto:
            return bloco4(s, true, true);
        case Totais::Uma:
        case Totais::UmaGrupo:
            return blocoUma(m, s, op, quant);
        case Totais::Par:
            return blocoPar(s, op, quant);
    }
    return {};
}

// The shape follows the number of letters in m.ops, not m.totais: none gives the four operations,
// two give an operation with its reversal, and any other length gives one operation under the
// labels subValor and subQuant.
QStringList blocoSubtotais(const Mov& m, const Somas& s) {
    const bool quant = comQuantidade(m);
    const QChar op = m.ops.isEmpty() ? u'E' : m.ops.at(0);
    if (m.ops.isEmpty()) return blocoGrupo4(s, quant);
    if (m.ops.size() == 2) return blocoGrupoPar(s, op, quant);
    QStringList l = {simples(m.subValor, s.V(op), VAL)};
    if (quant) l << simples(m.subQuant, s.Q(op), qpic());
    return l;
}

// --- the rows --------------------------------------------------------------------------------

struct Linha {
    // Here l.oper holds the printable text from textoOper, so the letter that the sums and the key
    // need is kept apart below.
    LinhaMov l;
    QString oper;              // the letter
    QString grupo, grupoDesc;  // product group, supplier group, or supplier (code and name)
};

struct Leitura {
    // True when the key range itself held no record. It can be false while linhas is empty, if the
    // filters dropped everything; executa then prints a report without rows instead of the empty
    // message.
    bool vazia = true;
    std::vector<Linha> linhas;
};

Leitura le(const Mov& m, Tabelas& tab, const QDate& de, const QDate& ate) {
    Leitura out;
    engine::Table& mmc = tab[u"MMC"_s];
    std::unique_ptr<Faixa> f;
    // Each source picks an index and a range whose two ends differ only in the date; what is
    // fixed, such as the product, comes before the date in the key.
    switch (m.fonte) {
        case Fonte::Datas:
            f = std::make_unique<Faixa>(mmc, 1, de, ate);
            break;
        case Fonte::Operacao: {
            // Only the first letter of m.ops bounds the range. The test on m.ops in the loop still
            // applies to what is read.
            const QString op = m.ops.left(1);
            f = std::make_unique<Faixa>(mmc, 6, chaveData(op, de), chaveData(op, ate));
            break;
        }
        case Fonte::Produto:
            f = std::make_unique<Faixa>(mmc, 3, chaveData(m.produto, de), chaveData(m.produto, ate));
            break;
        // The letter E between product and date limits the range to that product's entries.
        case Fonte::ProdutoEnt:
            f = std::make_unique<Faixa>(mmc, 7, chaveData(m.produto + u'E', de),
                                        chaveData(m.produto + u'E', ate));
            break;
    }
    out.vazia = f->vazia();
    if (out.vazia) return out;
    Nomes pro(tab[u"PRO"_s], 1, {u"PRO_Desc"_s, u"PRO_CodGRU"_s});
    Nomes grp(tab[u"GRP"_s], 1, QStringList{u"GRP_Desc"_s});
    Nomes forn(tab[u"FOR"_s], 1, {u"FOR_Razao"_s, u"FOR_CODGRU"_s});
    Nomes grf(tab[u"GRF"_s], 1, QStringList{u"GRF_Desc"_s});
    // With a grouping or an entity, a movement whose product is not on file is left out; in a
    // plain listing or a summary by date it stays.
    const bool exigeProduto = m.grupo != Grupo::Nenhum || m.entidade != Entidade::Nenhuma;
    // The supplier is looked up only if it is grouped on, filtered on or printed. Otherwise
    // nomeFor stays empty, while codFor is still filled.
    const bool fornecedor = m.grupo == Grupo::GrupoFor || m.grupo == Grupo::Fornecedor ||
                            m.entidade == Entidade::GrupoFor || m.entidade == Entidade::Fornecedor ||
                            m.layout.contains(u"for");
    f->paraCada([&](engine::Table& t) {
        Linha x;
        x.oper = t.str(u"MMC_Oper"_s);
        if (!m.ops.isEmpty() && !m.ops.contains(x.oper)) return;
        x.l.codigo = t.str(u"MMC_CodPro"_s);
        bool achou = false;
        const QVariantList& p = pro.valores(x.l.codigo, &achou);
        if (!achou && exigeProduto) return;
        // value(0) yields an empty text when the list has no such element, so no size test is
        // needed.
        x.l.desc = p.value(0).toString();
        x.l.oper = textoOper(x.oper);
        x.l.doc = t.str(u"MMC_Doc"_s);
        x.l.data = t.date(u"MMC_Data"_s);
        x.l.quant = t.num(u"MMC_Quant"_s);
        x.l.valor = t.num(u"MMC_Valor"_s);
        x.l.codFor = t.str(u"MMC_CodFor"_s);
        if (fornecedor) {
            bool achouFor = false;
            const QVariantList& fv = forn.valores(x.l.codFor, &achouFor);
            x.l.nomeFor = fv.value(0).toString();
            if (m.grupo == Grupo::GrupoFor || m.entidade == Entidade::GrupoFor) {
                bool achouGrf = false;
                const QString cod = fv.value(1).toString();
                const QVariantList& g = grf.valores(cod, &achouGrf);
                // If either the supplier or its group is not found, the code becomes four blanks,
                // which gathers these movements in one blank group.
                x.grupo = achouFor && achouGrf ? cod : QString(4, u' ');
                x.grupoDesc = g.value(0).toString();
            }
        }
        if (m.grupo == Grupo::GrupoPro || m.entidade == Entidade::GrupoPro) {
            x.grupo = p.value(1).toString();
            x.grupoDesc = grp.valores(x.grupo).value(0).toString();
        }
        // grupo and grupoDesc serve both the grouping and the entity filter below. This assignment
        // runs last, so it replaces anything set by the two blocks above.
        if (m.grupo == Grupo::Fornecedor || m.entidade == Entidade::Fornecedor) {
            x.grupo = x.l.codFor;
            x.grupoDesc = x.l.nomeFor;
        }
        switch (m.entidade) {
            case Entidade::GrupoPro:
            case Entidade::GrupoFor:
            case Entidade::Fornecedor:
                // Both sides are trimmed so that padding does not matter; four blanks therefore
                // match an empty code.
                if (x.grupo.trimmed() != m.codEntidade.trimmed()) return;
                break;
            case Entidade::Nenhuma:
                break;
        }
        out.linhas.push_back(std::move(x));
    });
    return out;
}

QString cabecaGrupo(const Mov& m, const QString& cod, const QString& desc) {
    const bool forn = m.grupo == Grupo::Fornecedor || m.entidade == Entidade::Fornecedor;
    // Suppliers show 6 characters of code and groups 4, the same widths as in the summary key
    // built in executa.
    return (forn ? u"Fornecedor:"_s + corta(cod, 6) : u"Grupo:"_s + corta(cod, 4)) + u'/' + desc;
}

void imprime(EsqueletoRelatorio& r, const Mov& m, const LinhaMov& l) {
    r.linhas(monta(m.layout, l));
    if (m.regraLinha) r.regra();
}

void encerra(EsqueletoRelatorio& r, const Mov& m, const QStringList& totais, bool semRegra) {
    // The limit scales with NFATOR: with a factor of 1 the totals move to a new page once NLIN is
    // past 55, with 2 once it is past 110.
    if (m.novaPaginaTotais55 && r.contexto().NLIN > 55 * r.contexto().NFATOR) r.quebraPagina();
    if (m.regraAposTotais) {
        // The 2 covers the rules before and after the block, so three lines of totals ask for room
        // for five.
        if (!r.cabeNaFolha(totais.size() + 2)) r.quebraPagina();
        if (!semRegra) r.regra();
        r.bloco(totais);
        r.regra();
        // Called without lines, because the totals are already printed.
        r.finalizaSemRegra();
    } else if (semRegra) {
        r.finalizaSemRegra(totais);
    } else {
        r.finaliza(totais);
    }
}

}  // namespace

void executa(const Mov& m, const QString& modo, const QDate& de, const QDate& ate) {
    Tabelas tab({u"MMC"_s, u"PRO"_s, u"GRP"_s, u"FOR"_s, u"GRF"_s});
    // The grouped members print the period line with the group line.
    const bool todos = m.grupo != Grupo::Nenhum;
    EsqueletoRelatorio r(modo, m.titulo, m.cabecalho, todos ? QString() : periodo(de, ate), m.limite);
    if (m.fonte == Fonte::Produto || m.fonte == Fonte::ProdutoEnt)
        r.linhasPeriodo(
            {u"Produto:"_s + m.produto + u'/' + busca(tab[u"PRO"_s], 1, m.produto, u"PRO_Desc"_s)});
    // Must stay unchanged until the end, since porSeq keeps pointers into its vector.
    const Leitura lei = le(m, tab, de, ate);
    if (!r.confere(!lei.vazia, m.msgVazio)) return;

    // Without a summary, grouping or entity there is nothing to sort or merge, so the rows go
    // straight from the reading to the page.
    const bool comTRE = m.resumido || m.grupo != Grupo::Nenhum || m.entidade != Entidade::Nenhuma;
    Somas total;
    if (!comTRE) {
        r.abre();
        for (const Linha& x : lei.linhas) {
            imprime(r, m, x.l);
            total.soma(x.oper, x.l.quant, x.l.valor);
        }
        encerra(r, m, blocoTotais(m, total), m.semRegraTotais);
        return;
    }

    // Through the scratch table: one row per movement, or per product (and
    // group or supplier) and operation when summarised.
    Rascunho& tre = TRE00();
    // TRE00 hands out a shared table. Rows left from an earlier use would put seq out of step with
    // the two vectors below, which start empty.
    tre.limpa();
    // Both vectors are indexed by the seq of a scratch row. Every new row therefore adds one entry
    // to porSeq and, when summarising, one to somadas, in the same order.
    std::vector<const Linha*> porSeq;
    std::vector<LinhaMov> somadas;
    for (const Linha& x : lei.linhas) {
        LinhaTRE* l = nullptr;
        if (m.resumido) {
            const bool todosGrupos = m.grupo == Grupo::GrupoPro || m.grupo == Grupo::GrupoFor;
            // The key is the product, then the group or supplier if the report is grouped, then
            // the operation letter. Keeping the letter stops entries and outputs from merging: two
            // E movements of 5 and 7 become one row of 12, while an S of 3 stays separate. An
            // entity alone adds nothing to the key, as the filter left just one.
            const QString chave = corta(x.l.codigo, 10) +
                                  (todosGrupos                    ? corta(x.grupo, 4)
                                   : m.grupo == Grupo::Fornecedor ? corta(x.l.codFor, 6)
                                                                  : QString()) +
                                  corta(x.oper, 1);
            const int antes = tre.tamanho();
            l = &tre.acumula(chave);
            // An unchanged size means that acumula found an existing row, so only its amounts
            // grow. The other fields keep the values of the first movement with that key.
            if (tre.tamanho() == antes) {
                somadas[size_t(l->seq)].quant += x.l.quant;
                somadas[size_t(l->seq)].valor += x.l.valor;
                continue;
            }
            somadas.push_back(x.l);
        } else {
            l = &tre.inclui();
        }
        porSeq.push_back(&x);
        // Printing takes nothing from these fields; they describe the row inside the scratch
        // table, and the loop below goes back through seq for the data it prints.
        l->TRE_Codigo = x.l.codigo;
        l->TRE_Oper = x.oper;
        l->TRE_Cod2 = x.grupo;
        l->TRE_Cod3 = m.grupo == Grupo::Fornecedor ? x.l.codFor : QString();
        l->TRE_Desc[2] = x.l.desc;
        l->TRE_Desc[3] = x.l.oper;
        l->TRE_Data[1] = x.l.data;
        if (m.resumido && m.grupo == Grupo::Nenhum && m.entidade == Entidade::Nenhuma)
            l->TRE_Desc[1] = x.l.desc;  // the by-date summaries
        else if (m.entidade == Entidade::Fornecedor)
            l->TRE_Desc[1] = m.resumido ? QString() : x.grupoDesc;
        else
            l->TRE_Desc[1] = x.grupoDesc;
    }
    // Order 2 serves the listings that are not summarised. Of the summaries, the plain ones bring
    // their own order in ordemResumo, the supplier grouping uses 18 and the rest use 7.
    int ordem = 2;
    if (m.resumido) {
        if (m.grupo == Grupo::Nenhum && m.entidade == Entidade::Nenhuma)
            ordem = m.ordemResumo;
        else if (m.grupo == Grupo::Fornecedor)
            ordem = 18;
        else
            ordem = 7;
    }

    Somas grupo;
    // The callback builds the subtotal lines before clearing grupo, so each group starts from
    // zero. It captures grupo by reference, which therefore has to be declared before quebra and
    // outlive it.
    QuebraGrupo quebra(r, todos ? std::function<QStringList()>([&] {
                           const QStringList l = blocoSubtotais(m, grupo);
                           grupo = Somas();
                           return l;
                       })
                                : std::function<QStringList()>());
    quebra.linhaAcima(todos ? periodo(de, ate) : QString());
    const std::vector<const LinhaTRE*> linhas = tre.ordem(ordem);
    if (m.entidade != Entidade::Nenhuma) {
        // One entity: its line on every page, from the rows (blank when none).
        QString linha;
        // The supplier's name comes from its own table, so the line is complete even when no
        // movement was kept. The group line instead takes code and name from the first sorted row.
        if (m.entidade == Entidade::Fornecedor) {
            Nomes forn(tab[u"FOR"_s], 1, QStringList{u"FOR_Razao"_s});
            linha = u"Fornecedor:"_s + m.codEntidade + u'/' + forn.texto(m.codEntidade, 0);
        } else {
            const Linha* x = linhas.empty() ? nullptr : porSeq[size_t(linhas.front()->seq)];
            linha = u"Grupo:"_s + (x ? corta(x->grupo, 4) + u'/' + x->grupoDesc
                                     : QString(4, u' ') + u'/' + QString(50, u' '));
        }
        r.linhasPeriodo({linha});
    }
    r.abre();
    if (todos && linhas.empty()) {
        // Nothing passed the filters: the frame with a blank group line.
        r.destaque(periodo(de, ate));
        r.destaque(cabecaGrupo(m, QString(), QString(50, u' ')));
        r.regra();
    }
    for (const LinhaTRE* l : linhas) {
        // For a summarised row this is the first movement with its key. It supplies the letter,
        // group and supplier, which the key holds constant wherever they are used, while the
        // amounts come from somadas.
        const Linha& x = *porSeq[size_t(l->seq)];
        const LinhaMov& lm = m.resumido ? somadas[size_t(l->seq)] : x.l;
        if (todos) {
            const QString cod = m.grupo == Grupo::Fornecedor ? x.l.codFor : x.grupo;
            // Must run before the sums below: a change of code closes the previous group, and its
            // subtotals must not include this row.
            quebra.passa(cod, cabecaGrupo(m, cod, x.grupoDesc));
        }
        imprime(r, m, lm);
        total.soma(x.oper, lm.quant, lm.valor);
        grupo.soma(x.oper, lm.quant, lm.valor);
    }
    if (todos) quebra.termina();
    // The subtotal block already ends in a rule, so once a group has begun the totals leave out
    // their opening one.
    encerra(r, m, blocoTotais(m, total), todos && quebra.comecou());
}

// --- the per-day summary -----------------------------------------------------------

void RMOVESTQRES_PRODATAS(const QString& modo, const QDate& de, const QDate& ate, const QString& produto) {
    // Prints one product day by day, with the four quantities on one line and the four values
    // beneath. dias holds the sums of each day under the seq of its scratch row, as porSeq does in
    // executa.
    Tabelas tab({u"MMC"_s, u"PRO"_s});
    EsqueletoRelatorio r(
        modo, u"Relatório de Movimentação de Estoque de um Produto Resumido por Datas I"_s,
        u"Datas            Q.Entradas          Q.Saídas    Q.Est.Entradas     Q.Est.Saídas\n"
        u"                 V.Entradas          V.Saídas    V.Est.Entradas     V.Est.Saídas"_s,
        QString(), 58);
    // Here the product line comes before the period line.
    r.linhasPeriodo(
        {u"Produto:"_s + produto + u'/' + busca(tab[u"PRO"_s], 1, produto, u"PRO_Desc"_s), periodo(de, ate)});
    Faixa f(tab[u"MMC"_s], 3, chaveData(produto, de), chaveData(produto, ate));
    if (!r.confere(!f.vazia(), u"Nenhuma Movimentação nesse período para esse produto"_s)) return;
    Rascunho& tre = TRE00();
    tre.limpa();
    std::vector<Somas> dias;
    f.paraCada([&](engine::Table& t) {
        const QDate d = t.date(u"MMC_Data"_s);
        const int antes = tre.tamanho();
        // The date in DTOS form is the key, so movements of one day share a row. A new row gets
        // its date and an empty Somas at once, before the sum below uses its index.
        LinhaTRE& l = tre.acumula(base::DTOS(d));
        if (tre.tamanho() != antes) {
            l.TRE_Data[1] = d;
            dias.emplace_back();
        }
        dias[size_t(l.seq)].soma(t.str(u"MMC_Oper"_s), t.num(u"MMC_Quant"_s), t.num(u"MMC_Valor"_s));
    });
    const QString q = qpic();
    Somas total;
    r.abre();
    for (const LinhaTRE* l : tre.ordem(5)) {
        const Somas& s = dias[size_t(l->seq)];
        // The columns run E, S, T, R as in the heading. The value line opens with 13 blanks in
        // place of the date and its three spaces; with amounts of 14 the columns end at 27, 45, 63
        // and 80, the width of the line of equal signs.
        r.linhas({data(l->TRE_Data[1]) + u"   "_s + valor(s.Q(u'E'), q) + u"    "_s + valor(s.Q(u'S'), q) +
                      u"    "_s + valor(s.Q(u'T'), q) + u"   "_s + valor(s.Q(u'R'), q),
                  QString(13, u' ') + valor(s.V(u'E'), VAL) + u"    "_s + valor(s.V(u'S'), VAL) + u"    "_s +
                      valor(s.V(u'T'), VAL) + u"   "_s + valor(s.V(u'R'), VAL)},
                 QString(80, u'='));
        // The day sums are already split by slot, so they are added slot by slot without going
        // through the letters.
        for (int i = 0; i < 4; ++i) {
            total.v[size_t(i)] += s.v[size_t(i)];
            total.q[size_t(i)] += s.q[size_t(i)];
        }
    }
    // Entries come first here, unlike the blocks built by quatro, which start with outputs.
    r.finalizaSemRegra({dupla(u"V.Total de Entradas..:"_s, total.V(u'E'), u" V.Total de Est.de Entradas..:"_s,
                              total.V(u'T'), VAL),
                        dupla(u"V.Total de Saídas....:"_s, total.V(u'S'), u" V.Total de Est.de Saídas....:"_s,
                              total.V(u'R'), VAL),
                        dupla(u"Q.Total de Entradas..:"_s, total.Q(u'E'), u" Q.Total de Est.de Entradas..:"_s,
                              total.Q(u'T'), q),
                        dupla(u"Q.Total de Saídas....:"_s, total.Q(u'S'), u" Q.Total de Est.de Saídas....:"_s,
                              total.Q(u'R'), q)});
}

}  // namespace estq
