/*
 * Runs the storage engine against real files in a temporary folder and checks what stays on disk
 * after deletes, packs, bulk loads, a killed process, and lost or damaged files. The fixture
 * supplies the engine, the open session and table, and the error list. The usual path is to write
 * through the engine, close the session, inspect or alter the files directly, then open again and
 * compare. The table file is read or changed from outside only while the session is closed. The
 * catalogue tests instead use the parser directly, or engines of their own.
 */
#include "enginetestfixture.h"

#include "store/enginecatalogue.h"
#include "store/engineimpl.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvra;
using kelvra::test::EngineFixture;

using EngineStorageTest = EngineFixture;

namespace {

// Runs SQL on a table file behind the engine's back (the engine is closed).
int RawCount(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    // Stays -1 when the open, the prepare or the step fails, so a failure can't pass for a count
    // of zero.
    int n = -1;
    // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) {
            const int rc = sqlite3_step(s);
            // A statement that yields no row, such as DROP INDEX, ends in SQLITE_DONE and gives 0,
            // so a caller can compare with 0 to know that it ran.
            n = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : rc == SQLITE_DONE ? 0 : -1;
        }
        // Must come before the close: sqlite3_close refuses while a statement is still open. After
        // a failed prepare the pointer is null, which finalize accepts.
        sqlite3_finalize(s);
    }
    // Also needed after a failed open, since SQLite usually hands out a handle even then.
    sqlite3_close(db);
    return n;
}

} // namespace

TEST_F(EngineStorageTest, DeletedRecordsAreSkippedUntilPackGivesSpaceBack)
{
    // 3000 descriptions of 100 characters make the records outweigh the file's fixed parts, so the
    // size comparison after the pack means something.
    const QString filler(100, 'x');
    ASSERT_TRUE(engine.BeginBulk(session));
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(Add(QStringLiteral("Video %1").arg(i), "Description=^" + filler + "^"));
    ASSERT_TRUE(engine.EndBulk(session));
    ASSERT_TRUE(Add("Keep"));
    ASSERT_TRUE(engine.SetOrder(session, table, "KTABKey"));
    // Deletes while walking: each NextRecord starts from the place of the record just deleted, so
    // the walk relies on that place being kept.
    for (bool ok = engine.FirstRecord(session, table); ok; ok = engine.NextRecord(session, table)) {
        if (engine.GetFieldText(session, table, "Title") != "Keep") {
            ASSERT_TRUE(engine.DeleteRecord(session, table));
        }
        // After a delete the title reads as empty, which also differs from Keep, so it is the
        // valid flag that decides here. On Keep itself the second half is false.
        EXPECT_FALSE(engine.CurrentPosition(session, table).valid &&
                     engine.GetFieldText(session, table, "Title") != "Keep");
    }
    EXPECT_EQ(engine.RecordCount(session, table), 1);
    EXPECT_EQ(Walk(), QStringList{"Keep"});
    // Key 5 belonged to Video 4, as keys start at 1. A search by key must not bring back a deleted
    // record either.
    EXPECT_FALSE(engine.FindRecord(session, table, KeyCondition("5")));
    ASSERT_TRUE(engine.CreateDerivedTable(session, "Kelvra2", "VidSrch", "K2TAB"));
    const int t = engine.OpenTable(session, "VidSrch");
    EXPECT_EQ(engine.RecordCount(session, t), 1);

    Reopen(); // marks are kept
    EXPECT_EQ(engine.RecordCount(session, table), 1);
    engine.CloseSession(session);
    const QString dbf = dir.file("K2TAB.DBF");
    // 3000 videos and Keep: deleting has only marked the rows, and all of them are still in the
    // file.
    EXPECT_EQ(RawCount(dbf, "SELECT count(*) FROM records"), 3001);
    const qint64 before = QFileInfo(dbf).size();
    Open();
    ASSERT_TRUE(engine.PackTable(session, table));
    engine.CloseSession(session);
    EXPECT_EQ(RawCount(dbf, "SELECT count(*) FROM records"), 1);
    // Removing the rows alone would not shrink an SQLite file, so this checks that the pack hands
    // the free pages back as well.
    EXPECT_LT(QFileInfo(dbf).size(), before / 4);
    Open();
    EXPECT_EQ(Walk(), QStringList{"Keep"});
}

TEST_F(EngineStorageTest, DeleteLeavesNoCurrentRecordButMovesContinueFromIt)
{
    for (const char* t : {"A", "B", "C"})
        ASSERT_TRUE(Add(t));
    ASSERT_TRUE(engine.FindRecord(session, table, "Title = ^B^"));
    ASSERT_TRUE(engine.DeleteRecord(session, table));
    EXPECT_FALSE(engine.CurrentPosition(session, table).valid);
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "");
    // With no current record, a second delete and an update must both fail rather than fall on a
    // neighbour.
    EXPECT_FALSE(engine.DeleteRecord(session, table));
    EXPECT_FALSE(engine.UpdateRecord(session, table, "Title=^Z^"));
    ASSERT_TRUE(engine.NextRecord(session, table));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "C");
    // The move back from C passes over the deleted B and lands on A.
    ASSERT_TRUE(engine.PrevRecord(session, table));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "A");
}

TEST_F(EngineStorageTest, MissingIndexDescriptorRebuildsThatIndex)
{
    for (const char* t : {"b", "C", "a"})
        ASSERT_TRUE(Add(t));
    engine.CloseSession(session);
    const QString dbf = dir.file("K2TAB.DBF");
    const char* count = "SELECT count(*) FROM sqlite_schema WHERE type='index' AND name='o1'";
    // A lost index with its descriptor still there stays lost...
    ASSERT_EQ(RawCount(dbf, "DROP INDEX o1"), 0);
    Open();
    engine.CloseSession(session);
    EXPECT_EQ(RawCount(dbf, count), 0);
    // ...until the descriptor is deleted, as Rebuild Index does.
    for (int n = 1; n <= 7; ++n)
        ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("K2TAB%1.NDX").arg(n, 3, 10, QLatin1Char('0')))));
    Open();
    // Seven descriptors have to be written anew, while the eighth was never removed and must still
    // be there.
    for (int n = 1; n <= 8; ++n)
        EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("K2TAB%1.NDX").arg(n, 3, 10, QLatin1Char('0'))))) << n;
    // Byte order would put the capital C first, so this also shows that the rebuilt order ignores
    // case.
    EXPECT_EQ(Walk(), (QStringList{"a", "b", "C"}));
    ASSERT_TRUE(Add("d"));
    // Rebuilding indexes leaves the key counter alone: three records before, so the next key is 4.
    EXPECT_EQ(engine.GetFieldText(session, table, "KTABKey"), "4");
    engine.CloseSession(session);
    EXPECT_EQ(RawCount(dbf, count), 1);
}

TEST_F(EngineStorageTest, BulkInsertsCommitInGroupsAndAtEnd)
{
    ASSERT_TRUE(engine.BeginBulk(session));
    for (int i = 0; i < 2500; ++i)
        ASSERT_TRUE(Add(QStringLiteral("Bulk %1").arg(i)));
    // A duplicate inside a group is refused alone; the group goes on. The
    // last record takes the key the counter gives next.
    ASSERT_TRUE(engine.UpdateRecord(session, table, "KTABKey=2501"));
    EXPECT_FALSE(Add("Duplicate"));
    ASSERT_TRUE(engine.EndBulk(session));
    EXPECT_EQ(errors, QStringList{"Unique Key"});
    // The counter stays at the last key it gave out. The refused insert did not move it to 2501,
    // although a record now holds that key.
    EXPECT_EQ(Counter(), 2500);
    Reopen();
    EXPECT_EQ(engine.RecordCount(session, table), 2500);
}

namespace {

// Forks a child that opens the collection in dir, inserts videos (in bulk or
// one by one) and reports each committed insert count through a pipe; the
// parent kills it with SIGKILL after `after` inserts. Returns the count the
// child had reported.
int InsertInChildAndKill(const QString& dir, bool bulk, int after)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // With its read end closed, the child's writes fail once the parent is gone, which ends a
        // loop that otherwise has no end.
        close(fds[0]);
        Engine e;
        const int s = e.OpenSession("VIDEO");
        // _exit, not exit: the child is a copy of the test process and must not run its exit
        // handlers or flush its buffered output a second time.
        if (!e.OpenDatabase(s, "Kelvra2", dir + "/Kelvra2.SC") || !e.SelectDatabase(s, "Kelvra2"))
            _exit(1);
        const int t = e.OpenTable(s, "K2TAB");
        if (t == 0 || (bulk && !e.BeginBulk(s)))
            _exit(1);
        for (int i = 1;; ++i) {
            const QString title = QStringLiteral("Video %1").arg(i);
            if (!e.InsertRecord(s, t, "Title=^" + title + "^,Description=^" + title + " description^,ListPrice=1.5"))
                _exit(1);
            // Sent only after the insert has returned true, so the count never runs ahead of the
            // inserts. In a bulk load a reported insert may still be uncommitted.
            if (write(fds[1], &i, sizeof i) != sizeof i)
                _exit(1);
        }
    }
    // While the parent holds a write end, read would never see the end of the pipe, and a child
    // that left early would hang the test.
    close(fds[1]);
    int n = 0;
    // If the child exits early, n keeps the last count received, which is below `after`, and the
    // caller's check on it fails.
    while (n < after && read(fds[0], &n, sizeof n) == sizeof n) {
    }
    kill(pid, SIGKILL);
    // Waits until the child is really gone, so its file locks are released before the caller opens
    // the collection.
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    return n;
}

} // namespace

TEST_F(EngineStorageTest, KilledProcessKeepsCommittedRecordsAndCounterAhead)
{
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "bulk" : "single");
        engine.CloseSession(session);
        const std::int32_t start = Counter();
        // A bulk load into the empty table commits in groups of kLoadGroup.
        const int after = bulk ? 2 * kLoadGroup + kLoadGroup / 2 : 40;
        const int reported = InsertInChildAndKill(dir.path(), bulk, after);
        ASSERT_GE(reported, after);
        Open();
        ASSERT_TRUE(engine.SetOrder(session, table, "KTABKey"));
        // A leading part of the inserts, every record whole, keys in a row.
        std::int64_t n = 0;
        std::int64_t key = start;
        for (bool ok = engine.FirstRecord(session, table); ok; ok = engine.NextRecord(session, table)) {
            ++key;
            ++n;
            EXPECT_EQ(engine.GetFieldText(session, table, "KTABKey"), QString::number(key));
            // The child numbers its titles from 1, and keys follow on from start: with start 0,
            // key 3 must be Video 3. A gap or a swapped record shows at once.
            const QString title = QStringLiteral("Video %1").arg(key - start);
            ASSERT_EQ(engine.GetFieldText(session, table, "Title"), title);
            ASSERT_EQ(engine.GetFieldText(session, table, "Description"), title + " description");
            ASSERT_EQ(engine.GetFieldText(session, table, "ListPrice"), "1.5");
        }
        EXPECT_EQ(n, engine.RecordCount(session, table));
        // One by one, everything reported is there; in bulk, at least the
        // groups committed before the kill.
        EXPECT_GE(n, bulk ? (reported / kLoadGroup) * kLoadGroup : reported);
        // The counter may be ahead of the stored records but not behind them, or a key would be
        // given twice.
        EXPECT_GE(Counter(), key);
        // Orders left unbuilt by the killed bulk load were built at open.
        EXPECT_TRUE(QFileInfo::exists(dir.file("K2TAB001.NDX")));
        ASSERT_TRUE(engine.SetOrder(session, table, "Title"));
        ASSERT_TRUE(engine.LastRecord(session, table));
        ASSERT_TRUE(Add("After"));
        EXPECT_TRUE(errors.isEmpty());
        // Next round starts from a clean table.
        engine.CloseSession(session);
        // The bulk round needs an empty table, as only a load into one leaves its orders for
        // later. Removing every file makes Open start a new collection.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.file(f));
        Open();
    }
}

TEST(EngineCatalogue, TextRoundTripsAndMalformedTextIsRefused)
{
    for (const Catalogue& c : {Kelvra2Catalogue(), KeldatCatalogue()}) {
        const auto back = ParseCatalogue(CatalogueText(c));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c);
    }
    const QString good = CatalogueText(Kelvra2Catalogue());
    // Each pair spoils one thing in a good catalogue, among them an unknown type, a width that is
    // no number, an order on a missing field, a counter path leading out of the folder, a field
    // named twice and a quote in a name.
    for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Field=Title,Text,60", "Field=Title,Blob,60"},
             {"Field=Title,Text,60", "Field=Title,Text,x"},
             {"Order=Title:Title", "Order=Title:Nope"},
             {"UniqueKey=KTABKey", "UniqueKey=Title"},
             {"Counter=K2TAB.DBB", "Counter=../K2TAB.DBB"},
             {"Field=Star1,Text,25", "Field=Title,Text,25"},
             {"[Table K2TAB]", "[Table K2 TAB]"},
             {"Name=Kelvra2", "Nom=Kelvra2"},
             {"Field=Title,Text,60", "Field=Title';--,Text,60"}}) {
        QString bad = good;
        // If the first text of a pair no longer occurs in the catalogue, nothing is replaced, the
        // good text parses and the check below fails, so an outdated pair does not go unnoticed.
        bad.replace(QString::fromLatin1(from), QString::fromLatin1(to));
        EXPECT_FALSE(ParseCatalogue(bad)) << to;
    }
}

TEST(EngineCatalogue, OldCollectionIsCreatedAndReadThroughItsOwnCatalogue)
{
    test::TempWorkDir dir;
    const QString path = dir.file("KELDAT.SC");
    // The catalogue has to be there first, since the engine does not make one for a database that
    // isn't its own.
    ASSERT_TRUE(WriteCatalogueFile(path, KeldatCatalogue()));
    {
        Engine e;
        const int s = e.OpenSession("TMPVIDEO");
        ASSERT_TRUE(e.OpenDatabase(s, "KELDAT", path));
        ASSERT_TRUE(e.SelectDatabase(s, "KELDAT"));
        const int t = e.OpenTable(s, "KTAB");
        ASSERT_NE(t, 0);
        ASSERT_TRUE(e.InsertRecord(s, t, "Title=^Old one^,TapeNum=^12^,NoiseRed=^Yes^,SurroundSound=^Yes^"));
        EXPECT_FALSE(e.InsertRecord(s, t, "Title=^x^,MediaNum=^1^")); // not a field of the old table
        e.CloseSession(s);
    }
    for (const char* f : {"KTAB.DBF", "KTAB.DBB", "KTAB001.NDX", "KTAB006.NDX", "KELDAT.SCO"})
        EXPECT_TRUE(QFileInfo::exists(dir.file(f))) << f;
    // The old catalogue stops at six descriptors, where K2TAB has eight: the files follow the
    // catalogue, not a fixed list.
    EXPECT_FALSE(QFileInfo::exists(dir.file("KTAB007.NDX")));
    // A second engine, so that what is read below can come only from the files.
    Engine e;
    const int s = e.OpenSession("TMPVIDEO");
    ASSERT_TRUE(e.OpenDatabase(s, "KELDAT", path));
    ASSERT_TRUE(e.SelectDatabase(s, "KELDAT"));
    const int t = e.OpenTable(s, "KTAB");
    ASSERT_TRUE(e.FirstRecord(s, t));
    EXPECT_EQ(e.GetFieldText(s, t, "TapeNum"), "12");
    EXPECT_EQ(e.GetFieldText(s, t, "NoiseRed"), "Yes");
    EXPECT_EQ(e.GetFieldText(s, t, "CloseCapt"), "");
    // One record only: the insert refused for its unknown field left nothing behind.
    EXPECT_FALSE(e.NextRecord(s, t));
    // Only the program's own database is created when its catalogue is absent.
    EXPECT_FALSE(e.OpenDatabase(s, "Other", dir.file("Other.SC")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("Other.SC")));
    // A catalogue of another database under this name is refused.
    EXPECT_FALSE(e.OpenDatabase(e.OpenSession("X"), "Kelvra2", path));
}

TEST_F(EngineStorageTest, LostCounterIsRebuiltFromTheHighestKey)
{
    // Removed, or left short by a write that failed: either way the next key
    // follows the highest one stored, deleted records included.
    ASSERT_TRUE(Add("First"));
    ASSERT_TRUE(Add("Second"));
    ASSERT_TRUE(Add("Third"));
    ASSERT_TRUE(engine.DeleteRecord(session, table)); // the current record, key 3
    engine.CloseSession(session);
    ASSERT_TRUE(QFile::remove(dir.file("K2TAB.DBB")));
    Open();
    ASSERT_TRUE(Add("Fourth"));
    // The highest key still visible is 2, but the deleted record holds 3 until a pack, so the next
    // key is 4.
    EXPECT_EQ(engine.GetFieldText(session, table, "KTABKey"), "4");
    EXPECT_EQ(Counter(), 4);

    engine.CloseSession(session);
    QFile shortFile(dir.file("K2TAB.DBB"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One byte of the four a counter holds. Read as the number 1 it would lead to key 2, which is
    // taken.
    shortFile.write("\x01", 1);
    shortFile.close();
    Open();
    ASSERT_TRUE(Add("Fifth"));
    EXPECT_EQ(engine.GetFieldText(session, table, "KTABKey"), "5");
    EXPECT_EQ(Counter(), 5);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

TEST_F(EngineStorageTest, SevenDigitKeysRunOutWithAClearMessage)
{
    ASSERT_TRUE(Add("First"));
    // The session stays open while the file is overwritten, so the test relies on the engine
    // reading the counter from the file at each insert.
    QFile counter(dir.file("K2TAB.DBB"));
    ASSERT_TRUE(counter.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Low byte first: 0x0098967F is 9999999, the highest number of seven digits, and the next key
    // would need eight.
    counter.write("\x7f\x96\x98\x00", 4); // 9999999
    counter.close();
    EXPECT_FALSE(Add("Too many"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("last key"));
    EXPECT_EQ(engine.RecordCount(session, table), 1);
}

TEST_F(EngineStorageTest, TableFilesAreFoundWhateverTheCaseOfTheirNames)
{
    ASSERT_TRUE(Add("Kept"));
    engine.CloseSession(session);
    QDir d(dir.path());
    // QDir name filters ignore case unless told otherwise; the filters on the string list further
    // down are made case-sensitive on purpose.
    for (const QString& f : d.entryList({"K2TAB*"}, QDir::Files))
        ASSERT_TRUE(d.rename(f, f.toLower()));
    Open();
    EXPECT_EQ(Walk(), QStringList{"Kept"});
    ASSERT_TRUE(Add("Next"));
    EXPECT_EQ(engine.GetFieldText(session, table, "KTABKey"), "2");
    engine.CloseSession(session);
    const QStringList files = d.entryList(QDir::Files);
    // Where file names are case-sensitive, an engine that insisted on capitals would have made a
    // second, empty set of files beside the renamed ones.
    EXPECT_EQ(files.filter("K2TAB", Qt::CaseSensitive).size(), 0) << files.join(' ').toStdString();
    EXPECT_EQ(files.filter("k2tab", Qt::CaseSensitive).size(), 10); // dbf, dbb, eight descriptors
}

TEST_F(EngineStorageTest, BulkLoadIntoEmptyTableBuildsOrdersAtTheEnd)
{
    // Counts the descriptor files, which stand for the orders built so far.
    auto descriptors = [&] {
        int n = 0;
        for (int i = 1; i <= 8; ++i)
            n += QFileInfo::exists(dir.file(QStringLiteral("K2TAB%1.NDX").arg(i, 3, 10, QLatin1Char('0'))));
        return n;
    };
    ASSERT_TRUE(engine.BeginBulk(session));
    // Titles run down from 1500 to 1 while years repeat every 100 records, so neither order
    // matches the order of insertion.
    for (int i = 0; i < 1500; ++i)
        ASSERT_TRUE(Add(QStringLiteral("Tape %1").arg(1500 - i), QStringLiteral("Year=^%1^").arg(1900 + i % 100)));
    // Only the key's own index is kept during the load, also when the table
    // is opened once more meanwhile...
    EXPECT_EQ(descriptors(), 1);
    const int other = engine.OpenTable(session, "K2TAB");
    ASSERT_NE(other, 0);
    EXPECT_EQ(descriptors(), 1);
    EXPECT_EQ(engine.RecordCount(session, other), 1500);
    // ...but an order used meanwhile is built at once and then kept up.
    ASSERT_TRUE(engine.SetOrder(session, table, "Year + Title"));
    ASSERT_TRUE(engine.FirstRecord(session, table));
    // Year 1900 falls to i = 0, 100, ... 1400, that is Tape 1500 down to Tape 100, and Tape 100
    // sorts first among them.
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "Tape 100");
    EXPECT_EQ(descriptors(), 2);
    // Year 1899 comes before all the others, so this record must show up first if the order just
    // built is kept up by later inserts.
    ASSERT_TRUE(Add("Tape 0", "Year=^1899^"));
    ASSERT_TRUE(engine.EndBulk(session));
    EXPECT_EQ(descriptors(), 8);
    ASSERT_TRUE(engine.FirstRecord(session, table));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "Tape 0");
    ASSERT_TRUE(engine.SetOrder(session, table, "Title"));
    const QStringList titles = Walk();
    ASSERT_EQ(titles.size(), 1501);
    // Digits compare as numbers: in plain text order Tape 10 would come before Tape 2, and Tape
    // 999 would be last.
    EXPECT_EQ(titles.mid(0, 3), (QStringList{"Tape 0", "Tape 1", "Tape 2"}));
    EXPECT_EQ(titles.last(), "Tape 1500");
    // A bulk load into a table that has records keeps its indexes.
    ASSERT_TRUE(engine.BeginBulk(session));
    ASSERT_TRUE(Add("More"));
    EXPECT_EQ(descriptors(), 8);
    ASSERT_TRUE(engine.EndBulk(session));
}

TEST_F(EngineStorageTest, DamagedFilesFailTheOpenAndAreLeftAlone)
{
    engine.CloseSession(session);
    const QByteArray junk(5000, 'j');
    {
        QFile f(dir.file("K2TAB.DBF"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(junk);
    }
    session = engine.OpenSession("VIDEO");
    ASSERT_TRUE(engine.OpenDatabase(session, "Kelvra2", dir.file("Kelvra2.SC")));
    ASSERT_TRUE(engine.SelectDatabase(session, "Kelvra2"));
    // The catalogue is intact, so the database opens, and the damage shows only here, where 0
    // means no table.
    EXPECT_EQ(engine.OpenTable(session, "K2TAB"), 0);
    engine.CloseSession(session);
    QFile f(dir.file("K2TAB.DBF"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Every byte must be as before: a file that can't be read as a table must not be replaced by a
    // new empty one.
    EXPECT_EQ(f.readAll(), junk);

    // A catalogue that is not one is refused, not rewritten.
    {
        QFile sc(dir.file("Kelvra2.SC"));
        ASSERT_TRUE(sc.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Readable as text, but its order names a field that the table doesn't have.
        sc.write("[Database]\nName=Kelvra2\n[Table K2TAB]\nField=Title,Text,60\nOrder=Title:Nope\n");
    }
    session = engine.OpenSession("VIDEO");
    EXPECT_FALSE(engine.OpenDatabase(session, "Kelvra2", dir.file("Kelvra2.SC")));
}
