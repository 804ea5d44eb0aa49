// Entry point of the engine test binary (every engine test file shares it).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/inicio_motor.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new MotorComoNoInicio);
    return RUN_ALL_TESTS();
}
