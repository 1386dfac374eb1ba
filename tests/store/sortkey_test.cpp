#include "store/sortkey.h"
#include "store/textkeymemo.h"

#include "common/regionalsettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

using namespace kelvra;

TEST(SortKey, TextKeysOrderCaseInsensitivelyWithNumericDigitRuns)
{
    const SortCollator root(QString{});
    // Each pair: first sorts strictly before second.
    const std::pair<const char*, const char*> before[] = {
        {"", "a"},
        {"Tape 2", "tape 10"},
        {"tape 9", "Tape 009b"},
        {"a 1", "a1"},
        {"x1y", "x1z"},
        {"x", "x0"},
        {"9", "a"},
        {"ab", "abc"},
        {"file 99", "file 100"},
        {"\u0661", "\u0662"},
        {"A!", "a0"},
        // Accents below the letters: with their letter, after the bare one.
        {"\u00C4rger", "Zorro"},
        {"Am\u00E9lie", "\u00C4rger"},
        {"\u00C9lan", "Emil"},
        {"cote", "c\u00F4te"},
        {"Arger", "\u00C4rger"},
    };
    for (const auto& [a, b] : before)
        EXPECT_LT(root.TextKey(QString::fromUtf8(a)), root.TextKey(QString::fromUtf8(b))) << a << " / " << b;
    // Case over all of Unicode, and leading zeros, make no difference.
    EXPECT_EQ(root.TextKey("\u00C9COLE \u0391\u0392"), root.TextKey("\u00E9cole \u03B1\u03B2"));
    EXPECT_EQ(root.TextKey("Tape 007"), root.TextKey("tape 7"));
    // The UTF-8 entry point gives the same keys, also for bytes that are not
    // UTF-8 (read as QString reads them).
    for (const char* t : {"Tape 10", "\u00C9mile 2", "", "a\u00DFb", "bad \xFF byte", "cut \xE2\x82"})
        EXPECT_EQ(root.TextKeyUtf8(t, qsizetype(strlen(t))), root.TextKey(QString::fromUtf8(t))) << t;
    // A long text has a key like any other.
    EXPECT_LT(root.TextKey(QString(300, 'a')), root.TextKey(QString(300, 'a') + 'b'));
}

TEST(SortKey, EachLanguageSortsTitlesByItsOwnAlphabet)
{
    struct Case {
        const char* locale;
        std::vector<const char*> titles; // in the order expected
    };
    const Case cases[] = {
        // German: umlauts with their vowels.
        {"de_DE", {"Apfel", "\u00C4rger", "Arm", "Ofen", "\u00D6l", "Ost", "Zorro"}},
        // French: accents count after the letters, from the first letter on.
        {"fr_FR", {"Cote", "Cot\u00E9", "C\u00F4te", "C\u00F4t\u00E9", "\u00C9lan", "Emma", "Zorro"}},
        // Spanish: \u00F1 is a letter of its own, after n.
        {"es_ES", {"Nube", "Nu\u00F1ez", "\u00D1and\u00FA", "Oro", "Senzo", "Se\u00F1or"}},
        // Swedish and Finnish: \u00E5, \u00E4, \u00F6 after z.
        {"sv_SE", {"Apa", "Zorro", "\u00C5sa", "\u00C4rger", "\u00D6sten"}},
        {"fi_FI", {"Apa", "Zorro", "\u00C5sa", "\u00C4rger", "\u00D6sten"}},
        // Danish and Norwegian: \u00E6, \u00F8, \u00E5 after z.
        {"da_DK", {"Apa", "Zorro", "\u00C6ble", "\u00D8l", "\u00C5ben"}},
        {"nb_NO", {"Apa", "Zorro", "\u00C6ble", "\u00D8l", "\u00C5ben"}},
        // The common order of all languages: accents with their letters.
        {"", {"Am\u00E9lie", "\u00C4rger", "\u00C5sa", "\u00C9lan", "Emma", "Se\u00F1or", "Senzo", "Zorro"}},
        {"en_US", {"\u00C4rger", "\u00C5sa", "\u00C9lan", "Emma", "Se\u00F1or", "Senzo", "Zorro"}},
    };
    for (const Case& c : cases) {
        const SortCollator collator(QString::fromLatin1(c.locale));
        for (size_t i = 1; i < c.titles.size(); ++i) {
            EXPECT_LT(collator.TextKey(QString::fromUtf8(c.titles[i - 1])),
                      collator.TextKey(QString::fromUtf8(c.titles[i])))
                << c.locale << ": " << c.titles[i - 1] << " / " << c.titles[i];
        }
        // Case is ignored in every language.
        EXPECT_EQ(collator.TextKey(QString::fromUtf8(c.titles.back()).toUpper()),
                  collator.TextKey(QString::fromUtf8(c.titles.back())))
            << c.locale;
    }
    // The identity names the language's rules: kept with an index, it tells
    // whether the index was built in this order.
    EXPECT_NE(SortCollator("sv_SE").Identity(), SortCollator("de_DE").Identity());
    EXPECT_EQ(SortCollator("de_DE").Identity(), SortCollator("de_DE").Identity());
}

TEST(SortKey, CollationLocaleComesFromTheSystemOrTheCountry)
{
    EXPECT_EQ(CollationLocaleFromPosix("de_DE.UTF-8"), "de_DE");
    EXPECT_EQ(CollationLocaleFromPosix("sv_SE.ISO-8859-1@euro"), "sv_SE");
    EXPECT_EQ(CollationLocaleFromPosix("nb_NO"), "nb_NO");
    EXPECT_EQ(CollationLocaleFromPosix("C.UTF-8"), "");
    EXPECT_EQ(CollationLocaleFromPosix("POSIX"), "");
    const std::pair<int, const char*> countries[] = {{49, "de_DE"}, {46, "sv_SE"}, {34, "es_ES"}, {33, "fr_FR"},
                                                     {45, "da_DK"}, {47, "nb_NO"}, {1, "en_US"},  {999, ""}};
    for (const auto& [code, locale] : countries)
        EXPECT_EQ(CollationLocaleOfTerritory(TerritoryOfCountry(code)), locale) << code;

    // The regional settings' country when they come from WIN.INI, else the
    // system's collation locale.
    const char* names[] = {"WINDIR", "LC_ALL", "LC_COLLATE", "LANG"};
    std::vector<std::optional<QByteArray>> saved;
    for (const char* name : names)
        saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    QTemporaryDir windows;
    QFile ini(windows.filePath("WIN.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[intl]\r\niCountry=46\r\n");
    ini.close();
    qputenv("WINDIR", windows.path().toLocal8Bit());
    EXPECT_EQ(DefaultCollationLocale(), "sv_SE");
    qunsetenv("WINDIR");
    qunsetenv("LC_ALL");
    qputenv("LC_COLLATE", "da_DK.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    EXPECT_EQ(DefaultCollationLocale(), "da_DK");
    qunsetenv("LC_COLLATE");
    EXPECT_EQ(DefaultCollationLocale(), "de_DE");
    qputenv("LC_ALL", "C");
    EXPECT_EQ(DefaultCollationLocale(), "");
    for (size_t i = 0; i < std::size(names); ++i) {
        if (saved[i])
            qputenv(names[i], *saved[i]);
        else
            qunsetenv(names[i]);
    }
}

TEST(SortKey, CompositeKeysSortByTheFirstFieldFirst)
{
    const SortCollator root(QString{});
    auto composite = [&](const char* a, const char* b) {
        return root.TextKey(QString::fromUtf8(a)) + kSortSeparator + root.TextKey(QString::fromUtf8(b));
    };
    // A shorter first field sorts first, whatever the second field holds.
    EXPECT_LT(composite("Drama", "zzz"), composite("Dramas", ""));
    EXPECT_LT(composite("", "zzz"), composite("a", ""));
    EXPECT_LT(composite("Drama", "zzz"), composite("Dr\u00E1ma", ""));
    EXPECT_FALSE(root.TextKey("x\u0001y").contains(kSortSeparator));
    EXPECT_FALSE(root.TextKey(QString("a") + QChar(0) + "b").contains(kSortSeparator));
    EXPECT_FALSE(root.TextKey("\u00C9COLE 12").contains(kSortSeparator));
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

// The memo of short texts' keys gives the collator's own key for every text:
// when a slot is taken by another text, when a text is met again after that,
// and for texts too long to be kept.
TEST(SortKey, TheMemoOfShortTextsGivesTheCollatorsKeys)
{
    const SortCollator collator(QString{});
    TextKeyMemo memo(collator);
    std::vector<std::string> texts;
    for (int i = 0; i < 2000; ++i)
        texts.push_back("Drama " + std::to_string(i % 700));
    texts.push_back("");
    texts.push_back("Stra\xC3\x9F"
                    "e");
    texts.push_back(std::string(25, 'x'));
    texts.push_back("A title far longer than any short text");
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& text : texts) {
            QByteArray key("prefix");
            memo.Append(text, key);
            ASSERT_EQ(key, "prefix" + collator.TextKeyUtf8(text.data(), qsizetype(text.size()))) << text;
        }
    }
}
