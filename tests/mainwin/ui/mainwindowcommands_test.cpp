/*
 * Checks that UnwiredCommands names exactly the callbacks left empty, in a fixed order, by trying
 * a full set, an empty set and a partial one.
 */
#include "mainwin/ui/mainwindowcommands.h"

#include <gtest/gtest.h>

namespace kelvra {
namespace {

MainWindowCommands AllWired()
{
    MainWindowCommands c;
    c.openVideoInput = [](EntryMode) {};
    c.openSearch = c.openViewer = c.openLists = c.openImport = c.openExport = [] {};
    c.openReports = c.openAbout = c.openOtherProducts = c.endProgram = [] {};
    c.openColours = [](int) {};
    return c;
}

TEST(MainWindowCommands, EveryEmptyCommandIsNamed)
{
    EXPECT_EQ(UnwiredCommands(AllWired()), QStringList());
    EXPECT_EQ(UnwiredCommands(MainWindowCommands{}),
              QStringList({"openVideoInput", "openSearch", "openViewer", "openLists", "openImport", "openExport",
                           "openReports", "openColours", "openAbout", "openOtherProducts", "endProgram"}));
    // Two neighbours are cleared from a full set, so the result must hold both names, in order,
    // and none of the nine that are still set.
    MainWindowCommands some = AllWired();
    some.openReports = nullptr;
    some.openColours = nullptr;
    EXPECT_EQ(UnwiredCommands(some), QStringList({"openReports", "openColours"}));
}

} // namespace
} // namespace kelvra
