/*
 * Checks that five regional settings come out right from three sources: the text of a WIN.INI, the
 * WIN.INI found through the WINDIR variable, and a QLocale. The file tests write bytes into a
 * fresh temporary directory, load them and compare fields. Expected values start from a
 * default-constructed RegionalSettings, so fields a case does not mention are checked against
 * their defaults as well. WINDIR belongs to the whole process, so a guard object puts it back when
 * its scope ends.
 */
#include "common/regionalsettings.h"

#include "support/files.h"
#include "support/tempworkdir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kelvra;
using kelvra::test::ReadAll;
using kelvra::test::TempWorkDir;
using kelvra::test::WriteAll;

namespace {
// Sets WINDIR for the length of a scope. A null value removes the variable, while an empty but
// non-null one sets it to nothing.
class WindirGuard {
public:
    // Both members are filled in before the body runs, so they hold the state from before the
    // change.
    explicit WindirGuard(const QByteArray& value) : old_(qgetenv("WINDIR")), had_(qEnvironmentVariableIsSet("WINDIR"))
    {
        if (value.isNull())
            qunsetenv("WINDIR");
        else
            qputenv("WINDIR", value);
    }
    ~WindirGuard()
    {
        if (had_)
            qputenv("WINDIR", old_);
        else
            qunsetenv("WINDIR");
    }

private:
    QByteArray old_;
    // Tells an unset variable from one set to an empty value. Without it the destructor would
    // leave an empty WINDIR where there was none.
    bool had_;
};

} // namespace

TEST(RegionalSettings, ReadsTheFiveKeysFromWinIni)
{
    TempWorkDir dir;
    // The blanks around DM must be trimmed, but the quoted blank of sThousand must survive as the
    // separator.
    WriteAll(dir.file("WIN.INI"), "[windows]\r\nBeep=yes\r\n[intl]\r\nsCurrency= DM \r\niCountry=49\r\n"
                                  "iCurrDigits=3\r\nsDecimal=,\r\nsThousand=\" \"\r\n");
    const RegionalSettings s = LoadRegionalSettingsFromFile(dir.file("WIN.INI"));
    EXPECT_EQ(s.sCurrency, "DM");
    EXPECT_EQ(s.iCountry, 49);
    EXPECT_EQ(s.iCurrDigits, 3);
    EXPECT_EQ(s.sDecimal, QChar(','));
    EXPECT_EQ(s.sThousand, QChar(' '));
}

TEST(RegionalSettings, FirstLineWithAKeyWinsAndBadValuesKeepDefaults)
{
    struct Case {
        QByteArray file;
        RegionalSettings expected;
        const char* what;
    };
    auto with = [](auto change) {
        RegionalSettings s;
        change(s);
        return s;
    };
    // Some values show where a rule bites: 99999 does not fit in 16 bits, "Fr. here" is cut to its
    // first three characters, and the key after 300 x's starts beyond the 255 characters that are
    // looked at. A lone 0xA3 byte is not valid UTF-8, so it must be read as Windows-1252.
    const QList<Case> cases = {
        {"", RegionalSettings{}, "empty file"},
        {"iCountry=44\niCountry=49\n", with([](RegionalSettings& s) { s.iCountry = 44; }), "first line wins"},
        {"iCountry=\niCountry=49\n", RegionalSettings{}, "empty value counts as found"},
        {"iCountry=abc\niCurrDigits=99999\n", RegionalSettings{}, "not 16-bit numbers"},
        {"icountry=44\n", RegionalSettings{}, "keys are case sensitive"},
        {"; old sCurrency=Fr. here\n", with([](RegionalSettings& s) { s.sCurrency = "Fr."; }), "key anywhere"},
        {"sCurrency=Pesos\n", with([](RegionalSettings& s) { s.sCurrency = "Pes"; }), "currency cut to 3"},
        {"sThousand='\n", with([](RegionalSettings& s) { s.sThousand = '\''; }), "first character"},
        {"sDecimal=\" \"\n", with([](RegionalSettings& s) { s.sDecimal = '"'; }), "quoted blank only for sThousand"},
        {"sCurrency=\xA3\r\n", with([](RegionalSettings& s) { s.sCurrency = QString(QChar(0xA3)); }),
         "Windows-1252 file"},
        {"sCurrency=€\r\n", with([](RegionalSettings& s) { s.sCurrency = QString(QChar(0x20AC)); }), "UTF-8 file"},
        {QByteArray(300, 'x') + "iCountry=44\n", RegionalSettings{}, "lines are cut at 255 characters"},
    };
    for (const Case& c : cases) {
        TempWorkDir dir;
        WriteAll(dir.file("WIN.INI"), c.file);
        const RegionalSettings s = LoadRegionalSettingsFromFile(dir.file("WIN.INI"));
        EXPECT_EQ(s.sCurrency, c.expected.sCurrency) << c.what;
        EXPECT_EQ(s.iCountry, c.expected.iCountry) << c.what;
        EXPECT_EQ(s.iCurrDigits, c.expected.iCurrDigits) << c.what;
        EXPECT_EQ(s.sDecimal, c.expected.sDecimal) << c.what;
        EXPECT_EQ(s.sThousand, c.expected.sThousand) << c.what;
    }
}

TEST(RegionalSettings, WindirIsSearchedWithoutRegardToCase)
{
    TempWorkDir dir;
    WriteAll(dir.file("win.ini"), "iCountry=44\r\n");
    {
        // The guard has to live until the load is done, hence the inner block.
        WindirGuard guard(dir.path().toLocal8Bit());
        EXPECT_EQ(LoadRegionalSettings().iCountry, 44);
    }
    {
        // This directory was not created, so no file is found and the country falls back to 1.
        WindirGuard guard(dir.file("absent").toLocal8Bit());
        EXPECT_EQ(LoadRegionalSettings().iCountry, 1);
    }
}

TEST(RegionalSettings, LocaleGivesTheSameFiveSettings)
{
    const RegionalSettings german = RegionalSettingsFromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.sCurrency, QString(QChar(0x20AC)));
    EXPECT_EQ(german.iCountry, 49);
    EXPECT_EQ(german.iCurrDigits, 2);
    EXPECT_EQ(german.sDecimal, QChar(','));
    EXPECT_EQ(german.sThousand, QChar('.'));

    // The yen has no minor unit, hence no currency digits.
    const RegionalSettings japanese = RegionalSettingsFromLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(japanese.iCurrDigits, 0);
    EXPECT_EQ(japanese.iCountry, 81);

    EXPECT_EQ(RegionalSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)).iCountry, 44);
    // The C locale names no country, and the result is expected to be the dollar settings.
    const RegionalSettings c = RegionalSettingsFromLocale(QLocale::c());
    EXPECT_EQ(c.sCurrency, "$");
    EXPECT_EQ(c.iCountry, 1);
    EXPECT_EQ(c.iCurrDigits, 2);
}
