#include "application.h"

#include "signalwatcher.h"
#include "startup.h"

#include "common/ui/aboutscreen.h"
#include "common/ui/otherproducts.h"
#include "common/ui/setcolorswindow.h"
#include "entry/ui/openvideoinput.h"
#include "exchange/ui/doexport.h"
#include "exchange/ui/doimport.h"
#include "lists/ui/openlistmaintenance.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/ui/mainwindow.h"
#include "mainwin/ui/setviewerwindow.h"
#include "reports/ui/doreports.h"
#include "reports/ui/modifyreport.h"
#include "search/ui/searchcriteriawindow.h"
#include "store/appstate.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

#include <utility>

namespace kelvra {

namespace {

MainWindowCommands WireCommands(AppState& app, Prompts& prompts, MainWindow*& main)
{
    MainWindowCommands c;
    c.openVideoInput = [&app, &prompts, &main](EntryMode mode) { OpenVideoInput(app, prompts, *main, mode); };
    c.openSearch = [&app, &prompts, &main] { OpenSearchCriteria(app, prompts, *main); };
    c.openViewer = [&app, &prompts, &main] { OpenViewerConfig(app, prompts, *main); };
    c.openLists = [&app, &prompts, &main] { OpenListMaintenance(app, prompts, main, {}); };
    c.openImport = [&app, &prompts, &main] { OpenImport(app, prompts, *main); };
    c.openExport = [&app, &prompts, &main] { OpenExport(app, prompts, *main); };
    c.openReports = [&app, &prompts, &main] { OpenReports(app, prompts, *main, OpenUserReportsFrom); };
    c.openColours = [&app, &prompts, &main](int menuId) { OpenColours(app, prompts, *main, menuId); };
    c.openAbout = [&main] { OpenAbout(*main); };
    c.openOtherProducts = [&app, &prompts, &main] { OpenOtherProducts(app, prompts, *main); };
    c.endProgram = [&app] { EndProgram(app); };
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
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvra Videos"));
    QtPrompts prompts;

    InstanceLock lock;
    if (!lock.Acquire()) {
        prompts.Message(nullptr, {QStringLiteral("Kelvra Videos is already running."), QString(), PromptIcon::None,
                                  PromptButtons::Ok, PromptAnswer::Ok, Beep::None});
        return 0;
    }

    AppState app;
    // Wired before anything is opened, so that a debug build stops on a
    // missing command before it touches the collection.
    MainWindow* main = nullptr;
    MainWindowCommands commands = WireCommands(app, prompts, main);
    if (SettleWorkDir(app, prompts, QDir::currentPath()) == StartOutcome::End)
        return 0;
    // Without a session or a collection there is nothing to show and nothing
    // to close: the program ends without a message.
    if (OpenCollection(app) != OpenOutcome::Opened)
        return 0;
    LoadSettings(app);

    app.engine.SetErrorCallback(
        [&prompts, &main](const QString& message) { prompts.Warn(main, message, QStringLiteral("Database Error")); });
    MainWindow window(app, prompts, std::move(commands));
    main = &window;
    // From the moment the window can be seen, a signal closes it as the user
    // would.
    SignalWatcher watcher;
    QObject::connect(&watcher, &SignalWatcher::terminationRequested, &window, &QWidget::close);
    window.show();
    return qapp.exec();
}

} // namespace kelvra
