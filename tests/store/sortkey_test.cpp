#include "store/sortkey.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kelvra;

TEST(SortKey, TextKeysOrderCaseInsensitivelyWithNumericDigitRuns)
{
    // Each pair: first sorts strictly before second.
    const std::pair<const char*, const char*> before[] = {
        {"", "a"},
        {"Tape 2", "tape 10"},
        {"tape 9", "Tape 009b"},
        {"a 1", "a1"},
        {"x1y", "x1z"},
        {"x", "x0"},
        {"Z", "\u00E4"},
        {"9", "a"},
        {"ab", "abc"},
        {"file 99", "file 100"},
        {"\u0661", "\u0662"},
        {"A!", "a0"},
    };
    for (const auto& [a, b] : before)
        EXPECT_LT(TextSortKey(QString::fromUtf8(a)), TextSortKey(QString::fromUtf8(b))) << a << " / " << b;
    // Case over all of Unicode, and leading zeros, make no difference.
    EXPECT_EQ(TextSortKey("\u00C9COLE \u0391\u0392"), TextSortKey("\u00E9cole \u03B1\u03B2"));
    EXPECT_EQ(TextSortKey("Tape 007"), TextSortKey("tape 7"));
    // The UTF-8 entry point gives the same keys.
    for (const char* t : {"Tape 10", "\u00C9mile 2", "", "a\u00DFb"})
        EXPECT_EQ(TextSortKeyUtf8(t, qsizetype(strlen(t))), TextSortKey(QString::fromUtf8(t))) << t;
}

TEST(SortKey, CompositeKeysSortByTheFirstFieldFirst)
{
    auto composite = [](const char* a, const char* b) { return TextSortKey(a) + kSortSeparator + TextSortKey(b); };
    // A shorter first field sorts first, whatever the second field holds.
    EXPECT_LT(composite("Drama", "zzz"), composite("Dramas", ""));
    EXPECT_LT(composite("", "zzz"), composite("a", ""));
    EXPECT_FALSE(TextSortKey("x\u0001y").contains(kSortSeparator));
    EXPECT_FALSE(TextSortKey(QString("a") + QChar(0) + "b").contains(kSortSeparator));
}

TEST(SortKey, NumbersAndKeysKeepNumericOrder)
{
    const double numbers[] = {-1e9, -2.5, -0.0, 0.0, 0.01, 2.5, 10, 1e12};
    for (size_t i = 1; i < std::size(numbers); ++i)
        EXPECT_LE(NumberSortKey(numbers[i - 1]), NumberSortKey(numbers[i]));
    EXPECT_EQ(NumberSortKey(-0.0), NumberSortKey(0.0));
    EXPECT_LT(IntegerSortKey(-5), IntegerSortKey(0));
    EXPECT_LT(IntegerSortKey(9), IntegerSortKey(10));
    EXPECT_LT(IntegerSortKey(2147483647), IntegerSortKey(2147483648LL));
}

TEST(SortKey, PatternsUseStarsAsAnyText)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    const Case cases[] = {
        {"*heat*", "The HEAT", true},
        {"*heat*", "hea t", false},
        {"heat", "Heat", true},
        {"heat", "Heat wave", false},
        {"heat*", "Heat wave", true},
        {"*wave", "Heat wave", true},
        {"*a*b*", "xAyyBz", true},
        {"*a*b*", "ba", false},
        {"a*a", "a", false},
        {"a*a", "aa", true},
        {"**", "", true},
        {"*", "anything", true},
        {"*%_*", "100%_", true},
        {"*%_*", "100%", false},
        {"*SCH\u00D6N*", "sch\u00F6n", true},
        {"*\u00DF*", "STRA\u00DFE", true},
        {"*stra\u00DFe*", "STRA\u1E9EE", true},
        {"*\u03C3*", "\u03A3", true},
        {"*\u00E9*", "e", false},
        {"", "", true},
        {"", "x", false},
    };
    for (const Case& c : cases) {
        const FoldedPattern p(QString::fromUtf8(c.pattern));
        EXPECT_EQ(p.Matches(c.text), c.match) << c.pattern << " / " << c.text;
    }
}
