// The Reports window over a collection in a fresh working directory with the
// predefined report file, a main window stand-in that records what it was
// asked, and a way to drive the report display it opens.
#pragma once

#include "reports/ui/doreports.h"
#include "reports/ui/reportdisplay.h"

#include "mainwin/layer/controlservices.h"
#include "reports/reportfile.h"
#include "support/collectionfixture.h"
#include "support/files.h"
#include "support/scriptedprompts.h"
#include "support/windowtests.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace kelvra::test {

class ReportsWindowTest : public ::testing::Test {
protected:
    explicit ReportsWindowTest(int videos = 0) : collection(videos)
    {
        EXPECT_TRUE(collection.ok());
        EXPECT_TRUE(WritePredefinedReports(collection.dir.path()));
        main.Follow(app().collection);
    }
    ~ReportsWindowTest() override
    {
        delete Window();
        QApplication::processEvents();
        EXPECT_TRUE(prompts.Done());
    }

    Program& app() { return collection.app; }

    DoReportsWindow* Open(OpenUserReportsFunction openUserReports = {})
    {
        OpenReports(app().collection, app().settings, prompts, main, std::move(openUserReports));
        return Activate(Window());
    }
    DoReportsWindow* Window() { return main.Window()->findChild<DoReportsWindow*>("DoReports"); }
    template <class T> T* Control(const char* name)
    {
        return ControlNamed<T>(Window(), QStringLiteral("DoReports_") + QLatin1String(name));
    }
    QPushButton* Button(const char* name) { return Control<QPushButton>(name); }
    QRadioButton* Sort(const char* name) { return Control<QRadioButton>(name); }
    QListWidget* List() { return Control<QListWidget>("Reports"); }
    bool Closed()
    {
        LetClosedWindowsGo();
        return Window() == nullptr;
    }

    // Selects the report at position, clicks View/Print and runs drive on
    // the display it opens, then closes the display (unless drive did) and
    // lets it go. Returns whether a display was shown.
    bool View(int position, const std::function<void(ReportDisplay&)>& drive)
    {
        SetSelectedIndex(List(), position);
        QTest::mouseClick(Button("View"), Qt::LeftButton);
        QPointer<ReportDisplay> display = Window()->findChild<ReportDisplay*>("ReportDisplay");
        if (!display)
            return false;
        drive(*display);
        if (display)
            display->close();
        LetClosedWindowsGo();
        return true;
    }

    CollectionFixture collection;
    MainWindowStandIn main;
    ScriptedPrompts prompts;
};

} // namespace kelvra::test
