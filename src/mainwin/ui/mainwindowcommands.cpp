/*
 * Tests each function in the command table for a target and returns the names of the empty ones;
 * an empty list means that all of them are wired.
 */
#include "mainwindowcommands.h"

namespace kelvra {

QStringList UnwiredCommands(const MainWindowCommands& commands)
{
    QStringList unwired;
    const auto check = [&unwired](bool wired, const char* name) {
        if (!wired)
            unwired << QLatin1String(name);
    };
    // The members are listed by hand, so a new one needs its own line here to be reported.
    check(bool(commands.openVideoInput), "openVideoInput");
    check(bool(commands.openSearch), "openSearch");
    check(bool(commands.openViewer), "openViewer");
    check(bool(commands.openLists), "openLists");
    check(bool(commands.openImport), "openImport");
    check(bool(commands.openExport), "openExport");
    check(bool(commands.openReports), "openReports");
    check(bool(commands.openColours), "openColours");
    check(bool(commands.openAbout), "openAbout");
    check(bool(commands.openOtherProducts), "openOtherProducts");
    check(bool(commands.endProgram), "endProgram");
    return unwired;
}

} // namespace kelvra
