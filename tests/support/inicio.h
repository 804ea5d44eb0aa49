// The entry points' reset before each test (see inicio_motor.h), with the
// kit's settings: headless as the entry point set it, its moves at their
// own pace, no application-wide hot keys.
#pragma once

#include "kit/dialog.h"
#include "kit/kit.h"
#include "support/inicio_motor.h"

class ComoNoInicio : public MotorComoNoInicio {
public:
    void OnTestStart(const ::testing::TestInfo& t) override {
        MotorComoNoInicio::OnTestStart(t);
        kit::setHeadless(headless_);
        kit::stretchDeferredMoves(0);
        kit::clearAppHotKeys();
    }

private:
    const bool headless_ = kit::headless();  // as the entry point left it
};
