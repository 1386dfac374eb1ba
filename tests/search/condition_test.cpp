/*
 * Checks how search criteria become the text of a database condition, and how the search form's
 * fields become criteria and go back again. The table cases fill a default SearchCriteria, pass it
 * to BuildSearchCondition and compare both texts it returns, the main condition and the second
 * step. The form tests cover what happens before that: trimming, cutting to length, reading the
 * year and finding a remembered list choice. The two halves meet where a condition is built from
 * criteria taken from a form.
 */
#include "search/condition.h"
#include "search/criteriaform.h"
#include "store/fieldcatalogue.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace kelvra {
namespace {

// Builds the term expected for one actor, who may stand in any of the four star fields. A single
// arg call is enough, since it replaces each %1 in the text.
QString Actor(const QString& n)
{
    return QStringLiteral("(Star1 ~ ^*%1*^ .OR. Star2 ~ ^*%1*^ .OR. Star3 ~ ^*%1*^ .OR. Star4 ~ ^*%1*^)").arg(n);
}

// One row of the table. An empty secondStep means that the search needs no second narrowing.
struct ConditionCase {
    const char* name;
    // Sets only the criteria the case is about; the rest stay as a default SearchCriteria has
    // them.
    std::function<void(SearchCriteria&)> fill;
    QString condition;
    QString secondStep;
};
// Its name, in the test's name and in a failure.
void PrintTo(const ConditionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConditionTable : public ::testing::TestWithParam<ConditionCase> {};

// Compares as std::string so that a failure prints both texts in readable form.
TEST_P(ConditionTable, BuildsTheExpectedText)
{
    SearchCriteria c;
    GetParam().fill(c);
    const SearchCondition built = BuildSearchCondition(c);
    EXPECT_EQ(built.condition.toStdString(), GetParam().condition.toStdString());
    EXPECT_EQ(built.secondStep.toStdString(), GetParam().secondStep.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Criteria, ConditionTable,
    ::testing::Values(ConditionCase{"Nothing", [](SearchCriteria&) {}, {}, {}},
                      ConditionCase{"TitleAndCategory",
                                    [](SearchCriteria& c) {
                                        // The index plays no part in the condition, only the text
                                        // does. A list choice is compared with = and without
                                        // stars, while typed text is searched for anywhere in the
                                        // field.
                                        c.Title = "Alien";
                                        c.CategoryIndex = 3;
                                        c.CategoryText = "Horror";
                                    },
                                    "Title ~ ^*Alien*^ .AND. Category = ^Horror^",
                                    {}},
                      ConditionCase{"TitleOnly", [](SearchCriteria& c) { c.Title = "star"; }, "Title ~ ^*star*^", {}},
                      ConditionCase{"KeyWordsSplitAtRunsOfBlanks",
                                    [](SearchCriteria& c) { c.KeyWords = "space    war"; },
                                    "KeyWords ~ ^*space*^ .AND. KeyWords ~ ^*war*^",
                                    {}},
                      ConditionCase{"YearAsPlainDigits", [](SearchCriteria& c) { c.Year = 95; }, "Year ~ ^*95*^", {}},
                      ConditionCase{"YearZeroIsACriterion", [](SearchCriteria& c) { c.Year = 0; }, "Year ~ ^*0*^", {}},
                      ConditionCase{"OnlyActor2IsTheLastTerm",
                                    [](SearchCriteria& c) {
                                        // With one actor only, it makes no difference which of the
                                        // two fields holds the name: the term goes to the end of
                                        // the main condition and the second step stays empty.
                                        c.Actor2 = "Hepburn";
                                        c.Director = "Cukor";
                                    },
                                    "Director ~ ^*Cukor*^ .AND. " + Actor("Hepburn"),
                                    {}},
                      ConditionCase{"BothActorsNarrowInTwoSteps",
                                    [](SearchCriteria& c) {
                                        // With two actors the first ends the main condition and
                                        // the second moves to the second step, to be applied to
                                        // what the first step found.
                                        c.Actor1 = "Tracy";
                                        c.Actor2 = "Hepburn";
                                        c.Year = 1949;
                                    },
                                    "Year ~ ^*1949*^ .AND. " + Actor("Tracy"), Actor("Hepburn")},
                      ConditionCase{"CaretsAreRemovedFromValues",
                                    [](SearchCriteria& c) {
                                        // A caret marks the beginning and end of a value in the
                                        // condition, so one inside the value would end it early.
                                        // "a^b^" therefore goes in as ab.
                                        c.Title = "a^b^";
                                        c.RatingText = "^PG";
                                        c.Actor1 = "x^y";
                                    },
                                    "Title ~ ^*ab*^ .AND. Rating = ^PG^ .AND. " + Actor("xy"),
                                    {}},
                      ConditionCase{"ListTextGoesInUntrimmedButBlanksAreEmpty",
                                    [](SearchCriteria& c) {
                                        // Blanks around a list text are kept, because = compares
                                        // the whole value. A text made of blanks alone counts as
                                        // no choice and adds no term.
                                        c.CategoryText = " Drama ";
                                        c.RatingText = "   ";
                                    },
                                    "Category = ^ Drama ^",
                                    {}},
                      ConditionCase{"SpecialCharactersPassUnchanged",
                                    [](SearchCriteria& c) {
                                        // Quotes, stars, brackets and even .OR. belong to the
                                        // value here and go between the carets as typed.
                                        c.Title = "100% O'Brien \"*\" ) .OR. (";
                                        c.MediaNum = "_";
                                    },
                                    "Title ~ ^*100% O'Brien \"*\" ) .OR. (*^ .AND. MediaNum ~ ^*_*^",
                                    {}},
                      ConditionCase{
                          "EveryFieldInTheFixedOrder",
                          [](SearchCriteria& c) {
                              // The criteria are set in another order than the terms come out, so
                              // the result shows that the order is fixed by the builder. Summary
                              // is searched in the column Description, the personal rating comes
                              // before Rating, and the year follows the list choices.
                              c.Title = "T";
                              c.Actor1 = "A1";
                              c.Actor2 = "A2";
                              c.Producer = "P";
                              c.Director = "D";
                              c.ReleasedBy = "R";
                              c.MediaNum = "M";
                              c.KeyWords = "k1 k2";
                              c.Summary = "S";
                              c.OscarNom = "N";
                              c.OscarAward = "W";
                              c.Year = 1977;
                              c.CategoryText = "Cat";
                              c.RatingText = "Rat";
                              c.PersRateText = "Pers";
                              c.ContentText = "Movie";
                          },
                          "Title ~ ^*T*^ .AND. Description ~ ^*S*^ .AND. MediaNum ~ ^*M*^ .AND. OscarNom ~ ^*N*^ .AND. "
                          "OscarAward ~ ^*W*^ .AND. KeyWords ~ ^*k1*^ .AND. KeyWords ~ ^*k2*^ .AND. Producer ~ ^*P*^ "
                          ".AND. Director ~ ^*D*^ .AND. ReleasedBy ~ ^*R*^ .AND. Category = ^Cat^ .AND. "
                          "PersonalRate = ^Pers^ .AND. Rating = ^Rat^ .AND. Content = ^Movie^ .AND. Year ~ ^*1977*^ "
                          ".AND. " +
                              Actor("A1"),
                          Actor("A2")}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

// Fills the criteria with long texts to show that the condition has no length limit that would cut
// off its end.
TEST(Condition, LongestCriteriaAreNeverCut)
{
    SearchCriteria c;
    c.Title = QString(70, 'T');
    c.Actor1 = QString(40, 'a');
    c.Actor2 = QString(40, 'b');
    c.Producer = c.Director = c.ReleasedBy = QString(40, 'p');
    c.MediaNum = QString(10, 'm');
    // Gives 40 one-letter words in 79 characters, and each word must produce its own term.
    c.KeyWords = QStringLiteral("k ").repeated(40).trimmed();
    c.Summary = c.OscarNom = c.OscarAward = QString(110, 's');
    c.Year = 1999;
    c.CategoryText = c.RatingText = c.PersRateText = c.ContentText = QString(20, 'l');
    const SearchCondition built = BuildSearchCondition(c);
    EXPECT_GT(built.condition.size(), 1500);
    EXPECT_EQ(built.condition.count(QStringLiteral("KeyWords ~ ^*k*^")), 40);
    // The second actor belongs to the second step, so the first actor's term is the last thing
    // here. It would be the first to suffer if the text were cut.
    EXPECT_TRUE(built.condition.endsWith(Actor(c.Actor1)));
    EXPECT_EQ(RestrictExpression("K2TAB", built.condition), "K2TAB RESTRICT (" + built.condition + ")");
}

TEST(CriteriaForm, EditsAreTrimmedAndCutAndTheYearParsed)
{
    SearchForm f;
    f.edits[SearchEdit::Title] = "  " + QString(80, 'x') + " ";
    f.edits[SearchEdit::KeyWords] = "  space   war  ";
    // The film symbol takes two QChars, so the limit of 40 can't be judged by size(). "Zoë", the
    // symbol and the blanks make 6 characters, which leaves room for 34 of the 50 letters z.
    f.edits[SearchEdit::Actor1] = QString::fromUtf8("  Zo\u00eb \U0001F3AC ") + QString(50, 'z');
    f.lists[SearchList::Category] = {2, " Drama "};
    struct YearCase {
        QString text;
        int year;
    };
    // Blank text gives -1, meaning no year was asked for. Text that is no number, or a number too
    // large, gives 0, which is still a criterion and searches for 0. Leading zeros are dropped, so
    // 0095 becomes 95.
    for (const YearCase& y : {YearCase{"", -1}, YearCase{"   ", -1}, YearCase{" 0095 ", 95}, YearCase{"abc", 0},
                              YearCase{"19a5", 0}, YearCase{"99999", 0}, YearCase{"1977", 1977}}) {
        f.edits[SearchEdit::Year] = y.text;
        const SearchCriteria c = CriteriaFromForm(f);
        EXPECT_EQ(c.Year, y.year) << y.text.toStdString();
        EXPECT_EQ(c.Title, QString(70, 'x'));
        EXPECT_EQ(c.KeyWords, "space   war");
        EXPECT_EQ(CharCount(c.Actor1), 40);
        EXPECT_TRUE(c.Actor1.startsWith(QString::fromUtf8("Zo\u00eb \U0001F3AC z")));
        EXPECT_EQ(c.CategoryIndex, 2);
        EXPECT_EQ(c.CategoryText, " Drama ");
    }
    // The first 22 characters are the 10 of the term's beginning and 12 of the title's x.
    EXPECT_EQ(BuildSearchCondition(CriteriaFromForm(f)).condition.left(22), "Title ~ ^*xxxxxxxxxxxx");
}

// Criteria put into the form and read back must come out equal, including the index and text of a
// list choice. A year that was not set shows as an empty field and not as -1.
TEST(CriteriaForm, RoundTripShowsTheRememberedCriteria)
{
    SearchCriteria c;
    c.Title = "Alien";
    c.Year = 1979;
    c.ContentIndex = 2;
    c.ContentText = "Movie";
    const SearchForm f = FormFromCriteria(c);
    EXPECT_EQ(f.edits[SearchEdit::Year], "1979");
    EXPECT_EQ(CriteriaFromForm(f), c);
    EXPECT_EQ(FormFromCriteria(SearchCriteria{}).edits[SearchEdit::Year], "");
}

// Blank text passes, since the year may be left out. Otherwise only digits count, with blanks
// around them but not between them, and signs are refused. fromUtf8 is needed for the last entry,
// whose two bytes form one character outside ASCII.
TEST(CriteriaForm, YearTextCheck)
{
    for (const char* ok : {"", "  ", "1995", " 0095 ", "95"})
        EXPECT_TRUE(IsValidYearText(ok)) << ok;
    for (const char* bad : {"19a5", "-1", "+5", "1 9", "x", "\xd9\xa3"})
        EXPECT_FALSE(IsValidYearText(QString::fromUtf8(bad))) << bad;
}

TEST(CriteriaForm, ListsSortWithTheEmptyItemFirstAndFindRememberedChoices)
{
    // Upper and lower case sort together, so comedy stands between Action and Drama. The empty
    // item is added in front and means no choice.
    const QStringList items = SortedListItems({"western", "Drama", "comedy", "Action"});
    EXPECT_EQ(items, (QStringList{"", "Action", "comedy", "Drama", "western"}));
    // The remembered text decides, and the remembered index does not. A text no longer in the list
    // falls back to the empty item at 0, even when the index, such as 2 for Horror, would point at
    // another entry.
    EXPECT_EQ(ListPositionFor(items, {3, "Drama"}), 3);
    EXPECT_EQ(ListPositionFor(items, {1, "Drama"}), 3) << "a pick list edited since moved the item";
    EXPECT_EQ(ListPositionFor(items, {2, "Horror"}), 0);
    EXPECT_EQ(ListPositionFor(items, {9, ""}), 0);
}

} // namespace
} // namespace kelvra
