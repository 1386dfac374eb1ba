// Entry point of the logic tests: no Qt Widgets on the link line, so that
// logic that uses a window fails to link. A QGuiApplication (offscreen), not
// a bare QCoreApplication, because the logic draws and measures with Qt Gui
// (report pages, fonts).
#include "app/runtimedir.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kelvra::SettleRuntimeDir(); // as the program does, so that a test starts without a warning
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
