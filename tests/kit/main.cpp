#include <gtest/gtest.h>

#include <QApplication>

#include "kit/headless.h"
#include "kit/kit.h"
#include "support/inicio.h"

int typingChild();  // test_keys.cpp

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The typing test runs a dialog in a child of its own on a real X display.
    if (qEnvironmentVariableIsSet("KIT_TYPING_CHILD")) return typingChild();
    ::testing::InitGoogleTest(&argc, argv);
    // Whatever a script did not expect fails the running test with its text.
    kit::Script::setDefaultUnexpectedHandler(
        [](const QString& what) { ADD_FAILURE() << "unexpected: " << what.toStdString(); });
    ::testing::UnitTest::GetInstance()->listeners().Append(new ComoNoInicio);
    return RUN_ALL_TESTS();
}
