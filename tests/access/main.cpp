#include <gtest/gtest.h>

#include <QApplication>

#include "commonscreens/login.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "support/inicio.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit::setHeadless(true);
    // Hashes stay real PBKDF2, only cheaper: every stored form carries its own count.
    DEFINE_ITERACOES_SENHA(1000);
    // Whatever a script did not expect fails the running test with its text.
    kit::Script::setDefaultUnexpectedHandler(
        [](const QString& what) { ADD_FAILURE() << "unexpected: " << what.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ComoNoInicio);
    return RUN_ALL_TESTS();
}
