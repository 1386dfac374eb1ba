/*
 * Builds derived tables from a small fixed collection and checks which records they hold, which
 * expressions are refused, and how long the tables and their handles last. Every test starts from
 * the same thirteen records, added in a fixed order so that a test can name a record by its key.
 * An expression goes in through Derive, and Derived opens the resulting table by name, walks it
 * and closes it again. Several tests end by counting the source again, so that a derivation that
 * altered it would show.
 */
#include "enginetestfixture.h"

#include <set>

using namespace kelvra;
using kelvra::test::EngineFixture;

namespace {

class EngineDerivedTest : public EngineFixture {
protected:
    void SetUp() override
    {
        // The fixture's own set-up has to come first, because the Adds below need its session and
        // table.
        EngineFixture::SetUp();
        // Titles are chosen to trip a naive translation to SQL: quotes, a percent sign, an
        // underscore, a comment marker, a literal asterisk, and case pairs inside and outside
        // ASCII. Heat must stay first, as one test expects it under key 1.
        for (const char* title :
             {"Heat", "The HEAT of the night", "Cold", "Sch\u00D6N", "sch\u00F6n und gut", "It's 100% real",
              "under_score", "a%b", "Robert'); DROP TABLE records;--", "A*B", "AxxB", "heat wave"})
            ASSERT_TRUE(Add(title, "Category=^Drama^"));
        // The thirteenth record is the only one with a Year and the only Classic, so conditions on
        // either field single it out.
        ASSERT_TRUE(Add("Casablanca", "Category=^Classic^,Year=^1942^"));
    }

    // Titles of a derived table, sorted for comparison.
    std::set<QString> Derived(const QString& name)
    {
        const int t = engine.OpenTable(session, name);
        // A made-up title keeps a missing table apart from an empty one; Title = ^heat^ below
        // rightly gives an empty set.
        if (!t)
            return {{"<no table>"}};
        EXPECT_TRUE(engine.SetOrder(session, t, "Title"));
        const QStringList titles = Walk("Title", t);
        engine.CloseTable(session, t);
        return {titles.begin(), titles.end()};
    }

    // Returns only whether the derivation succeeded; an earlier table of the same name is
    // replaced.
    bool Derive(const QString& name, const QString& expression)
    {
        return engine.CreateDerivedTable(session, "Kelvra2", name, expression);
    }
};

} // namespace

TEST_F(EngineDerivedTest, ConditionsSelectTheRightRecords)
{
    struct Case {
        const char* condition;
        std::set<QString> titles;
    };
    // The = operator respects case while ~ ignores it, and * is the only wildcard: % and _ stand
    // for themselves. ^*A*B^ has no closing star, so a title must end in b, which a%b does.
    // Without parentheses .and. binds tighter than .or.: the heat titles come back along with
    // Casablanca, whereas grouping from the left would leave Casablanca alone.
    const Case cases[] = {
        {"Title ~ ^*heat*^", {"Heat", "The HEAT of the night", "heat wave"}},
        {"Title = ^Heat^", {"Heat"}},
        {"Title = ^heat^", {}},
        {"Title ~ ^*SCH\u00F6N*^", {"Sch\u00D6N", "sch\u00F6n und gut"}},
        {"Title ~ ^*100%*^", {"It's 100% real"}},
        {"Title ~ ^*%*^", {"It's 100% real", "a%b"}},
        {"Title ~ ^*_*^", {"under_score"}},
        {"Title ~ ^*'*^", {"It's 100% real", "Robert'); DROP TABLE records;--"}},
        {"Title = ^Robert'); DROP TABLE records;--^", {"Robert'); DROP TABLE records;--"}},
        {"Title ~ ^*A*B^", {"A*B", "AxxB", "a%b"}},
        {"Title ~ ^*heat*^ .AND. Title ~ ^*night*^", {"The HEAT of the night"}},
        {"(Title = ^Cold^) .OR. (Title = ^Heat^)", {"Cold", "Heat"}},
        {"(Title ~ ^*heat*^ .AND. Title ~ ^*wave*^) .OR. (Category = ^Classic^)", {"heat wave", "Casablanca"}},
        {"Title ~ ^*heat*^ .or. Year = ^1942^ .and. Category = ^Classic^",
         {"Heat", "The HEAT of the night", "heat wave", "Casablanca"}},
        {"Year = ^^ .AND. Title ~ ^C*^", {"Cold"}},
        {"KTABKey = ^1^", {"Heat"}},
        {"Title ~ ^**^",
         {"Heat", "The HEAT of the night", "Cold", "Sch\u00D6N", "sch\u00F6n und gut", "It's 100% real", "under_score",
          "a%b", "Robert'); DROP TABLE records;--", "A*B", "AxxB", "heat wave", "Casablanca"}},
    };
    for (const Case& c : cases) {
        // Each round replaces the VidSrch of the round before, so a failed derivation has to stop
        // the test, or the old result would be compared.
        ASSERT_TRUE(Derive("VidSrch", QStringLiteral("K2TAB RESTRICT (%1)").arg(QString::fromUtf8(c.condition))))
            << c.condition;
        EXPECT_EQ(Derived("VidSrch"), c.titles) << c.condition;
    }
    EXPECT_EQ(engine.RecordCount(session, table), 13); // the source is untouched
}

TEST_F(EngineDerivedTest, MalformedExpressionsFailAndMakeNoTable)
{
    for (const char* bad :
         {"", "K2TAB RESTRICT", "K2TAB RESTRICT ()", "K2TAB RESTRICT (Title = ^x^", "K2TAB RESTRICT Title = ^x^)",
          "K2TAB RESTRICT (Title = ^x)", "K2TAB RESTRICT (Title = x^)", "K2TAB RESTRICT (Nope = ^x^)",
          "K2TAB RESTRICT (Title == ^x^)", "K2TAB RESTRICT (Title ^x^)", "K2TAB RESTRICT (Title = ^x^ .AND.)",
          "K2TAB RESTRICT (Title = ^x^ .XOR. Title = ^y^)", "K2TAB RESTRICT (Title = ^x^) junk",
          "K2TAB RESTRICT ((Title = ^x^)", "K2TAB; DROP TABLE records", "Nowhere",
          "K2TAB RESTRICT (Title = ^x^; DELETE FROM records)", "K2TAB RESTRICT (1=1)"}) {
        EXPECT_FALSE(Derive("VidSrch", bad)) << bad;
        // Nothing in this test ever creates VidSrch, so handle 0 shows that the refused expression
        // left no table behind.
        EXPECT_EQ(engine.OpenTable(session, "VidSrch"), 0) << bad;
    }
    // Deep nesting is refused, not a crash.
    EXPECT_FALSE(Derive("VidSrch", "K2TAB RESTRICT " + QString(5000, '(') + "Title = ^x^" + QString(5000, ')')));
    // The catalogue's own table is never replaced by a derivation.
    EXPECT_FALSE(Derive("K2TAB", "K2TAB RESTRICT (Title = ^Heat^)"));
    EXPECT_EQ(engine.RecordCount(session, table), 13);
}

TEST_F(EngineDerivedTest, SnapshotHasSourceFieldsAndOrdersAndSkipsDeletedRecords)
{
    // DeleteRecord acts on the current record, so the find must come first. Thirteen less Heat
    // leaves the twelve expected below.
    ASSERT_TRUE(engine.FindRecord(session, table, "Title = ^Heat^"));
    ASSERT_TRUE(engine.DeleteRecord(session, table));
    ASSERT_TRUE(Derive("VidSrch", "K2TAB"));
    const int t = engine.OpenTable(session, "VidSrch");
    ASSERT_NE(t, 0);
    EXPECT_EQ(engine.TableName(session, t), "VidSrch");
    EXPECT_EQ(engine.TableFields(session, t), engine.TableFields(session, table));
    EXPECT_EQ(engine.RecordCount(session, t), 12);
    // The other eleven records have an empty Year, which sorts before 1942, so Casablanca comes
    // last. Its key is still 13: deleting key 1 renumbers nothing.
    ASSERT_TRUE(engine.SetOrder(session, t, "Year + Title"));
    ASSERT_TRUE(engine.LastRecord(session, t));
    EXPECT_EQ(engine.GetFieldText(session, t, "Title"), "Casablanca");
    EXPECT_EQ(engine.GetFieldText(session, t, "KTABKey"), "13");
    // A snapshot: later changes of the source do not show.
    ASSERT_TRUE(Add("Later"));
    EXPECT_EQ(engine.RecordCount(session, t), 12);
    // The key condition finds the same video in the source.
    ASSERT_TRUE(engine.FindRecord(session, table, KeyCondition(engine.GetFieldText(session, t, "KTABKey"))));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "Casablanca");
}

TEST_F(EngineDerivedTest, DerivedFromDerivedReplacedAndDropped)
{
    ASSERT_TRUE(Derive("TempSrch", "K2TAB RESTRICT (Title ~ ^*heat*^)"));
    // Narrows the three heat titles of TempSrch to the one that also contains night.
    ASSERT_TRUE(Derive("VidSrch", "TempSrch RESTRICT (Title ~ ^*night*^)"));
    EXPECT_EQ(Derived("VidSrch"), (std::set<QString>{"The HEAT of the night"}));
    ASSERT_TRUE(Derive("VidPrintTable", "VidSrch"));
    EXPECT_EQ(Derived("VidPrintTable"), (std::set<QString>{"The HEAT of the night"}));

    // This handle is deliberately left open across the replacement, to show that it does not pass
    // over to the new table of the same name.
    const int open = engine.OpenTable(session, "VidSrch");
    ASSERT_NE(open, 0);
    // Replacing a name replaces the table; its old handles become invalid.
    ASSERT_TRUE(Derive("VidSrch", "K2TAB RESTRICT (Title = ^Cold^)"));
    EXPECT_EQ(Derived("VidSrch"), (std::set<QString>{"Cold"}));
    EXPECT_FALSE(engine.FirstRecord(session, open));

    ASSERT_TRUE(engine.DropTable(session, "TempSrch"));
    EXPECT_EQ(engine.OpenTable(session, "TempSrch"), 0);
    EXPECT_FALSE(engine.DropTable(session, "TempSrch"));
    EXPECT_FALSE(engine.DropTable(session, "K2TAB"));
    EXPECT_EQ(engine.RecordCount(session, table), 13);
    // Dropping an open table invalidates its handles.
    const int print = engine.OpenTable(session, "VidPrintTable");
    ASSERT_TRUE(engine.DropTable(session, "VidPrintTable"));
    EXPECT_FALSE(engine.FirstRecord(session, print));
    EXPECT_EQ(engine.TableName(session, print), "");
}

TEST_F(EngineDerivedTest, DerivedTablesAreUpdatableAndGoneAfterTheSession)
{
    // Selects the twelve Drama records, so one deletion leaves eleven, and packing must not change
    // that count.
    ASSERT_TRUE(Derive("VidSrch", "K2TAB RESTRICT (Category = ^Drama^)"));
    const int t = engine.OpenTable(session, "VidSrch");
    ASSERT_TRUE(engine.FindRecord(session, t, "Title = ^Cold^"));
    // The record stays current after its title changes, so the deletion that follows needs no new
    // find.
    ASSERT_TRUE(engine.UpdateRecord(session, t, "Title=^Colder^"));
    ASSERT_TRUE(engine.DeleteRecord(session, t));
    EXPECT_EQ(engine.RecordCount(session, t), 11);
    ASSERT_TRUE(engine.PackTable(session, t));
    EXPECT_EQ(engine.RecordCount(session, t), 11);
    Reopen();
    EXPECT_EQ(engine.OpenTable(session, "VidSrch"), 0);
    QDir d(dir.path());
    EXPECT_TRUE(d.entryList({"VidSrch*"}).isEmpty());
}

TEST_F(EngineDerivedTest, RandomExpressionsFailOrSucceedButNeverBreakTheTable)
{
    // Token soup: every mix of the language's pieces and junk either parses
    // into a condition or fails; none may crash or change the source.
    const char* tokens[] = {"Title", "Year", "KTABKey", "Nope", "=", "~", "^",     "^heat^", "^*a*^",
                            "(",     ")",    ".AND.",   ".OR.", " ", "'", "\"",    ";",      "--",
                            "%",     "_",    "*",       "\\",   "x", "1", "\u00E9"};
    // A fixed seed gives the same 1500 expressions on every run, so a failure can be repeated.
    std::uint64_t seed = 12345;
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // Dropping 33 of the 64 bits leaves 31, so the int is never negative and the remainders
        // below are valid indexes.
        return int(seed >> 33);
    };
    int parsed = 0;
    for (int i = 0; i < 1500; ++i) {
        QString condition;
        const int n = 1 + next() % 12;
        for (int k = 0; k < n; ++k)
            condition += QString::fromUtf8(tokens[next() % std::size(tokens)]);
        if (engine.CreateDerivedTable(session, "Kelvra2", "TempSrch", "K2TAB RESTRICT (" + condition + ")"))
            ++parsed;
        (void)engine.FindRecord(session, table, condition); // found or not, it must not break the table
    }
    // If every expression were refused, the loop would have tested only the refusals.
    EXPECT_GT(parsed, 0);
    EXPECT_EQ(engine.RecordCount(session, table), 13);
    // Walks the records as well as counting them, since a count alone would not show that they can
    // still be read.
    EXPECT_EQ(Walk().size(), 13);
}
