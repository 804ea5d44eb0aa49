// Stock-movement reports: one parametrised engine over the journal MMC00.
// A report is a `estq::Mov`: which movements (operation set, one product,
// group, supplier group or supplier), detailed or summed per product, how
// the lines are grouped, the line layout as data and its totals blocks.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "printing/motor.h"

namespace estq {

// A one-level group break on scratch rows: the group line (bold, a rule
// under it; repeated at the top of a page where the group goes on) and,
// when `subtotais` is given, the group's closing block: a rule, the lines
// in bold, a rule.
class QuebraGrupo {
public:
    QuebraGrupo(EsqueletoRelatorio& r, std::function<QStringList()> subtotais);
    // Before each row: its group code and its group line.
    void passa(const QString& codigo, const QString& cabeca);
    void termina();
    bool comecou() const { return q.comecou(); }
    // A line printed above the first group line and above the group line
    // repeated on a page where the group goes on (the movement reports'
    // period line, which belongs to the group block there).
    void linhaAcima(const QString& l) { acima = l; }

private:
    QString proxima, atual, acima;
    bool primeira = true;
    rel::Quebra q;
};

// Which rows the scoped order of MMC00 gives.
enum class Fonte {
    Datas,       // order 1, the period
    Operacao,    // order 6, one operation and the period
    Produto,     // order 3, one product and the period
    ProdutoEnt,  // order 7, one product's entries in the period
};

// How the lines are grouped.
enum class Grupo {
    Nenhum,
    GrupoPro,    // product group (all groups)
    GrupoFor,    // supplier group (all supplier groups)
    Fornecedor,  // supplier (all suppliers)
};

// One entity the rows are restricted to.
enum class Entidade { Nenhuma, GrupoPro, GrupoFor, Fornecedor };

// The totals blocks.
enum class Totais {
    Quatro,         // (a) the four operations
    QuatroProduto,  // (b) product wording, quantities always
    Uma,            // (c) one operation, by-date wording
    UmaGrupo,       // (c) one operation, by-group wording
    Par,            // (d) an operation and its reversal
};

struct Mov {
    QString titulo, cabecalho, msgVazio;
    int limite = 58;
    Fonte fonte = Fonte::Datas;
    QString ops;      // the operations kept ("" all); the first is the scoped one for Operacao
    QString produto;  // Produto / ProdutoEnt
    Grupo grupo = Grupo::Nenhum;
    Entidade entidade = Entidade::Nenhuma;
    QString codEntidade;
    bool resumido = false;    // one row per product (and group or supplier) and operation
    int ordemResumo = 3;      // by-date summaries: 3 description, 8 code
    QString layout;           // the detail line as data (estoque_movimento.cpp)
    bool regraLinha = false;  // a rule after each row
    Totais totais = Totais::Quatro;
    bool quantidadeSempre = false;     // quantity lines whatever AMB_RELMOVQ says
    QString rotuloValor, rotuloQuant;  // (c): the labels when not the standard ones
    QString subValor, subQuant;        // single-operation group subtotals
    bool regraAposTotais = false;      // single-operation members that print from TRE00
    bool semRegraTotais = false;       // totals without a rule before them
    bool novaPaginaTotais55 = false;   // RMOVESTQ_PRO: totals on a new page past line 55
};

void executa(const Mov& m, const QString& modo, const QDate& de, const QDate& ate);
// The per-day summary of one product.
void RMOVESTQRES_PRODATAS(const QString& modo, const QDate& de, const QDate& ate, const QString& produto);

// A detail line from its layout: items joined by one blank (" ") or by
// nothing ("+"), lines separated by "|". Items: cod, dN (description cut
// to N), op, doc, dt, q11..q15 (quantity pictures), v<picture> (value,
// "_" for blanks), u<picture> (value / quantity), forN (supplier code, "/"
// and name cut to N), bN (N blanks).
struct LinhaMov {
    QString codigo, desc, oper, doc, codFor, nomeFor;
    QDate data;
    double quant = 0, valor = 0;
};
QStringList monta(const QString& layout, const LinhaMov& l);

// The six-character text of an operation letter.
QString textoOper(const QString& oper);

}  // namespace estq

void registraMovimentoEstoque();
