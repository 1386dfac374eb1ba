// The Reports window over a collection in a fresh working directory with the
// predefined report file, a main window stand-in that records what it was
// asked, and a way to drive the report display while its own loop runs.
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
#include <QTimer>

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
    // the display once its loop runs; drive ends by closing the display
    // (unless it leaves that to the caller's check that no display opened).
    // Returns whether a display was shown.
    bool View(int position, const std::function<void(ReportDisplay&)>& drive)
    {
        SetSelectedIndex(List(), position);
        bool shown = false;
        QTimer::singleShot(0, Window(), [&] {
            QPointer<ReportDisplay> display = Window()->findChild<ReportDisplay*>("ReportDisplay");
            if (!display)
                return;
            shown = true;
            drive(*display);
            if (display)
                display->close();
        });
        QTest::mouseClick(Button("View"), Qt::LeftButton);
        // A refused report returns before the timer could fire.
        QApplication::processEvents();
        return shown;
    }

    CollectionFixture collection;
    MainWindowStandIn main;
    ScriptedPrompts prompts;
};

} // namespace kelvra::test
