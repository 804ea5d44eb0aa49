// The access screens built as real widgets (offscreen platform).
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "registers/manut_usu.h"
#include "kit/kit.h"
#include "kit/msg.h"
#include "pasta.h"
#include "support/repouso.h"

namespace {

// Runs the login and user screens with headless mode off, so that real widgets are built. Each
// test creates a one-shot AoRepousar callback before it calls the screen function; the callback
// checks the widget it is handed, sets a flag and clicks Fechar, which lets the call return or
// throw. The flag is tested afterwards, because a callback that never ran would otherwise pass
// unnoticed.
class Widgets : public PastaAcesso {
protected:
    void SetUp() override {
        PastaAcesso::SetUp();
        kit::setHeadless(false);
    }
    void TearDown() override {
        kit::setHeadless(true);
        PastaAcesso::TearDown();
    }
};

TEST_F(Widgets, LoginDialogHasMaskedPasswordAndNamedFields) {
    bool visto = false;
    AoRepousar olho(AoRepousar::UmaVez, [&](QWidget* w) {
        EXPECT_EQ(w->objectName(), "fLogin");
        EXPECT_EQ(w->windowTitle(), "Identifique-se");
        auto* login = w->findChild<QLineEdit*>("Login");
        auto* senha = w->findChild<QLineEdit*>("Senha");
        // A failed ASSERT leaves just this lambda, before visto is set and before Fechar is
        // clicked.
        ASSERT_TRUE(login && senha);
        EXPECT_EQ(login->accessibleName(), "Login");
        EXPECT_EQ(senha->accessibleName(), "Senha");
        EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
        visto = true;
        w->findChild<QPushButton*>("Fechar")->click();
    });
    EXPECT_THROW(TELA_LOGIN(), kit::ProgramEnd);
    EXPECT_TRUE(visto);
}

TEST_F(Widgets, UsersScreenOpensWithItsGrid) {
    usuario("0001", "ANA", "a");
    CLOSE_ALL();
    OPEN_FILES({"USU", "PER"});
    bool visto = false;
    AoRepousar olho(AoRepousar::UmaVez, [&](QWidget* w) {
        EXPECT_EQ(w->objectName(), "fManut_USU");
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Manutenção de Usuários"));
        for (const char* b : {"Novo", "Alterar", "Excluir", "Fechar"})
            EXPECT_NE(w->findChild<QPushButton*>(b), nullptr) << b;
        visto = true;
        w->findChild<QPushButton*>("Fechar")->click();
    });
    MANUT_USU();
    EXPECT_TRUE(visto);
    // The screen closes USU and PER too, although the test opened them before the call.
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
}

}  // namespace
