// Entry point of the logic tests: no Qt Widgets on the link line, so that
// logic that uses a window fails to link. A QGuiApplication (offscreen), not
// a bare QCoreApplication, because the logic draws and measures with Qt Gui
// (report pages, fonts).
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
