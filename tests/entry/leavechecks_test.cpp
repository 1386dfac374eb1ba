/*
 * Fixes which texts the year, play time and list price checks accept. The first two return a
 * message or nothing; the price check also returns the text to show, rewritten if accepted and
 * untouched if refused. Each test runs one table of texts and adds the text at fault to the
 * failure.
 */
#include "entry/leavechecks.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

const QString kYear = QStringLiteral("Non numeric characters in the Year.  Please correct.");
const QString kMinutes = QStringLiteral("Non numeric characters in the minutes.  Please correct.");
const QString kPrice = QStringLiteral("Invalid List Price Entered.  Please Correct.");

} // namespace

TEST(LeaveChecks, YearAndPlayTime)
{
    struct Case {
        const char* text;
        bool passes;
    };
    // One table serves both checks, as they accept the same texts: digits, with blanks around them
    // but not between them.
    const Case cases[] = {
        {"1995", true},  {" 1995 ", true}, {"0", true},     {"", false},     {"   ", false},
        {"19a5", false}, {"-195", false},  {"1 95", false}, {"19.5", false}, {"\xd9\xa3", false}, // Arabic-Indic digit
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto year = CheckYear(text);
        const auto minutes = CheckRunTime(text);
        EXPECT_EQ(!year, c.passes) << c.text;
        EXPECT_EQ(!minutes, c.passes) << c.text;
        if (year) {
            EXPECT_EQ(*year, kYear);
            EXPECT_EQ(*minutes, kMinutes);
        }
    }
}

TEST(LeaveChecks, ListPrice)
{
    struct Case {
        const char* text;
        const char* becomes; // nullptr: refused
    };
    // Zero in any of these spellings becomes a bare "0", while other prices get two decimals. A
    // blank before the number is accepted and one after it is refused.
    const Case cases[] = {
        {"12.5", "12.50"}, {"7", "7.00"},    {" 7", "7.00"},     {"0", "0"},      {"0.0", "0"},
        {"-0", "0"},       {"+3", "3.00"},   {".5", "0.50"},     {"7.", "7.00"},  {"19.999", "20.00"},
        {"", nullptr},     {"  ", nullptr},  {"-1", nullptr},    {"7 ", nullptr}, {"1,000", nullptr},
        {"1e3", nullptr},  {"abc", nullptr}, {"1.2.3", nullptr}, {"$5", nullptr}, {".", nullptr},
    };
    for (const Case& c : cases) {
        const ListPriceCheck r = CheckListPrice(QString::fromUtf8(c.text));
        if (c.becomes) {
            EXPECT_FALSE(r.message) << c.text;
            EXPECT_EQ(r.text, QString::fromUtf8(c.becomes)) << c.text;
        } else {
            // Stops before the message, which is absent for an accepted text, is dereferenced.
            ASSERT_TRUE(r.message) << c.text;
            EXPECT_EQ(*r.message, kPrice);
            EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << "a refused text stays as typed";
        }
    }
}
