// Start-up when the working files cannot be made or read: the user is told
// why before the program ends, and the report and settings files that could
// not be written or read are reported while the program goes on.
#include "app/startup.h"

#include "app/program.h"
#include "support/filesizelimit.h"
#include "support/qtprinting.h"
#include "support/tempworkdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

using namespace kelvra;
using kelvra::test::FileSizeLimit;
using kelvra::test::TempWorkDir;

namespace {

// The start's opening of the collection while no file may grow past room
// bytes: a disk that fills on the way.
QString OpenAtStartWithRoom(Program& app, rlim_t room)
{
    const FileSizeLimit full(room);
    return OpenCollectionAtStart(app);
}

} // namespace

TEST(StartupFailure, FirstStartWithoutRoomSaysWhyBeforeEnding)
{
    // No room at all (the catalogue fails), and room for the catalogue but
    // not for the table (the database engine fails): the same words.
    for (const rlim_t limit : {rlim_t(0), FileSizeLimit::kNoRoomForRecords * 4}) {
        SCOPED_TRACE(limit);
        TempWorkDir dir;
        Program app;
        app.settings.WorkDir = dir.path();
        const QString why = OpenAtStartWithRoom(app, limit);
        EXPECT_EQ(why, "The working files could not be created in " + dir.path() + ": the disk is full.");
        EXPECT_EQ(app.collection.Session(), 0);
        EXPECT_EQ(QFileInfo::exists(dir.file("Kelvra2.SC")), limit > 0) << "which file failed";
        // With room, the next start makes them.
        Program next;
        next.settings.WorkDir = dir.path();
        EXPECT_EQ(OpenCollectionAtStart(next), QString());
        EXPECT_NE(next.collection.CollectionTable(), 0);
        EXPECT_TRUE(EndProgram(next).isEmpty());
    }
}

TEST(StartupFailure, OtherReasonsAndExistingCollectionsAreToldAsTheyAre)
{
    TempWorkDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("K2TAB.DBF")); // a folder where the table must go
    Program app;
    app.settings.WorkDir = dir.path();
    const QString why = OpenCollectionAtStart(app);
    EXPECT_TRUE(why.startsWith("The working files could not be created in " + dir.path() + ": unable to open"))
        << why.toStdString();
    ASSERT_TRUE(QDir(dir.path()).rmdir("K2TAB.DBF"));

    Program made;
    made.settings.WorkDir = dir.path();
    ASSERT_EQ(OpenCollectionAtStart(made), QString());
    (void)EndProgram(made);
    // An existing catalogue that is damaged.
    QFile catalogue(dir.file("Kelvra2.SC"));
    ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly | QIODevice::Truncate));
    catalogue.write("not a catalogue");
    catalogue.close();
    Program damaged;
    damaged.settings.WorkDir = dir.path();
    EXPECT_EQ(OpenCollectionAtStart(damaged), "The collection in " + dir.path() +
                                                  " could not be opened: its catalogue " + dir.file("Kelvra2.SC") +
                                                  " cannot be read or is damaged.");
}

// The collection opens, but there is no room for the settings and report
// files: both are told, with the reason, and the program goes on.
TEST(StartupFailure, SettingsAndReportFilesThatCannotBeWrittenAreTold)
{
    TempWorkDir dir;
    Program app;
    app.settings.WorkDir = dir.path();
    ASSERT_EQ(OpenCollectionAtStart(app), QString());
    QStringList problems;
    {
        const FileSizeLimit full(100);
        problems = LoadSettings(app);
    }
    EXPECT_EQ(problems,
              (QStringList{"The settings file " + dir.file("Kelvra2.CFG") +
                               " could not be written: the disk is full.  The default settings are used for this run.",
                           "The report file " + dir.file("Kelvra2.CFR") +
                               " could not be written: the disk is full.  The predefined reports are not available."}));
    EXPECT_EQ(app.settings.config.PageSize, DefaultConfig().PageSize);
    EXPECT_FALSE(QFileInfo::exists(dir.file("Kelvra2.CFR")));
    QStringList atEnd;
    {
        const FileSizeLimit full(100);
        atEnd = EndProgram(app);
    }
    EXPECT_EQ(atEnd, QStringList{"The settings file " + dir.file("Kelvra2.CFG") +
                                 " could not be written: the disk is full.  It keeps the settings it had before."});
}

// A settings save at the end on a disk that stays full while the collection
// closes: told, and the settings file keeps the settings it had.
TEST(StartupFailure, SettingsSavedOnADiskThatStaysFullKeepTheOldFile)
{
    TempWorkDir dir;
    Program app;
    app.settings.WorkDir = dir.path();
    ASSERT_EQ(OpenCollectionAtStart(app), QString());
    ASSERT_EQ(LoadSettings(app), QStringList());
    QFile file(dir.file("Kelvra2.CFG"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    app.settings.config.PageSize = 77;
    QStringList atEnd;
    {
        const FileSizeLimit full(100); // room for no settings record, from before the close to after the save
        atEnd = EndProgram(app);
    }
    EXPECT_EQ(atEnd, QStringList{"The settings file " + dir.file("Kelvra2.CFG") +
                                 " could not be written: the disk is full.  It keeps the settings it had before."});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList({"Kelvra2.CFG*"}, QDir::Files), QStringList{"Kelvra2.CFG"})
        << "the new copy is thrown away";
}

// An existing report file that cannot be read is told and kept as it is.
TEST(StartupFailure, UnreadableReportFileIsToldAndKept)
{
    TempWorkDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Kelvra2.CFR"));
    Program app;
    app.settings.WorkDir = dir.path();
    ASSERT_EQ(OpenCollectionAtStart(app), QString());
    EXPECT_EQ(LoadSettings(app),
              QStringList{"The report file " + dir.file("Kelvra2.CFR") +
                          " cannot be read: a folder has that name.  It was left as it is, so that none of its reports "
                          "is lost, but no report can be used until it can be read."});
    EXPECT_TRUE(QFileInfo(dir.file("Kelvra2.CFR")).isDir());
    EXPECT_TRUE(EndProgram(app).isEmpty());
}

// A collection whose contains index must be built at open (written before
// the index existed, or left without it by a full disk earlier), started
// without room for the index: told as the reason the program cannot go on,
// and the next start with room builds it over every video. The same
// collection with its index opens under the same limit.
TEST(StartupFailure, ContainsIndexThatCannotBeBuiltAtOpenIsToldAndLosesNothing)
{
    TempWorkDir dir;
    {
        Program app;
        app.settings.WorkDir = dir.path();
        ASSERT_EQ(OpenCollectionAtStart(app), QString());
        ASSERT_TRUE(app.collection.engine().BeginBulk(app.collection.Session()));
        for (int i = 0; i < 3000; ++i)
            ASSERT_TRUE(app.collection.engine().InsertRecord(
                app.collection.Session(), app.collection.CollectionTable(),
                QStringLiteral("Title=^Video %1^,KeyWords=^words %1 of video %2^").arg(i).arg(i * 7919 % 3001)));
        ASSERT_TRUE(app.collection.engine().EndBulk(app.collection.Session()));
        (void)EndProgram(app);
    }
    // Room for the shared-memory index and a few pages of the log, not for
    // the contains index.
    const rlim_t room = 64 * 1024;
    {
        Program control;
        control.settings.WorkDir = dir.path();
        EXPECT_EQ(OpenAtStartWithRoom(control, room), QString());
        (void)EndProgram(control);
    }
    const QString descriptor = dir.file("K2TAB001.NDX");
    QFile f(descriptor);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    ASSERT_TRUE(text.contains("\nContains="));
    text.truncate(text.indexOf("Contains="));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(text), text.size());
    f.close();

    Program app;
    app.settings.WorkDir = dir.path();
    const QString why = OpenAtStartWithRoom(app, room);
    EXPECT_EQ(why, "The collection in " + dir.path() + " could not be opened: the disk is full.");
    EXPECT_EQ(app.collection.Session(), 0);

    Program next;
    next.settings.WorkDir = dir.path();
    ASSERT_EQ(OpenCollectionAtStart(next), QString());
    EXPECT_EQ(next.collection.engine().RecordCount(next.collection.Session(), next.collection.CollectionTable()), 3000);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("\nContains=Title,KeyWords; "));
    f.close();
    ASSERT_TRUE(next.collection.engine().CreateDerivedTable(next.collection.Session(), "Kelvra2", "VidSrch",
                                                            "K2TAB RESTRICT (KeyWords ~ ^*of video 2999*^)"));
    const int found = next.collection.engine().OpenTable(next.collection.Session(), "VidSrch");
    EXPECT_EQ(next.collection.engine().RecordCount(next.collection.Session(), found), 1);
    EXPECT_TRUE(EndProgram(next).isEmpty());
}
