// Check digits, decoders, number helpers and instalment arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/decodifica.h"
#include "common/digitos.h"
#include "common/numeros.h"
#include "common/parcelas.h"

namespace {

// Checks functions that work from their arguments alone, which is why plain TEST is used, with no
// tables and no script. Most tests run a table of named cases and print the name on failure. Check
// digits come first, then the decoders of one-letter codes, then rounding and number texts, and
// finally the instalment formulas. ARRED carries the most weight: amounts are compared after it,
// so it is tested for exact equality over the whole range of money values.
struct DigitCase {
    const char* name;
    const char* text;
    bool ok;
};

// For 529982247 the weights 10 down to 2 give 295, remainder 9 by 11, so the first digit is 11 - 9
// = 2. Weights 11 down to 2, with that digit included, give 347, remainder 6, so the second is 5.
// Eleven equal digits satisfy the same sums: for ones, 54 leaves 10 and the digit is 1.
TEST(CheckDigits, CPF) {
    const DigitCase cases[] = {
        {"valid", "52998224725", true},
        {"valid_trailing_blanks", "52998224725    ", true},
        {"first_digit_off", "52998224735", false},
        {"second_digit_off", "52998224726", false},
        {"ten_digits", "5299822472", false},
        {"empty", "", false},
        {"all_equal_digits_pass_the_arithmetic", "11111111111", true},
        {"remainder_below_two_gives_zero", "00000000191", true},
        {"punctuation_counts_as_zero", "529.982.247-25", false},
    };
    for (const auto& c : cases) EXPECT_EQ(VCPF(QString::fromLatin1(c.text)), c.ok) << c.name;
}

// For 112223330001 the weighted sum is 102, remainder 3, digit 8; with the 8 included it is 120,
// remainder 10, digit 1. Fourteen ones fail because their sum of 58 asks for an 8. The caller must
// pass bare digits, since punctuation is not removed.
TEST(CheckDigits, CNPJ) {
    const DigitCase cases[] = {
        {"valid", "11222333000181", true},
        {"valid_other", "04252011000110", true},
        {"last_two_swapped", "11222333000118", false},
        {"second_digit_off", "11222333000182", false},
        {"thirteen_digits", "1122233300018", false},
        {"all_equal_digits_fail_by_arithmetic", "11111111111111", false},
        {"punctuated_not_stripped", "11.222.333/0001-81", false},
    };
    for (const auto& c : cases) EXPECT_EQ(VCNPJ(QString::fromLatin1(c.text)), c.ok) << c.name;
}

// Weights alternate 1 and 3 from the left, and the digit fills the sum up to the next ten: 89
// needs 1, and a sum of 0 needs 0, not 10. Short text is filled with zeros on the right: "4" keeps
// weight 1 and gives 6, where filling on the left would make 12 and give 8.
TEST(CheckDigits, EAN13) {
    struct {
        const char* name;
        const char* text;
        const char* digit;
    } cases[] = {
        {"twelve_zeros", "000000000000", "0"},    {"weighted_sum_89", "400638133393", "1"},
        {"weighted_sum_73", "789100031550", "7"}, {"only_first_twelve_count", "4006381333931999", "1"},
        {"short_text_pads_zeros", "4", "6"},
    };
    for (const auto& c : cases) EXPECT_EQ(DIGITOCODBAR(QString::fromLatin1(c.text)), c.digit) << c.name;
}

// The trailing blanks are part of the expected texts, which have a fixed width per decoder so that
// columns line up. Several decoders answer an unknown code with blanks of that width, while others
// fall back to a word, such as "Inativo" for a blank. Matching differs as well: "SX" is accepted
// as "S", but "OX" is not accepted as "O".
TEST(Decoders, FixedWidthsAndComparisons) {
    struct {
        const char* name;
        QString got;
        QString want;
    } cases[] = {
        {"situ_vb_open", RETORNASITUVB("A"), "Em Aberto "},
        {"situ_vb_other", RETORNASITUVB(" "), QString(10, ' ')},
        {"situ_vb_empty", RETORNASITUVB(""), QString(10, ' ')},
        {"forma_vb_agreement", RETORNAFORMAPVB("X"), QStringLiteral("Convênio")},
        {"forma_vb_blank", RETORNAFORMAPVB(" "), QStringLiteral("Não Fin.")},
        {"forma_pdc_agreement_unknown", RETORNAFORMAPPDC("X"), QStringLiteral("Não Fat.")},
        {"situ_pdc_received", RETORNASITUPDC("E"), "Recebido "},
        {"cheque_blank", RETORNACHESITU(" "), QString(9, ' ')},
        {"cheque_bounced", RETORNACHESITU("V"), "Voltou   "},
        {"mmc_exit", RETORNA_MMCOPER("S"), QStringLiteral("Saída ")},
        {"mmc_exit_reversal", RETORNA_MMCOPER("R"), QStringLiteral("E.Saí.")},
        {"comi_pending", RETORNA_SITUCOMIVEN("P"), "Pend. "},
        {"module_B_blank", RETORNA_MODULOCOMIVEN("B"), QString(17, ' ')},
        {"module_Q_cheques", RETORNA_MODULOCOMIVEN("Q"), "Cheques Recebidos"},
        {"module_O_exact", RETORNA_MODULOCOMIVEN("O"), QStringLiteral("Ordem de Serviço ")},
        {"module_O_not_prefix", RETORNA_MODULOCOMIVEN("OX"), QString(17, ' ')},
        {"module_S_prefix", RETORNA_MODULOCOMIVEN("SX"), QStringLiteral("Ordem de Serviço ")},
        {"visit_exact", RETORNA_SITUAVI("V"), "Visitado "},
        {"visit_not_prefix", RETORNA_SITUAVI("VX"), QString(9, ' ')},
        {"lco_situ", RETORNA_SITULCO("Q"), "Quitado"},
        {"active", RETORNAAI("A"), "Ativo"},
        {"inactive", RETORNAAI("I"), "Inativo"},
        {"blank_inactive", RETORNAAI(" "), "Inativo"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Numbers, RoundingDivisionAndCodes) {
    // 1.005 is held in binary slightly below its half, so multiplying by 100 and rounding plainly
    // would give 1.00. Halves go away from zero, on the negative side too.
    EXPECT_DOUBLE_EQ(ARRED(1.005), 1.01);
    EXPECT_DOUBLE_EQ(ARRED(-1.005), -1.01);
    EXPECT_DOUBLE_EQ(ARRED(318.3624), 318.36);
    EXPECT_DOUBLE_EQ(ARRED(0.1 + 0.2), 0.3);
    EXPECT_DOUBLE_EQ(ARRED(999999999.995), 1000000000.0);
    // A zero divisor gives 0 instead of infinity, so a caller cannot tell it from a true zero
    // result.
    EXPECT_DOUBLE_EQ(DIVIDE(10, 0), 0.0);
    EXPECT_DOUBLE_EQ(DIVIDE(10, 4), 2.5);

    // Trims, reads the number and fills with zeros to the width. Text without a number becomes
    // zeros, and a number too long for the width becomes asterisks instead of being cut.
    EXPECT_EQ(ZEROCOD("12", 6), "000012");
    EXPECT_EQ(ZEROCOD("  12  ", 4), "0012");
    EXPECT_EQ(ZEROCOD("", 10), "0000000000");
    EXPECT_EQ(ZEROCOD("abc", 4), "0000");
    EXPECT_EQ(ZEROCOD("12345", 4), "****");
    // Pads with blanks on the left to ten places, unlike the zeros of ZEROCOD.
    EXPECT_EQ(PROCOD(" 15 "), "        15");
    // Reads the leading number and stops at the first character that cannot belong to it.
    EXPECT_DOUBLE_EQ(VALTEXTO(" -12.5abc"), -12.5);
}

// Rounding to the last decimal is exact for every value a field holds: the
// usual halves, binary noise, the largest amounts of N 14,2 and 14-digit
// whole numbers; a rounded value comes back unchanged however often it passes.
TEST(Numbers, RoundingIsExactForEveryValueAFieldHolds) {
    struct Case {
        const char* name;
        double value;
        int decimals;
        double want;
    } cases[] = {
        {"half a cent up", 1.005, 2, 1.01},
        {"half a cent up, negative", -1.005, 2, -1.01},
        {"held below its half", 2.675, 2, 2.68},
        {"noise of a product", 1.15 * 3, 1, 3.5},
        {"noise of a sum", 0.1 + 0.2, 2, 0.3},
        {"below the half", 0.00499999, 2, 0.0},
        {"plain cent", 318.3624, 2, 318.36},
        {"carry to a new digit", 999999999.995, 2, 1000000000.0},
        {"quantity half", 1.0005, 3, 1.001},
        {"600.000 x 99.999,99", 600000.0 * 99999.99, 2, 59999994000.0},
        {"999.999 x 99.999,99", 999999.0 * 99999.99, 2, 99999890000.01},
        {"widest of N 14,2", 99999999999.99, 2, 99999999999.99},
        {"widest of N 14,2, negative", -99999999999.99, 2, -99999999999.99},
        {"half past the widest", 99999999999.995, 2, 100000000000.0},
        {"margin of cost 0,01 at 100.000.000,00", (100000000.0 - 0.01) / 0.01 * 100.0, 2, 999999999900.0},
        {"14 digits, no decimals", 99999999999999.0, 0, 99999999999999.0},
        {"14 digits and a half", 12345678901234.5, 0, 12345678901235.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared with EXPECT_EQ, not EXPECT_DOUBLE_EQ: the result must be the very double the
        // literal gives, as a few units of tolerance would hide drift.
        EXPECT_EQ(ARRED(c.value, c.decimals), c.want);
        // Feeds the result back in eight times, since a stored amount may be rounded again each
        // time it is read and saved.
        double x = c.value;
        for (int i = 0; i < 8; ++i) x = ARRED(x, c.decimals);
        EXPECT_EQ(x, c.want);
    }
    EXPECT_FALSE(std::signbit(ARRED(-0.004)));  // no "-0,00"

    // Every magnitude up to 99.999.999.999,99 (all N 14,2 holds): a cent
    // value is itself, its half rounds away from zero, a hair either side of
    // the half goes to the nearer cent.
    std::mt19937_64 gerador(20261215);
    // One pass per number of digits, from 1 to 13, with m counted in cents. A single draw over the
    // whole range would land almost always on the longest numbers and hardly test small amounts.
    for (long long topo = 10; topo <= 10000000000000LL; topo *= 10) {
        std::uniform_int_distribution<long long> faixa(topo / 10, topo - 1);
        for (int i = 0; i < 20000; ++i) {
            const long long m = faixa(gerador);
            const double cent = double(m) / 100, seguinte = double(m + 1) / 100;
            ASSERT_EQ(ARRED(cent), cent) << m;
            ASSERT_EQ(ARRED(-cent), -cent) << m;
            // 2m + 1 over 200 is m cents and a half, reached with one division to avoid extra
            // noise. For m = 100 it is 201 / 200 = 1.005, which must become 1.01.
            ASSERT_EQ(ARRED(double(2 * m + 1) / 200), seguinte) << m;
            ASSERT_EQ(ARRED(-double(2 * m + 1) / 200), -seguinte) << m;
            // For m = 100 these are 1.0049 and 1.0051, so correcting the halves must not pull
            // values just below them upwards.
            ASSERT_EQ(ARRED((double(m) + 0.49) / 100), cent) << m;
            ASSERT_EQ(ARRED((double(m) + 0.51) / 100), seguinte) << m;
        }
    }
}

// 1000 less 100 down, 3 instalments at 2 % a month: compound ("C") or the
// mean of the three months' amounts ("A").
TEST(Instalments, ThreeRules) {
    // The arguments are price, monthly rate, down payment, number of instalments and rule. Without
    // interest both rules give 900 / 3.
    EXPECT_DOUBLE_EQ(CALCULA_VBVPARC(1000, 0, 100, 3, "C"), 300.0);
    EXPECT_DOUBLE_EQ(CALCULA_VBVPARC(1000, 0, 100, 3, "A"), 300.0);
    // The whole 900 grows for three months before it is divided: 900 x 1.02^3 = 955.0872, over 3 =
    // 318.3624.
    EXPECT_NEAR(CALCULA_VBVPARC(1000, 2, 100, 3, "C"), 318.3624, 1e-9);
    EXPECT_DOUBLE_EQ(ARRED(CALCULA_VBVPARC(1000, 2, 100, 3, "C")), 318.36);
    // Each 300 grows for its own one, two or three months: 306 + 312.12 + 318.3624 = 936.4824, and
    // a third of that is 312.1608.
    EXPECT_NEAR(CALCULA_VBVPARC(1000, 2, 100, 3, "A"), 312.1608, 1e-9);
    EXPECT_DOUBLE_EQ(ARRED(CALCULA_VBVPARC(1000, 2, 100, 3, "A")), 312.16);
    // A blank type is the older rule; no instalments count as one.
    EXPECT_NEAR(CALCULA_VBVPARC(1000, 2, 100, 3, " "), 312.1608, 1e-9);
    // Counting 0 instalments as one avoids dividing by zero and leaves the full 500.
    EXPECT_DOUBLE_EQ(CALCULA_VBVPARC(500, 0, 0, 0, "C"), 500.0);
    // Value - paid - discount + surcharge: 100 - 30.1 - 0.2 + 0.3 = 70.
    EXPECT_DOUBLE_EQ(CALCULA_VAPAGAR(100, 30.1, 0.2, 0.3), 70.0);
    // Value 0.04 - discount 0.03 - paid 0.01 leaves binary noise just above 0
    // (in that order of terms): open only to the tests that do not round.
    EXPECT_GT(CALCULA_VAPAGAR(0.04, 0.01, 0.03, 0, false), 0.0);
    // Rounding is the default, so a settled account compares equal to exactly 0.
    EXPECT_EQ(CALCULA_VAPAGAR(0.04, 0.01, 0.03, 0), 0.0);
}

}  // namespace
