// Instalment plans: the due dates and values of a debt split in instalments,
// and the rules every ledger and document applies to one instalment. Pure
// functions, no tables: the payables and receivables entries, sales,
// service orders and purchase orders all build their plans here.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace fin {

// How the due dates are spaced: every n days, or on a fixed day of each month.
enum class Espacamento { Dias, TodoDia };

// Where a down payment goes. The ledgers count it as instalment 1 (paid at
// issue) and split the rest over count - 1; documents keep it apart and split
// the rest over all `parcelas`.
enum class Entrada { ComoParcela, AParte };

struct PedidoPlano {
    QDate emissao;     // issue or finalisation date
    int carencia = 0;  // grace days added before the first step
    Espacamento espacamento = Espacamento::Dias;
    int dias = 28;     // the interval in days, or the day of the month (1..31)
    int parcelas = 1;  // instalments (ComoParcela: the down payment included)
    // ComoParcela: the total of the debt. AParte: the amount to pay, down
    // payment included (the plan covers total - entrada).
    double total = 0;
    double entrada = 0;
    Entrada convencao = Entrada::ComoParcela;
    // AParte: the value of each instalment as the document computed it
    // (CALCULA_VBVPARC); < 0 takes (total - entrada) / parcelas. Rounded to
    // the cent here.
    double valorParcela = -1;
};

struct ParcelaPlano {
    int numero = 0;  // 1-based within the plan
    QDate vencimento;
    double valor = 0;      // to the cent
    bool entrada = false;  // the down-payment row: paid at issue, due on the issue date
};

// The due date `dia` of the month after `referencia` (January of the next
// year after December); a day the month lacks steps back to its last day.
QDate diaDoMesSeguinte(const QDate& referencia, int dia);

// The plan. Every instalment but the last gets the rounded equal share; the
// last takes what is left, so the plan adds up to the amount it covers.
// ComoParcela with a down payment and one instalment gives only the
// down-payment row (whatever is left over is for the sum check to refuse).
// An empty list when the count is below 1 or the date is empty.
QList<ParcelaPlano> geraPlano(const PedidoPlano& p);

// An instalment a document proposes before it is saved, under the code it
// would get in the payables or receivables.
struct ParcelaPlanejada {
    QString codigo;
    double valor = 0;
    QDate venc;
};
// The proposal of a sale, service order or purchase order ("Gerar
// Parcelas"): the instalments of the plan, the down payment left out, coded
// from `primeiro` (the next code of the payables or receivables) on, each the
// one before plus one in the same width.
QList<ParcelaPlanejada> propoeParcelas(const PedidoPlano& p, const QString& primeiro);

// Sum check of a plan (after editing): the values plus the down payment kept
// apart, against the amount the plan must cover, both to the cent.
enum class Soma { Confere, Menor, Maior };
Soma confereSoma(const QList<double>& valores, double entrada, double total);
double somaPlano(const QList<double>& valores, double entrada);

// The two messages of a document's sum check ("menor" / "maior"):
// `doDocumento` "da venda", `calculado` "já calculada com os juros, descontos
// e acréscimos"; empty for Confere.
QString mensagemSoma(Soma s, const QString& doDocumento, const QString& calculado, double total, double soma);

// One instalment ------------------------------------------------------------
// Settled when paid + discount covers value + surcharge, each to the cent.
bool quitada(double valor, double acrescimo, double desconto, double pago);

}  // namespace fin
