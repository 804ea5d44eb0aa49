// Entry point of the area tests: an offscreen application with the kit headless.
#include <gtest/gtest.h>

#include <QApplication>

#include "kit/dialog.h"
#include "kit/headless.h"
#include "kit/kit.h"

namespace {
// Every test starts as the first one did, whatever the one before it left
// when it failed halfway: the kit headless, its moves at their own pace.
class ComoNoInicio : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        kit::setHeadless(true);
        kit::stretchDeferredMoves(0);
    }
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit::setHeadless(true);
    // Whatever a script did not expect fails the running test with its text.
    kit::Script::setDefaultUnexpectedHandler(
        [](const QString& what) { ADD_FAILURE() << "unexpected: " << what.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ComoNoInicio);
    return RUN_ALL_TESTS();
}
