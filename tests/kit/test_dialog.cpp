#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "engine/table.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "kit/msg.h"
#include "qt_print.h"
#include "support/repouso.h"

namespace {

// Closes the dialog should the run hang; goes with the test, so it never
// fires on a dialog that is gone.
struct NeverHang {
    QTimer timer;
    explicit NeverHang(kit::Dialog& d) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&d] { d.close(-1); });
        timer.start(20000);
    }
};

// Stretches every deferred move of the dialogs for the test's scope, as a
// loaded machine does: a step that waited a fixed time comes too early.
struct Stretched {
    explicit Stretched(int ms) { kit::stretchDeferredMoves(ms); }
    ~Stretched() { kit::stretchDeferredMoves(0); }
};

struct Headless : ::testing::Test {
    void SetUp() override { kit::setHeadless(true); }
    void TearDown() override { kit::clearAppHotKeys(); }
};

// A small register dialog: the code may not be left blank, saving records
// the values and closes with 1.
struct CodeDialog {
    kit::Dialog d{"fDados_TST", "Inclusão de Teste"};
    QStringList saved;
    CodeDialog() {
        d.field("TST_Codigo", "Código").picture("999999").width(6).valid([](kit::Dialog& dlg) {
            if (dlg.text("TST_Codigo").trimmed().isEmpty()) {
                kit::MsgAlert("Código em branco", "Informação");
                return false;
            }
            return true;
        });
        d.field("TST_Nome", "Nome").width(20).picture("@!");
        d.field("TST_Valor", "Valor", kit::FieldKind::Number).picture("@E 999,999.99");
        d.button("Gravar", "&Gravar").action([this](kit::Dialog& dlg) {
            saved << dlg.text("TST_Codigo") + "|" + dlg.text("TST_Nome").trimmed() + "|" +
                         dlg.text("TST_Valor");
            dlg.close(1);
        });
        d.button("Fechar", "&Fechar").cancel().action([](kit::Dialog& dlg) { dlg.close(); });
    }
};

TEST_F(Headless, ValidCheckKeepsTheFocusAndBlocksTheButton) {
    kit::Script s;
    CodeDialog c;
    bool tried = false;
    s.onDialog("fDados_TST", [&](kit::Dialog& d) {
        EXPECT_EQ(d.focused(), "TST_Codigo");
        EXPECT_FALSE(d.enter("TST_Nome", "x")) << "leaving a blank code must fail";
        EXPECT_EQ(d.focused(), "TST_Codigo");
        EXPECT_FALSE(d.press("Gravar")) << "the check runs before the button";
        tried = true;
        EXPECT_FALSE(d.enter("TST_Codigo", "ab12")) << "the picture takes digits only";
        EXPECT_TRUE(d.enter("TST_Codigo", "12"));
        EXPECT_TRUE(d.enter("TST_Nome", "maria"));
        EXPECT_TRUE(d.enter("TST_Valor", "1.234,5"));
        EXPECT_TRUE(d.press("&Gravar"));
        EXPECT_FALSE(d.isOpen());
    });
    EXPECT_EQ(c.d.exec(), 1);
    EXPECT_TRUE(tried);
    EXPECT_EQ(c.saved, QStringList{"12    |MARIA|  1.234,50"});
    // The picture's refusal says why, naming the field.
    EXPECT_EQ(s.messageTexts(), (QStringList{"Código em branco", "Código em branco",
                                             "O campo \"Código\" aceita somente dígitos."}));
    EXPECT_EQ(s.messages().first().title, "Informação");
    EXPECT_EQ(s.dialogNames(), QStringList{"fDados_TST"});
    EXPECT_EQ(s.dialogs().first().values.value("TST_Valor").toDouble(), 1234.5);
    EXPECT_TRUE(s.unexpected().isEmpty()) << s.unexpected().join("\n").toStdString();
}

TEST_F(Headless, CancelButtonSkipsTheCheckAndUnhandledThingsAreReported) {
    kit::Script s;
    s.onUnexpected({});  // provoked below
    CodeDialog c;
    s.onDialogOnce("fDados_TST", [](kit::Dialog& d) {
        EXPECT_TRUE(d.press("Fechar"));
        EXPECT_FALSE(d.press("Gravar")) << "a closed dialog takes no more presses";
    });
    EXPECT_EQ(c.d.exec(), 0);
    EXPECT_TRUE(s.messages().isEmpty());
    // The once-handler is used up: the next opening has no handler.
    EXPECT_EQ(c.d.exec(), 0);
    ASSERT_EQ(s.unexpected().size(), 1);
    EXPECT_TRUE(s.unexpected().first().contains("fDados_TST"));
}

// A scripted handler or answer the code never reached is a failure too: the
// test did not drive what it meant to.
TEST_F(Headless, ScriptedThingsThatNeverRanAreReported) {
    QStringList reported;
    {
        kit::Script s;
        s.onUnexpected([&](const QString& what) { reported << what; });
        CodeDialog c;
        s.onDialog("fDados_TST", [](kit::Dialog& d) { d.press("Fechar"); });
        s.onDialog("fNunca", [](kit::Dialog&) {});
        s.onDialog(
            "fTalvez", [](kit::Dialog&) {}, kit::Script::Use::Optional);
        s.onDialogOnce("fDados_TST", [](kit::Dialog& d) { d.press("Fechar"); });
        s.onDialogOnce("fOutro", [](kit::Dialog&) {});
        s.answer(true);
        s.answer(false);
        s.answer(true, kit::Script::Use::Optional);
        s.chooseFile("/tmp/x");
        s.errorChoice(kit::ErrorChoice::Default);
        EXPECT_EQ(c.d.exec(), 0);  // the once-handler
        EXPECT_EQ(c.d.exec(), 0);  // the lasting handler
        EXPECT_TRUE(kit::MsgYesNo("Primeira?"));
        EXPECT_TRUE(reported.isEmpty());
        EXPECT_EQ(s.unused().size(), 5);
    }
    EXPECT_EQ(reported,
              (QStringList{"handler for dialog fNunca never ran",
                           "1 one-time handler(s) for dialog fOutro never ran",
                           "1 queued answer(s) never asked for", "1 queued file choice(s) never used",
                           "1 queued error-box choice(s) never used"}));
}

TEST_F(Headless, QuestionsTakeScriptedAnswersOrTheirDefault) {
    kit::Script s;
    QStringList reported;  // what would fail a test, as it happens
    s.onUnexpected([&](const QString& what) { reported << what; });
    s.answer(true);
    EXPECT_TRUE(kit::MsgYesNo("Primeira?"));
    EXPECT_FALSE(kit::MsgYesNo("Deseja excluir?", "Confirme"))
        << "an unscripted yes/no question defaults to No";
    EXPECT_EQ(reported, QStringList{"question \"Confirme\": Deseja excluir?"});
    s.pressReturn();
    EXPECT_FALSE(kit::MsgYesNo("Continuar?")) << "Return takes the default button, \"Não\"";
    EXPECT_EQ(s.unexpected(), reported);
    EXPECT_TRUE(s.unused().isEmpty()) << "a queued Return is an answer used";
    ASSERT_EQ(s.messages().size(), 3);
    EXPECT_EQ(s.messages()[0].title, "Select an option");
    EXPECT_EQ(s.messages()[1].title, "Confirme");
    EXPECT_FALSE(s.messages()[1].answer);

    kit::Script quiet;  // nested script: defaults allowed, nothing unexpected
    quiet.allowDefaultAnswers();
    EXPECT_FALSE(kit::MsgYesNo("Outra?"));
    EXPECT_TRUE(quiet.unexpected().isEmpty());
    kit::MsgInfo("Pronto");
    kit::MsgAlert("Cuidado");
    kit::MsgStop("Erro");
    ASSERT_EQ(quiet.messages().size(), 4);
    EXPECT_EQ(quiet.messages()[1].title, "Information");
    EXPECT_EQ(quiet.messages()[2].title, "Alert");
    EXPECT_EQ(quiet.messages()[3].kind, "stop");
    EXPECT_EQ(s.messages().size(), 3) << "only the current script records";

    kit::MsgRun("Criando Arquivos", "Criando Arquivos... Aguarde !",
                [](kit::WaitBox& w) { w.setText("CLI00"); });
    EXPECT_EQ(quiet.waitTexts(), (QStringList{"Criando Arquivos... Aguarde !", "CLI00"}));
}

TEST_F(Headless, FoldersHotKeysAndNestedDialogs) {
    kit::Script s;
    s.onUnexpected({});  // a pick outside the list is provoked below
    QStringList log;
    kit::setAppHotKey(Qt::Key_F12, [&] { log << "F12"; });

    kit::Dialog d("fVenda", "Venda");
    d.page("Dados");
    d.field("A", "A");
    d.field("B", "B").hotKey(Qt::Key_F5, [&](kit::Dialog& dlg) {
        // A lookup: another dialog chooses a code and writes it back.
        kit::Dialog lookup("fBusca", "Busca");
        lookup.field("CODE", "Código");
        lookup.button("Selecionar", "Selecionar").action([](kit::Dialog& l) { l.close(1); });
        if (lookup.exec() == 1) dlg.setValue("B", lookup.text("CODE"));
    });
    d.field("Label", "Rótulo", kit::FieldKind::Label);
    d.page("Outros");
    d.field("C", "C").visible(false);
    d.field("D", "D", kit::FieldKind::Combo).items({"Sim", "Não"}).onChange([&](kit::Dialog& dlg) {
        dlg.setVisible("C", dlg.text("D") == "Não");
    });
    d.field("E", "E", kit::FieldKind::Check);
    d.field("Copias", "Número de Cópias :", kit::FieldKind::Spin).range(1, 999).value(1);
    d.hotKey(Qt::Key_F9, [&](kit::Dialog&) { log << "F9"; });
    d.button("Ok", "Ok").hotKey(Qt::Key_F2).action([&](kit::Dialog& dlg) {
        log << "Ok";
        dlg.close(1);
    });

    s.onDialog("fBusca", [](kit::Dialog& l) {
        l.enter("CODE", "000042");
        l.press("Selecionar");
    });
    s.onDialog("fVenda", [&](kit::Dialog& dlg) {
        EXPECT_EQ(dlg.currentPage(), 0);
        ASSERT_TRUE(dlg.setFocus("B"));
        EXPECT_TRUE(dlg.key(Qt::Key_F5));
        EXPECT_EQ(dlg.text("B"), "000042");
        EXPECT_TRUE(dlg.key(Qt::Key_F9));
        EXPECT_TRUE(dlg.key(Qt::Key_F12));
        EXPECT_FALSE(dlg.key(Qt::Key_F8));
        // Leaving the last field of a page moves to the next page; the label
        // and the hidden field take no focus.
        EXPECT_TRUE(dlg.next());
        EXPECT_EQ(dlg.focused(), "D");
        EXPECT_EQ(dlg.currentPage(), 1);
        EXPECT_FALSE(dlg.enter("C", "x")) << "hidden";
        EXPECT_FALSE(dlg.enter("D", "Nao")) << "not an item of the list";
        EXPECT_TRUE(dlg.enter("D", "Não"));
        EXPECT_TRUE(dlg.isVisible("C"));
        EXPECT_TRUE(dlg.enter("Copias", 0));
        EXPECT_EQ(dlg.num("Copias"), 1) << "a spin box keeps to its range";
        EXPECT_TRUE(dlg.enter("Copias", "12"));
        EXPECT_EQ(dlg.num("Copias"), 12);
        dlg.setEnabled("Ok", false);
        EXPECT_TRUE(dlg.key(Qt::Key_F2));
        EXPECT_TRUE(dlg.isOpen()) << "a disabled button does nothing";
        dlg.setEnabled("Ok", true);
        EXPECT_TRUE(dlg.key(Qt::Key_F2));
    });
    EXPECT_EQ(d.exec(), 1);
    EXPECT_EQ(log, (QStringList{"F9", "F12", "Ok"}));
    EXPECT_EQ(s.dialogNames(), (QStringList{"fBusca", "fVenda"}));
    ASSERT_EQ(s.unexpected().size(), 1);
    EXPECT_TRUE(s.unexpected().first().contains("Nao"));
}

// The same dialog for real on the offscreen platform: widgets found by their
// object names, captions as accessible names, the check still guarding Gravar.
// Also with the dialog's deferred moves slow, as on a loaded machine.
void opensWithNamedFieldsAndRunsTheSameChecks(int slower) {
    Stretched stretched(slower);
    kit::setHeadless(false);
    CodeDialog c;
    c.d.field("TST_Obs", "Observação", kit::FieldKind::Memo);
    bool checked = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(ateQue([&] { return c.d.settled(); }));
        QWidget* w = c.d.widget();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), "fDados_TST");
        EXPECT_EQ(w->windowTitle(), "Inclusão de Teste");
        auto* code = w->findChild<QLineEdit*>("TST_Codigo");
        auto* name = w->findChild<QLineEdit*>("TST_Nome");
        auto* save = w->findChild<QPushButton*>("Gravar");
        ASSERT_TRUE(code && name && save);
        EXPECT_EQ(code->accessibleName(), "Código");
        EXPECT_EQ(w->findChild<QWidget*>("TST_Obs")->accessibleName(), "Observação");
        save->click();
        EXPECT_TRUE(c.d.isOpen()) << "blank code: the check keeps the dialog open";
        w->activateWindow();
        // The kit sends the focus back a moment after the box closes and
        // ignores focus moves until then: click only once that is done.
        EXPECT_TRUE(ateQue([&] { return c.d.settled() && code->hasFocus(); }));
        // Clicking into another field with a blank code sends the focus back.
        QTest::mouseClick(name, Qt::LeftButton);
        EXPECT_TRUE(ateQue([&] { return c.d.settled() && code->hasFocus(); }));
        EXPECT_EQ(c.d.focused(), "TST_Codigo");
        QTest::keyClick(code, Qt::Key_Tab);
        EXPECT_EQ(c.d.focused(), "TST_Codigo") << "Tab runs the same check";
        // The field with the focus is painted light yellow, the others are not.
        ASSERT_TRUE(ateQue([&] { return c.d.settled() && code->hasFocus(); }));
        const QImage focusedLook = code->grab().toImage();
        const QImage otherLook = name->grab().toImage();
        const QPoint inside(focusedLook.width() - 6, focusedLook.height() / 2);
        EXPECT_EQ(QColor(focusedLook.pixel(inside)), QColor(255, 255, 215));
        EXPECT_NE(QColor(otherLook.pixel(otherLook.width() - 6, otherLook.height() / 2)),
                  QColor(255, 255, 215));
        QTest::keyClicks(code, "7");
        QTest::keyClicks(name, "ana");
        EXPECT_EQ(name->text(), "ANA");
        checked = true;
        save->click();
    });
    NeverHang neverHang(c.d);
    kit::Script s;
    s.allowDefaultAnswers();
    // The alert of the failing check is real here: answer it by closing it.
    int alerts = 0;
    AoRepousar alertCloser([&alerts](QWidget* m) {
        if (m->objectName().startsWith("msg_")) {
            alerts++;
            m->close();
        }
    });
    EXPECT_EQ(c.d.exec(), 1);
    EXPECT_TRUE(checked);
    EXPECT_EQ(c.saved, QStringList{"7     |ANA|      0,00"});
    EXPECT_EQ(alerts, 3) << "the button, the click into another field and Tab each ran the check";
    kit::setHeadless(true);
}
TEST(RealDialog, OpensWithNamedFieldsAndRunsTheSameChecks) {
    for (int slower : {0, 300}) {
        SCOPED_TRACE(slower);
        opensWithNamedFieldsAndRunsTheSameChecks(slower);
    }
}

// The real question box: "Não" is its default button, so Return and Escape
// both answer No; only "Sim" itself answers Yes.
TEST(RealDialog, QuestionAnswersNoToReturnAndEscape) {
    kit::setHeadless(false);
    struct Case {
        const char* name;
        std::function<void(QMessageBox*)> act;
        bool expected;
    };
    const Case cases[] = {
        {"Return", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, false},
        {"Enter", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Enter); }, false},
        {"Escape", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, false},
        {"Sim clicked",
         [](QMessageBox* b) {
             for (QAbstractButton* button : b->buttons())
                 if (button->text() == "&Sim") button->click();
         },
         true},
    };
    for (const Case& c : cases) {
        QString defaultCaption;
        bool acted = false;
        AoRepousar driver([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || acted) return;
            acted = true;
            if (QPushButton* def = box->defaultButton()) defaultCaption = def->text();
            c.act(box);
        });
        EXPECT_EQ(kit::MsgYesNo("Deseja excluir esse cheque ?", "Confirme"), c.expected) << c.name;
        EXPECT_TRUE(acted) << c.name;
        EXPECT_EQ(defaultCaption, "&Não") << c.name;
    }
    kit::setHeadless(true);
}

// A test's step runs only on a screen at rest: not while the dialog the
// screen opened, already closed, is still returning from its exec (events
// handled then, as a busy machine handles them, before the screen's code
// after the exec has run), nor over a wait box while its work runs.
TEST(RealDialog, TestStepsRunOnlyOnAScreenAtRest) {
    kit::setHeadless(false);
    kit::Dialog tela("fTela", "Tela");
    bool depois = false;  // the screen's code after the inner dialog's exec has run
    QStringList passos;
    AoRepousar olho([&](QWidget* w) {
        passos << w->objectName() + (w == tela.widget() ? (depois ? "|depois" : "|antes") : "");
        const char* botao = w != tela.widget() ? "Fechar" : passos.size() == 1 ? "Abrir" : "Sair";
        if (QPointer<QPushButton> b = w->findChild<QPushButton*>(botao))
            QTimer::singleShot(0, b, [b] { b->click(); });
    });
    // The poll looks again meanwhile, as it does on a busy machine.
    const auto polled = [&olho] {
        const int before = olho.olhadas();
        EXPECT_TRUE(ateQue([&] { return olho.olhadas() > before; }));
    };
    tela.button("Abrir", "Abrir").action([&](kit::Dialog&) {
        kit::Dialog dados("fDados", "Dados");
        dados.button("Fechar", "Fechar").action([&](kit::Dialog& d) {
            d.close();
            polled();
        });
        dados.exec();
        kit::MsgRun("Aguarde", "Atualizando", [&](kit::WaitBox&) { polled(); });
        depois = true;
    });
    tela.button("Sair", "Sair").cancel().action([](kit::Dialog& d) { d.close(); });
    NeverHang neverHang(tela);
    tela.exec();
    kit::setHeadless(true);
    EXPECT_EQ(passos, (QStringList{"fTela|antes", "fDados", "fTela|depois"}));
}

// A memo over a padded stored field: it opens with the text alone, so what
// is typed at its end is kept; past its width it is refused in words and
// nothing is saved until the text fits.
TEST(RealDialog, MemoOpensWithoutPaddingAndRefusesTextPastItsWidth) {
    kit::setHeadless(false);
    kit::Dialog d("fNotas", "Notas");
    d.field("OBS", "Observações", kit::FieldKind::Memo).width(10).value(QString("ab") + QString(8, ' '));
    QStringList saved;
    d.button("Gravar", "Gravar").action([&](kit::Dialog& dlg) {
        saved << dlg.text("OBS");
        if (saved.size() == 2) dlg.close(1);
    });
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(ateQue([&] { return d.settled(); }));
        auto* pe = d.widget()->findChild<QPlainTextEdit*>("OBS");
        auto* save = d.widget()->findChild<QPushButton*>("Gravar");
        ASSERT_TRUE(pe && save);
        EXPECT_EQ(pe->toPlainText(), "ab");
        pe->setFocus();
        pe->moveCursor(QTextCursor::End);
        QTest::keyClicks(pe, "cd");
        save->click();
        QTest::keyClicks(pe, "efghijk");  // 11 characters
        save->click();
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(pe->toPlainText(), "abcdefghijk") << "the text stays as typed, to be mended";
        pe->moveCursor(QTextCursor::End);
        QTest::keyClick(pe, Qt::Key_Backspace);
        save->click();
    });
    NeverHang neverHang(d);
    kit::Script s;
    QStringList alerts;
    AoRepousar alertCloser([&alerts](QWidget* w) {
        if (auto* m = qobject_cast<QMessageBox*>(w)) {
            alerts << m->text();
            m->close();
        }
    });
    EXPECT_EQ(d.exec(), 1);
    EXPECT_EQ(saved, (QStringList{"abcd", "abcdefghij"}));
    EXPECT_EQ(alerts, QStringList{"O campo \"Observações\" aceita no máximo 10 caracteres; tem 11."});
    kit::setHeadless(true);
}

// A screen reader or an automation tool sets a field's text through the
// accessibility interface: the dialog takes it as typed text, picture and all.
TEST(RealDialog, TextSetThroughAccessibilityIsTakenAsTyped) {
    kit::setHeadless(false);
    CodeDialog c;
    QTimer::singleShot(0, [&] {
        QWidget* w = c.d.widget();
        ASSERT_NE(w, nullptr);
        for (const char* id : {"TST_Codigo", "TST_Nome"}) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w->findChild<QLineEdit*>(id));
            ASSERT_NE(a, nullptr);
            a->setText(QAccessible::Value, QString::fromLatin1(id) == "TST_Codigo" ? "12" : "maria");
        }
        EXPECT_EQ(c.d.text("TST_Nome").trimmed(), "MARIA");
        w->findChild<QPushButton*>("Gravar")->click();
    });
    NeverHang neverHang(c.d);
    kit::Script s;
    // Were the code not taken, its check would show a real alert: close it.
    int alerts = 0;
    AoRepousar alertCloser([&alerts](QWidget* m) {
        if (m->objectName().startsWith("msg_")) {
            alerts++;
            m->close();
        }
    });
    EXPECT_EQ(c.d.exec(), 1);
    EXPECT_EQ(alerts, 0);
    EXPECT_EQ(c.saved, QStringList{"12    |MARIA|      0,00"});
    kit::setHeadless(true);
}

// Lists changed while the dialog shows: the radio group gets new buttons and
// keeps a choice the new list still has; a combo whose items are padded to
// the field's width finds its value typed without the blanks; a field takes
// a new width; tooltips reach the widgets.
TEST(RealDialog, ListsWidthsAndTipsChangeWhileShowing) {
    kit::setHeadless(false);
    kit::Dialog d("fLista_TST", "Listas");
    d.field("ORDEM", "Ordem", kit::FieldKind::Radio).items({"Código", "Nome"}).value(2);
    d.field("GRUPO", "Grupo", kit::FieldKind::Combo).items({"ALUGUEL   ", "IMPOSTOS  "});
    d.field("CODIGO", "Código").tooltip("F5 - Busca\r\nF7 - Novo");
    d.button("Fechar", "&Fechar").cancel().action([](kit::Dialog& dlg) { dlg.close(); });
    d.setOptionToolTip("ORDEM", 2, "Busca por <nome>.", "Informação");
    QStringList radios, tips;
    int radioChecked = 0;
    QString comboShown, codeShown;
    int codeLimit = 0;
    QTimer::singleShot(0, [&] {
        d.setItems("ORDEM", {"Código", "Nome", "Cidade"});
        auto group = d.widget()->findChild<QWidget*>("ORDEM")->findChildren<QRadioButton*>();
        for (auto* rb : group) {
            radios << kit::plainCaption(rb->text());
            if (rb->isChecked()) radioChecked = radios.size();
            tips << rb->toolTip();
        }
        tips << d.widget()->findChild<QWidget*>("CODIGO")->toolTip();
        group.last()->click();
        d.setValue("GRUPO", "IMPOSTOS");
        d.setValue("CODIGO", "123456");
        d.setWidth("CODIGO", 4);
        codeShown = d.widget()->findChild<QLineEdit*>("CODIGO")->text();
        codeLimit = d.widget()->findChild<QLineEdit*>("CODIGO")->maxLength();
        comboShown = d.widget()->findChild<QComboBox*>("GRUPO")->currentText();
        d.close(1);
    });
    NeverHang neverHang(d);
    kit::Script s;
    EXPECT_EQ(d.exec(), 1);
    EXPECT_EQ(radios, (QStringList{"Código", "Nome", "Cidade"}));
    EXPECT_EQ(radioChecked, 2);
    // The option keeps its balloon (title over the escaped text) across the new list.
    EXPECT_EQ(tips, (QStringList{"", "<qt><b>Informação</b><br>Busca por &lt;nome&gt;.</qt>", "",
                                 "F5 - Busca\nF7 - Novo"}));
    EXPECT_EQ(d.toolTip("ORDEM", 2), "Busca por <nome>.");
    EXPECT_EQ(d.option("ORDEM"), 3) << "a click on a new button reaches the field";
    EXPECT_EQ(comboShown, "IMPOSTOS  ");
    EXPECT_EQ(codeShown, "1234");
    EXPECT_EQ(codeLimit, 4);
    EXPECT_TRUE(s.unexpected().isEmpty()) << s.unexpected().join("\n").toStdString();
    kit::setHeadless(true);
}

TEST(DialogoPicture, TrocaAPictureDeUmCampo) {
    kit::setHeadless(true);
    kit::Dialog d("fPic", "Picture");
    d.field("DESC", "Desconto", kit::FieldKind::Number).picture("@E 999,999,999.99").value(10.0);
    EXPECT_EQ(d.text("DESC").trimmed(), "10,00");
    d.setPicture("DESC", "@E 999.99 %");
    EXPECT_EQ(d.text("DESC").trimmed(), "10,00 %");
    EXPECT_DOUBLE_EQ(d.num("DESC"), 10.0);
}

}  // namespace

// Keyboard only, as on a browse screen: Enter in the last field goes to the
// field's own search button, and Enter on a focused button presses it (the
// search, not the first button of the dialog).
TEST(RealDialog, EnterMovesToTheSearchButtonAndPressesIt) {
    kit::setHeadless(false);
    kit::Dialog d("fManut_TST", "Manutenção de Teste");
    QStringList pressed;
    d.field("BUSCA", "Descrição:").width(20).sideButton("BUSCAR", "Buscar", [&](kit::Dialog&) {
        pressed << "Buscar";
    });
    d.button("Novo", "Novo").action([&](kit::Dialog&) { pressed << "Novo"; });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dlg) { dlg.close(); });
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(ateQue([&] { return d.settled(); }));  // the kit's own first focus move is done
        QWidget* w = d.widget();
        w->activateWindow();
        auto* busca = w->findChild<QLineEdit*>("BUSCA");
        auto* buscar = w->findChild<QPushButton*>("BUSCAR");
        ASSERT_TRUE(busca && buscar);
        busca->setFocus();
        ASSERT_TRUE(ateQue([&] { return busca->hasFocus(); }));
        QTest::keyClicks(busca, "PAR");
        QTest::keyClick(busca, Qt::Key_Return);
        EXPECT_TRUE(ateQue([&] { return buscar->hasFocus(); }));
        QTest::keyClick(buscar, Qt::Key_Return);
        d.close(1);
    });
    NeverHang neverHang(d);
    kit::Script s;
    EXPECT_EQ(d.exec(), 1);
    EXPECT_EQ(pressed, QStringList{"Buscar"});
    kit::setHeadless(true);
}

// What a screen reader or an automation tool does through the accessibility
// interface is what a click does: toggling a radio option picks it, pressing
// a button runs it. Every button is named by the caption it shows, also after
// a change of caption.
TEST(RealDialog, AccessibilityActionsDoWhatAClickDoes) {
    kit::setHeadless(false);
    kit::Dialog d("fManut_TST", "Manutenção de Teste");
    QStringList filtered;
    d.field("Tipo", "Filtrar por", kit::FieldKind::Radio).items({"Todos", "Prazo", "Vista"});
    d.button("Filtrar", "Filtrar").action([&](kit::Dialog& dlg) { filtered << dlg.text("Tipo"); });
    d.button("Receber", "Receber Pedido");
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dlg) { dlg.close(); });
    QTimer::singleShot(0, [&] {
        QWidget* w = d.widget();
        QRadioButton* prazo = nullptr;
        for (auto* rb : w->findChildren<QRadioButton*>())
            if (rb->accessibleName() == "Prazo") prazo = rb;
        ASSERT_NE(prazo, nullptr);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(prazo);
        ASSERT_TRUE(a && a->actionInterface());
        const QStringList actions = a->actionInterface()->actionNames();
        a->actionInterface()->doAction(actions.contains(QAccessibleActionInterface::toggleAction())
                                           ? QAccessibleActionInterface::toggleAction()
                                           : QAccessibleActionInterface::pressAction());
        EXPECT_EQ(d.option("Tipo"), 2);
        auto* filtrar = w->findChild<QPushButton*>("Filtrar");
        QAccessible::queryAccessibleInterface(filtrar)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(ateQue([&] { return !filtered.isEmpty(); }));
        d.setCaption("Receber", "Forma Pagamento");
        EXPECT_EQ(w->findChild<QPushButton*>("Receber")->accessibleName(), "Forma Pagamento");
        d.close(1);
    });
    NeverHang neverHang(d);
    kit::Script s;
    EXPECT_EQ(d.exec(), 1);
    EXPECT_EQ(filtered, QStringList{"2"});
    kit::setHeadless(true);
}

// Tab stops on a field's own buttons before the next field (Enter passes
// them); what cannot be typed in is out of the Tab order; a field's own
// Enter key comes before the move to the next field.
TEST(RealDialog, TabReachesSideButtonsAndSkipsReadOnlyFields) {
    kit::setHeadless(false);
    kit::Dialog d("fDados_TST", "Inclusão de Teste");
    QStringList log;
    // Captions that would take every letter of "Gerar" before it.
    for (const char* c : {"Estoque", "Referência", "Aplicação"}) d.field(c, c).width(4);
    d.field("Grupo", "Grupo").width(4).sideButton("NovoGrupo", "Novo", [&](kit::Dialog&) { log << "Novo"; });
    d.field("Troco", "Troco", kit::FieldKind::Number).picture("@E 999.99").readOnly();
    d.field("Barras", "Código de Barras").width(14).sideButton("Gerar", "Gerar", [&](kit::Dialog&) {
        log << "Gerar";
    });
    d.field("Cliente", "Cliente").width(6).hotKey(Qt::Key_Return, [&](kit::Dialog&) { log << "Checar"; });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dlg) { dlg.close(); });
    d.setFocus("Grupo");
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(ateQue([&] { return d.settled(); }));  // the kit's own first focus move is done
        QWidget* w = d.widget();
        w->activateWindow();
        auto* grupo = w->findChild<QLineEdit*>("Grupo");
        auto* novo = w->findChild<QPushButton*>("NovoGrupo");
        auto* barras = w->findChild<QLineEdit*>("Barras");
        auto* gerar = w->findChild<QPushButton*>("Gerar");
        auto* cliente = w->findChild<QLineEdit*>("Cliente");
        EXPECT_FALSE(w->findChild<QLineEdit*>("Troco")->focusPolicy() & Qt::TabFocus);
        EXPECT_FALSE(kit::mnemonicOf(gerar->text()).isNull()) << gerar->text().toStdString();
        EXPECT_FALSE(kit::mnemonicOf(novo->text()).isNull()) << novo->text().toStdString();
        grupo->setFocus();
        ASSERT_TRUE(ateQue([&] { return grupo->hasFocus(); }));
        QTest::keyClick(grupo, Qt::Key_Tab);
        EXPECT_TRUE(ateQue([&] { return novo->hasFocus(); }));
        QTest::keyClick(novo, Qt::Key_Tab);
        EXPECT_TRUE(ateQue([&] { return barras->hasFocus(); })) << "past the read-only Troco";
        EXPECT_EQ(d.focused(), "Barras");
        QTest::keyClick(barras, Qt::Key_Tab);
        EXPECT_TRUE(ateQue([&] { return gerar->hasFocus(); }));
        QTest::keyClick(gerar, Qt::Key_Space);
        barras->setFocus();
        ASSERT_TRUE(ateQue([&] { return barras->hasFocus(); }));
        QTest::keyClick(barras, Qt::Key_Return);
        EXPECT_TRUE(ateQue([&] { return cliente->hasFocus(); })) << "Enter passes the buttons";
        QTest::keyClick(cliente, Qt::Key_Enter);
        d.close(1);
    });
    NeverHang neverHang(d);
    kit::Script s;
    EXPECT_EQ(d.exec(), 1);
    EXPECT_EQ(log, (QStringList{"Gerar", "Checar"}));
    kit::setHeadless(true);
}

// A number reached with Enter is typed over whole ("10" into "0,00" is ten,
// not "100,00" or a garbled text), as when it is clicked into.
TEST(RealDialog, NumberReachedWithEnterIsTypedOver) {
    kit::setHeadless(false);
    kit::Dialog d("fDados_TST", "Números");
    d.field("NOME", "Nome").width(10);
    d.field("MIN", "Mínimo", kit::FieldKind::Number).picture("9999").value(0.0);
    d.field("PRECO", "Preço", kit::FieldKind::Number).picture("@E 999,999.99").value(0.0);
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dlg) { dlg.close(); });
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(ateQue([&] { return d.settled(); }));  // the kit's own first focus move is done
        QWidget* w = d.widget();
        w->activateWindow();
        auto* nome = w->findChild<QLineEdit*>("NOME");
        auto* min = w->findChild<QLineEdit*>("MIN");
        auto* preco = w->findChild<QLineEdit*>("PRECO");
        ASSERT_TRUE(nome && min && preco);
        nome->setFocus();
        ASSERT_TRUE(ateQue([&] { return nome->hasFocus(); }));
        QTest::keyClick(nome, Qt::Key_Return);
        ASSERT_TRUE(ateQue([&] { return min->hasFocus() && min->hasSelectedText(); }));
        QTest::keyClicks(min, "2");
        QTest::keyClick(min, Qt::Key_Return);
        ASSERT_TRUE(ateQue([&] { return preco->hasFocus() && preco->hasSelectedText(); }));
        QTest::keyClicks(preco, "10,00");
        QTest::keyClick(preco, Qt::Key_Return);
        d.close(1);
    });
    NeverHang neverHang(d);
    kit::Script s;
    EXPECT_EQ(d.exec(), 1);
    EXPECT_EQ(d.value("MIN").toDouble(), 2);
    EXPECT_EQ(d.value("PRECO").toDouble(), 10);
    kit::setHeadless(true);
}

// A field asked to select its text on entry is typed over when reached with
// Enter ("1430" into "00:00" gives "14:30"), even though the kit places the
// cursor when it moves the focus; also with the deferred moves slow.
static void selectOnEntryHoldsWhenReachedWithEnter(int slower) {
    Stretched stretched(slower);
    kit::setHeadless(false);
    kit::Dialog d("fDados_TST", "Hora");
    d.field("DATA", "Data").width(10);
    d.field("HORA", "Hora").picture("99:99").width(5).value("00:00");
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dlg) { dlg.close(); });
    d.onInit([](kit::Dialog& dlg) { dlg.selectOnEntry("HORA"); });
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(ateQue([&] { return d.settled(); }));  // the kit's own first focus move is done
        QWidget* w = d.widget();
        w->activateWindow();
        auto* data = w->findChild<QLineEdit*>("DATA");
        auto* hora = w->findChild<QLineEdit*>("HORA");
        ASSERT_TRUE(data && hora);
        data->setFocus();
        ASSERT_TRUE(ateQue([&] { return data->hasFocus(); }));
        QTest::keyClick(data, Qt::Key_Return);
        ASSERT_TRUE(ateQue([&] { return d.settled() && hora->hasFocus(); }));  // past every cursor move
        EXPECT_EQ(hora->selectedText(), "00:00");
        QTest::keyClicks(hora, "1430");
        d.close(1);
    });
    NeverHang neverHang(d);
    kit::Script s;
    EXPECT_EQ(d.exec(), 1);
    EXPECT_EQ(d.text("HORA"), "14:30");
    kit::setHeadless(true);
}
TEST(RealDialog, SelectOnEntryHoldsWhenReachedWithEnter) {
    for (int slower : {0, 300}) {
        SCOPED_TRACE(slower);
        selectOnEntryHoldsWhenReachedWithEnter(slower);
    }
}

// A move the kit makes a moment later (the focus put on a dialog's field as
// it opens, the selection of a field entered by a click, a selection on
// entry, an afterEvent step) leaves the cursor, the selection and the focus
// where the user's letters put them, when the user typed first: every letter
// lands where it was typed. With nothing typed first, the moves still act.
// The moves are slowed, as on a loaded machine.
TEST(RealDialog, DeferredMovesLeaveWhatWasTypedInPlace) {
    auto digita = [](const QString& letras) { QTest::keyClicks(QApplication::focusWidget(), letras); };
    auto compoe = [](const QString& letra) {  // a letter composed from a dead key
        QInputMethodEvent e;
        e.setCommitString(letra);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    };
    auto emRepouso = [](kit::Dialog& d, QLineEdit* campo) {
        return ateQue([&] { return d.settled() && campo->hasFocus(); });
    };
    const struct {
        const char* nome;
        std::function<void(kit::Dialog&)> monta;
        // Makes the kit schedule its move, then types before it runs.
        std::function<void(kit::Dialog&, QLineEdit* a, QLineEdit* b)> antes;
        const char* campo;  // the field typed in, and holding the focus at the end
        QString texto;
    } casos[] = {
        {"clicked into a field typed over, nothing typed: its text is selected", [](kit::Dialog&) {},
         [&](kit::Dialog& d, QLineEdit* a, QLineEdit* b) {
             ASSERT_TRUE(emRepouso(d, a));
             QTest::mouseClick(b, Qt::LeftButton);
         },
         "B", "c"},
        {"an afterEvent step with nothing typed moves the focus", [](kit::Dialog&) {},
         [&](kit::Dialog& d, QLineEdit* a, QLineEdit*) {
             ASSERT_TRUE(emRepouso(d, a));
             d.afterEvent([&d] { d.setFocusNow("B"); });
         },
         "B", "c"},
        {"typed while the dialog opens", [](kit::Dialog&) {},
         [&](kit::Dialog& d, QLineEdit* a, QLineEdit*) {
             ASSERT_TRUE(ateQue([&] { return a->hasFocus(); }));
             ASSERT_FALSE(d.settled()) << "the dialog settled before anything was typed";
             digita("ab");
         },
         "A", "XYabc"},
        {"typed while the dialog opens, then Tab to the next field", [](kit::Dialog&) {},
         [&](kit::Dialog& d, QLineEdit* a, QLineEdit* b) {
             ASSERT_TRUE(ateQue([&] { return a->hasFocus(); }));
             ASSERT_FALSE(d.settled()) << "the dialog settled before anything was typed";
             digita("ab");
             QTest::keyClick(a, Qt::Key_Tab);
             ASSERT_TRUE(b->hasFocus());
         },
         "B", "c"},
        {"typed while the dialog opens, into a field typed over",
         [](kit::Dialog& d) { d.setPicture("A", "@K"); },
         [&](kit::Dialog& d, QLineEdit* a, QLineEdit*) {
             ASSERT_TRUE(ateQue([&] { return a->hasFocus(); }));
             ASSERT_FALSE(d.settled()) << "the dialog settled before anything was typed";
             digita("ab");
         },
         "A", "XYabc"},
        {"typed into a field just clicked into", [](kit::Dialog&) {},
         [&](kit::Dialog& d, QLineEdit* a, QLineEdit* b) {
             ASSERT_TRUE(emRepouso(d, a));
             QTest::mouseClick(b, Qt::LeftButton);
             ASSERT_TRUE(b->hasFocus());
             digita("ab");
         },
         "B", "OLDabc"},
        {"composed into a field selected on entry",
         [](kit::Dialog& d) {
             d.setFocus("B");
             d.onInit([](kit::Dialog& dlg) { dlg.selectOnEntry("A"); });
         },
         [&](kit::Dialog& d, QLineEdit* a, QLineEdit* b) {
             ASSERT_TRUE(emRepouso(d, b));
             QTest::keyClick(b, Qt::Key_Backtab);
             ASSERT_TRUE(a->hasFocus());
             compoe(QStringLiteral("ã"));
         },
         "A", "ãc"},
        {"typed before an afterEvent step that moves the focus", [](kit::Dialog&) {},
         [&](kit::Dialog& d, QLineEdit* a, QLineEdit*) {
             ASSERT_TRUE(emRepouso(d, a));
             d.afterEvent([&d] { d.setFocusNow("B"); });
             digita("ab");
         },
         "A", "abcXY"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Stretched stretched(300);
        kit::setHeadless(false);
        kit::Dialog d("fDados_TST", "Digitação");
        d.field("A", "Nome").width(10).value("XY");
        d.field("B", "Código").picture("@K").width(10).value("OLD");
        d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dlg) { dlg.close(); });
        c.monta(d);
        QTimer::singleShot(0, [&] {
            QWidget* w = d.widget();
            w->activateWindow();
            auto* a = w->findChild<QLineEdit*>("A");
            auto* b = w->findChild<QLineEdit*>("B");
            ASSERT_TRUE(a && b);
            c.antes(d, a, b);
            ASSERT_TRUE(ateQue([&] { return d.settled(); }));
            digita("c");
            d.close(1);
        });
        NeverHang neverHang(d);
        kit::Script s;
        EXPECT_EQ(d.exec(), 1);
        EXPECT_EQ(d.text(c.campo).trimmed(), c.texto);
        EXPECT_EQ(d.focused(), QString::fromLatin1(c.campo));
    }
    kit::setHeadless(true);
}

// A click that Qt hands to a part of a field (a notes field's or a grid's
// viewport, a spin box's text, a combo's list, another option of a radio
// group holding the focus) is the user's touch of that field, as a click on
// the field itself is: a move the dialog scheduled before it stands down,
// and what is typed next lands in the clicked field.
// The moves are slowed, as on a loaded machine.
TEST(RealDialog, AClickOnAPartOfAFieldKeepsWhatIsTypedThere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("LIN00.DBF");
    engine::Table::create(path, {{"LIN_Nome", engine::FieldType::Character, 10, 0}});
    auto t = engine::Table::open(path, engine::OpenMode::Exclusive);
    for (const char* nome : {"UM", "DOIS", "TRES", "QUATRO"}) {
        ASSERT_TRUE(t->append());
        t->setValue("LIN_Nome", nome);
        t->unlock();
    }
    const struct {
        const char* nome;
        const char* campo;
        // Readies the field holding the focus (before the move is scheduled).
        std::function<void(QWidget* campo)> prepara;
        // The part clicked and where.
        std::function<std::pair<QWidget*, QPoint>(QWidget* campo)> parte;
        std::function<void(QWidget* foco)> digita;
        std::function<QString(kit::Dialog&)> le;  // what the clicked field holds at the end
        QString esperado;
    } casos[] = {
        {"notes", "OBS", [](QWidget*) {},
         [](QWidget* w) {
             auto* v = static_cast<QPlainTextEdit*>(w)->viewport();
             return std::pair{v, v->rect().center()};
         },
         [](QWidget* foco) { QTest::keyClicks(foco, "abc"); }, [](kit::Dialog& d) { return d.text("OBS"); },
         "abc"},
        {"a grid's row", "GRID", [](QWidget*) {},
         [](QWidget* w) {
             auto* v = static_cast<QTableView*>(w);
             return std::pair{v->viewport(), v->visualRect(v->model()->index(1, 0)).center()};
         },
         [](QWidget* foco) { QTest::keyClick(foco, Qt::Key_Down); },
         [](kit::Dialog& d) { return QString::number(d.browse("GRID").currentRow()); }, "2"},
        {"a spin box's text", "QTD", [](QWidget*) {},
         [](QWidget* w) {
             auto* le = w->findChild<QLineEdit*>();
             return std::pair{static_cast<QWidget*>(le), le->rect().center()};
         },
         [](QWidget* foco) {
             QTest::keyClick(foco, Qt::Key_End);
             QTest::keyClicks(foco, "7");
         },
         [](kit::Dialog& d) { return QString::number(d.value("QTD").toInt()); }, "17"},
        {"a combo's list", "UF",
         [](QWidget* w) {
             auto* cb = static_cast<QComboBox*>(w);
             cb->showPopup();
             ASSERT_TRUE(ateQue([cb] { return cb->view()->isVisible(); }));
         },
         [](QWidget* w) {
             QAbstractItemView* v = static_cast<QComboBox*>(w)->view();
             return std::pair{v->viewport(), QPoint(4, v->visualRect(v->model()->index(1, 0)).center().y())};
         },
         [](QWidget* foco) { QTest::keyClicks(foco, "g"); }, [](kit::Dialog& d) { return d.text("UF"); },
         "Gama"},
        {"another option of a radio group", "ORDEM", [](QWidget*) {},
         [](QWidget* w) {
             QWidget* b = w->findChildren<QRadioButton*>().value(1);
             return std::pair{b, b->rect().center()};
         },
         [](QWidget* foco) { QTest::keyClick(foco, Qt::Key_Down); },
         [](kit::Dialog& d) { return QString::number(d.option("ORDEM")); }, "3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Stretched stretched(300);
        kit::setHeadless(false);
        kit::Dialog d("fDados_TST", "Partes");
        d.field("A", "Nome").width(10).value("XY");
        d.field("OBS", "Observações", kit::FieldKind::Memo).width(40).lines(3);
        d.field("QTD", "Quantidade", kit::FieldKind::Spin).range(0, 999).value(1);
        d.field("UF", "Tipo", kit::FieldKind::Combo).items({"Alfa", "Beta", "Gama"});
        d.field("ORDEM", "Ordem", kit::FieldKind::Radio).items({"Código", "Nome", "Cidade"}).value(1);
        kit::Browse& g = d.grid("GRID", *t);
        g.column("Nome", "LIN_Nome");
        d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dlg) { dlg.close(); });
        QTimer::singleShot(0, [&] {
            QWidget* w = d.widget();
            w->activateWindow();
            QWidget* campo = w->findChild<QWidget*>(c.campo);
            ASSERT_TRUE(campo);
            ASSERT_TRUE(ateQue([&] { return d.settled(); }));
            ASSERT_TRUE(d.setFocus(c.campo));
            // A radio group's focus is on one of its options.
            ASSERT_TRUE(ateQue([&] {
                return d.settled() && (campo->hasFocus() || campo->isAncestorOf(QApplication::focusWidget()));
            }));
            c.prepara(campo);
            d.afterEvent([&d] { d.setFocusNow("A"); });
            const auto [parte, ponto] = c.parte(campo);
            ASSERT_FALSE(d.settled()) << "the move ran before the click";
            QTest::mouseClick(parte, Qt::LeftButton, {}, ponto);
            ASSERT_TRUE(ateQue([&] { return d.settled() && !QApplication::activePopupWidget(); }));
            // The offscreen platform hands the window no focus back after a popup: as a desktop does.
            w->activateWindow();
            ASSERT_TRUE(ateQue([] { return QApplication::focusWidget() != nullptr; }));
            c.digita(QApplication::focusWidget());
            d.close(1);
        });
        NeverHang neverHang(d);
        kit::Script s;
        EXPECT_EQ(d.exec(), 1);
        EXPECT_EQ(d.focused(), QString::fromLatin1(c.campo));
        EXPECT_EQ(c.le(d), c.esperado);
        EXPECT_EQ(d.text("A").trimmed(), "XY");
    }
    kit::setHeadless(true);
}

// Keyboard reach: every caption without a hot key gets a unique Alt+letter
// in its menu or dialog; captions with their own keep it; the words shown
// and the captions the program reads stay as given.
TEST(Mnemonicos, UniqueLettersFirstLettersOfWordsFirst) {
    struct Caso {
        const char* nome;
        QStringList captions, esperado;
    };
    const Caso casos[] = {
        {"first letters", {"Gravar", "Fechar", "Limpar"}, {"&Gravar", "&Fechar", "&Limpar"}},
        {"clash takes the next word, then any letter",
         {"Cadastros", "Contas a Receber", "Clientes"},
         {"&Cadastros", "Contas &a Receber", "C&lientes"}},
        {"explicit hot keys are kept and reserved",
         {"Novo", "&Nada", "Excluir"},
         {"N&ovo", "&Nada", "&Excluir"}},
        {"accented letters are passed over", {"Órgão"}, {"Ó&rgão"}},
        {"blank and punctuation stay", {"", "..."}, {"", "..."}},
        {"a literal ampersand is no hot key", {"A && B"}, {"&A && B"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList got = kit::withMnemonics(c.captions);
        EXPECT_EQ(got, c.esperado);
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_EQ(kit::plainCaption(got[i]), kit::plainCaption(c.captions[i]));
    }
}

// A caption with no letter ("...", "+") takes a key from its hint, not
// shown; when the hint's letters are taken, any free key.
TEST(Mnemonicos, CaptionWithoutLettersTakesAKeyFromItsHint) {
    QList<QChar> keys;
    const QStringList got = kit::withMnemonics({"Gravar", "...", "+", "...", "Busca", "...."},
                                               {"", "BuscaGRP", "Novo", "GB", "", ""}, keys);
    EXPECT_EQ(got, (QStringList{"&Gravar", "...", "+", "...", "B&usca", "...."}));
    EXPECT_EQ(keys, (QList<QChar>{'G', 'B', 'N', 'A', 'U', QChar()}));
}

TEST(Mnemonicos, RealDialogAndMenuGetOneLetterEach) {
    kit::setHeadless(false);
    CodeDialog c;
    c.d.button("Limpar", "&Limpar").action([](kit::Dialog&) {});
    QStringList shown;
    QTimer::singleShot(0, [&] {
        QWidget* w = c.d.widget();
        for (QPushButton* b : w->findChildren<QPushButton*>()) shown << b->text();
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->buddy()) shown << l->text();
        c.d.close(0);
    });
    kit::Script s;
    c.d.exec();
    kit::setHeadless(true);
    QSet<QChar> letras;
    for (const QString& t : shown) {
        const QChar m = kit::mnemonicOf(t);
        EXPECT_FALSE(m.isNull()) << t.toStdString();
        EXPECT_FALSE(letras.contains(m)) << t.toStdString();
        letras.insert(m);
    }
    EXPECT_TRUE(shown.contains("&Limpar"));
    EXPECT_EQ(c.d.caption("Gravar"), "&Gravar");
    EXPECT_EQ(c.d.caption("TST_Nome"), "Nome") << "the program's caption is unchanged";
}

// A window under a modal dialog (a screen under the booklet preview a save
// left open) is neither closed nor acted on while the dialog is open,
// whatever the route: an assistive tool's press on its buttons, a close
// request sent to its window, a change of its fields. Once the modal
// dialog is gone the same press acts.
TEST(RealDialog, AWindowUnderAModalDialogIsNeitherClosedNorPressed) {
    kit::setHeadless(false);
    QAccessible::setActive(true);
    kit::Dialog under("fManut_TST", "Manutenção de Teste");
    QStringList ran;
    under.field("Tipo", "Filtrar por", kit::FieldKind::Radio).items({"Todos", "Prazo"});
    under.button("Gravar", "Gravar").action([&](kit::Dialog&) { ran << "Gravar"; });
    under.button("Fechar", "Fechar").cancel().action([&](kit::Dialog& dd) {
        ran << "Fechar";
        dd.close(7);
    });
    auto press = [](QWidget* w, const char* id) {
        QAccessible::queryAccessibleInterface(w->findChild<QPushButton*>(id))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
    };
    bool stillOpen = false;
    under.onInit([&](kit::Dialog&) {
        QTimer::singleShot(0, [&] {
            kit::Dialog over("fPrevia", "Prévia");
            over.button("Sair", "Sair").cancel().action([](kit::Dialog& dd) { dd.close(0); });
            QTimer::singleShot(0, [&] {
                QWidget* w = under.widget();
                press(w, "Fechar");
                press(w, "Gravar");
                QCloseEvent e;
                QApplication::sendEvent(w, &e);
                w->windowHandle()->close();
                for (auto* rb : w->findChildren<QRadioButton*>())
                    if (rb->accessibleName() == "Prazo") rb->click();
                // An accessibility press holds the button down and clicks a moment later.
                EXPECT_TRUE(ateQue([w] {
                    return !w->findChild<QPushButton*>("Fechar")->isDown() &&
                           !w->findChild<QPushButton*>("Gravar")->isDown() && kit::settled();
                }));
                QCoreApplication::processEvents();  // what the presses posted is delivered
                stillOpen = under.isOpen() && w->isVisible();
                over.close(0);
            });
            NeverHang neverHang(over);
            over.exec();
            // The modal dialog gone, the same press closes the window.
            press(under.widget(), "Fechar");
        });
    });
    NeverHang neverHang(under);
    kit::Script s;
    EXPECT_EQ(under.exec(), 7);
    QAccessible::setActive(false);
    kit::setHeadless(true);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ran, QStringList{"Fechar"});
    EXPECT_EQ(under.option("Tipo"), 1);
}

// Two groups side by side, each under its own heading; a code's name shown
// beside it without a caption is named as the name, not as the code, and
// the form tells which group each field, and each button placed among the
// fields, stands in; a bottom-row button stands in none, wherever described.
TEST(RealDialog, GroupsBesideEachOtherAndTheNameBesideACode) {
    kit::setHeadless(false);
    kit::Dialog d("fGrupos_TST", "Grupos");
    d.field("CODCLI", "Cliente").width(6);
    d.field("NOMECLI", QString(), kit::FieldKind::ReadOnly).name("Nome do Cliente").width(30).sameRow();
    d.field("CODVEN", "Vendedor").width(4);
    d.field("NOMEVEN", QString(), kit::FieldKind::ReadOnly).width(30).sameRow();
    d.group("Esquerda");
    d.field("E1", "1").width(10);
    d.groupBeside("Direita");
    d.field("D1", "1").width(10);
    d.button("Embaixo", "Embaixo");
    d.button("Inclui", "Inclui").amongFields();
    d.group(QString());
    d.field("FORA", "Fora").width(4);
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(); });
    EXPECT_EQ(d.shownIds(),
              (QStringList{"CODCLI", "NOMECLI", "CODVEN", "NOMEVEN", "E1", "D1", "Inclui", "FORA"}));
    EXPECT_EQ(d.groupOf("E1"), "Esquerda");
    EXPECT_EQ(d.groupOf("D1"), "Direita");
    EXPECT_EQ(d.groupOf("Inclui"), "Direita");
    EXPECT_EQ(d.groupOf("Embaixo"), QString());
    EXPECT_EQ(d.groupOf("FORA"), QString());
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QWidget* w = d.widget();
        ASSERT_NE(w, nullptr);
        auto nome = [w](const char* id) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w->findChild<QWidget*>(id));
            return a ? a->text(QAccessible::Name) : QString();
        };
        EXPECT_EQ(nome("CODCLI"), "Cliente");
        EXPECT_EQ(nome("NOMECLI"), "Nome do Cliente");
        EXPECT_EQ(nome("NOMEVEN"), "Vendedor") << "without a name of its own it takes its row's caption";
        QGroupBox* esquerda = nullptr;
        QGroupBox* direita = nullptr;
        for (QGroupBox* g : w->findChildren<QGroupBox*>()) {
            if (g->title() == "Esquerda") esquerda = g;
            if (g->title() == "Direita") direita = g;
        }
        ASSERT_TRUE(esquerda && direita);
        EXPECT_TRUE(esquerda->isAncestorOf(w->findChild<QWidget*>("E1")));
        EXPECT_TRUE(direita->isAncestorOf(w->findChild<QWidget*>("D1")));
        EXPECT_TRUE(direita->isAncestorOf(w->findChild<QWidget*>("Inclui")));
        EXPECT_GT(w->findChild<QWidget*>("Inclui")->mapTo(w, QPoint()).y(),
                  w->findChild<QWidget*>("D1")->mapTo(w, QPoint()).y());
        EXPECT_FALSE(direita->isAncestorOf(w->findChild<QWidget*>("Embaixo")));
        EXPECT_GT(w->findChild<QWidget*>("Embaixo")->mapTo(w, QPoint()).y(),
                  w->findChild<QWidget*>("FORA")->mapTo(w, QPoint()).y());
        EXPECT_EQ(esquerda->y(), direita->y());
        EXPECT_LT(esquerda->geometry().right(), direita->x());
        EXPECT_GT(w->findChild<QWidget*>("FORA")->mapTo(w, QPoint()).y(), direita->geometry().bottom());
        checked = true;
        d.close();
    });
    NeverHang neverHang(d);
    d.exec();
    EXPECT_TRUE(checked);
    kit::setHeadless(true);
}
