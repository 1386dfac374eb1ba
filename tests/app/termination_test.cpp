// A termination request (SIGTERM, SIGINT, SIGHUP: Ctrl+C on the run script)
// ends the program through its own close path, whatever window is open.
#include "app/signalwatcher.h"

#include "mainwin/layer/controlservices.h"
#include "mainwin/ui/mainwindow.h"
#include "reports/reportfile.h"
#include "reports/ui/doreports.h"
#include "reports/ui/reportdisplay.h"
#include "store/fieldcatalogue.h"
#include "support/collectionfixture.h"
#include "support/scriptedprompts.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace kelvra {
namespace {

// Opens the report list, shows a report from it, then raises SIGTERM in the test's own process.
// The signal travels from the watcher to the main window's close and from there to the endProgram
// command, which only counts here. The test then checks that the windows have gone, that the
// engine reported no error and that the display's table was removed.
TEST(Termination, OneSignalWhileAReportIsShownEndsTheProgram)
{
    test::CollectionFixture f(3);
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(WritePredefinedReports(f.dir.path()));
    test::ScriptedPrompts prompts;
    int ended = 0;
    std::unique_ptr<MainWindow> main;
    MainWindowCommands c;
    // The command captures main by reference because the window does not exist yet; it is
    // dereferenced only when the command runs, after main has been filled.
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
    QTest::mouseClick(reports->findChild<QPushButton*>("DoReports_View"), Qt::LeftButton);
    // The QPointer becomes null when the display is destroyed, so the later checks never touch a
    // deleted object.
    QPointer<ReportDisplay> display = main->findChild<ReportDisplay*>("ReportDisplay");
    ASSERT_TRUE(display && display->isVisible());
    QStringList engineMessages;
    f.app.collection.engine().SetErrorCallback([&](const QString& m) { engineMessages << m; });
    std::raise(SIGTERM);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 2000)) << "the first signal ends the program";
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(!display || !display->isVisible());
    // An object given to deleteLater goes only when its DeferredDelete event is delivered, so the
    // checks for destroyed windows need this first.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->findChild<DoReportsWindow*>("DoReports"), nullptr);
    EXPECT_TRUE(display.isNull());
    EXPECT_TRUE(engineMessages.isEmpty()) << engineMessages.join("; ").toStdString();
    EXPECT_EQ(f.app.collection.engine().OpenTable(f.app.collection.Session(), QLatin1String(kPrintTableName)), 0)
        << "VidPrintTable went with the display";
    EXPECT_TRUE(prompts.Done());
}

} // namespace
} // namespace kelvra
