/*
 * Runs searches over the sample videos and checks both what is found and the state left behind in
 * AppState. A test fills searchCriteria, calls RunSearch and then asks the engine which tables
 * exist, under which names and in which order. Handles must be read from AppState again after a
 * search, because a search that goes ahead reopens the collection and replaces the result table.
 * Two parameterized suites cover the matching rules and the failure at each step; the single tests
 * follow search mode from one search to the next.
 */
#include "search/searchrun.h"
#include "searchfixture.h"

#include "support/files.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelvra {
namespace {

using test::Collection;

// name becomes part of the gtest name, so it may hold only letters and digits and must be unique
// in the suite. fill receives the untouched criteria of a new collection and sets just the ones
// its case is about.
struct FindCase {
    const char* name;
    std::function<void(SearchCriteria&)> fill;
    QStringList titles; // sorted; empty: nothing found
};

class Finds : public ::testing::TestWithParam<FindCase> {};

// The title list is compared even when nothing is found, so an empty search must still leave a
// readable result table with no rows. The final count shows that deriving the result took no rows
// out of the collection.
TEST_P(Finds, TheMatchingVideosComeBack)
{
    Collection c;
    c.AddSamples();
    GetParam().fill(c.app.searchCriteria);
    const SearchResult result = RunSearch(c.app);
    ASSERT_EQ(result, GetParam().titles.isEmpty() ? SearchResult::NothingFound : SearchResult::Found);
    EXPECT_EQ(c.SearchTitlesSorted(), GetParam().titles);
    EXPECT_EQ(c.app.engine.RecordCount(c.app.Session, c.app.CollectionTable), 11) << "the collection is untouched";
}

// Text criteria match anywhere in the field. The key words "space   war" are split at the blanks
// and each is looked for by itself, so "war space" and "spacewar" both match, while "space
// monster" does not. The year 95 is found inside 1995, 1954 and 1952. Of the special characters, *
// stands for any text, so "a*n" finds "Pat and Mike", and ^ is dropped, so "Ali^en^s" searches for
// "Aliens"; %, _ and quotes stand for themselves.
INSTANTIATE_TEST_SUITE_P(
    Criteria, Finds,
    ::testing::Values(
        FindCase{"TitleContainsWithoutRegardToCase",
                 [](SearchCriteria& s) { s.Title = "star"; },
                 {"A Star Is Born", "Star Wars"}},
        FindCase{"KeyWordsMustAllBeContained",
                 [](SearchCriteria& s) { s.KeyWords = "space   war"; },
                 {"100% O'Brien", "Aliens", "Star Wars", "The Empire Strikes Back"}},
        FindCase{"YearMatchesAsText",
                 [](SearchCriteria& s) { s.Year = 95; },
                 {"100% O'Brien", "A Star Is Born", "Pat and Mike"}},
        FindCase{"ListTextEqualsExactly",
                 [](SearchCriteria& s) {
                     // List criteria compare the whole text including its case, so "100% O'Brien"
                     // with the category "horror" stays out.
                     s.CategoryIndex = 3;
                     s.CategoryText = "Horror";
                 },
                 {"Alien", "Aliens"}},
        FindCase{"FourCriteria",
                 [](SearchCriteria& s) {
                     // Each criterion narrows the result. "The Empire Strikes Back" meets the
                     // first three but has no content, and "Aliens" fails only on the category.
                     // CategoryIndex is left alone here: the text alone decides.
                     s.Title = "s";
                     s.KeyWords = "war";
                     s.CategoryText = "Science Fiction";
                     s.ContentText = "Movie";
                 },
                 {"Star Wars"}},
        FindCase{"BothActorsInTwoSteps",
                 [](SearchCriteria& s) {
                     // Either actor may stand in any star slot: "Adam's Rib" has Tracy before
                     // Hepburn, and "Woman of the Year" has Hepburn in Star1 and Tracy in Star4.
                     // "Pat and Mike" has only Tracy and drops out.
                     s.Actor1 = "hepburn";
                     s.Actor2 = "TRACY";
                 },
                 {"Adam's Rib", "Woman of the Year"}},
        FindCase{
            "OnlySecondActor", [](SearchCriteria& s) { s.Actor2 = "Ford"; }, {"Star Wars", "The Empire Strikes Back"}},
        FindCase{"DirectorAndYear",
                 [](SearchCriteria& s) {
                     s.Director = "cukor";
                     s.Year = 1949;
                 },
                 {"Adam's Rib"}},
        FindCase{"PercentIsPlainText", [](SearchCriteria& s) { s.Title = "%"; }, {"100% O'Brien"}},
        FindCase{"UnderscoreIsPlainText", [](SearchCriteria& s) { s.Title = "_"; }, {"Under_score"}},
        FindCase{"QuotesArePlainText",
                 [](SearchCriteria& s) { s.Title = "'"; },
                 {"100% O'Brien", "Adam's Rib", "Robert'); DROP TABLE K2TAB;--"}},
        FindCase{"SqlIsPlainText",
                 [](SearchCriteria& s) { s.Title = "'); DROP TABLE K2TAB;--"; },
                 {"Robert'); DROP TABLE K2TAB;--"}},
        FindCase{"ExpressionWordsArePlainText", [](SearchCriteria& s) { s.Title = "x*^ .OR. Title ~ ^*"; }, {}},
        FindCase{"StarStandsForAnyText",
                 [](SearchCriteria& s) { s.Title = "a*n"; },
                 {"A Star Is Born", "Alien", "Aliens", "Pat and Mike", "Woman of the Year"}},
        FindCase{"CaretsAreRemoved", [](SearchCriteria& s) { s.Title = "Ali^en^s"; }, {"Aliens"}},
        FindCase{"NothingMatches", [](SearchCriteria& s) { s.Title = "zzz"; }, {}}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST(RunSearch, NoCriteriaLeavesTheTablesAlone)
{
    Collection c;
    c.AddSamples();
    const int collection = c.app.CollectionTable;
    // Blanks alone do not count as a criterion. The unchanged handle below shows that RunSearch
    // returned before it closed the collection.
    c.app.searchCriteria.CategoryText = "   ";
    EXPECT_EQ(RunSearch(c.app), SearchResult::NoCriteria);
    EXPECT_EQ(c.app.CollectionTable, collection);
    EXPECT_FALSE(c.app.SearchTableExists);
    EXPECT_FALSE(c.app.SearchMode);
}

TEST(RunSearch, FoundSwitchesIntoSearchModeOverAFreshCollectionHandle)
{
    Collection c;
    c.AddSamples();
    const int before = c.app.CollectionTable;
    // Two actors make the search go through the temporary table, so the check at the end that it
    // is gone has something to prove.
    c.app.searchCriteria.Actor1 = "Tracy";
    c.app.searchCriteria.Actor2 = "Hepburn";
    ASSERT_EQ(RunSearch(c.app), SearchResult::Found);
    EXPECT_TRUE(c.app.SearchMode);
    EXPECT_TRUE(c.app.SearchTableExists);
    EXPECT_EQ(c.app.engine.TableName(c.app.Session, c.app.SearchTable), kSearchTableName);
    EXPECT_EQ(c.app.engine.CurrentOrder(c.app.Session, c.app.SearchTable), Order::Title);
    EXPECT_EQ(c.Titles(c.app.SearchTable), (QStringList{"Adam's Rib", "Woman of the Year"})) << "in title order";
    EXPECT_NE(c.app.CollectionTable, before);
    // The engine gives an empty name for a handle that is not open, which serves here as the test
    // for a closed table.
    EXPECT_EQ(c.app.engine.TableName(c.app.Session, before), "") << "the old handle is closed";
    EXPECT_EQ(c.app.engine.TableName(c.app.Session, c.app.CollectionTable), kCollectionTableName);
    EXPECT_EQ(c.app.engine.CurrentOrder(c.app.Session, c.app.CollectionTable), Order::Title);
    // DropTable returning false is the evidence that no table of this name was left.
    EXPECT_FALSE(c.app.engine.DropTable(c.app.Session, kTempSearchTableName)) << "TempSrch is gone";
}

TEST(RunSearch, ANewSearchStartsFromTheWholeCollection)
{
    Collection c;
    c.AddSamples();
    c.app.searchCriteria.Title = "Alien";
    ASSERT_EQ(RunSearch(c.app), SearchResult::Found);
    const int first = c.app.SearchTable;
    c.app.searchCriteria = {};
    // Neither expected title contains "Alien", so searching within the first result would find
    // nothing.
    c.app.searchCriteria.Title = "star";
    ASSERT_EQ(RunSearch(c.app), SearchResult::Found);
    EXPECT_EQ(c.SearchTitlesSorted(), (QStringList{"A Star Is Born", "Star Wars"}));
    EXPECT_EQ(c.app.engine.TableName(c.app.Session, first), "") << "the old result was dropped";
}

TEST(RunSearch, NothingFoundInSearchModeKeepsSearchModeOnTheEmptyResult)
{
    Collection c;
    c.AddSamples();
    c.app.searchCriteria.Title = "Alien";
    ASSERT_EQ(RunSearch(c.app), SearchResult::Found);
    // The second search replaces the table on view with an empty one. Search mode may stay on only
    // because that table is open, so ViewTable still leads to something that can be shown.
    c.app.searchCriteria.Title = "zzz";
    ASSERT_EQ(RunSearch(c.app), SearchResult::NothingFound);
    EXPECT_TRUE(c.app.SearchMode);
    EXPECT_TRUE(c.app.SearchTableExists);
    EXPECT_EQ(c.app.engine.TableName(c.app.Session, c.app.ViewTable()), kSearchTableName)
        << "the view has a live table";
    EXPECT_EQ(c.app.engine.RecordCount(c.app.Session, c.app.SearchTable), 0);
}

TEST(RunSearch, AfterEndSearchTheResultStaysUntilTheNextSearch)
{
    Collection c;
    c.AddSamples();
    c.app.searchCriteria.Title = "Alien";
    ASSERT_EQ(RunSearch(c.app), SearchResult::Found);
    // Only the flag is cleared, and that alone turns ViewTable back to the collection; the result
    // table stays open beside it.
    c.app.SearchMode = false; // End Search
    EXPECT_EQ(c.app.engine.TableName(c.app.Session, c.app.SearchTable), kSearchTableName);
    EXPECT_EQ(c.app.ViewTable(), c.app.CollectionTable);

    c.app.searchCriteria.Title = "zzz";
    ASSERT_EQ(RunSearch(c.app), SearchResult::NothingFound);
    EXPECT_FALSE(c.app.SearchMode) << "an empty result does not switch search mode on";
    EXPECT_EQ(c.app.engine.TableName(c.app.Session, c.app.ViewTable()), kCollectionTableName);
    // Eleven rows mean that the view is on the collection and not on the new, empty result.
    EXPECT_EQ(c.app.engine.RecordCount(c.app.Session, c.app.ViewTable()), 11);
}

// bothActors picks the route, because a second actor adds the step through the temporary table.
// fault names the step that is made to fail, and result is what RunSearch must then return.
struct FaultCase {
    const char* name;
    SearchFaultForTests fault;
    bool bothActors;
    SearchResult result;
};

class Faults : public ::testing::TestWithParam<FaultCase> {
protected:
    // The fault is set through a free function and would carry over into later tests. TearDown
    // also runs when an ASSERT has left the test body early.
    void TearDown() override { SetSearchFaultForTests(SearchFaultForTests::None); }
};

TEST_P(Faults, FailureEndsSearchModeAndLeavesNoDerivedTable)
{
    Collection c;
    c.AddSamples();
    c.app.searchCriteria.Title = "a";
    // A successful search comes first, so that search mode is on and a result table exists for the
    // failing search to clean up.
    ASSERT_EQ(RunSearch(c.app), SearchResult::Found);

    c.app.searchCriteria.Actor1 = "Tracy";
    if (GetParam().bothActors)
        c.app.searchCriteria.Actor2 = "Hepburn";
    SetSearchFaultForTests(GetParam().fault);
    EXPECT_EQ(RunSearch(c.app), GetParam().result);
    EXPECT_FALSE(c.app.SearchMode) << "search mode never outlives its table";
    EXPECT_FALSE(c.app.SearchTableExists);
    EXPECT_EQ(c.app.engine.TableName(c.app.Session, c.app.ViewTable()), kCollectionTableName);
    // Both names are tried, since a failure late in the two-step route could leave either table
    // behind.
    EXPECT_FALSE(c.app.engine.DropTable(c.app.Session, kTempSearchTableName));
    EXPECT_FALSE(c.app.engine.DropTable(c.app.Session, kSearchTableName));
}

// With one actor the first derivation makes the result itself; with two it makes the temporary
// table, and the second derivation makes the result from that. FirstDerivation and OpenResult
// therefore appear once for each route.
INSTANTIATE_TEST_SUITE_P(
    Steps, Faults,
    ::testing::Values(FaultCase{"Derive", SearchFaultForTests::FirstDerivation, false, SearchResult::DeriveFailed},
                      FaultCase{"OpenResult", SearchFaultForTests::OpenResult, false, SearchResult::OpenFailed},
                      FaultCase{"DeriveTemp", SearchFaultForTests::FirstDerivation, true, SearchResult::DeriveFailed},
                      FaultCase{"OpenTemp", SearchFaultForTests::OpenTemp, true, SearchResult::OpenFailed},
                      FaultCase{"DeriveFromTemp", SearchFaultForTests::SecondDerivation, true,
                                SearchResult::DeriveFailed},
                      FaultCase{"OpenFromTemp", SearchFaultForTests::OpenResult, true, SearchResult::OpenFailed}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A collection file damaged on the disk: the derivation fails with the
// engine's reason instead of finding part of the videos.
TEST(RunSearch, ADamagedCollectionFailsTheDerivationWithItsReason)
{
    Collection c;
    AppState& a = c.app;
    ASSERT_TRUE(a.engine.BeginBulk(a.Session));
    // 3000 descriptions of 200 characters put some 600,000 characters into the table, enough for
    // the damage in the middle to hit rows while the table can still be opened.
    for (int i = 0; i < 3000; ++i) {
        VideoRecord r;
        r.Title = QStringLiteral("Video %1").arg(i);
        r.Description = QString(200, QLatin1Char('d'));
        ASSERT_TRUE(a.engine.InsertRecord(a.Session, a.CollectionTable, AssignmentListOf(r)));
    }
    ASSERT_TRUE(a.engine.EndBulk(a.Session));
    // The session is closed before the file is damaged and a new one opened afterwards, so the
    // search has to read the damaged file from the disk.
    a.engine.CloseSession(a.Session);
    test::DamageMiddleThird(c.dir.file("K2TAB.DBF"));
    a.Session = a.engine.OpenSession("VIDEO");
    ASSERT_TRUE(a.engine.OpenDatabase(a.Session, kDatabaseName, c.dir.file("Kelvra2.SC")));
    ASSERT_TRUE(a.engine.SelectDatabase(a.Session, kDatabaseName));
    a.CollectionTable = a.engine.OpenTable(a.Session, kCollectionTableName);
    ASSERT_NE(a.CollectionTable, 0);
    ASSERT_TRUE(a.engine.SetOrder(a.Session, a.CollectionTable, Order::Title));
    QStringList told;
    // Set only after the reopening, so told holds just what the search reports. Comparing the
    // whole list also proves that there is exactly one message.
    a.engine.SetErrorCallback([&](const QString& m) { told << m; });
    a.searchCriteria.Title = "Video";
    EXPECT_EQ(RunSearch(a), SearchResult::DeriveFailed);
    EXPECT_FALSE(a.SearchMode);
    EXPECT_FALSE(a.SearchTableExists);
    EXPECT_EQ(told, QStringList{"The table VidSrch could not be made from K2TAB: database disk image is malformed"});
}

TEST(RunSearch, LongestCriteriaSearchWithoutOverrun)
{
    Collection c;
    c.AddSamples();
    SearchCriteria& s = c.app.searchCriteria;
    s.Title = QString(70, 'T');
    // Both actors are filled in, so the long texts go through the two-step route.
    s.Actor1 = s.Actor2 = QString(40, 'a');
    s.Producer = s.Director = s.ReleasedBy = QString(40, 'p');
    s.MediaNum = QString(10, 'm');
    // Forty one-letter words, 79 characters after trimming, each of which is a condition of its
    // own.
    s.KeyWords = QStringLiteral("k ").repeated(40).trimmed();
    s.Summary = s.OscarNom = s.OscarAward = QString(110, 's');
    s.Year = 1999;
    s.CategoryText = s.RatingText = s.PersRateText = s.ContentText = QString(20, 'l');
    // NothingFound and not DeriveFailed: the engine accepted the long condition and simply matched
    // no row.
    EXPECT_EQ(RunSearch(c.app), SearchResult::NothingFound);
    EXPECT_TRUE(c.app.SearchTableExists);
}

} // namespace
} // namespace kelvra
