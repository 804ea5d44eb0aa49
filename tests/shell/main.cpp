#include <gtest/gtest.h>

#include <QApplication>

#include "kit/headless.h"
#include "kit/kit.h"
#include "shell/errsys.h"
#include "shell/vokr.h"
#include "support/inicio.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ERRORSYS();
    // The program's own application object: events are delivered under the error handler.
    Aplicacao app(argc, argv);
    kit::setHeadless(true);
    // Whatever a script did not expect fails the running test with its text.
    kit::Script::setDefaultUnexpectedHandler(
        [](const QString& what) { ADD_FAILURE() << "unexpected: " << what.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ComoNoInicio);
    return RUN_ALL_TESTS();
}
