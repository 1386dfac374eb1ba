/*
 * Puts list files with chosen bytes into a temporary directory, loads them with LoadPickLists or
 * LoadPickList and compares the entries; later tests write through WritePickList and look at the
 * bytes on disk. Reading takes several line ends and encodings, while writing gives UTF-8 with CR
 * LF after each entry. A load replaces what a list held before.
 */
#include "lists/picklistfiles.h"

#include "support/files.h"
#include "support/tempworkdir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kelvra;
using kelvra::test::ReadAll;
using kelvra::test::TempWorkDir;
using kelvra::test::WriteAll;

TEST(PickListFiles, LinesBecomeEntries)
{
    struct Case {
        const char* what;
        QByteArray file;
        QStringList entries;
    };
    // A hex escape swallows all hex digits that follow it, so text after \x1A or \xBF has to go on
    // with another character, as the G does here.
    const QList<Case> cases = {
        {"CR LF lines", "Drama\r\nComedy\r\n", {"Drama", "Comedy"}},
        {"last line without line end", "Drama\r\nComedy", {"Drama", "Comedy"}},
        {"empty line keeps its place", "G\r\n\r\nPG\r\n", {"G", "", "PG"}},
        {"LF-only lines", "G\nPG\n", {"G", "PG"}},
        {"lone CR ends a line", "G\rPG", {"G", "PG"}},
        {"empty file", "", {}},
        {"one empty line", "\r\n", {""}},
        {"blanks are kept", " R \r\n", {" R "}},
        {"UTF-8", "Schöne Grüße\r\n", {QString::fromUtf8("Schöne Grüße")}},
        {"UTF-8 byte-order mark dropped", "\xEF\xBB\xBFG\r\n", {"G"}},
        {"not UTF-8: Windows-1252", "Sch\xF6n \x80\x93x\x94\r\n", {QString::fromUtf8("Schön €“x”")}},
        {"end-of-file mark on a line of its own", "G\r\nPG\r\n\x1A", {"G", "PG"}},
        {"end-of-file mark ends the file", "G\r\n\x1A\r\nPG\r\n", {"G"}},
        {"end-of-file mark within a line", "G\r\nP\x1AG\r\nR\r\n", {"G", "P"}},
        {"end-of-file mark first", "\x1AG\r\n", {}},
    };
    for (const Case& c : cases) {
        TempWorkDir dir;
        WriteAll(dir.file("RATING.LST"), c.file);
        PickLists lists;
        // With an old entry in the list, the cases that expect no entries fail if the load leaves
        // the list untouched.
        lists.Ratings.entries = QStringList{"stale"};
        LoadPickLists(dir.path(), lists);
        EXPECT_EQ(lists.Ratings.entries, c.entries) << c.what;
    }
}

TEST(PickListFiles, EntriesAreCutToTheListWidthInCharacters)
{
    TempWorkDir dir;
    // The first line has 25 digits and keeps 20. The second has 22 characters, 20 of which stay;
    // these take 40 bytes in UTF-8, so a cut at 20 bytes would leave ten letters.
    WriteAll(dir.file("CATEGORY.LST"), "1234567890123456789012345\r\nÄÖÜäöüßÄÖÜäöüßÄÖÜäöüß€\r\n");
    WriteAll(dir.file("OSCAR.LST"), QByteArray(40, 'x'));
    PickLists lists;
    LoadPickLists(dir.path(), lists);
    EXPECT_EQ(lists.Categories.entries,
              (QStringList{"12345678901234567890", QString::fromUtf8("ÄÖÜäöüßÄÖÜäöüßÄÖÜäöü")}));
    EXPECT_EQ(lists.Oscars.entries, QStringList{QString(30, 'x')});
}

TEST(PickListFiles, LinesBeyondCapacityAreIgnored)
{
    TempWorkDir dir;
    QByteArray data;
    // 305 lines against room for 300: the last five are dropped and "300" ends the list.
    for (int i = 1; i <= 305; ++i)
        data += QByteArray::number(i) + "\r\n";
    WriteAll(dir.file("PERSRATE.LST"), data);
    PickLists lists;
    LoadPickLists(dir.path(), lists);
    ASSERT_EQ(lists.PersonalRatings.entries.size(), 300);
    EXPECT_EQ(lists.PersonalRatings.entries.last(), "300");
}

TEST(PickListFiles, MissingFilesGiveEmptyListsAndNamesMatchWithoutCase)
{
    TempWorkDir dir;
    WriteAll(dir.file("oscar.lst"), "Best Picture\r\n");
    PickLists lists;
    lists.Categories.entries = QStringList{"old"};
    LoadPickLists(dir.path(), lists);
    EXPECT_TRUE(lists.Categories.entries.isEmpty());
    EXPECT_TRUE(lists.PersonalRatings.entries.isEmpty());
    EXPECT_TRUE(lists.Ratings.entries.isEmpty());
    EXPECT_EQ(lists.Oscars.entries, QStringList{"Best Picture"});

    // The write has to reuse oscar.lst as found on disk. The check that OSCAR.LST is absent needs
    // a file system that tells case apart.
    ASSERT_TRUE(WritePickList(dir.path(), lists.Oscars, {"Best Actor", "Best Picture"}));
    EXPECT_EQ(ReadAll(dir.file("oscar.lst")), "Best Actor\r\nBest Picture\r\n");
    EXPECT_FALSE(QFile::exists(dir.file("OSCAR.LST")));
}

TEST(PickListFiles, WrittenListsReadBackAsUtf8)
{
    TempWorkDir dir;
    PickLists lists;
    // The empty entry is written as a bare CR LF, which keeps the third entry in third place when
    // read back.
    const QStringList entries = {QString::fromUtf8("Ärger"), "", QString::fromUtf8("日本映画")};
    ASSERT_TRUE(WritePickList(dir.path(), lists.Categories, entries));
    EXPECT_EQ(ReadAll(dir.file("CATEGORY.LST")), QString::fromUtf8("Ärger\r\n\r\n日本映画\r\n").toUtf8());
    LoadPickList(dir.path(), lists.Categories);
    EXPECT_EQ(lists.Categories.entries, entries);

    ASSERT_TRUE(WritePickList(dir.path(), lists.Categories, {}));
    EXPECT_EQ(ReadAll(dir.file("CATEGORY.LST")), QByteArray());
}

TEST(PickListFiles, WriteIntoMissingDirectoryFails)
{
    TempWorkDir dir;
    PickLists lists;
    EXPECT_FALSE(WritePickList(dir.file("absent"), lists.Ratings, {"G"}));
}
