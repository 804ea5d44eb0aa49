#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "kit/dialog.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "kit/kit.h"
#include "kit/msg.h"
#include "qt_print.h"
#include "support/repouso.h"

namespace {

// One field of each kind, what is typed into it, whether the field takes it
// as typed, whether the user may then leave it, the value it holds, and
// what the user is told when the field refuses it (as the text is typed, or
// when leaving it is refused).
struct Case {
    const char* name;
    kit::FieldKind kind;
    const char* picture;
    QVariant typed;
    bool taken;
    bool leaves;
    QVariant value;
    const char* said = nullptr;
};

constexpr const char* kData = "O campo \"Campo\" aceita somente uma data válida, no formato dd/mm/aaaa.";
constexpr const char* kValor9 =
    "O campo \"Campo\" aceita somente números de até 9 dígitos inteiros e 2 decimais.";
constexpr const char* kValor6 =
    "O campo \"Campo\" aceita somente números de até 6 dígitos inteiros e 2 decimais.";
constexpr const char* kQuant6 =
    "O campo \"Campo\" aceita somente números de até 6 dígitos inteiros e 3 decimais.";

const Case kCases[] = {
    // Dates: an impossible date is taken as typed but keeps the user there;
    // letters never get in; an empty date is refused only where required.
    {"valid date", kit::FieldKind::Date, "", "28/02/2025", true, true, QDate(2025, 2, 28)},
    {"31 February", kit::FieldKind::Date, "", "31/02/2025", true, false, QVariant(), kData},
    {"29 February of a common year", kit::FieldKind::Date, "", "29/02/2023", true, false, QVariant(), kData},
    {"all zeros", kit::FieldKind::Date, "", "00/00/0000", true, false, QVariant(), kData},
    {"day 32 month 13", kit::FieldKind::Date, "", "32/13/2100", true, false, QVariant(), kData},
    {"letters in a date", kit::FieldKind::Date, "", "ab/cd/efgh", false, true, QVariant(), kData},
    {"emptied date", kit::FieldKind::Date, "", "  /  /    ", true, true, QDate()},
    // Numbers: both marks are decimals; what the picture does not take is
    // refused; no more whole digits than the picture holds (its decimals
    // are no room for them).
    {"dot as decimals", kit::FieldKind::Number, "@E 999,999,999.99", "10.50", true, true, 10.5},
    {"comma as decimals", kit::FieldKind::Number, "@E 999,999,999.99", "12,5", true, true, 12.5},
    {"as shown, with thousands", kit::FieldKind::Number, "@E 999,999,999.99", "1.234,56", true, true,
     1234.56},
    {"dot thousands and decimals", kit::FieldKind::Number, "999,999.99", "1,234.56", true, true, 1234.56},
    {"negative", kit::FieldKind::Number, "@E 999,999.99", "-5,00", true, true, -5.0},
    {"exponent", kit::FieldKind::Number, "@E 999,999,999.99", "1e9", false, true, QVariant(), kValor9},
    {"letter O for zero", kit::FieldKind::Number, "@E 999,999,999.99", "R$ 1O,OO", false, true, QVariant(),
     kValor9},
    {"too many digits", kit::FieldKind::Number, "@E 999,999,999.99", "999.999.999.999,99", false, true,
     QVariant(), kValor9},
    {"11 whole digits where 9 fit", kit::FieldKind::Number, "@E 999,999,999.99", "12345678901", false, true,
     QVariant(), kValor9},
    {"a payable one digit over", kit::FieldKind::Number, "@E 999,999.99", "1234567", false, true, QVariant(),
     kValor6},
    {"quantity: its decimals hold no whole digit", kit::FieldKind::Number, "@E 999,999.999", "123456789",
     false, true, QVariant(), kQuant6},
    {"quantity with every digit", kit::FieldKind::Number, "@E 999,999.999", "999.999,999", true, true,
     999999.999},
    {"thousands typed on the way", kit::FieldKind::Number, "@E 999,999,999.99", "1.234.5", true, false,
     QVariant(), kValor9},
    {"too many digits as a number", kit::FieldKind::Number, "@E 99,999,999", 9999999999999.0, false, true,
     QVariant(), "O campo \"Campo\" aceita somente números inteiros de até 8 dígitos."},
    {"too many decimals", kit::FieldKind::Number, "@E 999.99", "1,234", false, true, QVariant(),
     "O campo \"Campo\" aceita somente números de até 3 dígitos inteiros e 2 decimais."},
    {"all the digits it holds", kit::FieldKind::Number, "@E 999,999,999.99", "999999999,99", true, true,
     999999999.99},
    {"quantity with a blank", kit::FieldKind::Number, "@E  999,999,999", "1.234", true, true, 1234.0},
    {"decimals in a whole number", kit::FieldKind::Number, "@E 99,999", "1,5", true, false, QVariant(),
     "O campo \"Campo\" aceita somente números inteiros de até 5 dígitos."},
    {"percent literal", kit::FieldKind::Number, "@E 999.99 %", " 10,00 %", true, true, 10.0},
    // Codes: trimmed, and only what the picture allows.
    {"code with blanks around", kit::FieldKind::Text, "999999", " 000001 ", true, true, "000001"},
    {"letters in a code", kit::FieldKind::Text, "999999", "abc", false, true, QVariant(),
     "O campo \"Campo\" aceita somente dígitos."},
    {"postcode literals", kit::FieldKind::Text, "99.999-999", "12345678", true, true, "12.345-678"},
    // Text: only what Windows-1252 holds, no control characters.
    {"accented text", kit::FieldKind::Text, "", "Ação Ótica €", true, true, "Ação Ótica €"},
    {"emoji", kit::FieldKind::Text, "", "Loja 😀", false, true, QVariant(),
     "O campo \"Campo\" não aceita o caractere \"😀\" (aceita letras, números e os sinais usuais do "
     "teclado)."},
    {"Chinese", kit::FieldKind::Text, "", "中文", false, true, QVariant(),
     "O campo \"Campo\" não aceita o caractere \"中\" (aceita letras, números e os sinais usuais do "
     "teclado)."},
    {"tab inside", kit::FieldKind::Text, "", "Maria\tSilva", false, true, QVariant(),
     "O campo \"Campo\" não aceita caracteres de controle (como o de código 9)."},
    {"control character", kit::FieldKind::Text, "@!", QString("Jo\x01o"), false, true, QVariant(),
     "O campo \"Campo\" não aceita caracteres de controle (como o de código 1)."},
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
        // Every refusal says why, naming the field; nothing is said otherwise.
        if (c.said)
            EXPECT_EQ(s.messageTexts().value(s.messageTexts().size() - 1), QString::fromUtf8(c.said))
                << c.name;
        else
            EXPECT_TRUE(s.messages().isEmpty())
                << c.name << ": " << s.messageTexts().join(" | ").toStdString();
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

// The tip that says why a key was refused stands where it covers no other
// field of the dialog (the cash entry: "Valor" over "Documento"), so a
// click on the next field reaches that field.
TEST(Input, TheRefusalTipCoversNoOtherField) {
    kit::setHeadless(false);
    kit::Dialog d("fDados_FluxoCaixa", "Incluir Lançamento de Caixa");
    d.heading("Incluir Lançamento de Caixa");
    d.field("FLU_Data", "Data", kit::FieldKind::Date).value(QDate(2025, 3, 1));
    d.field("FLU_Valor", "Valor", kit::FieldKind::Number).picture("@E 999,999,999.99").value(0.0);
    d.field("FLU_Doc", "Documento").width(10);
    d.field("FLU_DC", "Débito/Crédito", kit::FieldKind::Combo).items({"Crédito", "Débito"});
    d.field("FLU_Refer", "Referente").width(50);
    d.button("Gravar", "Gravar");
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    QString said;
    QStringList covered;
    QWidget *under = nullptr, *docField = nullptr;
    d.onInit([&](kit::Dialog& dd) {
        QTimer::singleShot(0, [&] {
            auto* valor = qobject_cast<QLineEdit*>(dd.fieldWidget("FLU_Valor"));
            valor->setFocus();
            valor->selectAll();
            type(valor, "1234567890");
            QWidget* tip = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
            if (tip) {
                said = tip->property("text").toString();
                const QRect r = tip->frameGeometry();
                for (const char* id : {"FLU_Data", "FLU_Doc", "FLU_DC", "FLU_Refer"}) {
                    QWidget* f = dd.fieldWidget(id);
                    if (r.intersects(QRect(f->mapToGlobal(QPoint(0, 0)), f->size()))) covered << id;
                }
                for (auto* b : dd.widget()->findChildren<QPushButton*>())
                    if (r.intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) covered << b->text();
            }
            QWidget* doc = dd.fieldWidget("FLU_Doc");
            under = QApplication::widgetAt(doc->mapToGlobal(doc->rect().center()));
            docField = doc;
            dd.close();
        });
    });
    d.exec();
    kit::setHeadless(true);
    EXPECT_EQ(said, "O campo \"Valor\" aceita somente números de até 9 dígitos inteiros e 2 decimais.");
    EXPECT_EQ(covered, QStringList{});
    EXPECT_TRUE(under && under == docField);
}

// Answers every message box the real dialog shows, noting its title and text.
struct Boxes {
    QStringList seen;
    AoRepousar answers{[this](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen << box->windowTitle() + ": " + box->text();
            box->accept();
        }
    }};
};

// Text set through the accessibility interface (as dictation and assistive
// tools set it) passes no keyboard check: what the field holds is checked
// when a button would use it. The same table of field kinds, in the real
// widgets: a text the field does not take stops "Gravar", which says which
// field and why; a text it takes is its value.
TEST(Input, TextSetByAnAssistiveToolIsCheckedBeforeItIsUsed) {
    kit::setHeadless(false);
    QAccessible::setActive(true);
    for (const Case& c : kCases) {
        if (c.kind == kit::FieldKind::Date || c.typed.typeId() != QMetaType::QString) continue;
        kit::Dialog d("fTeste", "Teste");
        d.field("G", "Outro").width(5);
        d.field("F", "Campo", c.kind).picture(c.picture).width(c.kind == kit::FieldKind::Text ? 20 : 0);
        const QVariant before = d.value("F");
        int saved = 0;
        QVariant value;
        d.button("Gravar", "Gravar").action([&](kit::Dialog& dd) {
            ++saved;
            value = dd.value("F");
        });
        Boxes boxes;
        d.onInit([&](kit::Dialog& dd) {
            QTimer::singleShot(0, [&] {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(dd.fieldWidget("F"));
                ASSERT_TRUE(a && a->editableTextInterface()) << c.name;
                const int n = a->textInterface() ? a->textInterface()->characterCount() : 0;
                a->editableTextInterface()->replaceText(0, n, c.typed.toString());
                dd.press("Gravar");
                if (saved == 0) value = dd.value("F");
                dd.close();
            });
        });
        d.exec();
        const bool takes = c.taken && c.leaves;
        EXPECT_EQ(saved, takes ? 1 : 0) << c.name;
        const QVariant want = takes && c.value.isValid() ? c.value : before;
        if (c.kind == kit::FieldKind::Text)
            EXPECT_EQ(value.toString().trimmed(), want.toString().trimmed()) << c.name;
        else
            EXPECT_DOUBLE_EQ(value.toDouble(), want.toDouble()) << c.name;
        if (takes) {
            EXPECT_TRUE(boxes.seen.isEmpty()) << c.name << ": " << boxes.seen.join(" | ").toStdString();
        } else {
            ASSERT_EQ(boxes.seen.size(), 1) << c.name;
            EXPECT_EQ(boxes.seen[0], QStringLiteral("Atenção: ") + QString::fromUtf8(c.said) +
                                         QStringLiteral(" Corrija o campo antes de usar \"Gravar\"."))
                << c.name;
        }
    }
    QAccessible::setActive(false);
    kit::setHeadless(true);
}

// A check that keeps the user in a field without a word: the button pressed
// says which field stopped it.
TEST(Input, AButtonStoppedByASilentCheckSaysWhichField) {
    kit::setHeadless(true);
    kit::Script s;
    kit::Dialog d("fTeste", "Teste");
    d.field("Qtd", "Quantidade:", kit::FieldKind::Number)
        .picture("@E 999,999.999")
        .valid([](kit::Dialog& dd) { return dd.num("Qtd") > 0; });
    int added = 0;
    d.button("Incluir", "Incluir Item(F2)").action([&](kit::Dialog&) { ++added; });
    s.onDialog("fTeste", [&](kit::Dialog& dd) {
        EXPECT_TRUE(dd.enter("Qtd", "0"));
        EXPECT_FALSE(dd.press("Incluir Item(F2)"));
        EXPECT_TRUE(dd.enter("Qtd", "2"));
        EXPECT_TRUE(dd.press("Incluir Item(F2)"));
    });
    d.exec();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(s.messageTexts(),
              QStringList{"O valor do campo \"Quantidade\" não foi aceito. Corrija o campo antes "
                          "de usar \"Incluir Item(F2)\"."});
}

// Screen readers hear a combo box as Qt names it on Linux, by the item it
// shows, and its caption through its label ("labelled by"); a change of
// item changes the name. The name shown beside a code, which has no
// caption, is named after that code's caption.
TEST(Input, CombosSayTheirItemAndNameBoxesTheirCaption) {
    kit::setHeadless(false);
    QAccessible::setActive(true);
    kit::Dialog d("fTeste", "Teste");
    d.field("Situ", "Situação:", kit::FieldKind::Combo).items({"Ativo", "Inativo"});
    d.field("Grupo", "Grupo", kit::FieldKind::Combo).items({QString(50, ' '), "VAREJO"}).value("VAREJO");
    d.field("Cod", "Cliente").picture("999999").width(6);
    d.field("Nome", "", kit::FieldKind::ReadOnly).width(40).sameRow();
    struct Heard {
        QString name, value, label;
    };
    QMap<QString, Heard> heard;
    QString afterChange;
    d.onInit([&](kit::Dialog& dd) {
        QTimer::singleShot(0, [&] {
            for (const char* id : {"Situ", "Grupo", "Nome"}) {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(dd.fieldWidget(id));
                ASSERT_TRUE(a) << id;
                Heard h{a->text(QAccessible::Name), a->text(QAccessible::Value), {}};
                for (const auto& [other, rel] : a->relations(QAccessible::Label))
                    h.label = other->text(QAccessible::Name);
                heard[id] = h;
            }
            qobject_cast<QComboBox*>(dd.fieldWidget("Situ"))->setCurrentIndex(1);
            afterChange =
                QAccessible::queryAccessibleInterface(dd.fieldWidget("Situ"))->text(QAccessible::Name);
            dd.close();
        });
    });
    d.exec();
    QAccessible::setActive(false);
    kit::setHeadless(true);
    EXPECT_EQ(heard["Situ"].name, "Ativo");
    EXPECT_EQ(heard["Situ"].label, "Situação:");
    EXPECT_EQ(heard["Grupo"].name, "VAREJO");
    EXPECT_EQ(heard["Grupo"].label, "Grupo");
    EXPECT_EQ(afterChange, "Inativo");
    EXPECT_EQ(d.value("Situ").toString(), "Inativo");
    EXPECT_EQ(heard["Nome"].name, "Cliente");
}

// A box whose text is taller than the screen (the error report with the
// whole error.log) scrolls its text: its buttons stay on the screen.
TEST(Input, ALongBoxFitsTheScreen) {
    kit::setHeadless(false);
    QStringList linhas;
    for (int i = 0; i < 200; ++i) linhas << QStringLiteral("   linha %1 do arquivo de erro").arg(i);
    QRect caixa, tela;
    AoRepousar espera([&](QWidget* box) {
        caixa = box->frameGeometry();
        tela = box->screen()->availableGeometry();
        box->close();
    });
    kit::MsgYesNo(linhas.join("\r\n"), "Ocorreu um Erro no Sistema");
    kit::setHeadless(true);
    ASSERT_TRUE(caixa.isValid());
    EXPECT_LE(caixa.height(), tela.height());
}

}  // namespace
