/*
 * Runs searches over the sample videos and checks the returned result, the titles in the search
 * table and the state the collection is left in. A search derives a table of matches from the
 * collection, going through a temporary table when two actors are given, and reopens the
 * collection under a new handle. Search mode decides whether the view is the search table or the
 * collection, so the tests follow both together. Failures are forced step by step through a fault
 * argument, and once by damaging the collection on the disk.
 */
#include "search/searchrun.h"
#include "searchfixture.h"

#include "support/files.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace kelvra {
namespace {

using test::SearchCollection;

// One search: fill sets the criteria on a fresh collection, and titles decides the expected result
// too, since an empty list means NothingFound. Titles must be in the order SearchTitlesSorted
// gives.
struct FindCase {
    const char* name;
    std::function<void(SearchCriteria&)> fill;
    QStringList titles; // sorted; empty: nothing found
};
// Its name, in the test's name and in a failure.
void PrintTo(const FindCase& c, std::ostream* os)
{
    *os << c.name;
}

class Finds : public ::testing::TestWithParam<FindCase> {};

// Each case builds its own collection, so no search table or criteria carry over. The search table
// is read even when nothing is found, because an empty result still leaves an open table.
TEST_P(Finds, TheMatchingVideosComeBack)
{
    SearchCollection c;
    c.AddSamples();
    GetParam().fill(c.app.searchCriteria);
    const SearchResult result = RunSearch(c.app.collection, c.app.searchCriteria);
    // A wrong result stops here, before the titles are read from a table that a failed search
    // would not have left.
    ASSERT_EQ(result, GetParam().titles.isEmpty() ? SearchResult::NothingFound : SearchResult::Found);
    EXPECT_EQ(c.SearchTitlesSorted(), GetParam().titles);
    EXPECT_EQ(c.app.collection.engine().RecordCount(c.app.collection.Session(), c.app.collection.CollectionTable()), 11)
        << "the collection is untouched";
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits. Text criteria match anywhere in the field: year 95 finds 1995, but also 1954 and 1952.
// Key words are split at blanks and each is looked for alone, so "space   war" finds "war space"
// and "spacewar". In "a*n" the star spans any text, as from the a to the n in "Pat and Mike",
// while % and _ match just themselves.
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
                     // The text is compared whole and with regard to case, so "100% O'Brien",
                     // whose category is "horror", is left out. FourCriteria sets texts without
                     // any index and still expects a match.
                     s.CategoryIndex = 3;
                     s.CategoryText = "Horror";
                 },
                 {"Alien", "Aliens"}},
        FindCase{"FourCriteria",
                 [](SearchCriteria& s) {
                     // The content decides: "The Empire Strikes Back" also has an s, the key word
                     // war and the category Science Fiction, but its content is empty.
                     s.Title = "s";
                     s.KeyWords = "war";
                     s.CategoryText = "Science Fiction";
                     s.ContentText = "Movie";
                 },
                 {"Star Wars"}},
        FindCase{"BothActorsInTwoSteps",
                 [](SearchCriteria& s) {
                     // Neither case nor the star's slot matters. Tracy is first in "Adam's Rib"
                     // and fourth in "Woman of the Year", while "Pat and Mike" has no Hepburn and
                     // drops out.
                     s.Actor1 = "hepburn";
                     s.Actor2 = "TRACY";
                 },
                 {"Adam's Rib", "Woman of the Year"}},
        FindCase{
            "OnlySecondActor", [](SearchCriteria& s) { s.Actor2 = "Ford"; }, {"Star Wars", "The Empire Strikes Back"}},
        FindCase{"DirectorAndYear",
                 [](SearchCriteria& s) {
                     // A number and a text criterion must hold together; here both point to the
                     // same video.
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
    SearchCollection c;
    c.AddSamples();
    const int collection = c.app.collection.CollectionTable();
    // Blanks alone count as no criterion, so the search returns before it closes or derives
    // anything and the old handle stays good.
    c.app.searchCriteria.CategoryText = "   ";
    EXPECT_EQ(RunSearch(c.app.collection, c.app.searchCriteria), SearchResult::NoCriteria);
    EXPECT_EQ(c.app.collection.CollectionTable(), collection);
    EXPECT_FALSE(c.app.collection.SearchTableExists());
    EXPECT_FALSE(c.app.collection.SearchMode());
}

TEST(RunSearch, FoundSwitchesIntoSearchModeOverAFreshCollectionHandle)
{
    SearchCollection c;
    c.AddSamples();
    // Kept to show that the search replaces this handle. Code that holds a collection handle must
    // ask for CollectionTable() again after a search.
    const int before = c.app.collection.CollectionTable();
    // Two actors send the search through TempSrch, which makes the check at the end, that this
    // table is gone, meaningful.
    c.app.searchCriteria.Actor1 = "Tracy";
    c.app.searchCriteria.Actor2 = "Hepburn";
    ASSERT_EQ(RunSearch(c.app.collection, c.app.searchCriteria), SearchResult::Found);
    EXPECT_TRUE(c.app.collection.SearchMode());
    EXPECT_TRUE(c.app.collection.SearchTableExists());
    EXPECT_EQ(c.app.collection.engine().TableName(c.app.collection.Session(), c.app.collection.SearchTable()),
              kSearchTableName);
    EXPECT_EQ(c.app.collection.engine().CurrentOrder(c.app.collection.Session(), c.app.collection.SearchTable()),
              Order::Title);
    // Read without sorting, so this checks the order of the table itself.
    EXPECT_EQ(c.Titles(c.app.collection.SearchTable()), (QStringList{"Adam's Rib", "Woman of the Year"}))
        << "in title order";
    EXPECT_NE(c.app.collection.CollectionTable(), before);
    EXPECT_EQ(c.app.collection.engine().TableName(c.app.collection.Session(), before), "")
        << "the old handle is closed";
    EXPECT_EQ(c.app.collection.engine().TableName(c.app.collection.Session(), c.app.collection.CollectionTable()),
              kCollectionTableName);
    EXPECT_EQ(c.app.collection.engine().CurrentOrder(c.app.collection.Session(), c.app.collection.CollectionTable()),
              Order::Title);
    // Dropping serves as the probe: it would succeed if the temporary table had been left behind.
    EXPECT_FALSE(c.app.collection.engine().DropTable(c.app.collection.Session(), kTempSearchTableName))
        << "TempSrch is gone";
}

TEST(RunSearch, ANewSearchStartsFromTheWholeCollection)
{
    SearchCollection c;
    c.AddSamples();
    // The first result holds just "Alien" and "Aliens". Neither contains "star", so the second
    // search can find its titles only by reading the collection again instead of narrowing the
    // current view.
    c.app.searchCriteria.Title = "Alien";
    ASSERT_EQ(RunSearch(c.app.collection, c.app.searchCriteria), SearchResult::Found);
    const int first = c.app.collection.SearchTable();
    // Resets every criterion, as the struct would otherwise carry older ones into the next search.
    c.app.searchCriteria = {};
    c.app.searchCriteria.Title = "star";
    ASSERT_EQ(RunSearch(c.app.collection, c.app.searchCriteria), SearchResult::Found);
    EXPECT_EQ(c.SearchTitlesSorted(), (QStringList{"A Star Is Born", "Star Wars"}));
    EXPECT_EQ(c.app.collection.engine().TableName(c.app.collection.Session(), first), "")
        << "the old result was dropped";
}

// With search mode already on, a search without matches still replaces the old result. The view
// then shows an empty table that is open, not the handle of the dropped one.
TEST(RunSearch, NothingFoundInSearchModeKeepsSearchModeOnTheEmptyResult)
{
    SearchCollection c;
    c.AddSamples();
    c.app.searchCriteria.Title = "Alien";
    ASSERT_EQ(RunSearch(c.app.collection, c.app.searchCriteria), SearchResult::Found);
    c.app.searchCriteria.Title = "zzz";
    ASSERT_EQ(RunSearch(c.app.collection, c.app.searchCriteria), SearchResult::NothingFound);
    EXPECT_TRUE(c.app.collection.SearchMode());
    EXPECT_TRUE(c.app.collection.SearchTableExists());
    EXPECT_EQ(c.app.collection.engine().TableName(c.app.collection.Session(), c.app.collection.ViewTable()),
              kSearchTableName)
        << "the view has a live table";
    EXPECT_EQ(c.app.collection.engine().RecordCount(c.app.collection.Session(), c.app.collection.SearchTable()), 0);
}

TEST(RunSearch, AfterEndSearchTheResultStaysUntilTheNextSearch)
{
    SearchCollection c;
    c.AddSamples();
    c.app.searchCriteria.Title = "Alien";
    ASSERT_EQ(RunSearch(c.app.collection, c.app.searchCriteria), SearchResult::Found);
    // Leaving search mode only moves the view back to the collection; the search table stays open
    // under its name until another search replaces it.
    c.app.collection.SetSearchMode(false); // End Search
    EXPECT_EQ(c.app.collection.engine().TableName(c.app.collection.Session(), c.app.collection.SearchTable()),
              kSearchTableName);
    EXPECT_EQ(c.app.collection.ViewTable(), c.app.collection.CollectionTable());

    c.app.searchCriteria.Title = "zzz";
    ASSERT_EQ(RunSearch(c.app.collection, c.app.searchCriteria), SearchResult::NothingFound);
    // Compare the test above: an empty result leaves the mode as it was, on or off. Here it was
    // off, so the view is the reopened collection with its 11 videos.
    EXPECT_FALSE(c.app.collection.SearchMode()) << "an empty result does not switch search mode on";
    EXPECT_EQ(c.app.collection.engine().TableName(c.app.collection.Session(), c.app.collection.ViewTable()),
              kCollectionTableName);
    EXPECT_EQ(c.app.collection.engine().RecordCount(c.app.collection.Session(), c.app.collection.ViewTable()), 11);
}

// The fault names the step that fails. bothActors chooses the path, since the temporary table is
// used only when both actors are given.
struct FaultCase {
    const char* name;
    SearchFaultForTests fault;
    bool bothActors;
    SearchResult result;
};
// Its name, in the test's name and in a failure.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, FailureEndsSearchModeAndLeavesNoDerivedTable)
{
    SearchCollection c;
    c.AddSamples();
    // A successful search comes first, so the failing one starts with search mode on and a search
    // table open, and has to undo both.
    c.app.searchCriteria.Title = "a";
    ASSERT_EQ(RunSearch(c.app.collection, c.app.searchCriteria), SearchResult::Found);

    // The title "a" stays set, so the actors are added to it.
    c.app.searchCriteria.Actor1 = "Tracy";
    if (GetParam().bothActors)
        c.app.searchCriteria.Actor2 = "Hepburn";
    EXPECT_EQ(RunSearch(c.app.collection, c.app.searchCriteria, GetParam().fault), GetParam().result);
    EXPECT_FALSE(c.app.collection.SearchMode()) << "search mode never outlives its table";
    EXPECT_FALSE(c.app.collection.SearchTableExists());
    // The view must fall back to an open collection table, because the search table it showed is
    // gone.
    EXPECT_EQ(c.app.collection.engine().TableName(c.app.collection.Session(), c.app.collection.ViewTable()),
              kCollectionTableName);
    // Both drops must fail, which shows that neither derived table is left, whichever step broke.
    EXPECT_FALSE(c.app.collection.engine().DropTable(c.app.collection.Session(), kTempSearchTableName));
    EXPECT_FALSE(c.app.collection.engine().DropTable(c.app.collection.Session(), kSearchTableName));
}

// One actor takes two steps: derive the result, then open it. Two actors take four: derive
// TempSrch, open it, derive the result from it, open that. FirstDerivation therefore hits the
// result table in the short path and the temporary one in the long path. A failed derivation gives
// DeriveFailed and a failed open gives OpenFailed in both.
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
    SearchCollection c;
    Program& a = c.app;
    // The 3000 inserts go in as one bulk, which must be ended before the collection is closed.
    ASSERT_TRUE(a.collection.engine().BeginBulk(a.collection.Session()));
    for (int i = 0; i < 3000; ++i) {
        VideoRecord r;
        r.Title = QStringLiteral("Video %1").arg(i);
        // 3000 descriptions of 200 characters make 600,000 characters, so the damaged third of the
        // file is large and full of rows the search has to read.
        r.Description = QString(200, QLatin1Char('d'));
        ASSERT_TRUE(a.collection.engine().InsertRecord(a.collection.Session(), a.collection.CollectionTable(),
                                                       AssignmentListOf(r)));
    }
    ASSERT_TRUE(a.collection.engine().EndBulk(a.collection.Session()));
    // Closed first, so the damage is done to a file the engine no longer holds open and is met on
    // reading it again.
    a.collection.Close();
    test::DamageMiddleThird(c.dir.file("K2TAB.DBF"));
    // Opening still succeeds; the damage shows only when the derivation reads through the rows.
    ASSERT_EQ(a.collection.Open(c.dir.path()), OpenOutcome::Opened);
    QStringList told;
    a.collection.engine().SetErrorCallback([&](const QString& m) { told << m; });
    a.searchCriteria.Title = "Video";
    EXPECT_EQ(RunSearch(a.collection, a.searchCriteria), SearchResult::DeriveFailed);
    EXPECT_FALSE(a.collection.SearchMode());
    EXPECT_FALSE(a.collection.SearchTableExists());
    // Exactly one message is expected. It names the target and source tables, and its end is
    // SQLite's own text for a corrupt database.
    EXPECT_EQ(told, QStringList{"The table VidSrch could not be made from K2TAB: database disk image is malformed"});
}

TEST(RunSearch, LongestCriteriaSearchWithoutOverrun)
{
    SearchCollection c;
    c.AddSamples();
    SearchCriteria& s = c.app.searchCriteria;
    // Longer than the 60 characters the window lets a user type, so the search is tried beyond
    // what its own window can send.
    s.Title = QString(70, 'T');
    s.Actor1 = s.Actor2 = QString(40, 'a');
    s.Producer = s.Director = s.ReleasedBy = QString(40, 'p');
    s.MediaNum = QString(10, 'm');
    // Forty one-letter words, 79 characters once trimmed, each of which becomes a condition of its
    // own.
    s.KeyWords = QStringLiteral("k ").repeated(40).trimmed();
    s.Summary = s.OscarNom = s.OscarAward = QString(110, 's');
    s.Year = 1999;
    s.CategoryText = s.RatingText = s.PersRateText = s.ContentText = QString(20, 'l');
    EXPECT_EQ(RunSearch(c.app.collection, c.app.searchCriteria), SearchResult::NothingFound);
    // The table exists although nothing matched, so the long query really ran and did not fail on
    // its way.
    EXPECT_TRUE(c.app.collection.SearchTableExists());
}

} // namespace
} // namespace kelvra
