#include "application.h"

#include "runtimedir.h"
#include "sharedfiles.h"
#include "signalwatcher.h"
#include "startup.h"

#include "entry/ui/openvideoinput.h"
#include "exchange/ui/doexport.h"
#include "exchange/ui/doimport.h"
#include "lists/ui/openlistmaintenance.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/ui/aboutscreen.h"
#include "mainwin/ui/mainwindow.h"
#include "mainwin/ui/otherproducts.h"
#include "mainwin/ui/setcolorswindow.h"
#include "mainwin/ui/setviewerwindow.h"
#include "program.h"
#include "reports/ui/doreports.h"
#include "reports/ui/modifyreport.h"
#include "search/ui/searchcriteriawindow.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

#include <cstdio>

#include <utility>

namespace kelvra {

namespace {

MainWindowCommands WireCommands(Program& app, Prompts& prompts, MainWindow*& main)
{
    MainWindowCommands c;
    c.openVideoInput = [&app, &prompts, &main](EntryMode mode) {
        OpenVideoInput(app.collection, app.settings, prompts, *main, mode);
    };
    c.openSearch = [&app, &prompts, &main] {
        OpenSearchCriteria(app.collection, app.settings, app.searchCriteria, prompts, *main);
    };
    c.openViewer = [&app, &prompts, &main] { OpenViewerConfig(app.collection, app.settings, prompts, *main); };
    c.openLists = [&app, &prompts, &main] { OpenListMaintenance(app.settings, prompts, main, {}); };
    c.openImport = [&app, &prompts, &main] { OpenImport(app.collection, app.settings, prompts, *main); };
    c.openExport = [&app, &prompts, &main] { OpenExport(app.collection, app.settings, prompts, *main); };
    c.openReports = [&app, &prompts, &main] {
        OpenReports(app.collection, app.settings, prompts, *main, OpenUserReportsFrom);
    };
    c.openColours = [&app, &prompts, &main](int menuId) { OpenColours(app.settings, prompts, *main, menuId); };
    c.openAbout = [&main] { OpenAbout(*main); };
    c.openOtherProducts = [&app, &prompts, &main] { OpenOtherProducts(app.settings, prompts, *main); };
    c.endProgram = [&app, &prompts] {
        for (const QString& problem : EndProgram(app))
            prompts.Warn(nullptr, problem, QStringLiteral("Error"));
    };
#ifndef QT_NO_DEBUG
    // A command left unwired would do nothing without a word.
    if (const QStringList unwired = UnwiredCommands(c); !unwired.isEmpty())
        qFatal("Main window commands not wired: %s", qPrintable(unwired.join(QStringLiteral(", "))));
#endif
    return c;
}

} // namespace

int RunProgram(int argc, char** argv)
{
    // Before Qt looks for it, so that a start without a session's runtime
    // directory is as quiet as one with it.
    SettleRuntimeDir();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvra Videos"));
    // Desktops find the menu entry's name and icon for the windows by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvra-videos"));
    QtPrompts prompts;

    InstanceLock lock;
    if (!lock.Acquire()) {
        // Started from a terminal (or on a display nobody watches), the box
        // alone would leave the start waiting without a word.
        std::fputs(qPrintable(RunningInstanceText(lock.Holder())), stderr);
        prompts.Message(nullptr, {QStringLiteral("Kelvra Videos is already running."), QString(), PromptIcon::None,
                                  PromptButtons::Ok, PromptAnswer::Ok, Beep::None});
        return 0;
    }

    Program app;
    MainWindow* main = nullptr;
    // Wired before anything is opened, so that a debug build stops on a
    // missing command before it touches the collection.
    MainWindowCommands commands = WireCommands(app, prompts, main);
    // Every engine failure reaches the user, over the window in use.
    app.collection.engine().SetErrorCallback([&prompts, &main](const QString& message) {
        QWidget* over = QApplication::activeModalWidget();
        if (!over)
            over = QApplication::activeWindow();
        prompts.Warn(over ? over : main, message, QStringLiteral("Database Error"));
    });
    if (SettleWorkDir(app.settings, prompts, QDir::currentPath()) == StartOutcome::End)
        return 0;
    // Temporary copies are removed at the end: they get no shipped files.
    if (!app.settings.TempMode) {
        for (const QString& problem : ProvideSharedFiles(app.settings.WorkDir, SharedFilesDir()))
            prompts.Warn(nullptr, problem, QStringLiteral("Error"));
    }
    // Without a collection there is nothing to show and nothing to close:
    // the program ends, after saying why.
    const QString cannotOpen = OpenCollectionAtStart(app);
    if (!cannotOpen.isEmpty()) {
        prompts.Warn(nullptr, cannotOpen, QStringLiteral("Error"));
        return 0;
    }
    for (const QString& problem : LoadSettings(app))
        prompts.Warn(nullptr, problem, QStringLiteral("Error"));

    MainWindow window(app.collection, app.settings, prompts, std::move(commands));
    main = &window;
    // From the moment the window can be seen, a signal closes it as the user
    // would.
    SignalWatcher watcher;
    QObject::connect(&watcher, &SignalWatcher::terminationRequested, &window, &QWidget::close);
    window.show();
    return qapp.exec();
}

} // namespace kelvra
