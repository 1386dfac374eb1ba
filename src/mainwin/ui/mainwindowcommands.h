// The other subsystems' windows as the main window reaches them: functions
// the application fills in, so the main window links none of those windows.
// An empty function makes its command do nothing, so a debug build of the
// program refuses to start while UnwiredCommands names any.
#pragma once

#include "common/entrymode.h"

#include <QStringList>

#include <functional>

namespace kelvra {

struct MainWindowCommands {
    std::function<void(EntryMode mode)> openVideoInput;
    std::function<void()> openSearch;
    std::function<void()> openViewer;
    std::function<void()> openLists; // ListsFromMain is set before
    std::function<void()> openImport;
    std::function<void()> openExport;
    std::function<void()> openReports;
    // Menu id 302..307: the colour window for its colour set.
    std::function<void(int menuId)> openColours;
    std::function<void()> openAbout;
    std::function<void()> openOtherProducts;
    // The program-end steps, run when the main window is closed, before it
    // goes away.
    std::function<void()> endProgram;
};

// The names of the commands left empty, in the order above.
QStringList UnwiredCommands(const MainWindowCommands& commands);

} // namespace kelvra
