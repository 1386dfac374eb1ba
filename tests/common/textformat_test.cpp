/*
 * Checks the helpers that pad, trim and centre text and turn numbers into grouped or money text.
 * Most tests are tables of a result and the text expected, where the result is computed as the
 * table is built. Widths are minimums that do not shorten longer text; the one upper limit is 255
 * characters. The regional cases change single fields of a default RegionalSettings, so the rest
 * of each result shows the defaults at work.
 */
#include "common/textformat.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(TextFormat, TrimPadCentreRepeat)
{
    struct Case {
        QString result;
        QString expected;
    };
    // When the spare blanks are odd in number, Centre puts the extra one on the right: "abc" in 8
    // gets two before and three after. In the last case the text has two characters but three
    // UTF-16 units, so width 4 needs two blanks.
    const QList<Case> cases = {
        {Trim("  a b  "), "a b"},
        {Trim("\ta\t"), "\ta\t"}, // only the blank counts
        {Trim("   "), ""},
        {PadRight("ab", 5), "ab   "},
        {PadRight("abcdef", 3), "abcdef"},
        {PadLeft("ab", 5), "   ab"},
        {PadLeft("abcdef", 3), "abcdef"},
        {Centre("abc", 8), "  abc   "},
        {Centre("ab", 6), "  ab  "},
        {Centre("abcdef", 3), "abcdef"},
        {RepeatChar('-', 3), "---"},
        {RepeatChar('-', 0), ""},
        {RepeatChar('-', -4), ""},
        {PadRight(QString::fromUtf8("ä😀"), 4), QString::fromUtf8("ä😀  ")}, // characters, not UTF-16 units
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
}

TEST(TextFormat, ResultsAreCutAt255Characters)
{
    EXPECT_EQ(PadRight("x", 300).size(), 255);
    EXPECT_EQ(PadLeft("x", 300).size(), 255);
    EXPECT_EQ(Centre("x", 1000).size(), 255);
    EXPECT_EQ(RepeatChar('=', 256), QString(255, '='));
    // Trimming has to come before the cut. Cut first, the leading blank would use up one of the
    // 255 places and leave 254 letters.
    EXPECT_EQ(Trim(" " + QString(300, 'a') + " "), QString(255, 'a'));
    EXPECT_EQ(NumberText(1.5, 400, 1).size(), 255);
    // 1e300 has 301 digits, and with 100 commas and ".00" the full text would be 404 characters
    // long.
    EXPECT_EQ(GroupedNumberText(1e300, 0, 2).size(), 255);
}

TEST(TextFormat, Numbers)
{
    struct Case {
        QString result;
        QString expected;
    };
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. A value that rounds to zero
    // loses its minus sign, and negative decimals count as none. The sign is not a digit when
    // grouping: -123456 must not become "-,123,456".
    const QList<Case> cases = {
        {NumberText(3.14159, 0, 2), "3.14"},
        {NumberText(2.5, 4, 0), "   3"},
        {NumberText(-2.5, 0, 0), "-3"},
        {NumberText(12, 6, 2), " 12.00"},
        {NumberText(-0.001, 0, 2), "0.00"},
        {NumberText(7, 0, -3), "7"},
        {GroupedNumberText(1234567.5, 0, 2), "1,234,567.50"},
        {GroupedNumberText(-123456, 0, 0), "-123,456"},
        {GroupedNumberText(-1000, 0, 0), "-1,000"},
        {GroupedNumberText(-100, 0, 0), "-100"},
        {GroupedNumberText(-100.25, 0, 2), "-100.25"},
        {GroupedNumberText(999, 0, 0), "999"},
        {GroupedNumberText(1000, 7, 0), "  1,000"},
        {GroupedNumberText(0, 0, 2), "0.00"},
        {GroupedNumberText(123456789012.0, 0, 1), "123,456,789,012.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
}

TEST(TextFormat, RegionalNumbersAndMoney)
{
    RegionalSettings european;
    european.sDecimal = ',';
    european.sThousand = '.';
    RegionalSettings noDecimals;
    noDecimals.iCurrDigits = 0;
    RegionalSettings blankGroups;
    blankGroups.sThousand = ' ';
    // A negative digit count must act like zero: 1234.4 becomes "1,234".
    RegionalSettings negativeDigits;
    negativeDigits.iCurrDigits = -3;
    struct Case {
        QString result;
        QString expected;
    };
    // The width includes sign and separators: "-1.234,50" has nine characters, so width 10 adds
    // one blank. RegionalNumberText takes its decimals from the argument, MoneyText from
    // iCurrDigits.
    const QList<Case> cases = {
        {MoneyText(1234.5, 0, european), "1.234,50"},
        {MoneyText(-1234.5, 10, european), " -1.234,50"},
        {RegionalNumberText(1234567.891, 0, 1, european), "1.234.567,9"},
        {MoneyText(1234567, 0, noDecimals), "1,234,567"},
        {MoneyText(-999999, 0, noDecimals), "-999,999"},
        {MoneyText(1234567.25, 0, blankGroups), "1 234 567.25"},
        {MoneyText(1234.4, 0, negativeDigits), "1,234"},
        {MoneyText(12.5, 8, RegionalSettings{}), "   12.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
}
