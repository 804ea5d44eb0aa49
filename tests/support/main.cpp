// Entry point of the area tests: an offscreen application with the kit headless.
#include <gtest/gtest.h>

#include <QApplication>

#include "kit/kit.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit::setHeadless(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
