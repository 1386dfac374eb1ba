// A termination request (SIGTERM, SIGINT, SIGHUP: Ctrl+C on the run script)
// ends the program through its own close path, whatever window is open.
#include "app/signalwatcher.h"

#include "mainwin/layer/controlservices.h"
#include "mainwin/ui/mainwindow.h"
#include "reports/reportfile.h"
#include "reports/ui/doreports.h"
#include "reports/ui/reportdisplay.h"
#include "support/collectionfixture.h"
#include "support/scriptedprompts.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace kelvra {
namespace {

TEST(Termination, OneSignalWhileAReportIsShownEndsTheProgram)
{
    test::CollectionFixture f(3);
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(WritePredefinedReports(f.dir.path()));
    test::ScriptedPrompts prompts;
    int ended = 0;
    std::unique_ptr<MainWindow> main;
    MainWindowCommands c;
    c.openReports = [&] { OpenReports(f.app.collection, f.app.settings, prompts, *main); };
    c.endProgram = [&] { ++ended; };
    main = std::make_unique<MainWindow>(f.app.collection, f.app.settings, prompts, c);
    SignalWatcher watcher;
    QObject::connect(&watcher, &SignalWatcher::terminationRequested, main.get(), &QWidget::close);
    main->show();

    main->MenuAction(200)->trigger();
    auto* reports = main->findChild<DoReportsWindow*>("DoReports");
    ASSERT_NE(reports, nullptr);
    SetSelectedIndex(reports->ReportList(), 1);
    bool shown = false;
    QTimer::singleShot(0, reports, [&] {
        QPointer<ReportDisplay> display = main->findChild<ReportDisplay*>("ReportDisplay");
        shown = display && display->isVisible();
        std::raise(SIGTERM);
        // Should the request not arrive, the display goes all the same.
        if (display)
            QTimer::singleShot(3000, display, [display] { display->close(); });
    });
    QTest::mouseClick(reports->findChild<QPushButton*>("DoReports_View"), Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 2000)) << "the first signal ends the program";
    EXPECT_FALSE(main->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->findChild<DoReportsWindow*>("DoReports"), nullptr);
    EXPECT_TRUE(prompts.Done());
}

} // namespace
} // namespace kelvra
