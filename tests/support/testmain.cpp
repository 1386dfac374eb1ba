// Test entry point: one QApplication for the process, offscreen by default,
// so window tests run without a display.
#include "app/runtimedir.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kelvra::SettleRuntimeDir(); // as the program does, so that a test starts without a warning
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
