/*
 * Drives the kit's main window, resource pictures, error box and file choosers. With headless on,
 * actions are triggered by caption and dialogs take their answers from a Script; with it off, real
 * Qt widgets are built and inspected. The mode is global state, so the tests that depend on it set
 * it first, and those that turn it off turn it on again at the end. Menu and toolbar actions
 * append to a string list, which shows both what ran and in which order.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "kit/errordialog.h"
#include "kit/filedialog.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "kit/mainwindow.h"
#include "qt_print.h"

namespace {

// The actions keep a reference to log, so the list must outlive the window; both callers declare
// it first.
void buildMenu(kit::MainWindow& w, QStringList& log) {
    auto& cad = w.menu("Cadastros");
    cad.item("Clientes", [&] { log << "clientes"; });
    // The trailing false disables the item: menuCaptions still lists it, but triggerMenu refuses
    // it.
    cad.item(
        "Inativo", [&] { log << "inativo"; }, false);
    cad.separator();
    auto& usu = w.menu("Utilitários").submenu("Usuários");
    usu.item("Manutenção de Usuários", [&] { log << "usuarios"; });
    w.menuBarItem("Fechar", [&] { log << "fechar"; });
    w.toolButton("Clientes", "bmpcliente", "Inclui, Altera, Exclui, Consulta Clientes",
                 [&] { log << "tool"; });
    w.toolButton("Fechar", "bmpquit", "Fechar o Programa", [&] { log << "toolfechar"; });
    w.setStatusMessage("Corvane - Versão: 4.0.3-28122016");
}

TEST(MainWindow, MenusAndToolbarRunTheirActionsHeadless) {
    kit::setHeadless(true);
    QStringList log;
    kit::MainWindow w("Corvane Gestão Comercial - versão:4.0.3-28122016");
    buildMenu(w, log);
    EXPECT_EQ(kit::mainWindow(), &w);
    EXPECT_EQ(w.menuCaptions(), (QStringList{"Cadastros", "Utilitários", "Fechar"}));
    EXPECT_EQ(w.menuCaptions({"Cadastros"}), (QStringList{"Clientes", "Inativo"}));
    EXPECT_EQ(w.menuCaptions({"Utilitários", "Usuários"}), QStringList{"Manutenção de Usuários"});
    EXPECT_TRUE(w.triggerMenu({"Utilitários", "Usuários", "Manutenção de Usuários"}));
    EXPECT_TRUE(w.triggerMenu({"Cadastros", "Clientes"}));
    EXPECT_FALSE(w.triggerMenu({"Cadastros", "Inativo"})) << "disabled";
    EXPECT_FALSE(w.triggerMenu({"Cadastros", "Vendas"})) << "absent";
    EXPECT_TRUE(w.triggerMenu({"Fechar"}));
    EXPECT_EQ(w.toolCaptions(), (QStringList{"Clientes", "Fechar"}));
    EXPECT_EQ(w.toolTip("Fechar"), "Fechar o Programa");
    EXPECT_TRUE(w.pressTool("Clientes"));
    // Refused triggers left no trace: the disabled item's word, inativo, is missing, and the rest
    // stand in call order.
    EXPECT_EQ(log, (QStringList{"usuarios", "clientes", "fechar", "tool"}));
    EXPECT_EQ(w.run(), 0) << "no event loop without a display";
}

// The real window on the offscreen platform: menu bar, toolbar and status
// bar built; F11 reaches its hot key from a focused field.
TEST(MainWindow, BuildsForRealAndHotKeysWorkEverywhere) {
    kit::setHeadless(false);
    QStringList log;
    {
        // The block ends the window's life before headless is turned on again; log sits outside it
        // and survives.
        kit::MainWindow w("Corvane Gestão Comercial");
        buildMenu(w, log);
        w.bodyText(6, 1, "EMPRESA TESTE", kit::fonts().title, 780, 150);
        QMainWindow* q = w.window();
        ASSERT_NE(q, nullptr);
        QStringList menus;
        for (QAction* a : q->menuBar()->actions()) menus << kit::plainCaption(a->text());
        EXPECT_EQ(menus, (QStringList{"Cadastros", "Utilitários", "Fechar"}));
        auto* tool = q->findChild<QToolButton*>("Clientes");
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->toolTip(), "Inclui, Altera, Exclui, Consulta Clientes");
        EXPECT_FALSE(tool->icon().isNull()) << "picture from resources";
        EXPECT_GE(tool->minimumWidth(), 50);
        EXPECT_EQ(q->findChild<QLabel*>("statusMessage")->text(), "Corvane - Versão: 4.0.3-28122016");
        EXPECT_FALSE(q->findChild<QLabel*>("statusClock")->text().isEmpty());
        EXPECT_TRUE(q->findChild<QLabel*>("statusKeys")->text().endsWith("INS"));
        EXPECT_EQ(w.bodyTexts(), QStringList{"EMPRESA TESTE"});
        tool->click();
        EXPECT_EQ(log, QStringList{"tool"});

        kit::setAppHotKey(Qt::Key_F11, [&] { log << "F11"; });
        auto* edit = new QLineEdit(q);
        q->show();
        edit->setFocus();
        // The show and focus requests take effect through events, which must run before the key is
        // sent.
        QApplication::processEvents();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
        // The application may report no focus widget, so the field itself is the fallback
        // receiver. sendEvent delivers at once and takes no ownership, hence the event on the
        // stack.
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : edit, &press);
        EXPECT_EQ(log, (QStringList{"tool", "F11"}));
        w.close();
        EXPECT_TRUE(w.isClosed());
    }
    // The hot key's action refers to this test's log, so it has to go before the list is
    // destroyed.
    kit::clearAppHotKeys();
    kit::setHeadless(true);
}

TEST(Pictures, ResourcePicturesHaveMagentaTransparent) {
    const QPixmap pm = kit::resourcePicture("bmpGravar");
    ASSERT_FALSE(pm.isNull());
    EXPECT_EQ(pm.size(), QSize(32, 32));
    const QImage img = pm.toImage();
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "the magenta corner is transparent";
    // An unknown name yields a null pixmap, not a failure.
    EXPECT_TRUE(kit::resourcePicture("no such picture").isNull());
    EXPECT_FALSE(kit::resourcePicture("ICO").isNull());
}

TEST(ErrorBox, ButtonsFollowWhatTheErrorAllows) {
    kit::setHeadless(true);
    {
        kit::Script s;
        s.onUnexpected({});  // the unscripted box below
        // One answer is queued: the first box takes Default, the second finds none left, gets Quit
        // and is counted in unexpected().
        s.errorChoice(kit::ErrorChoice::Default);
        int shown = 0;
        kit::ErrorBox box{"Error DBFCDX/1001  Open error: CLI00.DBF",
                          {"Called from: X => Y( 1 )"},
                          false,
                          true,
                          "error.log",
                          [&] { shown++; }};
        EXPECT_EQ(kit::showErrorBox(box), kit::ErrorChoice::Default);
        EXPECT_EQ(kit::showErrorBox(box), kit::ErrorChoice::Quit) << "unscripted: Quit";
        // The box's callback ran once for each box, answered by the script or not.
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(s.errorBoxes().size(), 2);
        EXPECT_EQ(s.unexpected().size(), 1);
        // An unscripted chooser returns an empty path and becomes the second unexpected entry; the
        // scripted ones return their path and add none.
        EXPECT_EQ(kit::getOpenFile("Abrir", "*.bmp"), "");
        s.chooseFile("/tmp/x.bmp");
        EXPECT_EQ(kit::getOpenFile("Abrir", "*.bmp"), "/tmp/x.bmp");
        EXPECT_EQ(s.unexpected().size(), 2);
        s.chooseFile("/tmp/copia");
        EXPECT_EQ(kit::getSaveFile("Destino", "*.zip", "/tmp"), "/tmp/copia");
        // Index 0 is the unanswered call, so 1 is the scripted open and 2 the save.
        ASSERT_EQ(s.fileChoosers().size(), 3) << "each chooser is logged with what it showed";
        EXPECT_EQ(s.fileChoosers()[1].filter, "*.bmp");
        EXPECT_EQ(s.fileChoosers()[2].kind, "save");
        EXPECT_EQ(s.fileChoosers()[2].startDir, "/tmp");
    }

    // For real: only the allowed buttons exist, Quit is the default unless
    // exactly one optional button is there, and the close box means Quit.
    kit::setHeadless(false);
    struct Case {
        const char* name;
        bool retry, def;
        const char* defaultButton;
        const char* click;  // nullptr = close box
        kit::ErrorChoice expected;
    } cases[] = {
        {"only quit", false, false, "quit", "quit", kit::ErrorChoice::Quit},
        {"retry alone is the default", true, false, "retry", "retry", kit::ErrorChoice::Retry},
        {"both: quit is the default", true, true, "quit", "default", kit::ErrorChoice::Default},
        {"close box quits", false, true, "default", nullptr, kit::ErrorChoice::Quit},
    };
    for (const auto& c : cases) {
        QStringList found;
        QString defaultName;
        // showErrorBox blocks in its own modal loop, so the click must be queued beforehand; the
        // zero timer fires once that loop runs and the dialog is the active modal widget. The
        // captured locals outlive the blocking call.
        QTimer::singleShot(0, [&] {
            QWidget* dlg = QApplication::activeModalWidget();
            ASSERT_NE(dlg, nullptr);
            for (auto* b : dlg->findChildren<QPushButton*>()) {
                // Names are gathered before the click, while the dialog is sure to exist; the
                // checks after showErrorBox use only these copies.
                found << b->objectName();
                if (b->isDefault()) defaultName = b->objectName();
            }
            if (c.click)
                dlg->findChild<QPushButton*>(c.click)->click();
            else
                dlg->close();
        });
        kit::ErrorBox box{"Error X", {"Called from: A"}, c.retry, c.def, "error.log", {}};
        EXPECT_EQ(kit::showErrorBox(box), c.expected) << c.name;
        EXPECT_EQ(found.contains("retry"), c.retry) << c.name;
        EXPECT_EQ(found.contains("default"), c.def) << c.name;
        EXPECT_TRUE(found.contains("quit") && found.contains("seeLog")) << c.name;
        EXPECT_EQ(defaultName, c.defaultButton) << c.name;
    }
    kit::setHeadless(true);
}

}  // namespace
