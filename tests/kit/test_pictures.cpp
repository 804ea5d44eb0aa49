/*
 * Checks the picture functions that turn values into display text and typed text back into values,
 * along with the date and number string helpers. Each test walks a table of rows and compares the
 * result of a call with a literal, so a new case is usually one more row. The row's name or
 * picture is streamed into the failure message to tell which row broke.
 */
#include <gtest/gtest.h>

#include "base/pictures.h"
#include "qt_print.h"

namespace {

struct TransformCase {
    const char* name;
    QVariant value;
    const char* picture;
    const char* expected;
};

TEST(Pictures, TransformTable) {
    // The row for 1.005 is strict: the nearest double lies just below it, so rounding the binary
    // value would give 1.00. In the two 99.999-999 rows, a literal takes the place of a stored
    // character without @R and is put between characters with it.
    const TransformCase cases[] = {
        {"money with thousands", 1234567.891, "@E 999,999,999.99", "  1.234.567,89"},
        {"zero money", 0.0, "@E 999,999.99", "      0,00"},
        {"negative money", -5.0, "@E 999,999.99", "     -5,00"},
        {"negative with thousands", -1234.5, "@E 999,999.99", " -1.234,50"},
        // The sign stands right before the first digit, also when that digit
        // fills a group of three and the sign takes the comma's place.
        {"negative full group", -100.0, "@E 999,999,999.99", "       -100,00"},
        {"negative full group, short", -250.0, "@E 999,999.99", "   -250,00"},
        {"negative two full groups", -123456.0, "@E 999,999,999.99", "   -123.456,00"},
        {"negative full group, no E", -100.0, "999,999.99", "   -100.00"},
        {"negative in the first slot", -100.0, "9,999.99", " -100.00"},
        {"negative one digit in a group", -1000.5, "@E 999,999,999.99", "     -1.000,50"},
        {"negative full group, no room for the sign", -999999.0, "@E 999,999.99", "*******,**"},
        {"three decimals", 1234.5, "@E 9,999.999", "1.234,500"},
        {"too wide keeps the point", 12345.0, "@E 9,999.999", "*****,***"},
        {"too wide integer", 123.0, "99", "**"},
        {"sign needs a slot", -12.0, "99", "**"},
        {"leading blanks kept", 1234567.0, "@E   9,999,999,999", "      1.234.567"},
        {"quantity picture with a blank", 5.0, "@E  999,999,999", "           5"},
        {"half rounds away from zero", 1.005, "9.99", "1.01"},
        {"negative half", -2.5, "999", " -3"},
        {"plain integer", 42, "999999", "    42"},
        {"blank when zero", 0.0, "@Z 999", "   "},
        {"upper case", QString("abc ç"), "@!", "ABC Ç"},
        {"upper case as index keys fold it", QString("straße µ ÿ"), "@!", "STRAßE µ Ÿ"},
        {"clear-on-key is display-neutral", QString("ab"), "@K", "ab"},
        {"template overlays stored literals", QString("12.345-678"), "99.999-999", "12.345-678"},
        {"template inserts with R", QString("12345678"), "@R 99.999-999", "12.345-678"},
        {"upper slot", QString("abc"), "!XX", "Abc"},
        {"date", QDate(2026, 12, 14), "", "14/12/2026"},
        {"empty date", QDate(), "", "  /  /    "},
        {"logical", true, "", "T"},
        {"logical Y", false, "Y", "N"},
        {"no value", QVariant(), "@E 999", ""},
        {"number without template", 12.5, "@E", "12,5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base::TRANSFORM(c.value, QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected))
            << c.name;
    }
}

// The widest value of a numeric picture, as a grid column must hold it.
TEST(Pictures, WidestValueOfANumericPicture) {
    // The widest value has a 9 in each digit slot, loses leading blanks and keeps trailing text
    // such as the percent sign. A picture without digit slots gives an empty string.
    const struct {
        const char* picture;
        const char* widest;
    } cases[] = {
        {"@E 999,999,999.99", "999.999.999,99"},
        {"@E 999,999.99 %", "999.999,99 %"},
        {"@E  999,999,999", "999.999.999"},
        {"9999", "9999"},
        {"@Z 999", "999"},
        {"@E 9,999.999", "9.999,999"},
        {"@!", ""},
        {"XXXX", ""},
        {"", ""},
        {"@E", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::pictureWidest(QString::fromUtf8(c.picture)), QString::fromUtf8(c.widest))
            << c.picture;
}

TEST(Pictures, ReadBackAndInput) {
    // @E decides which mark is the decimal one: 1.234,56 with it and 1,234.56 without it both read
    // as 1234.56. Blank or unreadable text gives 0, not an error.
    struct {
        const char* name;
        const char* text;
        const char* picture;
        double expected;
    } values[] = {
        {"comma decimals", "1.234,56", "@E 999,999.99", 1234.56},
        {"negative", "    -5,00", "@E 999,999.99", -5},
        {"dot decimals", "1,234.56", "999,999.99", 1234.56},
        {"blank", "   ", "@E 999.99", 0},
        {"garbage", "abc", "999", 0},
    };
    for (const auto& v : values) {
        EXPECT_DOUBLE_EQ(base::VAL_PICTURE(QString::fromUtf8(v.text), QString::fromUtf8(v.picture)),
                         v.expected)
            << v.name;
    }
    // Typing the literals or leaving them out ends in the same text. A character that does not fit
    // a digit slot is dropped, so a1b2c3 becomes 123.
    struct {
        const char* name;
        const char* typed;
        const char* picture;
        const char* expected;
    } inputs[] = {
        {"literals put in place", "12345678", "99.999-999", "12.345-678"},
        {"literals typed", "12.345-678", "99.999-999", "12.345-678"},
        {"digits only", "a1b2c3", "999999", "123"},
        {"upper case function", "abc", "@!", "ABC"},
        {"upper case slots", "ab", "!!", "AB"},
        {"upper case as index keys fold it", "straße µ", "@!", "STRAßE µ"},
        {"upper slots keep ß and µ", "ßµ", "!!", "ßµ"},
        {"number with separators untouched", "1.234,5", "@E 999,999.99", "1.234,5"},
    };
    for (const auto& i : inputs) {
        EXPECT_EQ(base::applyInputPicture(QString::fromUtf8(i.typed), QString::fromUtf8(i.picture)),
                  QString::fromUtf8(i.expected))
            << i.name;
    }
    // One blank parts the function from the template; the other two count, so 2 + 13 = 15.
    EXPECT_EQ(base::pictureWidth("@E   9,999,999,999"), 15);
    EXPECT_EQ(base::pictureWidth("@S50"), 50);
}

TEST(Pictures, DatesAndStr) {
    // The century turns between 59 and 60. An impossible day or a blank mask gives a null QDate.
    struct {
        const char* name;
        const char* text;
        QDate expected;
    } dates[] = {
        {"pivot 59 is 2059", "14/12/59", QDate(2059, 12, 14)},
        {"pivot 60 is 1960", "14/12/60", QDate(1960, 12, 14)},
        {"year 00", "01/01/00", QDate(2000, 1, 1)},
        {"four digits", "29/02/2024", QDate(2024, 2, 29)},
        {"no such day", "31/02/2020", QDate()},
        {"blank", "  /  /    ", QDate()},
        {"empty", "", QDate()},
    };
    for (const auto& d : dates) EXPECT_EQ(base::CTOD(QString::fromUtf8(d.text)), d.expected) << d.name;
    EXPECT_EQ(base::DTOC(QDate(2005, 3, 7)), "07/03/2005");
    EXPECT_EQ(base::DTOS(QDate(2005, 3, 7)), "20050307");
    // An empty date still fills eight blanks, the length of yyyymmdd, so text built from it keeps
    // its columns.
    EXPECT_EQ(base::DTOS(QDate()), "        ");
    EXPECT_EQ(base::STR(3.14159, 8, 2), "    3.14");
    EXPECT_EQ(base::STR(123456, 3), "***");
    EXPECT_EQ(base::STRZERO(5, 6), "000005");
    EXPECT_EQ(base::STRZERO(-5, 4), "-005");
}

}  // namespace
