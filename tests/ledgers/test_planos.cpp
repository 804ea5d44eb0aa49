/*
 * Checks how fin::geraPlano turns an order into due dates and values exact to the cent, how
 * fin::propoeParcelas codes such a plan, and how sums and balances are judged. The helpers D and
 * pedido build the inputs, and tables of cases run through shared loops. Two down-payment
 * conventions recur: ComoParcela makes the down payment row one of the plan, while AParte keeps it
 * outside the rows.
 */
#include <gtest/gtest.h>

#include "common/numeros.h"
#include "common/parcelas.h"
#include "ledger/planos.h"
#include "support/pasta.h"

using fin::Entrada;
using fin::Espacamento;

namespace {

// Text that does not match dd/MM/yyyy gives an invalid QDate, so a mistyped expected date fails
// against a real due date.
QDate D(const char* s) { return QDate::fromString(QString::fromLatin1(s), QStringLiteral("dd/MM/yyyy")); }

struct Esperada {
    const char* venc;
    double valor;
};

struct CasoPlano {
    const char* nome;
    fin::PedidoPlano pedido;
    QList<Esperada> parcelas;
    int linhaEntrada;  // 1-based row of the down payment, 0 when none
};

// The defaults describe a plan every 28 days with no grace and no down payment, so a case spells
// out just what it varies. A valorParcela of -1 means that no instalment value is given and the
// total is shared equally.
fin::PedidoPlano pedido(const char* emissao, int parcelas, double total, Espacamento esp = Espacamento::Dias,
                        int dias = 28, int carencia = 0, double entrada = 0,
                        Entrada conv = Entrada::ComoParcela, double valorParcela = -1) {
    fin::PedidoPlano p;
    p.emissao = D(emissao);
    p.parcelas = parcelas;
    p.total = total;
    p.espacamento = esp;
    p.dias = dias;
    p.carencia = carencia;
    p.entrada = entrada;
    p.convencao = conv;
    p.valorParcela = valorParcela;
    return p;
}

}  // namespace

TEST(Planos, DueDatesAndValuesOfEveryKindOfPlan) {
    // Compound interest on what the down payment leaves: (1000 - 100) x 1.02^3 / 3 = 318.3624. It
    // stays unrounded because the plan itself is expected to round it to 318.36.
    const double compostas = CALCULA_VBVPARC(1000, 2, 100, 3, QStringLiteral("C"));
    // Fixed-day dates are taken from the month, not from the previous due date: day 31 gives 29/02
    // and then 31/03 again. The first falls in the month after the issue date plus grace, even if
    // the day is still ahead: 05/03 plus 30 days is 04/04, so day 10 means 10/05. With a day
    // interval the grace is added once: 01/03 plus 10 is 11/03, then 30 days gives 10/04 and 30
    // more 10/05.
    const CasoPlano casos[] = {
        {"every_28_days_last_takes_the_cent",
         pedido("10/01/2024", 3, 100),
         {{"07/02/2024", 33.33}, {"06/03/2024", 33.33}, {"03/04/2024", 33.34}},
         0},
        {"fixed_day_31_steps_back_in_short_months",
         pedido("15/01/2024", 3, 90, Espacamento::TodoDia, 31),
         {{"29/02/2024", 30}, {"31/03/2024", 30}, {"30/04/2024", 30}},
         0},
        {"fixed_day_still_ahead_goes_to_next_month",
         pedido("05/03/2024", 1, 50, Espacamento::TodoDia, 10),
         {{"10/04/2024", 50}},
         0},
        {"fixed_day_from_december_rolls_the_year",
         pedido("20/12/2024", 2, 50, Espacamento::TodoDia, 5),
         {{"05/01/2025", 25}, {"05/02/2025", 25}},
         0},
        {"grace_moves_the_month_reference",
         pedido("05/03/2024", 1, 50, Espacamento::TodoDia, 10, 30),
         {{"10/05/2024", 50}},
         0},
        {"grace_with_day_interval",
         pedido("01/03/2024", 2, 10, Espacamento::Dias, 30, 10),
         {{"10/04/2024", 5}, {"10/05/2024", 5}},
         0},
        {"day_zero_counts_as_day_one",
         pedido("15/01/2024", 1, 10, Espacamento::TodoDia, 0),
         {{"01/02/2024", 10}},
         0},
        {"ledger_down_payment_is_instalment_one",
         pedido("10/01/2024", 3, 100, Espacamento::Dias, 28, 0, 10),
         {{"10/01/2024", 10}, {"07/02/2024", 45}, {"06/03/2024", 45}},
         1},
        {"ledger_down_payment_with_two",
         pedido("10/01/2024", 2, 100, Espacamento::Dias, 30, 0, 40),
         {{"10/01/2024", 40}, {"09/02/2024", 60}},
         1},
        {"ledger_down_payment_equal_to_total_alone",
         pedido("10/01/2024", 1, 100, Espacamento::Dias, 28, 0, 100),
         {{"10/01/2024", 100}},
         1},
        {"ledger_down_payment_below_total_alone_leaves_the_rest_uncovered",
         pedido("10/01/2024", 1, 100, Espacamento::Dias, 28, 0, 30),
         {{"10/01/2024", 30}},
         1},
        {"document_without_down_payment",
         pedido("10/01/2016", 3, 100, Espacamento::Dias, 28, 0, 0, Entrada::AParte),
         {{"07/02/2016", 33.33}, {"06/03/2016", 33.33}, {"03/04/2016", 33.34}},
         0},
        {"document_keeps_the_down_payment_apart",
         pedido("10/01/2024", 3, 100, Espacamento::Dias, 28, 0, 10, Entrada::AParte),
         {{"07/02/2024", 30}, {"06/03/2024", 30}, {"03/04/2024", 30}},
         0},
        {"document_with_compound_interest_value",
         pedido("01/03/2024", 3, ARRED(ARRED(compostas, 2) * 3 + 100, 2), Espacamento::Dias, 30, 0, 100,
                Entrada::AParte, compostas),
         {{"31/03/2024", 318.36}, {"30/04/2024", 318.36}, {"30/05/2024", 318.36}},
         0},
        {"document_last_takes_the_rest_of_the_amount",
         pedido("01/03/2024", 3, 100.02, Espacamento::Dias, 30, 0, 0, Entrada::AParte, 33.33),
         {{"31/03/2024", 33.33}, {"30/04/2024", 33.33}, {"30/05/2024", 33.36}},
         0},
    };
    for (const CasoPlano& c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<fin::ParcelaPlano> plano = fin::geraPlano(c.pedido);
        // A size mismatch ends the test here, which keeps the indexing below within both lists.
        ASSERT_EQ(plano.size(), c.parcelas.size());
        for (int i = 0; i < plano.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(plano[i].numero, i + 1);
            EXPECT_EQ(plano[i].vencimento, D(c.parcelas[i].venc));
            EXPECT_DOUBLE_EQ(plano[i].valor, c.parcelas[i].valor);
            // Rows count from 1, so a linhaEntrada of 0 matches none and no row may be flagged.
            EXPECT_EQ(plano[i].entrada, i + 1 == c.linhaEntrada);
        }
    }
}

TEST(Planos, EveryPlanAddsUpToItsTotal) {
    // Awkward totals and counts: the last instalment always closes the sum.
    for (double total : {0.01, 0.05, 10.0, 99.99, 100.0, 1000.01, 123456.78}) {
        for (int n = 1; n <= 13; ++n) {
            for (double entrada : {0.0, 0.01, 7.77}) {
                // A down payment above the total cannot add up. With a single row under
                // ComoParcela the down payment takes that row and the rest stays uncovered, as in
                // the 30 of 100 case above.
                if (entrada > total || (entrada > 0 && n == 1)) continue;
                SCOPED_TRACE(
                    QStringLiteral("%1 em %2 entrada %3").arg(total).arg(n).arg(entrada).toStdString());
                for (Entrada conv : {Entrada::ComoParcela, Entrada::AParte}) {
                    const QList<fin::ParcelaPlano> plano = fin::geraPlano(
                        pedido("31/01/2024", n, total, Espacamento::TodoDia, 31, 0, entrada, conv));
                    QList<double> valores;
                    for (const auto& p : plano) valores << p.valor;
                    // A ComoParcela down payment is already row one of valores, and passing it
                    // again would count it twice. An AParte one is in no row: for 100.00 with 7.77
                    // down, the rows make 92.23 and the check needs the 7.77 from here.
                    const double fora = conv == Entrada::AParte ? entrada : 0;
                    EXPECT_EQ(fin::confereSoma(valores, fora, total), fin::Soma::Confere);
                    // Both conventions give n rows: with a down payment, ComoParcela spreads the
                    // rest over n - 1 of them, AParte over all n.
                    EXPECT_EQ(plano.size(), n);
                }
            }
        }
    }
}

TEST(Planos, NoPlanWithoutCountOrDate) {
    EXPECT_TRUE(fin::geraPlano(pedido("10/01/2024", 0, 100)).isEmpty());
    fin::PedidoPlano p = pedido("10/01/2024", 3, 100);
    p.emissao = QDate();
    EXPECT_TRUE(fin::geraPlano(p).isEmpty());
}

TEST(Planos, EditedPlanThatNoLongerAddsUpGetsEitherMessage) {
    // 100.00 in 3 with one value edited up, then down.
    EXPECT_EQ(fin::confereSoma({33.33, 33.33, 33.34}, 0, 100), fin::Soma::Confere);
    EXPECT_EQ(fin::confereSoma({33.33, 40.00, 33.34}, 0, 100), fin::Soma::Maior);
    // The rows alone make 96.67, but the 10 down lifts the sum to 106.67; without it the same rows
    // are short.
    EXPECT_EQ(fin::confereSoma({33.33, 30.00, 33.34}, 10, 100), fin::Soma::Maior);
    EXPECT_EQ(fin::confereSoma({33.33, 30.00, 33.34}, 0, 100), fin::Soma::Menor);
    // Float noise of the stored values never makes a plan differ.
    EXPECT_EQ(fin::confereSoma({0.1, 0.2}, 0, 0.3), fin::Soma::Confere);

    // Portuguese agreement is left to the caller: the document phrase brings its article and the
    // other its participle, so "da venda" goes with "calculada" and "do pedido" with "calculado".
    const QString doc = QStringLiteral("da venda");
    const QString calc = QStringLiteral("já calculada com os juros, descontos e acréscimos");
    EXPECT_EQ(
        fin::mensagemSoma(fin::Soma::Menor, doc, calc, 1234.5, 96.67),
        QStringLiteral("A soma do valor das parcelas mais a entrada está menor que o valor total da venda. "
                       "O valor total da venda já calculada com os juros, descontos e acréscimos é de:R$ "
                       "1.234,50 e a soma do valor total das parcelas com a entrada é: R$ 96,67 corrija o "
                       "valor da(s) parcela(s) e tente novamente."));
    EXPECT_TRUE(
        fin::mensagemSoma(fin::Soma::Maior, QStringLiteral("do pedido"),
                          QStringLiteral("já calculado com os descontos e acréscimos"), 100, 106.67)
            .startsWith(QStringLiteral("A soma do valor das parcelas mais a entrada está maior que o "
                                       "valor total do pedido. O valor total do pedido já calculado")));
    EXPECT_TRUE(fin::mensagemSoma(fin::Soma::Confere, doc, calc, 1, 1).isEmpty());
}

TEST(Planos, SettledAndOpenBalanceToTheCent) {
    // The balance is valor + acre - desc - pago: 100 + 10 - 5 - 105 = 0. Settled means that
    // nothing is left to pay to the cent, so 50 paid over is settled with a balance of -50, while
    // a missing 0.01 is not. The paid 0.1 + 0.2 stays a sum because it is not quite 0.3 in binary.
    struct Caso {
        const char* nome;
        double valor, acre, desc, pago;
        bool quitada;
        double saldo;
    } casos[] = {
        {"paid_in_full", 100, 0, 0, 100, true, 0},
        {"one_cent_short", 100, 0, 0, 99.99, false, 0.01},
        {"surcharge_and_discount", 100, 10, 5, 105, true, 0},
        {"settled_by_discount_alone", 100, 0, 100, 0, true, 0},
        {"over_paid_counts_as_settled", 100, 0, 0, 150, true, -50},
        {"binary_noise", 0.3, 0, 0, 0.1 + 0.2, true, 0},
        {"half_cent_noise_of_sums", 33.33 + 33.33 + 33.34, 0, 0, 100, true, 0},
        {"surcharge_still_open", 100, 0.5, 0, 100, false, 0.5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(fin::quitada(c.valor, c.acre, c.desc, c.pago), c.quitada);
        // The argument order differs from quitada: paid, discount, surcharge here, but surcharge,
        // discount, paid there. With paid and surcharge swapped, surcharge_and_discount would give
        // 100 + 105 - 5 - 10 = 190 instead of 0.
        EXPECT_DOUBLE_EQ(CALCULA_VAPAGAR(c.valor, c.pago, c.desc, c.acre), c.saldo);
    }
}

// A document's plan takes the instalment value it is given to the cent and
// leaves the rest to the last. A sale's value carries its interest unrounded
// and its amount to pay is that value times the count, to the cent: 1000.00
// in 2 at 2.5% is 525.3125 each and 1050.63 to pay, so the sale's plan is
// 525.31 and 525.32, where the equal share of 1050.63 (525.315) would put the
// extra cent first. A purchase order has no interest and takes that equal
// share: 525.32 and 525.31.
TEST(Planos, DocumentPlanRoundsItsOwnInstalmentValue) {
    const double valor = CALCULA_VBVPARC(1000, 2.5, 0, 2, QStringLiteral("C"));
    // Without a second argument ARRED rounds to the cent here: 1050.625 becomes 1050.63, the total
    // that both expected pairs below add up to.
    const double aPagar = ARRED(valor * 2);
    ASSERT_DOUBLE_EQ(aPagar, 1050.63);
    const struct {
        const char* nome;
        double valorParcela;
        double primeira, segunda;
    } casos[] = {
        {"sale_instalment_value_then_the_rest", valor, 525.31, 525.32},
        {"purchase_equal_share_then_the_rest", -1, 525.32, 525.31},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<fin::ParcelaPlanejada> plano = fin::propoeParcelas({.emissao = D("01/03/2024"),
                                                                        .dias = 30,
                                                                        .parcelas = 2,
                                                                        .total = aPagar,
                                                                        .convencao = Entrada::AParte,
                                                                        .valorParcela = c.valorParcela},
                                                                       "0000000007");
        ASSERT_EQ(plano.size(), 2);
        EXPECT_DOUBLE_EQ(plano[0].valor, c.primeira);
        EXPECT_DOUBLE_EQ(plano[1].valor, c.segunda);
        EXPECT_EQ(plano[0].venc, D("31/03/2024"));
        EXPECT_EQ(plano[1].codigo, "0000000008");
    }
}

// A document's proposal leaves the down payment out and codes the rest on
// from the first code it is given, in that code's width.
TEST(Planos, ProposalCodesTheInstalmentsFromTheFirstCode) {
    // The 100 down comes off first, so 200 is split over rows 30 and 60 days after issue; 10/01
    // plus 60 days is 10/03 in a leap year.
    const QList<fin::ParcelaPlanejada> aParte = fin::propoeParcelas(
        pedido("10/01/2024", 2, 300, Espacamento::Dias, 30, 0, 100, Entrada::AParte), "0000000099");
    ASSERT_EQ(aParte.size(), 2);
    EXPECT_EQ(aParte[0].codigo, "0000000099");
    // 99 + 1 gains a digit and loses a leading zero, so the code stays ten characters long.
    EXPECT_EQ(aParte[1].codigo, "0000000100");
    EXPECT_EQ(aParte[1].venc, D("10/03/2024"));
    EXPECT_DOUBLE_EQ(aParte[0].valor + aParte[1].valor, 200);

    // The default ComoParcela counts the down payment among the 3, which leaves (300 - 100) / 2 =
    // 100 for each proposed row. The first code goes to the first proposed row and is not used up
    // by the down payment.
    const QList<fin::ParcelaPlanejada> comoParcela =
        fin::propoeParcelas(pedido("10/01/2024", 3, 300, Espacamento::Dias, 30, 0, 100), "000001");
    ASSERT_EQ(comoParcela.size(), 2);  // the down-payment row is not proposed
    EXPECT_EQ(comoParcela[0].codigo, "000001");
    EXPECT_EQ(comoParcela[1].codigo, "000002");
    EXPECT_DOUBLE_EQ(comoParcela[1].valor, 100);
}
