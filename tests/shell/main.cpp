#include <gtest/gtest.h>

#include <QApplication>

#include "kit/kit.h"
#include "shell/errsys.h"
#include "shell/vokr.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ERRORSYS();
    // The program's own application object: events are delivered under the error handler.
    Aplicacao app(argc, argv);
    kit::setHeadless(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
