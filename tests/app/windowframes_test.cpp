// Every window is the size its design gives it with its frame, at the place
// of its frame: most are given as a width with the frame and the height of
// the client area, the main window and the report display as a whole frame.
#include "entry/ui/openvideoinput.h"
#include "exchange/ui/doexport.h"
#include "exchange/ui/doimport.h"
#include "lists/ui/openlistmaintenance.h"
#include "mainwin/layer/controlservices.h"
#include "mainwin/ui/aboutscreen.h"
#include "mainwin/ui/mainwindow.h"
#include "mainwin/ui/otherproducts.h"
#include "mainwin/ui/setcolorswindow.h"
#include "mainwin/ui/setviewerwindow.h"
#include "reports/reportfile.h"
#include "reports/ui/doreports.h"
#include "reports/ui/modifyreport.h"
#include "search/ui/searchcriteriawindow.h"
#include "support/collectionfixture.h"
#include "support/files.h"
#include "support/qtprinting.h"
#include "support/scriptedprompts.h"
#include "support/windowtests.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kelvra {
namespace {

// Opens the program's windows one at a time and compares each frame's place and width, and a
// height, with a table of expected values. RunningProgram is a main window on a collection of its
// own, with helpers to find windows and click their buttons. A FrameCase names a window and holds
// the steps that open it. The test makes a new RunningProgram for each case, so a window left open
// by one case cannot affect the next.
struct RunningProgram {
    RunningProgram() : f(3)
    {
        EXPECT_TRUE(WritePredefinedReports(f.dir.path()));
        test::WriteAll(f.dir.file("PRODUCTS.TXT"), "Other products\r\n");
        main = std::make_unique<MainWindow>(f.app.collection, f.app.settings, prompts, MainWindowCommands{});
        main->show();
        EXPECT_TRUE(test::WaitUntilActive(main.get()));
    }
    ~RunningProgram()
    {
        // findChildren returns controls as well as windows, so isWindow picks out the top-level
        // ones, and isVisible skips those already closed.
        for (QWidget* w : main->findChildren<QWidget*>()) {
            if (w->isWindow() && w->isVisible())
                w->close();
        }
        // Closed windows are let go once while main still stands and once more after it is
        // destroyed.
        test::LetClosedWindowsGo();
        main.reset();
        test::LetClosedWindowsGo();
    }
    QWidget* Find(const char* name) const
    {
        // findChild searches only below main, so main's own name is compared first. The result is
        // null when nothing has that name.
        return main->objectName() == QLatin1String(name) ? main.get() : main->findChild<QWidget*>(QLatin1String(name));
    }
    void Click(const char* window, const char* button)
    {
        // The window must already be open and must contain the button, because both lookups are
        // used without a null check.
        QTest::mouseClick(Find(window)->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    void OpenReportsAndView()
    {
        // This only opens the list and selects row 1. The case itself then clicks Modify or View,
        // which act on that selection.
        OpenReports(f.app.collection, f.app.settings, prompts, *main, OpenUserReportsFrom);
        SetSelectedIndex(static_cast<DoReportsWindow*>(Find("DoReports"))->ReportList(), 1);
    }

    // main is built from f and prompts, so it is declared after them.
    test::CollectionFixture f;
    test::ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> main;
};

struct FrameCase {
    const char* window;
    // The program is passed in as an argument, so the whole table can be built before any program
    // runs.
    std::function<void(RunningProgram&)> open;
    QPoint frameAt;
    int frameWidth;
    int height;              // the client area's; or the frame's, for a whole frame
    bool wholeFrame = false; // height is the frame's
};

TEST(WindowFrames, EveryWindowIsItsSizeWithItsFrameAtItsPlace)
{
    // The main window's case has an empty open step, because RunningProgram's constructor has
    // already shown that window.
    const FrameCase cases[] = {
        {"MainWindow", [](RunningProgram&) {}, {0, 0}, 640, 480, true},
        {"EditATitle",
         [](RunningProgram& p) {
             OpenVideoInput(p.f.app.collection, p.f.app.settings, p.prompts, *p.main, EntryMode::Add);
         },
         {0, 0},
         640,
         460},
        {"GetOscars",
         [](RunningProgram& p) {
             OpenVideoInput(p.f.app.collection, p.f.app.settings, p.prompts, *p.main, EntryMode::Add);
             // This window is reached through a button of the Video Input window, so that one has
             // to be opened first.
             p.Click("EditATitle", "EditATitle_SelOscarNom");
         },
         {50, 10},
         240,
         350},
        {"GetSearchCriteria",
         [](RunningProgram& p) {
             OpenSearchCriteria(p.f.app.collection, p.f.app.settings, p.f.app.searchCriteria, p.prompts, *p.main);
         },
         {15, 20},
         610,
         409},
        {"SetViewer",
         [](RunningProgram& p) { OpenViewerConfig(p.f.app.collection, p.f.app.settings, p.prompts, *p.main); },
         {50, 5},
         540,
         450},
        {"DoExport",
         [](RunningProgram& p) { OpenExport(p.f.app.collection, p.f.app.settings, p.prompts, *p.main); },
         {50, 5},
         540,
         450},
        {"DoImport",
         [](RunningProgram& p) { OpenImport(p.f.app.collection, p.f.app.settings, p.prompts, *p.main); },
         {50, 5},
         540,
         450},
        {"MaintainLists",
         [](RunningProgram& p) { OpenListMaintenance(p.f.app.settings, p.prompts, p.main.get(), {}); },
         {0, 50},
         640,
         380},
        {"DoReports",
         [](RunningProgram& p) { OpenReports(p.f.app.collection, p.f.app.settings, p.prompts, *p.main); },
         {170, 30},
         302,
         395},
        {"UserReports",
         [](RunningProgram& p) {
             p.OpenReportsAndView();
             p.Click("DoReports", "DoReports_Modify");
         },
         {0, 0},
         640,
         460},
        {"EditARepLine",
         [](RunningProgram& p) {
             p.OpenReportsAndView();
             p.Click("DoReports", "DoReports_Modify");
             // The line editor is two clicks deep: Modify opens UserReports, and its EditLine
             // button opens this window.
             p.Click("UserReports", "UserReports_EditLine[1]");
         },
         {5, 40},
         630,
         365},
        {"ReportDisplay",
         [](RunningProgram& p) {
             p.OpenReportsAndView();
             p.Click("DoReports", "DoReports_View");
         },
         {0, 0},
         1024,
         768,
         true},
        {"SetColors",
         [](RunningProgram& p) { OpenColours(p.f.app.settings, p.prompts, *p.main, 307); },
         {20, 20},
         450,
         300},
        {"AboutScreen", [](RunningProgram& p) { OpenAbout(*p.main); }, {120, 90}, 400, 280},
        {"OtherProducts",
         [](RunningProgram& p) { OpenOtherProducts(p.f.app.settings, p.prompts, *p.main); },
         {0, 20},
         640,
         420},
    };
    for (const FrameCase& c : cases) {
        // The program lives for one pass of the loop, and its destructor closes the case's windows
        // before the next pass. A failed ASSERT leaves the whole test, so later cases are not
        // tried, while a failed EXPECT lets them run.
        RunningProgram p;
        ASSERT_TRUE(p.f.ok());
        c.open(p);
        QWidget* w = p.Find(c.window);
        ASSERT_NE(w, nullptr) << c.window;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << c.window;
        const auto framed = [&] {
            const QRect frame = w->frameGeometry();
            // The client area must be narrower than the frame. Without this, an EditATitle window
            // with no frame at all, 640 wide inside and out, would pass for a framed one of 640.
            if (frame.width() != c.frameWidth || frame.topLeft() != c.frameAt || w->width() >= c.frameWidth)
                return false;
            // MainWindow's 480 is compared with the frame's height, while DoReports' 395 is
            // compared with the client area's.
            return c.wholeFrame ? frame.height() == c.height : w->height() == c.height;
        };
        // The frame can arrive after the window is exposed, so the geometry is polled for up to a
        // second. The failure text reads it again afterwards and shows where the window ended up.
        EXPECT_TRUE(QTest::qWaitFor(framed, 1000))
            << c.window << ": frame " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
            << w->frameGeometry().width() << " x " << w->frameGeometry().height() << ", client " << w->width() << " x "
            << w->height();
        if (!c.wholeFrame) {
            // Equal minimum and maximum sizes mean the user cannot resize the window. The two
            // whole-frame windows are exempt.
            EXPECT_EQ(w->minimumSize(), w->maximumSize()) << c.window << " keeps its size";
        }
    }
}

} // namespace
} // namespace kelvra
