// Silent lookups: values found, and the blank, -1 or 0 fall-backs.
#include "commonscreens/consultas.h"
#include "data/chaves.h"
#include "support/pasta.h"

namespace {

// Calls the lookups directly, with no dialog, against one small set of rows. Set-up closes the
// tables after filling them, so a lookup has to open what it needs and close it again. Texts come
// back padded to the width of their field, and a miss gives blanks of the same width; ids fall
// back to -1 or 0.
class Consultas : public PastaComTabelas {
protected:
    void SetUp() override {
        PastaComTabelas::SetUp();
        linha("CLI", {{"CLI_Codigo", "000012"}, {"CLI_Nome", "JOSÉ DA SILVA"}});
        linha("PRO", {{"PRO_Codigo", "        15"},
                      {"PRO_Desc", "PARAFUSO"},
                      {"PRO_Unid", "UN"},
                      {"PRO_Local", "A1"}});
        linha("SER", {{"SER_Codigo", "0000000015"}, {"SER_Desc", "TROCA DE ÓLEO"}});
        linha("BAN", {{"BAN_ID", 1}, {"BAN_Codigo", 1}, {"BAN_Nome", "BANCO DO BRASIL"}});
        linha("COB", {{"COB_ID", 3}, {"COB_Apelid", "Conta Ação"}});
        linha("GPA", {{"GPA_ID", 1}, {"GPA_Desc", "Água e luz"}});
        linha("GPA", {{"GPA_ID", 2}, {"GPA_Desc", "ALUGUEL"}});
        // LUZ is stored before ÁGUA under group 1, so a sorted list can be told from one in record
        // order.
        linha("SGP", {{"SGP_ID", 1}, {"SGP_IDGPA", 1}, {"SGP_Desc", "LUZ"}});
        linha("SGP", {{"SGP_ID", 2}, {"SGP_IDGPA", 1}, {"SGP_Desc", "ÁGUA"}});
        linha("SGP", {{"SGP_ID", 3}, {"SGP_IDGPA", 2}, {"SGP_Desc", "SALA"}});
        CLOSE_ALL();
    }
};

QString pad(const QString& s, int n) { return s.leftJustified(n, ' '); }

TEST_F(Consultas, TextLookups) {
    // The lookups run while this array is built; the loop below just compares. Bank text is the
    // code in three places, a slash and the name in fifty, which is why a missing bank gives 54
    // blanks.
    struct {
        const char* name;
        QString got;
        QString want;
    } cases[] = {
        {"customer", RETORNA_NOMECLI("000012"), pad("JOSÉ DA SILVA", 50)},
        {"customer missing", RETORNA_NOMECLI("000013"), QString(50, ' ')},
        {"customer empty code", RETORNA_NOMECLI(""), QString(50, ' ')},
        {"supplier missing", RETORNA_RAZAOFOR("000001"), QString(50, ' ')},
        {"salesperson missing", RETORNA_NOMEVEN("0001"), QString(50, ' ')},
        {"product right-aligned", RETORNA_DESCPRO("        15"), pad("PARAFUSO", 50)},
        {"product zero-filled is another code", RETORNA_DESCPRO("0000000015"), QString(50, ' ')},
        {"unit", RETORNA_UNIDPRO("        15"), "UN "},
        {"unit missing", RETORNA_UNIDPRO("        16"), "   "},
        {"location", RETORNA_LOCALPRO("        15"), pad("A1", 10)},
        {"location of a service item", RETORNA_LOCALPROOS("        15", "S"), QString(10, ' ')},
        {"location of a product item", RETORNA_LOCALPROOS("        15", "P"), pad("A1", 10)},
        {"item product", RETORNA_DESCPS("        15", "P"), pad("PARAFUSO", 50)},
        {"item service", RETORNA_DESCPS("0000000015", "S"), pad("TROCA DE ÓLEO", 50)},
        {"bank code and name", RETORNACODIGONOMEBANCOBYID(1), "  1/" + pad("BANCO DO BRASIL", 50)},
        {"bank missing", RETORNACODIGONOMEBANCOBYID(9), QString(54, ' ')},
        {"payables group", RETORNA_DESCGPA(2), pad("ALUGUEL", 50)},
        {"payables subgroup", RETORNA_DESCSGP(3), pad("SALA", 50)},
        {"receivables group missing", RETORNA_DESCGRE(1), QString(50, ' ')},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
    // Lookups open what they need and close it again.
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
}

TEST_F(Consultas, IdLookups) {
    // A missing account gives -1, a missing group or subgroup 0, so callers can't share one test
    // for both. Case and accents are ignored in the search. ÁGUA belongs to group 1, so asking for
    // it under group 2 finds nothing.
    struct {
        const char* name;
        double got;
        double want;
    } cases[] = {
        {"account by folded nickname", RETORNAIDCOB("CONTA ACAO"), 3},
        {"account by nickname as typed", RETORNAIDCOB("conta ação"), 3},
        {"account missing", RETORNAIDCOB("CAIXA"), -1},
        {"group by description", RETORNA_IDGPA("agua e luz"), 1},
        {"group missing", RETORNA_IDGPA("TELEFONE"), 0},
        {"subgroup under its group", RETORNA_IDSGP(1, "Água"), 2},
        {"subgroup under another group", RETORNA_IDSGP(2, "ÁGUA"), 0},
        {"receivables subgroup missing", RETORNA_IDSGR(1, "X"), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// Keys and searches fold alike: letters Qt's upper case would change in
// length or code page ("ß" -> "SS", "µ" -> Greek) are found by their lookup.
TEST_F(Consultas, DescriptionsWithLettersOutsideTheUsualFoldAreFound) {
    linha("GPA", {{"GPA_ID", 7}, {"GPA_Desc", "Straße µ"}});
    linha("SGP", {{"SGP_ID", 8}, {"SGP_IDGPA", 7}, {"SGP_Desc", "Maße"}});
    EXPECT_EQ(RETORNA_IDGPA("straße µ"), 7);
    EXPECT_EQ(RETORNA_IDGPA("STRAßE µ"), 7);
    EXPECT_EQ(RETORNA_IDSGP(7, "maße"), 8);
    // Accents go and letters become upper case, but ß and µ stay as they are, so the folded text
    // keeps its length.
    EXPECT_EQ(DOBRA("straße µ ação"), "STRAßE µ ACAO");
}

TEST_F(Consultas, DescriptionLists) {
    EXPECT_EQ(RETORNAARRAYGPA(false), QStringList({pad("Água e luz", 50), pad("ALUGUEL", 50)}));
    // With true a blank entry comes first, so two groups give three items.
    const QStringList comBranco = RETORNAARRAYGPA(true);
    ASSERT_EQ(comBranco.size(), 3);
    EXPECT_EQ(comBranco[0], QString(50, ' '));
    // Sorting uses the folded text: ÁGUA counts as AGUA and precedes LUZ, where the raw accented
    // letter would come after it.
    EXPECT_EQ(RETORNAARRAYSGP(1, false), QStringList({pad("ÁGUA", 50), pad("LUZ", 50)}));
    EXPECT_EQ(RETORNAARRAYSGP(2, true), QStringList({QString(50, ' '), pad("SALA", 50)}));
    EXPECT_TRUE(RETORNAARRAYSGP(9, false).isEmpty());
    EXPECT_TRUE(RETORNAARRAYGRE(false).isEmpty());

    // A table already open stays open, on its first row without a limit.
    OPEN_FILES({"SGP"});
    RETORNAARRAYSGP(1, false);
    engine::Table& sgp = engine::areas().area("SGP");
    // Group 1 has two subgroups. Counting three keys shows that the limit set for the list was
    // lifted again.
    EXPECT_EQ(sgp.keyCount(), 3);
    EXPECT_EQ(sgp.keyNo(), 1);
}

}  // namespace
