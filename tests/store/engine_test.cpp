/*
 * Checks the store engine against real collection files on disk: what a new collection holds, how
 * keys are given out, how assignment lists are read, and how orders, finds and changes behave. The
 * fixture supplies the session and table handles and the list of error messages, and the tests
 * count on an empty table whose first insert gets key 1. Fields are read from a handle's current
 * record, which inserts, finds and moves set, so a test positions first and reads afterwards.
 * SetCounter changes the key counter without going through the engine, and the inserts that follow
 * must go by the value they find there.
 */
#include "enginetestfixture.h"

#include "store/engineimpl.h"

#include <QDir>
#include <QFileInfo>

using namespace kelvra;
using kelvra::test::EngineFixture;

using EngineTest = EngineFixture;

TEST_F(EngineTest, NewCollectionHasCatalogueTableCounterAndIndexFiles)
{
    for (const char* name :
         {"Kelvra2.SC", "Kelvra2.SCO", "K2TAB.DBF", "K2TAB.DBB", "K2TAB001.NDX", "K2TAB007.NDX", "K2TAB008.NDX"})
        EXPECT_TRUE(QFileInfo::exists(dir.file(name))) << name;
    EXPECT_EQ(QFileInfo(dir.file("K2TAB.DBB")).size(), 4);
    // The counter holds the last key given, not the next one, so 0 belongs to a collection that
    // has given out none.
    EXPECT_EQ(Counter(), 0);
    EXPECT_EQ(engine.RecordCount(session, table), 0);
    EXPECT_FALSE(engine.FirstRecord(session, table));
    EXPECT_EQ(engine.TableName(session, table), "K2TAB");
    const QStringList fields = engine.TableFields(session, table);
    // This has to stop the test on failure, because first() and last() below must not be called on
    // an empty list.
    ASSERT_EQ(fields.size(), 29);
    EXPECT_EQ(fields.first(), "KTABKey");
    EXPECT_EQ(fields.last(), "OscarAward");
}

TEST_F(EngineTest, InsertTakesNextKeyFromCounterReadAtEveryInsert)
{
    // A record with nothing filled in is accepted: texts read back empty and the price as 0. The
    // insert also makes the new record current, which is why its fields can be read without a
    // find.
    ASSERT_TRUE(engine.InsertRecord(session, table, AssignmentListOf(VideoRecord{})));
    EXPECT_EQ(engine.GetFieldText(session, table, "KTABKey"), "1");
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "");
    EXPECT_EQ(engine.GetFieldText(session, table, "ListPrice"), "0");
    EXPECT_EQ(Counter(), 1);

    // The key reset rewrites the counter behind the engine's back.
    SetCounter(41);
    ASSERT_TRUE(Add("Second"));
    EXPECT_EQ(engine.GetFieldText(session, table, "KTABKey"), "42");
    EXPECT_EQ(Counter(), 42);
    EXPECT_TRUE(errors.isEmpty());
}

// A refused insert must not use up a key. With keys 1 and 2 stored and the counter set back to 0,
// the next key is 1, which is taken. The counter stays at 0, so a second try meets key 1 again,
// and only setting it to 2 lets the insert through, with key 3.
TEST_F(EngineTest, DuplicateKeyIsRefusedWithUniqueKeyAndCounterLeftAlone)
{
    ASSERT_TRUE(Add("One"));
    ASSERT_TRUE(Add("Two"));
    SetCounter(0);
    EXPECT_FALSE(Add("Again"));
    EXPECT_EQ(errors, QStringList{"Unique Key"});
    EXPECT_EQ(Counter(), 0);
    EXPECT_EQ(engine.RecordCount(session, table), 2);
    // Still refused until the counter is set right.
    EXPECT_FALSE(Add("Again"));
    SetCounter(2);
    EXPECT_TRUE(Add("Again"));
    EXPECT_EQ(engine.GetFieldText(session, table, "KTABKey"), "3");
}

TEST_F(EngineTest, FieldsNotNamedAreEmptyAndListPriceIsPlain)
{
    // The price is given bare here and between carets for the next record; both forms are
    // accepted. It is kept as a number, so the trailing zero of 12.50 does not come back in the
    // text.
    ASSERT_TRUE(Add("Casablanca", "ListPrice=12.50"));
    EXPECT_EQ(engine.GetFieldText(session, table, "ListPrice"), "12.5");
    EXPECT_DOUBLE_EQ(engine.GetFieldNumber(session, table, "ListPrice"), 12.5);
    EXPECT_EQ(engine.GetFieldText(session, table, "Star1"), "");
    ASSERT_TRUE(Add("Heat", "ListPrice=^7^,Year=^1995^"));
    // The field name is in lower case on purpose: names are matched without regard to case.
    EXPECT_EQ(engine.GetFieldText(session, table, "listprice"), "7");
    EXPECT_EQ(engine.GetFieldText(session, table, "Year"), "1995");
    // A price that is not a number counts as 0.
    ASSERT_TRUE(Add("Odd", "ListPrice=^abc^"));
    EXPECT_EQ(engine.GetFieldText(session, table, "ListPrice"), "0");
}

TEST_F(EngineTest, TextsAreCutToTheFieldLengthInCharacters)
{
    // Each of these characters takes two bytes in UTF-8, so a limit counted in bytes would keep
    // fewer than the 60 expected here, or could cut one in half.
    const QString longTitle = QString(70, QChar(0x00E9));
    ASSERT_TRUE(Add(longTitle, "Year=^199512^"));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), QString(60, QChar(0x00E9)));
    EXPECT_EQ(engine.GetFieldText(session, table, "Year"), "1995");
}

TEST_F(EngineTest, MalformedAssignmentListsFailAndStoreNothing)
{
    // In turn: no value, a closing caret missing, an unknown field, text after the closing caret,
    // a comma with nothing after it, and a field named twice. One bad part refuses the whole list,
    // even where a valid Title comes first.
    for (const char* bad : {"Title", "Title=^abc", "Nope=^x^", "Title=^a^x", "Title=^a^,", "Title=^a^,Title=^b^"}) {
        EXPECT_FALSE(engine.InsertRecord(session, table, bad)) << bad;
    }
    EXPECT_EQ(engine.RecordCount(session, table), 0);
    // The lists are refused before a key is used up, so the next good insert would still get key
    // 1.
    EXPECT_EQ(Counter(), 0);
}

TEST_F(EngineTest, TitleOrderIsCaseInsensitiveOverUnicodeWithNumericDigitRuns)
{
    const QStringList titles = {"tape 10", "Tape 2",     "tape 1",       "\u00C9mile", "\u00E9clair", "apple",
                                "Zebra",   "\u00C4RGER", "\u00E4rger b", "Tape 2b",    "A1B",         "a01c"};
    for (const QString& t : titles)
        ASSERT_TRUE(Add(t));
    // Runs of digits compare as numbers: 2 comes before 10, and 01 equals 1, so A1B and a01c are
    // decided by b against c. Accented letters sort with their base letters, where plain code
    // point order would put them after Zebra. Upper and lower case count as equal.
    const QStringList expected = {"A1B",        "a01c",   "apple",  "\u00C4RGER", "\u00E4rger b", "\u00E9clair",
                                  "\u00C9mile", "tape 1", "Tape 2", "Tape 2b",    "tape 10",      "Zebra"};
    EXPECT_EQ(Walk(), expected);
    // WalkBack is held to the same list as Walk, so its result reads from first to last although
    // the moves go the other way.
    EXPECT_EQ(WalkBack(), expected);
}

TEST_F(EngineTest, EachNamedOrderMovesInItsOwnOrder)
{
    // The three records are made to tie: alpha and Beta share year, category and personal rate
    // except for case, so the title decides between them. Gamma and alpha share MediaNum 2, so
    // CounterStart decides there.
    ASSERT_TRUE(Add("Beta", "Year=^1990^,Category=^drama^,Rating=^PG^,PersonalRate=^Good^,MediaNum=^10^,"
                            "CounterStart=^0500^"));
    ASSERT_TRUE(Add("alpha", "Year=^1990^,Category=^Drama^,Rating=^R^,PersonalRate=^good^,MediaNum=^2^,"
                             "CounterStart=^0100^"));
    ASSERT_TRUE(Add("Gamma", "Year=^1985^,Category=^Comedy^,Rating=^G^,PersonalRate=^Bad^,MediaNum=^2^,"
                             "CounterStart=^50^"));
    // The fillers leave Category, Rating and PersonalRate empty, which sorts them first in those
    // orders; mid(9) below skips them. Their year 2000 and MediaNum 99 put them last in the other
    // two orders, where the first three titles are enough.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(Add(QStringLiteral("Filler %1").arg(i), "Year=^2000^,MediaNum=^99^"));

    // Walk moves through the whole table in the order just set; n only limits how many titles are
    // returned.
    auto order = [&](const char* name, int n) {
        EXPECT_TRUE(engine.SetOrder(session, table, name));
        EXPECT_EQ(engine.CurrentOrder(session, table), name);
        return Walk().mid(0, n);
    };
    EXPECT_EQ(order("Year + Title", 3), (QStringList{"Gamma", "alpha", "Beta"}));
    EXPECT_EQ(order("Category + Title", 12).mid(9), (QStringList{"Gamma", "alpha", "Beta"}));
    EXPECT_EQ(order("Rating + Title", 12).mid(9), (QStringList{"Gamma", "Beta", "alpha"}));
    EXPECT_EQ(order("PersonalRate + Title", 12).mid(9), (QStringList{"Gamma", "alpha", "Beta"}));
    // Both parts compare as numbers. CounterStart 50 comes before 0100, and MediaNum 2 before 10;
    // compared as plain text, both pairs would turn round.
    EXPECT_EQ(order("MediaNum + CounterStart", 3), (QStringList{"Gamma", "alpha", "Beta"}));
    ASSERT_TRUE(engine.SetOrder(session, table, "KTABKey"));
    QStringList keys;
    for (int k = 1; k <= 12; ++k)
        keys << QString::number(k);
    // Twelve records are enough to show that keys sort as numbers, with 10 after 9 and not after
    // 1.
    EXPECT_EQ(Walk("KTABKey"), keys);
    EXPECT_TRUE(engine.LastRecord(session, table));
    EXPECT_EQ(engine.GetFieldText(session, table, "KTABKey"), "12");
    // An unknown order is refused and the one in use stays in force.
    EXPECT_FALSE(engine.SetOrder(session, table, "Nope"));
    EXPECT_EQ(engine.CurrentOrder(session, table), "KTABKey");
}

TEST_F(EngineTest, SetOrderKeepsTheCurrentRecord)
{
    ASSERT_TRUE(Add("B", "Year=^2000^"));
    ASSERT_TRUE(Add("A", "Year=^2001^"));
    ASSERT_TRUE(Add("C", "Year=^1999^"));
    ASSERT_TRUE(engine.FindRecord(session, table, "KTABKey=1"));
    ASSERT_TRUE(engine.SetOrder(session, table, "Year + Title"));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "B");
    // By year the titles run C, B, A, so A follows B. Had the move still gone by title, C would
    // have come next, so this shows that the new order is in use from the kept record on.
    ASSERT_TRUE(engine.NextRecord(session, table));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "A");
}

TEST_F(EngineTest, MovesStopAtTheEndsAndKeepTheRecord)
{
    ASSERT_TRUE(Add("A"));
    ASSERT_TRUE(Add("B"));
    // A newly opened handle has a position of its own. The fixture's handle would not do here, as
    // the inserts have already made a record current on it.
    EXPECT_FALSE(engine.PrevRecord(session, engine.OpenTable(session, "K2TAB"))); // no current record yet
    ASSERT_TRUE(engine.LastRecord(session, table));
    EXPECT_FALSE(engine.NextRecord(session, table));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "B");
    ASSERT_TRUE(engine.FirstRecord(session, table));
    EXPECT_FALSE(engine.PrevRecord(session, table));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "A");
}

TEST_F(EngineTest, FindByKeyConditionsAndRestrictions)
{
    ASSERT_TRUE(Add("Heat"));
    ASSERT_TRUE(Add("The Apple"));
    ASSERT_TRUE(Add("Pineapple Express"));
    EXPECT_TRUE(engine.FindRecord(session, table, KeyCondition("2")));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "The Apple");
    EXPECT_TRUE(engine.FindRecord(session, table, KeyConditionQuoted("3")));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "Pineapple Express");
    // First match in the current order.
    EXPECT_TRUE(engine.FindRecord(session, table, "Title ~ ^*APPLE*^"));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "Pineapple Express");
    // No match and malformed conditions leave the current record as it was.
    EXPECT_FALSE(engine.FindRecord(session, table, KeyCondition("9")));
    EXPECT_FALSE(engine.FindRecord(session, table, "KTABKey=abc"));
    EXPECT_FALSE(engine.FindRecord(session, table, "Title = ^Heat"));
    EXPECT_FALSE(engine.FindRecord(session, table, "Nope = ^Heat^"));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "Pineapple Express");
}

TEST_F(EngineTest, UpdateReplacesNamedFieldsAndReordersTheRecord)
{
    ASSERT_TRUE(Add("B", "Star1=^Someone^"));
    ASSERT_TRUE(Add("C"));
    ASSERT_TRUE(engine.FindRecord(session, table, KeyCondition("1")));
    // Only the named fields change: Star1 keeps its value. The new title moves the record behind
    // C, which the walk below shows.
    ASSERT_TRUE(engine.UpdateRecord(session, table, "Title=^D^,ListPrice=3.25"));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "D");
    EXPECT_EQ(engine.GetFieldText(session, table, "Star1"), "Someone");
    EXPECT_EQ(engine.GetFieldText(session, table, "ListPrice"), "3.25");
    EXPECT_EQ(Walk(), (QStringList{"C", "D"}));
    EXPECT_FALSE(engine.UpdateRecord(session, table, "Title=^x"));
    // A key taken by another record is refused like a duplicate insert.
    ASSERT_TRUE(engine.FindRecord(session, table, KeyCondition("1")));
    // Key 2 belongs to C, and the refusal covers the whole list: the title in the same list is not
    // stored either.
    EXPECT_FALSE(engine.UpdateRecord(session, table, "KTABKey=2,Title=^E^"));
    EXPECT_EQ(errors, (QStringList{"The record could not be changed in K2TAB: its assignment list is not valid",
                                   "Unique Key"}));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "D");
}

TEST_F(EngineTest, RecordsSurviveReopen)
{
    ASSERT_TRUE(Add("Kept", "ListPrice=4.5,Description=^d\u00E9j\u00E0 vu^"));
    engine.CloseSession(session);
    // Closed, the collection is its working set of files and nothing more.
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files),
        (QStringList{"K2TAB.DBB", "K2TAB.DBF", "K2TAB001.NDX", "K2TAB002.NDX", "K2TAB003.NDX", "K2TAB004.NDX",
                     "K2TAB005.NDX", "K2TAB006.NDX", "K2TAB007.NDX", "K2TAB008.NDX", "Kelvra2.SC", "Kelvra2.SCO"}));
    Open();
    EXPECT_EQ(Walk(), QStringList{"Kept"});
    ASSERT_TRUE(engine.FirstRecord(session, table));
    EXPECT_EQ(engine.GetFieldText(session, table, "Description"), "d\u00E9j\u00E0 vu");
    EXPECT_DOUBLE_EQ(engine.GetFieldNumber(session, table, "ListPrice"), 4.5);
    ASSERT_TRUE(Add("Next"));
    // The counter outlives the session as well, so numbering goes on after key 1 and does not
    // start over.
    EXPECT_EQ(engine.GetFieldText(session, table, "KTABKey"), "2");
}

TEST_F(EngineTest, InvalidHandlesFailCleanly)
{
    ASSERT_TRUE(Add("A"));
    const int bad = table + 100;
    EXPECT_FALSE(engine.FirstRecord(session, bad));
    // The table handle is good here and only the session is wrong; both have to be valid.
    EXPECT_FALSE(engine.FirstRecord(session + 7, table));
    EXPECT_EQ(engine.GetFieldText(session, bad, "Title"), "");
    EXPECT_FALSE(engine.InsertRecord(session, bad, "Title=^x^"));
    EXPECT_EQ(engine.RecordCount(session, bad), 0);
    EXPECT_EQ(engine.TableName(session, bad), "");
    EXPECT_TRUE(engine.ReadRows(session, bad, {}, 10, true, {"Title"}).empty());
    // OpenTable answers failure with 0, so 0 cannot be used as a handle, and the next line passes
    // it as a session to show that it is refused.
    EXPECT_EQ(engine.OpenTable(session, "NoSuchTable"), 0);
    EXPECT_EQ(engine.OpenTable(0, "K2TAB"), 0);
    EXPECT_FALSE(engine.SelectDatabase(session, "Other"));
    EXPECT_FALSE(engine.OpenDatabase(session, "Other", dir.file("Other.SC")));
    ASSERT_TRUE(engine.CloseTable(session, table));
    EXPECT_FALSE(engine.CloseTable(session, table));
    EXPECT_FALSE(engine.FirstRecord(session, table));
    engine.CloseSession(session);
    EXPECT_FALSE(engine.SelectDatabase(session, "Kelvra2"));
    engine.CloseSession(session); // twice is harmless
}

TEST_F(EngineTest, RandomAssignmentListsNeverBreakTheTable)
{
    const char* tokens[] = {"Title", "ListPrice", "KTABKey", "Nope", "=",      "^",  "^x^", ",",
                            " ",     "1.5",       "'",       ";",    "\u00E9", "^^", "=^",  "Year"};
    // A fixed seed gives the same lists in every run, so a failure can be repeated. The unsigned
    // multiplication wraps round by definition, and the shift by 33 leaves 31 bits, which fit an
    // int without turning negative.
    std::uint64_t seed = 99;
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return int(seed >> 33);
    };
    int stored = 0;
    for (int i = 0; i < 1500; ++i) {
        QString list;
        const int n = 1 + next() % 10;
        for (int k = 0; k < n; ++k)
            list += QString::fromUtf8(tokens[next() % std::size(tokens)]);
        // The result counts as 1 or 0, so stored ends as the number of accepted inserts.
        stored += engine.InsertRecord(session, table, list);
        // Until the first list is accepted there is no current record to update.
        if (engine.CurrentPosition(session, table).valid)
            (void)engine.UpdateRecord(session, table, list); // most lists are refused; none may break the table
    }
    EXPECT_GT(stored, 0);
    EXPECT_EQ(engine.RecordCount(session, table), stored);
    // Each accepted insert must have moved the counter on by one, and neither refused lists nor
    // updates may have touched it.
    EXPECT_EQ(Counter(), stored);
}

TEST_F(EngineTest, ErrorCallbackCanBeTakenAndPutBack)
{
    const Engine::ErrorCallback previous = engine.GetErrorCallback();
    ASSERT_TRUE(previous);
    QStringList quiet;
    // The callback refers to the local list, so it must not stay installed once the test ends;
    // putting the previous one back sees to that.
    engine.SetErrorCallback([&](const QString& m) { quiet << m; });
    ASSERT_TRUE(Add("One"));
    SetCounter(0);
    EXPECT_FALSE(Add("Two"));
    engine.SetErrorCallback(previous);
    // The refusal of Two left the counter at 0, so Three meets the same taken key without another
    // reset. Its message goes to the restored callback, which leaves one message in each list.
    EXPECT_FALSE(Add("Three"));
    EXPECT_EQ(quiet, QStringList{"Unique Key"});
    EXPECT_EQ(errors, QStringList{"Unique Key"});
}

// A load into an empty table reads the counter at its groups' first inserts
// only: its keys still follow one another across the groups, and a counter
// raised from outside in the middle of a group counts from its commit on.
TEST_F(EngineTest, ALoadGivesConsecutiveKeysAndACounterRaisedMeanwhileCounts)
{
    SetCounter(41);
    ASSERT_TRUE(engine.BeginBulk(session));
    // Ten more than a group, so the load has passed one group boundary and is inside the next
    // group when the counter is raised.
    const int before = kLoadGroup + 10;
    for (int i = 0; i < before; ++i)
        ASSERT_TRUE(Add(QStringLiteral("Video %1").arg(i)));
    SetCounter(100000);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Add(QStringLiteral("Late %1").arg(i)));
    ASSERT_TRUE(engine.EndBulk(session));
    // The commit must not put the lower last key of the load over the value set from outside.
    EXPECT_EQ(Counter(), 100000);
    ASSERT_TRUE(Add("After"));
    EXPECT_EQ(engine.GetFieldText(session, table, "KTABKey"), "100001");

    ASSERT_TRUE(engine.SetOrder(session, table, "KTABKey"));
    ASSERT_TRUE(engine.FirstRecord(session, table));
    // The late videos keep to the load's own numbering, so the keys run from 42 to 46 + before
    // without a gap. After has the next higher key, 100001, so the move succeeds even in the last
    // round and ends on it.
    for (int key = 42; key < 42 + before + 5; ++key) {
        ASSERT_EQ(engine.GetFieldText(session, table, "KTABKey"), QString::number(key));
        ASSERT_TRUE(engine.NextRecord(session, table));
    }
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "After");
    EXPECT_TRUE(errors.isEmpty());
}
