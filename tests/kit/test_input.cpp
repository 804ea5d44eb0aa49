#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "kit/dialog.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "kit/kit.h"
#include "qt_print.h"

namespace {

// One field of each kind, what is typed into it, whether the field takes it
// as typed, whether the user may then leave it, and the value it holds.
struct Case {
    const char* name;
    kit::FieldKind kind;
    const char* picture;
    QVariant typed;
    bool taken;
    bool leaves;
    QVariant value;
};

const Case kCases[] = {
    // Dates: an impossible date is taken as typed but keeps the user there;
    // letters never get in; an empty date is refused only where required.
    {"valid date", kit::FieldKind::Date, "", "28/02/2025", true, true, QDate(2025, 2, 28)},
    {"31 February", kit::FieldKind::Date, "", "31/02/2025", true, false, QVariant()},
    {"29 February of a common year", kit::FieldKind::Date, "", "29/02/2023", true, false, QVariant()},
    {"all zeros", kit::FieldKind::Date, "", "00/00/0000", true, false, QVariant()},
    {"day 32 month 13", kit::FieldKind::Date, "", "32/13/2100", true, false, QVariant()},
    {"letters in a date", kit::FieldKind::Date, "", "ab/cd/efgh", false, true, QVariant()},
    {"emptied date", kit::FieldKind::Date, "", "  /  /    ", true, true, QDate()},
    // Numbers: both marks are decimals; what the picture does not take is
    // refused; no more digits than the picture holds.
    {"dot as decimals", kit::FieldKind::Number, "@E 999,999,999.99", "10.50", true, true, 10.5},
    {"comma as decimals", kit::FieldKind::Number, "@E 999,999,999.99", "12,5", true, true, 12.5},
    {"as shown, with thousands", kit::FieldKind::Number, "@E 999,999,999.99", "1.234,56", true, true,
     1234.56},
    {"dot thousands and decimals", kit::FieldKind::Number, "999,999.99", "1,234.56", true, true, 1234.56},
    {"negative", kit::FieldKind::Number, "@E 999,999.99", "-5,00", true, true, -5.0},
    {"exponent", kit::FieldKind::Number, "@E 999,999,999.99", "1e9", false, true, QVariant()},
    {"letter O for zero", kit::FieldKind::Number, "@E 999,999,999.99", "R$ 1O,OO", false, true, QVariant()},
    {"too many digits", kit::FieldKind::Number, "@E 999,999,999.99", "999.999.999.999,99", false, true,
     QVariant()},
    {"too many digits as a number", kit::FieldKind::Number, "@E 99,999,999", 9999999999999.0, false, true,
     QVariant()},
    {"too many decimals", kit::FieldKind::Number, "@E 999.99", "1,234", true, false, QVariant()},
    {"all the digits it holds", kit::FieldKind::Number, "@E 999,999,999.99", "999999999,99", true, true,
     999999999.99},
    {"quantity with a blank", kit::FieldKind::Number, "@E  999,999,999", "1.234", true, true, 1234.0},
    {"decimals in a whole number", kit::FieldKind::Number, "@E 99,999", "1,5", true, false, QVariant()},
    {"percent literal", kit::FieldKind::Number, "@E 999.99 %", " 10,00 %", true, true, 10.0},
    // Codes: trimmed, and only what the picture allows.
    {"code with blanks around", kit::FieldKind::Text, "999999", " 000001 ", true, true, "000001"},
    {"letters in a code", kit::FieldKind::Text, "999999", "abc", false, true, QVariant()},
    {"postcode literals", kit::FieldKind::Text, "99.999-999", "12345678", true, true, "12.345-678"},
    // Text: only what Windows-1252 holds, no control characters.
    {"accented text", kit::FieldKind::Text, "", "Ação Ótica €", true, true, "Ação Ótica €"},
    {"emoji", kit::FieldKind::Text, "", "Loja 😀", false, true, QVariant()},
    {"Chinese", kit::FieldKind::Text, "", "中文", false, true, QVariant()},
    {"tab inside", kit::FieldKind::Text, "", "Maria\tSilva", false, true, QVariant()},
    {"control character", kit::FieldKind::Text, "@!", QString("Jo\x01o"), false, true, QVariant()},
};

TEST(Input, FieldKindsTakeOnlyWhatTheyHold) {
    kit::setHeadless(true);
    for (const Case& c : kCases) {
        kit::Script s;
        kit::Dialog d("fTeste", "Teste");
        d.field("F", "Campo", c.kind).picture(c.picture).width(c.kind == kit::FieldKind::Text ? 20 : 0);
        d.field("G", "Outro").width(5);
        const QVariant before = d.value("F");
        s.onDialog("fTeste", [&](kit::Dialog& dd) {
            EXPECT_EQ(dd.enter("F", c.typed), c.taken) << c.name;
            EXPECT_EQ(dd.next(), c.leaves) << c.name;
            EXPECT_EQ(dd.focused(), c.leaves ? "G" : "F") << c.name;
            const QVariant want = c.value.isValid() ? c.value : before;
            if (c.kind == kit::FieldKind::Text)
                EXPECT_EQ(dd.value("F").toString().trimmed(), want.toString().trimmed()) << c.name;
            else if (c.kind == kit::FieldKind::Number)
                EXPECT_DOUBLE_EQ(dd.num("F"), want.toDouble()) << c.name;
            else
                EXPECT_EQ(dd.date("F"), want.toDate()) << c.name;
        });
        d.exec();
    }
}

// A date the row needs refuses to be left empty; a button that is not a
// cancel button does not run past it either.
TEST(Input, ARequiredDateMayNotBeLeftEmpty) {
    kit::setHeadless(true);
    kit::Script s;
    kit::Dialog d("fTeste", "Teste");
    d.field("Data", "Data", kit::FieldKind::Date).required().value(QDate(2025, 3, 1));
    d.field("Valor", "Valor", kit::FieldKind::Number).picture("@E 999,999.99");
    int saved = 0;
    d.button("Gravar", "Gravar").action([&](kit::Dialog&) { ++saved; });
    s.onDialog("fTeste", [&](kit::Dialog& dd) {
        EXPECT_TRUE(dd.enter("Data", "  /  /    "));
        EXPECT_FALSE(dd.next());
        EXPECT_FALSE(dd.press("Gravar"));
        EXPECT_TRUE(dd.enter("Data", "31/02/2025"));
        EXPECT_FALSE(dd.press("Gravar"));
        EXPECT_TRUE(dd.enter("Data", "01/03/2025"));
        EXPECT_TRUE(dd.press("Gravar"));
    });
    d.exec();
    EXPECT_EQ(saved, 1);
}

// Key presses carrying their text, accented letters included.
void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? int(c.toUpper().unicode()) : 0, Qt::NoModifier,
                        QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// In the real widget a key the field does not take never reaches its text,
// and the mark typed on the keypad goes to the decimals.
TEST(Input, TheRealFieldRefusesKeysAsTheyAreTyped) {
    kit::setHeadless(false);
    kit::Dialog d("fTeste", "Teste");
    d.field("Codigo", "Código").picture("999999").width(6);
    d.field("Valor", "Valor", kit::FieldKind::Number).picture("@E 999,999.99");
    d.field("Nome", "Nome").width(20);
    double valor = -1;
    QString codigo, nome;
    d.onInit([&](kit::Dialog& dd) {
        QTimer::singleShot(0, [&] {
            auto* cod = qobject_cast<QLineEdit*>(dd.fieldWidget("Codigo"));
            auto* val = qobject_cast<QLineEdit*>(dd.fieldWidget("Valor"));
            auto* nom = qobject_cast<QLineEdit*>(dd.fieldWidget("Nome"));
            type(cod, " 12a3");
            val->selectAll();
            type(val, "1e0.5");
            nom->insert("Maria\tSilva");  // pasted: refused whole
            nom->insert(QString::fromUtf8("😀"));
            type(nom, "João");
            codigo = dd.value("Codigo").toString();
            valor = dd.num("Valor");
            nome = dd.value("Nome").toString().trimmed();
            dd.close();
        });
    });
    d.exec();
    kit::setHeadless(true);
    EXPECT_EQ(codigo, "123   ");
    EXPECT_DOUBLE_EQ(valor, 10.5);
    EXPECT_EQ(nome, "João");
}

}  // namespace
