// Key expressions: values, types and widths, errors; key bytes and their order.
#include <gtest/gtest.h>

#include <QDate>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "engine/expr.h"
#include "engine/values.h"

using namespace engine;

namespace {

// One row held in memory.
class MemRow : public RowSource {
public:
    // The two lists run in parallel: the value at position i belongs to the definition at position
    // i, so a field added to one must be added at the same place in the other. Text values carry
    // their full width, as CLI_Nome does with 10 letters and blanks plus 2 trailing blanks for its
    // 12.
    MemRow() {
        defs_ = {{"CLI_Codigo", FieldType::Character, 6, 0}, {"CLI_Nome", FieldType::Character, 12, 0},
                 {"CLI_Data", FieldType::Date, 8, 0},        {"CLI_Valor", FieldType::Numeric, 14, 2},
                 {"CLI_CobM", FieldType::Logical, 1, 0},     {"PRO_AI", FieldType::Character, 1, 0},
                 {"LCO_Situ", FieldType::Character, 1, 0}};
        vals_ = {QString("000042"), QString("José Silva  "), QDate(2024, 3, 7), 1234.5, true, QString("A"),
                 QString("C")};
    }
    int fieldCount() const override { return int(defs_.size()); }
    const FieldDef& fieldDef(int pos) const override { return defs_[pos]; }
    // Case is ignored, which lets the expression cli_codigo find CLI_Codigo. An unknown name gives
    // -1, and the caller has to check for it before using the position.
    int fieldPos(const QString& name) const override {
        for (int i = 0; i < defs_.size(); ++i)
            if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    QVariant value(int pos) const override { return vals_[pos]; }
    // The name must be one of the fields set up in the constructor, because the position found is
    // used as an index without a check for -1.
    void set(const QString& name, const QVariant& v) { vals_[fieldPos(name)] = v; }

private:
    QList<FieldDef> defs_;
    QVariantList vals_;
};

struct ExprCase {
    const char* name;
    const char* expr;
    // The type held here also picks the comparison: a double is compared with a small tolerance,
    // other types exactly.
    QVariant expected;
};

class Registered : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the functions are known by the time an
    // expression that calls them is compiled.
    static void SetUpTestSuite() {
        // Stand-ins of the data layer's functions: fold to upper, keep digits padded to 18.
        registerFunction("T_Fold",
                         [](const QVariantList& a) { return QVariant(a.value(0).toString().toUpper()); });
        // Takes out the three punctuation marks and nothing else, then pads on the right.
        // '12.345.678/0001-90' leaves 14 digits and gets 4 blanks. A text already longer than 18
        // would keep its length.
        registerFunction("T_DIGITS", [](const QVariantList& a) {
            QString s = a.value(0).toString();
            s.remove('-').remove('.').remove('/');
            return QVariant(s.leftJustified(18, ' '));
        });
    }
};

using ExprValues = Registered;

// The text conditions fix the rule that = and < look at the left side only as far as the right
// side reaches: 'ABC'='AB' holds, 'AB'='AB ' does not, and 'ABC'<'AB' is false because the cut
// left side equals the right. The == operator compares whole texts, trailing blanks included. STR
// without a width takes the field's own, so 1234.50 gets 7 blanks in front to fill 14. The
// arithmetic case needs * and / to bind first: 1234.5 + 0.5 - 0.5.
TEST_F(ExprValues, EvaluatesTheSchemaSubset) {
    const ExprCase cases[] = {
        {"field text padded", "CLI_Nome", QString("José Silva  ")},
        {"field name case-insensitive", "cli_codigo", QString("000042")},
        {"date field", "CLI_Data", QDate(2024, 3, 7)},
        {"number field", "CLI_Valor", 1234.5},
        {"concatenation", "CLI_Codigo+CLI_Nome", QString("000042José Silva  ")},
        {"upper keeps accents as capitals", "UPPER(CLI_Nome)", QString("JOSÉ SILVA  ")},
        {"dtos", "DTOS(CLI_Data)+CLI_Codigo", QString("20240307000042")},
        {"day as number", "DAY(CLI_Data)", 7.0},
        {"day padded", "STR(DAY(CLI_Data),2)", QString(" 7")},
        {"month and year", "STR(MONTH(CLI_Data),2)+STR(YEAR(CLI_Data),4)", QString(" 32024")},
        {"str with decimals", "STR(CLI_Valor,10,2)", QString("   1234.50")},
        {"str of a field keeps its width", "STR(CLI_Valor)", QString("       1234.50")},
        {"str rounds half up", "STR(2.5,3)", QString("  3")},
        {"str overflow", "STR(123456,3)", QString("***")},
        {"strzero", "STRZERO(42,8)", QString("00000042")},
        {"strzero of a field", "STRZERO(CLI_Valor,8)", QString("00001235")},
        {"strzero negative", "STRZERO(-5,4)", QString("-005")},
        {"val", "VAL('  12.5ab')", 12.5},
        {"val negative", "VAL('-3')", -3.0},
        {"substr", "SUBSTR('ABCDEF',2,3)", QString("BCD")},
        {"substr to the end", "SUBSTR('ABCDEF',5)", QString("EF")},
        {"substr past the end", "SUBSTR('ABC',9,2)", QString("")},
        {"left and right", "LEFT('ABCDEF',2)+RIGHT('ABCDEF',2)", QString("ABEF")},
        {"trims", "'['+ALLTRIM('  a b  ')+']'+TRIM(' x ')+LTRIM(' y ')", QString("[a b] xy ")},
        {"number arithmetic", "CLI_Valor+0.5-1*2/4", 1234.5},
        {"registered function", "T_FOLD(CLI_Nome)", QString("JOSÉ SILVA  ")},
        {"registered, any case", "t_digits('12.345.678/0001-90')", QString("12345678000190    ")},
        // conditions
        {"equal one letter", "PRO_AI=\"A\"", true},
        {"not equal", "LCO_Situ<>\"C\"", false},
        {"not equal bang", "LCO_Situ!='X'", true},
        {"not equal hash", "LCO_Situ#'C'", false},
        {"prefix rule", "'ABC'='AB'", true},
        {"prefix rule, longer right", "'AB'='ABC'", false},
        {"prefix rule, empty right", "'ABC'=''", true},
        {"trailing blank on the right counts", "'AB'='AB '", false},
        {"trailing blank on the left passes", "'AB '='AB'", true},
        {"exact", "'ABC'=='AB'", false},
        {"exact, trailing blank", "'AB '=='AB'", false},
        {"exact equal", "'AB'=='AB'", true},
        {"text below, cut to the right", "'ABC'<'AB'", false},
        {"text below", "'AA'<'AB'", true},
        {"numbers", "CLI_Valor>1000 .and. CLI_Valor<=1234.5", true},
        {"dates", "CLI_Data>=CLI_Data", true},
        {"logical field", "CLI_CobM", true},
        {"not binds looser than =", ".NOT. PRO_AI='I'", true},
        {"bang", "!CLI_CobM .OR. PRO_AI='A'", true},
        {"and before or", ".T. .OR. .F. .AND. .F.", true},
        {"parentheses", "(.T. .OR. .F.) .AND. .F.", false},
    };
    MemRow row;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is handed over twice: compile resolves the field names against it, and eval
        // reads the values.
        auto e = Expr::compile(c.expr, row);
        QVariant v = e->eval(row);
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble());
        else
            EXPECT_EQ(v, c.expected) << v.toString().toStdString();
    }
}

// An empty date must still yield a key part of full width, otherwise whatever follows DTOS in a
// composite key would shift left by 8.
TEST_F(ExprValues, BlankDateAndBlankText) {
    MemRow row;
    row.set("CLI_Data", QDate());
    row.set("CLI_Nome", QString(12, ' '));
    EXPECT_EQ(Expr::compile("DTOS(CLI_Data)", row)->eval(row), QString(8, ' '));
    EXPECT_EQ(Expr::compile("STR(DAY(CLI_Data),2)", row)->eval(row), QString(" 0"));
    // True because an empty right side matches whatever stands on the left, so this does not tell
    // a blank name from a filled one.
    EXPECT_EQ(Expr::compile("CLI_Nome=''", row)->eval(row), true);
    EXPECT_EQ(Expr::compile("CLI_Nome='A'", row)->eval(row), false);
}

struct TypeCase {
    const char* name;
    const char* expr;
    KeyType type;
    // Bytes the key takes, which for a number is 8 whatever the width of the field: CLI_Valor is
    // 14 wide and still gives 8.
    int length;
};

// Widths add up across a concatenation, 8 + 6 = 14 for DTOS plus the code, and a cut cannot widen
// its source: LEFT to 20 of a 12-wide field stays at 12. T_DIGITS gives 18, the width of its
// padded result, not the 6 of its argument.
TEST_F(ExprValues, KeyTypesAndWidths) {
    const TypeCase cases[] = {
        {"text field", "CLI_Codigo", KeyType::Text, 6},
        {"date field alone", "CLI_Data", KeyType::Date, 8},
        {"number field alone", "CLI_Valor", KeyType::Number, 8},
        {"day of the month", "DAY(CLI_Data)", KeyType::Number, 8},
        {"composite with date", "DTOS(CLI_Data)+CLI_Codigo", KeyType::Text, 14},
        {"zero-filled plus folded", "STRZERO(CLI_Valor,8)+UPPER(T_FOLD(CLI_Nome))", KeyType::Text, 20},
        {"digits", "T_DIGITS(CLI_Codigo)", KeyType::Text, 18},
        {"str default width", "STR(DAY(CLI_Data))", KeyType::Text, 10},
        {"substr", "SUBSTR(CLI_Nome,3,4)", KeyType::Text, 4},
        {"left", "LEFT(CLI_Nome,20)", KeyType::Text, 12},
        {"condition", "PRO_AI=\"A\"", KeyType::Logical, 1},
    };
    MemRow row;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = Expr::compile(c.expr, row);
        EXPECT_EQ(e->type(), c.type);
        EXPECT_EQ(e->keyLength(), c.length);
        EXPECT_EQ(e->text(), QString(c.expr));
    }
}

// One answer to "is this a number" for both users: a registered function's
// result makes a numeric key, and a numeric field stores it, for every
// integer width and both floating types; characters, logicals, dates and
// bytes are neither.
TEST(NumberTypes, KeyFunctionsAndNumericFieldsAgree) {
    const struct {
        const char* name;
        QVariant value;
        bool number;
    } cases[] = {
        {"double", QVariant(-2.5), true},
        {"float", QVariant(1.5f), true},
        {"int", QVariant(-3), true},
        {"uint", QVariant(3u), true},
        {"long", QVariant::fromValue(-4L), true},
        {"ulong", QVariant::fromValue(4UL), true},
        {"long long", QVariant(qlonglong(-6)), true},
        {"ulong long", QVariant(qulonglong(6)), true},
        {"short", QVariant::fromValue(short(-7)), true},
        {"ushort", QVariant::fromValue(ushort(7)), true},
        {"char", QVariant::fromValue(char('8')), false},
        {"bool", QVariant(true), false},
        {"date", QVariant(QDate(2024, 3, 7)), false},
        {"bytes", QVariant(QByteArray("9")), false},
    };
    MemRow row;
    // The field is 8 wide, the size of the buffer used below, and its 2 decimals hold every number
    // in the table exactly.
    DbfField campo{{"CLI_Valor", FieldType::Numeric, 8, 2}, "CLI_VALOR", 0};
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isNumberType(c.value.typeId()), c.number);

        // Each case gets a name of its own, T_TIPO1 onwards, so the outcome does not hang on what
        // registering a name twice does.
        const QString fn = QStringLiteral("T_TIPO%1").arg(++k);
        // Copied so that the lambda owns its value and does not depend on the table, which ends
        // with this test.
        const QVariant v = c.value;
        registerFunction(fn, [v](const QVariantList&) { return v; });
        const auto e = Expr::compile(fn + QStringLiteral("(CLI_Codigo)"), row);
        EXPECT_EQ(e->type() == KeyType::Number, c.number);

        char bytes[8];
        if (c.number) {
            encodeField(campo, c.value, bytes, QStringLiteral("T.DBF"));
            EXPECT_DOUBLE_EQ(decodeField(campo, bytes).toDouble(), c.value.toDouble());
        } else {
            // The char '8' and the bytes "9" look like digits, yet they are refused here and not
            // turned into numbers.
            EXPECT_THROW(encodeField(campo, c.value, bytes, QStringLiteral("T.DBF")), Error);
        }
    }
}

// A plain TEST is enough, since no case calls the functions that Registered sets up.
TEST(ExprErrors, RefusedAtCompileNamingTheCulprit) {
    const struct {
        const char* name;
        const char* expr;
        const char* mentions;
    } cases[] = {
        {"missing field", "CLI_Nome+CLI_Nada", "CLI_NADA"},
        {"missing function", "CONVERTE_NADA(CLI_Nome)", "CONVERTE_NADA"},
        {"dangling operator", "CLI_Nome+", "end"},
        {"open parenthesis", "(CLI_Nome", ")"},
        {"open text", "'abc", "text"},
        {"text plus number", "CLI_Nome+CLI_Valor", "mismatch"},
        {"compare date with text", "CLI_Data='2024'", "mismatch"},
        {"wrong argument count", "STRZERO()", "arguments"},
        {"dtos of text", "DTOS(CLI_Nome)", "DTOS"},
        {"trailing junk", "CLI_Nome CLI_Codigo", "CLI_CODIGO"},
        {"stray character", "CLI_Nome ; 1", ";"},
    };
    MemRow row;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Nothing is evaluated: the error has to come from compiling alone, before a row's
            // values matter.
            Expr::compile(c.expr, row);
            ADD_FAILURE() << "compiled";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Expression);
            EXPECT_TRUE(e.detail().contains(c.mentions, Qt::CaseInsensitive)) << e.detail().toStdString();
        }
    }
}

// The list must stay strictly ascending, because only neighbours are compared. That is enough, as
// byte order carries over from pair to pair.
TEST(KeyBytes, NumbersSortByMemcmp) {
    std::vector<double> v = {-1e300, -1234.56, -1, -0.5, -1e-9, 0, 1e-9, 0.5, 1, 2, 10, 1234.56, 1e300};
    std::vector<QByteArray> keys;
    for (double d : v) keys.push_back(encodeKey(d, KeyType::Number, 8));
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        // Strictly below, so -1e-9, 0 and 1e-9 must also get three different keys. memcmp reads
        // bytes as unsigned, and the raw bytes of a double would not sort this way: the sign bit
        // puts negatives above positives.
        EXPECT_LT(std::memcmp(keys[i].constData(), keys[i + 1].constData(), 8), 0)
            << v[i] << " vs " << v[i + 1];
        // Compared exactly, since the encoding may not lose a single bit of the value.
        EXPECT_EQ(decodeKey(keys[i], KeyType::Number).toDouble(), v[i]);
    }
    // The two zeros are equal as numbers but differ in their sign bit. With different keys, a
    // search for 0 could miss a row stored as -0.
    EXPECT_EQ(encodeKey(-0.0, KeyType::Number, 8), encodeKey(0.0, KeyType::Number, 8));
}

TEST(KeyBytes, DatesTextAndLogical) {
    QByteArray blank = encodeKey(QDate(), KeyType::Date, 8);
    EXPECT_EQ(blank, QByteArray(8, ' '));
    EXPECT_EQ(encodeKey(QDate(2024, 3, 7), KeyType::Date, 8), QByteArray("20240307"));
    // A blank is 0x20 and the digit 1 is 0x31, so rows without a date come before all dated ones.
    EXPECT_LT(blank, encodeKey(QDate(1900, 1, 1), KeyType::Date, 8));
    // Text already written as year, month and day is accepted for a date key and gives the same
    // bytes as the date itself.
    EXPECT_EQ(encodeKey(QString("20240307"), KeyType::Date, 8), QByteArray("20240307"));
    EXPECT_EQ(decodeKey("20240307", KeyType::Date).toDate(), QDate(2024, 3, 7));
    EXPECT_TRUE(decodeKey(blank, KeyType::Date).toDate().isNull());

    // Each accented letter takes one byte, so 4 letters leave room for 2 blanks. In UTF-8 the same
    // word would fill all 6.
    EXPECT_EQ(encodeKey(QString("Ação"), KeyType::Text, 6), QByteArray("A\xE7\xE3o  "));
    EXPECT_EQ(encodeKey(QString("ABCDEFGH"), KeyType::Text, 4), QByteArray("ABCD"));
    // A search key is cut to the key length like a stored one but is not padded. Padding "AB" to 4
    // would turn it from a prefix that fits "ABCD" into a key that fits only "AB" followed by
    // blanks.
    EXPECT_EQ(encodeSeek(QString("AB"), KeyType::Text, 4), QByteArray("AB"));
    EXPECT_EQ(encodeSeek(QString("ABCDEF"), KeyType::Text, 4), QByteArray("ABCD"));
    // The padding stays in the decoded text; a caller that wants the bare word has to trim it.
    EXPECT_EQ(decodeKey(QByteArray("A\xE7\xE3o  "), KeyType::Text).toString(), QString("Ação  "));
    EXPECT_EQ(encodeSeek(QDate(2024, 3, 7), KeyType::Date, 8), QByteArray("20240307"));

    // F sorts below T as a byte, so false comes before true in key order.
    EXPECT_EQ(encodeKey(true, KeyType::Logical, 1), QByteArray("T"));
    EXPECT_EQ(encodeKey(false, KeyType::Logical, 1), QByteArray("F"));
}

}  // namespace
