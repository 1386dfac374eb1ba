// Failures made real, not mocked: a disk that has no room (a file-size
// limit), working files whose names are taken by folders, a damaged table
// file. Every failed call says what failed and why through the error
// callback, returns false, and leaves the collection as it was.
#include "enginetestfixture.h"

#include "support/files.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>

#include <functional>

using namespace kelvra;
using kelvra::test::EngineFixture;
using kelvra::test::FileSizeLimit;

namespace {

const QString kFull = QStringLiteral("database or disk is full");

// A fresh collection of three videos, open as start-up opens it.
struct Collection {
    Collection()
    {
        engine.SetErrorCallback([this](const QString& m) { errors << m; });
        Open();
        for (const char* title : {"Alien", "Brazil", "Casablanca"})
            EXPECT_TRUE(Add(title));
    }
    void Open()
    {
        session = engine.OpenSession("VIDEO");
        EXPECT_TRUE(engine.OpenDatabase(session, "Kelvra2", dir.file("Kelvra2.SC")));
        EXPECT_TRUE(engine.SelectDatabase(session, "Kelvra2"));
        table = engine.OpenTable(session, "K2TAB");
        EXPECT_TRUE(engine.SetOrder(session, table, "Title"));
    }
    bool Add(const QString& title) { return engine.InsertRecord(session, table, "Title=^" + title + "^"); }
    bool Find(const QString& key) { return engine.FindRecord(session, table, KeyCondition(key)); }
    // Titles in order and the count, read afresh from the files.
    QStringList StoredAfresh()
    {
        engine.CloseSession(session);
        Open();
        QStringList out;
        for (bool on = engine.FirstRecord(session, table); on; on = engine.NextRecord(session, table))
            out << engine.GetFieldText(session, table, "Title");
        return out << QStringLiteral("count %1").arg(engine.RecordCount(session, table));
    }

    kelvra::test::TempWorkDir dir;
    Engine engine;
    QStringList errors;
    int session = 0;
    int table = 0;
};

struct WriteCase {
    const char* name;
    std::function<bool(Collection&)> prepare; // before the disk is full
    std::function<bool(Collection&)> write;   // the call that must fail
    const char* message;
    QStringList after; // what is stored afterwards
    int nextKey = 0;   // the key of the next insert, when the counter must be as it was
};

const QStringList kThree = {"Alien", "Brazil", "Casablanca", "count 3"};

} // namespace

using EngineFailureTest = EngineFixture;

// Each write on a full disk: false, its message with SQLite's reason, and
// nothing changed; with room again the engine goes on without a key given
// twice.
TEST(EngineFailure, WritesOnAFullDiskFailWithTheirReasonAndChangeNothing)
{
    const WriteCase cases[] = {
        {"insert", nullptr, [](Collection& c) { return c.Add("Zodiac"); },
         "A record could not be added to K2TAB: database or disk is full", kThree},
        {"update", [](Collection& c) { return c.Find("1"); },
         [](Collection& c) { return c.engine.UpdateRecord(c.session, c.table, "Title=^Changed^"); },
         "The record could not be changed in K2TAB: database or disk is full", kThree},
        {"delete", [](Collection& c) { return c.Find("2"); },
         [](Collection& c) { return c.engine.DeleteRecord(c.session, c.table); },
         "The record could not be deleted from K2TAB: database or disk is full", kThree},
        {"pack",
         [](Collection& c) { return c.Find("2") && c.engine.DeleteRecord(c.session, c.table); },
         [](Collection& c) { return c.engine.PackTable(c.session, c.table); },
         "The deleted records of K2TAB could not be removed: database or disk is full",
         {"Alien", "Casablanca", "count 2"}},
        {"bulk group",
         [](Collection& c) {
             return c.engine.BeginBulk(c.session) && c.Add("Xanadu") && c.Add("Yentl") && c.Add("Zelig");
         },
         [](Collection& c) { return c.engine.EndBulk(c.session); },
         "The last 3 records written to the database Kelvra2 could not be stored: database or disk is full", kThree, 4},
        {"whole bulk",
         [](Collection& c) {
             bool ok = c.engine.BeginBulk(c.session, BulkCommit::Whole);
             for (int i = 0; i < 1500 && ok; ++i) // more than a group: nothing commits before the end
                 ok = c.Add(QStringLiteral("Extra %1").arg(i));
             return ok;
         },
         [](Collection& c) { return c.engine.EndBulk(c.session); },
         "The last 1,500 records written to the database Kelvra2 could not be stored: database or disk is full", kThree,
         4},
    };
    for (const WriteCase& k : cases) {
        SCOPED_TRACE(k.name);
        Collection c;
        ASSERT_EQ(c.StoredAfresh(), kThree);
        if (k.prepare) {
            ASSERT_TRUE(k.prepare(c));
        }
        c.errors.clear();
        bool written = true;
        {
            const FileSizeLimit full(FileSizeLimit::kNoRoomForRecords);
            written = k.write(c);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(c.errors, QStringList{QString::fromLatin1(k.message)});
        EXPECT_EQ(c.engine.LastFailure().reason, kFull);
        EXPECT_TRUE(c.engine.LastFailure().diskFull);
        EXPECT_EQ(c.StoredAfresh(), k.after);
        c.errors.clear();
        ASSERT_TRUE(c.Add("Room again"));
        if (k.nextKey)
            EXPECT_EQ(c.engine.GetFieldText(c.session, c.table, "KTABKey").toInt(), k.nextKey);
        else
            EXPECT_GT(c.engine.GetFieldText(c.session, c.table, "KTABKey").toInt(), 3);
        EXPECT_TRUE(c.errors.isEmpty()) << c.errors.join('|').toStdString();
    }
}

TEST_F(EngineFailureTest, AbandonedWholeBulkLeavesNothingAndTheCounterAsItWas)
{
    ASSERT_TRUE(Add("Alien"));
    ASSERT_TRUE(engine.BeginBulk(session, BulkCommit::Whole));
    for (int i = 0; i < 2500; ++i)
        ASSERT_TRUE(Add(QStringLiteral("Extra %1").arg(i)));
    // Nothing that would have to commit may split the group.
    EXPECT_FALSE(engine.PackTable(session, table));
    EXPECT_EQ(errors, QStringList{"The deleted records of K2TAB could not be removed: records are being added that "
                                  "must be stored all together"});
    ASSERT_TRUE(engine.AbandonBulk(session));
    EXPECT_EQ(Counter(), 1);
    EXPECT_EQ(engine.RecordCount(session, table), 1);
    EXPECT_EQ(Walk(), QStringList{"Alien"});
    ASSERT_TRUE(Add("Brazil"));
    EXPECT_EQ(engine.GetFieldText(session, table, "KTABKey"), "2");
    Reopen();
    EXPECT_EQ(Walk(), (QStringList{"Alien", "Brazil"}));
    // Closing the session while a Whole group is open abandons it too.
    ASSERT_TRUE(engine.BeginBulk(session, BulkCommit::Whole));
    ASSERT_TRUE(Add("Casablanca"));
    Reopen();
    EXPECT_EQ(Walk(), (QStringList{"Alien", "Brazil"}));
    EXPECT_EQ(Counter(), 2);
}

// Working files whose names are taken, and a counter that cannot be
// written: each says which file and why.
TEST_F(EngineFailureTest, WorkingFilesThatCannotBeUsedAreNamedWithTheReason)
{
    ASSERT_TRUE(Add("Alien"));
    engine.CloseSession(session);
    ASSERT_TRUE(QFile::remove(dir.file("K2TAB.DBB")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("K2TAB.DBB"));
    Open();
    errors.clear();
    EXPECT_FALSE(Add("Brazil"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "Key counter file K2TAB.DBB could not be written: a folder has that name");
    EXPECT_EQ(engine.RecordCount(session, table), 1);
    ASSERT_TRUE(QDir(dir.path()).rmdir("K2TAB.DBB"));

    // A counter write cut short by the disk is told as a full disk.
    errors.clear();
    {
        const FileSizeLimit tiny(2);
        EXPECT_FALSE(Add("Brazil"));
    }
    EXPECT_EQ(errors, QStringList{"Key counter file K2TAB.DBB could not be written: the disk is full"});
    EXPECT_EQ(Walk(), QStringList{"Alien"});

    // A new collection whose catalogue cannot be written.
    engine.CloseSession(session);
    kelvra::test::TempWorkDir other;
    const int s = engine.OpenSession("VIDEO");
    errors.clear();
    {
        const FileSizeLimit full(0);
        EXPECT_FALSE(engine.OpenDatabase(s, "Kelvra2", other.file("Kelvra2.SC")));
    }
    EXPECT_EQ(errors,
              QStringList{"The catalogue " + other.file("Kelvra2.SC") + " could not be written: the disk is full"});
    EXPECT_TRUE(engine.LastFailure().diskFull);
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList{});

    // A table file whose name is taken by a folder.
    ASSERT_TRUE(QDir(other.path()).mkdir("K2TAB.DBF"));
    ASSERT_TRUE(engine.OpenDatabase(s, "Kelvra2", other.file("Kelvra2.SC")));
    ASSERT_TRUE(engine.SelectDatabase(s, "Kelvra2"));
    errors.clear();
    EXPECT_EQ(engine.OpenTable(s, "K2TAB"), 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("The table K2TAB could not be opened in " + other.path() + ": "))
        << errors[0].toStdString();
    engine.CloseSession(s);
    session = 0;
}

// A table file damaged on the disk: reads say so instead of ending early as
// if the table ended there.
TEST_F(EngineFailureTest, ReadsOfADamagedFileSaySo)
{
    ASSERT_TRUE(engine.BeginBulk(session));
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(
            Add(QStringLiteral("Video %1").arg(i, 4, 10, QLatin1Char('0')), "Description=^" + QString(200, 'd') + "^"));
    ASSERT_TRUE(engine.EndBulk(session));
    engine.CloseSession(session);
    kelvra::test::DamageMiddleThird(dir.file("K2TAB.DBF"));
    Open();
    errors.clear();

    struct ReadCase {
        const char* name;
        std::function<bool()> read; // true when the read reported no failure
    };
    const ReadCase reads[] = {
        {"walk", [&] { return Walk().size() == 3000; }},
        {"page read", [&] { return engine.ReadRows(session, table, {}, 3000, true, {"Title"}).size() == 3000; }},
        {"visit",
         [&] {
             return engine.VisitRows(
                        session, table, {}, 3000, {"Title", "Description"}, [](const std::vector<std::string_view>&) {},
                        nullptr) == 3000;
         }},
        {"derive",
         [&] { return engine.CreateDerivedTable(session, "Kelvra2", "VidSrch", "K2TAB RESTRICT (Year = ^1^)"); }},
        {"derived table walk",
         [&] {
             if (!engine.CreateDerivedTable(session, "Kelvra2", "VidPrintTable", "K2TAB"))
                 return false;
             const int t = engine.OpenTable(session, "VidPrintTable");
             return Walk("Title", t).size() == 3000;
         }},
    };
    for (const ReadCase& r : reads) {
        SCOPED_TRACE(r.name);
        errors.clear();
        EXPECT_FALSE(r.read());
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.last().endsWith(": database disk image is malformed")) << errors.last().toStdString();
    }
    EXPECT_EQ(
        engine.VisitRows(
            session, table, {}, 3000, {"Title", "Description"}, [](const std::vector<std::string_view>&) {}, nullptr),
        -1);
}

// The contains index left for the end of a load from empty, on a full disk:
// EndBulk says why, every video stays and a search still finds them all (by
// a scan), and the next open builds the index.
TEST_F(EngineFailureTest, ContainsIndexThatCannotBeBuiltAtTheEndOfALoadLosesNothing)
{
    const QString search = QStringLiteral("K2TAB RESTRICT (Title ~ ^*heat*^)");
    auto found = [&] {
        if (!engine.CreateDerivedTable(session, "Kelvra2", "VidSrch", search))
            return std::int64_t{-1};
        const int t = engine.OpenTable(session, "VidSrch");
        const std::int64_t n = engine.RecordCount(session, t);
        engine.CloseTable(session, t);
        return n;
    };
    auto described = [&] {
        return kelvra::test::ReadAll(dir.file("K2TAB001.NDX")).contains("\nContains=Title,KeyWords; ");
    };
    ASSERT_TRUE(engine.BeginBulk(session));
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(Add(i % 100 ? QStringLiteral("Video %1").arg(i) : QStringLiteral("Heat %1").arg(i)));
    // Orders used during the load are built then, so the end of this one has
    // only the contains index left to build.
    for (const QString& order : OrderNames())
        ASSERT_TRUE(engine.SetOrder(session, table, order));
    ASSERT_TRUE(engine.SetOrder(session, table, "Title"));
    errors.clear();
    bool ended = true;
    {
        const FileSizeLimit full(FileSizeLimit::kNoRoomForRecords);
        ended = engine.EndBulk(session);
    }
    EXPECT_FALSE(ended);
    EXPECT_EQ(errors, QStringList{"The contains index of K2TAB could not be built: database or disk is full"});
    EXPECT_TRUE(engine.LastFailure().diskFull);
    EXPECT_FALSE(described());
    EXPECT_EQ(engine.RecordCount(session, table), 2000);
    EXPECT_EQ(found(), 20);
    errors.clear();
    ASSERT_TRUE(Add("Heat again"));
    EXPECT_EQ(found(), 21);

    Reopen();
    EXPECT_TRUE(described());
    EXPECT_EQ(engine.RecordCount(session, table), 2001);
    EXPECT_EQ(found(), 21);
    ASSERT_TRUE(Add("Heat last"));
    EXPECT_EQ(found(), 22);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

// A search result stores nothing, so it is made on a full disk too, in every
// order, and replaces the one before; a change made through it is made to the
// collection, and on a full disk fails with the collection's reason and
// changes nothing.
TEST_F(EngineFailureTest, SearchResultNeedsNoRoomAndChangesThroughItSayWhy)
{
    ASSERT_TRUE(engine.BeginBulk(session));
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(Add(QStringLiteral("Video %1").arg(i), QStringLiteral("Category=^C%1^").arg(i % 7)));
    ASSERT_TRUE(engine.EndBulk(session));
    ASSERT_TRUE(engine.CreateDerivedTable(session, "Kelvra2", "VidSrch", "K2TAB RESTRICT (Title ~ ^*1*^)"));
    const int before = engine.OpenTable(session, "VidSrch");
    ASSERT_GT(engine.RecordCount(session, before), 0);
    errors.clear();
    int after = 0;
    {
        const FileSizeLimit full(FileSizeLimit::kNoRoomForRecords);
        // A whole copy, many records and few.
        for (const char* expression :
             {"K2TAB", "K2TAB RESTRICT (Title ~ ^*2*^)", "K2TAB RESTRICT (Title = ^Video 4242^)"}) {
            SCOPED_TRACE(expression);
            ASSERT_TRUE(engine.CreateDerivedTable(session, "Kelvra2", "VidSrch", expression));
            after = engine.OpenTable(session, "VidSrch");
            for (const QString& order : OrderNames())
                EXPECT_TRUE(engine.SetOrder(session, after, order)) << order.toStdString();
            EXPECT_TRUE(engine.LastRecord(session, after));
        }
        EXPECT_FALSE(engine.FirstRecord(session, before)) << "the result before is replaced";
        ASSERT_TRUE(engine.SetOrder(session, after, "Title"));
        ASSERT_TRUE(engine.FirstRecord(session, after));
        EXPECT_FALSE(engine.UpdateRecord(session, after, "Title=^Changed^"));
    }
    EXPECT_EQ(errors, QStringList{"The record could not be changed in VidSrch: database or disk is full"});
    EXPECT_TRUE(engine.LastFailure().diskFull);
    EXPECT_EQ(engine.GetFieldText(session, after, "Title"), "Video 4242");
    ASSERT_TRUE(engine.FindRecord(session, table, "Title = ^Video 4242^"));
    EXPECT_EQ(engine.RecordCount(session, table), 10000);
    errors.clear();
    ASSERT_TRUE(engine.UpdateRecord(session, after, "Title=^Changed^"));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "Changed");
    EXPECT_TRUE(engine.DropTable(session, "VidSrch"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

// A language whose collation cannot be had is told when the collection
// opens; the collection opens all the same, in the common order.
TEST_F(EngineFailureTest, CollationThatCannotBeHadIsToldAndTheOrdersStillWork)
{
    for (const char* title : {"Zorro", "\u00C4rger", "Apa"})
        ASSERT_TRUE(Add(QString::fromUtf8(title)));
    engine.CloseSession(session);
    const QString language(300, QLatin1Char('x'));
    engine.SetCollationLocale(language);
    errors.clear();
    Open();
    EXPECT_EQ(errors, QStringList{"The orders could not take the collation of " + language +
                                  ": the language name is not valid"});
    EXPECT_EQ(Walk(), (QStringList{"Apa", "\u00C4rger", "Zorro"}));
    // Told once, not at every open.
    errors.clear();
    Reopen();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}
