#include <gtest/gtest.h>

#include <QApplication>

#include "kit/kit.h"
#include "shell/errsys.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ERRORSYS();
    QApplication app(argc, argv);
    kit::setHeadless(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
