#pragma once
// What the sale receipt, the service-order voucher and the quote/consignment
// printouts print alike: the customer's document and address lines, the
// product block, the payment lists, the total labels and the notes cut at
// the width (80 page columns, 48 or 40 text columns).
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "documents/documento.h"

struct Relatorio;
namespace engine {
class Table;
}

namespace tdoc {

struct Cliente {
    QString nome, insc, cnpj, ender, num, bairro, comple, cid, uf, cep, fone, cel, obs;
};

struct LinhaProduto {
    bool servico = false;  // a service line of a service-order document
    QString codigo, desc, unid, local;
    double quant = 0, valor = 0;
};

// A text cut and padded to `n` columns.
QString corta(const QString& s, int n);
// A date as printed: dd/mm/yyyy.
QString dt(const QDate& d);
// A quantity in the picture of its width, always that wide (the item lines
// fill the paper exactly whatever the picture settings hold).
QString quantidade(double q, const QString& pic, int largura);

// The customer at the current row of CLI.
Cliente leCliente(engine::Table& cli);

// A total's label padded with dots to the width's value column.
QString rotulo(const QString& nome, int w);
// The notes cut at the width; blank pieces are left out.
QStringList pedacos(const QString& obs, int w);
// The rule of the width.
void regra(Relatorio& R, int w);
// A bold caption with the values printed over it on the same line.
void sobre(Relatorio& R, const QString& legenda, const QString& valores);
// Captions with their values over them: each caption in bold followed by
// blanks where its value goes, each value in regular type after blanks where
// its caption is. {caption, value} pairs, left to right.
void sobrePares(Relatorio& R, const QList<QPair<QString, QString>>& pares);
// The product block's heading at 48 and 40 columns, one line a product or
// two (`duas`); `vUnitPonto` spells the 40-column unit price "V.Unit."
// rather than "V. Unit".
void cabecalhoProdutos4048(Relatorio& R, int w, bool local, bool duas, bool vUnitPonto = false);
// The payment block's lists: a rule, the heading in bold, a rule, one line
// per instalment or cheque and a rule. At 80 columns a list longer than the
// sheet goes on on further pages, each under its page header and the
// heading again. `posicao` gives the i-th instalment's "001/003".
void listaParcelas(Relatorio& R, int w, const QList<doc::ParcelaGravada>& parcelas,
                   const std::function<QString(qsizetype)>& posicao);
// `limite` above 0: the service-order voucher's cheque list, which instead
// goes on on a new page under the page header alone once the page is past
// that line.
void listaCheques(Relatorio& R, int w, const QList<doc::ChequeGravado>& cheques, int limite = 0);
// At 80 columns, the customer's lines after the "Cliente:" line.
void cliente80(Relatorio& R, const Cliente& c);
// At 48/40 columns, the customer's document and phone lines.
void clienteDocumentos(Relatorio& R, const Cliente& c, int w);
// The product lines (one or two a product, with `duas`); at 80 columns,
// before each line, a page that has reached line 58 gives way to a new one
// with the page header, `cabecalho` and a rule. Returns the total quantity.
double produtos(Relatorio& R, const QList<LinhaProduto>& linhas, int w, bool local, bool duas,
                const std::function<void()>& cabecalho);

// The first page's header of the width, dated today; `semData` leaves the
// date line out at 48/40 columns.
void cabecalho(Relatorio& R, int w, const QString& titulo, const QString& modo, bool semData = false);

// What every printout body of the documents uses: the message title, the
// money picture, UTF-8 text, a value in a picture, the cut and the date.
namespace pecas {
extern const QString INFO;
extern const QString kMoney;
QString S(const char* s);
QString T(const QVariant& v, const QString& pic);
using tdoc::corta;
using tdoc::dt;
}  // namespace pecas

}  // namespace tdoc
