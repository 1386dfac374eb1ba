/*
 * Checks how a price text from an import file becomes the plain number that is stored, under three
 * sets of regional signs. Each test builds its settings with `Signs` and hands them with a table
 * of texts and expected results to `ExpectPrices`, which converts the rows one by one. No engine
 * or window is involved.
 */
#include "exchange/importrun.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

struct PriceCase {
    const char* text;
    const char* stored;
};

// Fills only the three signs the tests vary. The currency is a string because it may be longer
// than one character, as "DM" is, while the other two signs are single characters.
RegionalSettings Signs(const char* currency, QChar decimal, QChar thousand)
{
    RegionalSettings r;
    r.sCurrency = QString::fromUtf8(currency);
    r.sDecimal = decimal;
    r.sThousand = thousand;
    return r;
}

// EXPECT lets the rest of the table run after a wrong row. The failure text names the signs
// because the same text can give different results: "1,234.50" is 1234.5 with a decimal point and
// 0 with a decimal comma.
void ExpectPrices(const RegionalSettings& regional, std::initializer_list<PriceCase> cases)
{
    for (const PriceCase& c : cases)
        EXPECT_EQ(ImportPriceText(QString::fromUtf8(c.text), regional).toStdString(), c.stored)
            << "\"" << c.text << "\" with decimal '" << QString(regional.sDecimal).toStdString() << "' thousands '"
            << QString(regional.sThousand).toStdString() << "'";
}

} // namespace

// A thousands sign counts only between groups of exactly three digits before
// the decimal sign; a text that is no number with these signs gives 0.
TEST(ImportPrice, DefaultSigns)
{
    // The accepted rows show that trailing zeros are dropped and that the currency sign may stand
    // on either side. In the refused rows, "12,50" has a group of two digits, "1234,567" a first
    // group of four, and "1,234.5,0" a thousands sign after the decimal sign. "inf" is listed
    // because common number parsers accept it.
    ExpectPrices(Signs("$", u'.', u','), {
                                             {"12.50", "12.5"},
                                             {" 7 ", "7"},
                                             {"1,234.50", "1234.5"},
                                             {"12,345,678", "12345678"},
                                             {"123,456.7", "123456.7"},
                                             {"$1,234.50", "1234.5"},
                                             {"$ 19.99", "19.99"},
                                             {"19.99$", "19.99"},
                                             {"-$1,000", "-1000"},
                                             {".5", "0.5"},
                                             {"12,50", "0"},
                                             {"1.234,50", "0"},
                                             {"12.5.1", "0"},
                                             {"1,23", "0"},
                                             {"1,2345", "0"},
                                             {"1234,567", "0"},
                                             {",123", "0"},
                                             {"1,,234", "0"},
                                             {"1,234,", "0"},
                                             {"1,234.5,0", "0"},
                                             {"12 50", "0"},
                                             {"$", "0"},
                                             {"", "0"},
                                             {"abc", "0"},
                                             {"inf", "0"},
                                         });
}

// The engine's plain number (what the export writes) is read as such before
// the regional signs are tried, so an export imports back unchanged.
TEST(ImportPrice, CommaAsDecimalSign)
{
    // "12.50" would fail as a grouped number but passes as a plain one. "12.345.678" is no plain
    // number, so its points are taken as thousands signs.
    ExpectPrices(Signs("DM", u',', u'.'), {
                                              {"12,50", "12.5"},
                                              {"1.234,50", "1234.5"},
                                              {"12.345.678", "12345678"},
                                              {"DM 1.234,50", "1234.5"},
                                              {"1.234,50 DM", "1234.5"},
                                              {"12.50", "12.5"},
                                              {"0.5", "0.5"},
                                              {"12.5.1", "0"},
                                              {"1.23,4", "0"},
                                              {"1,234.50", "0"},
                                              {"12,5,1", "0"},
                                          });
    // With a space as thousands sign, the space before "kr" must not count as a group separator,
    // while the one in "12 50" does and fails for its two digits.
    ExpectPrices(Signs("kr", u',', u' '), {
                                              {"1 234,50", "1234.5"},
                                              {"1 234 567 kr", "1234567"},
                                              {"12 50", "0"},
                                          });
}
