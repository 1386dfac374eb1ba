// WIN.INI is read the way the old program read it: the first line holding a
// key wins wherever it stands, sections are not looked at, keys are case
// sensitive. The file is UTF-8 when it is valid UTF-8, else Windows-1252.
#include "common/regionalsettings.h"

#include "common/chartext.h"
#include "common/windows1252.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

namespace kelvra {

namespace {

// Counted in QChar units, after the line end has been taken off.
constexpr int kMaxLine = 255;

// A 16-bit whole number, or nothing.
bool ParseShort(const QString& value, int& out)
{
    // On failure out is left alone, which is how a bad value keeps the default: "70000" converts
    // to an int but lies outside the 16-bit range, and "abc" does not convert at all.
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < std::numeric_limits<std::int16_t>::min() || n > std::numeric_limits<std::int16_t>::max())
        return false;
    out = n;
    return true;
}

// Tries the exact name first and searches the directory only when that fails, so WIN.INI is
// preferred to an entry such as win.ini. An empty result makes LoadRegionalSettingsFromFile return
// the defaults.
QString FindWinIni(const QString& windowsDir)
{
    const QDir dir(windowsDir);
    const QString direct = dir.filePath(QStringLiteral("WIN.INI"));
    if (QFile::exists(direct))
        return direct;
    // Hidden and system files are asked for explicitly because a plain listing of files leaves
    // them out.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.compare(QLatin1String("WIN.INI"), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

// A last line without a line end is still kept, and a line end at the very end of the text adds no
// empty line: "a\r\nb" and "a\r\nb\r\n" both give "a" and "b".
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A key that starts beyond the cut is not found, and a longer value loses its tail.
        lines.append(line.left(kMaxLine));
        start = end + 1;
    }
    return lines;
}

// Calling codes, which is what the country setting holds.
int CountryCode(QLocale::Territory territory)
{
    using T = QLocale;
    // Canada has 2 here, which keeps it apart from the United States with 1. The codes are all
    // different, so TerritoryOfCountry can turn one back into a single country. The array size has
    // to follow the number of rows: a surplus element would be a zero pair that matches
    // AnyTerritory.
    static const std::array<std::pair<QLocale::Territory, int>, 44> kCodes = {{
        {T::UnitedStates, 1}, {T::Canada, 2},     {T::Russia, 7},       {T::SouthAfrica, 27}, {T::Greece, 30},
        {T::Netherlands, 31}, {T::Belgium, 32},   {T::France, 33},      {T::Spain, 34},       {T::Hungary, 36},
        {T::Italy, 39},       {T::Romania, 40},   {T::Switzerland, 41}, {T::Austria, 43},     {T::UnitedKingdom, 44},
        {T::Denmark, 45},     {T::Sweden, 46},    {T::Norway, 47},      {T::Poland, 48},      {T::Germany, 49},
        {T::Mexico, 52},      {T::Argentina, 54}, {T::Brazil, 55},      {T::Chile, 56},       {T::Australia, 61},
        {T::NewZealand, 64},  {T::Japan, 81},     {T::SouthKorea, 82},  {T::China, 86},       {T::Turkey, 90},
        {T::India, 91},       {T::Portugal, 351}, {T::Luxembourg, 352}, {T::Ireland, 353},    {T::Iceland, 354},
        {T::Finland, 358},    {T::Czechia, 420},  {T::Slovakia, 421},   {T::HongKong, 852},   {T::Taiwan, 886},
        {T::Israel, 972},     {T::Ukraine, 380},  {T::Croatia, 385},    {T::Slovenia, 386},
    }};
    for (const auto& [t, code] : kCodes) {
        if (t == territory)
            return code;
    }
    return 1;
}

} // namespace

RegionalSettings LoadRegionalSettingsFromFile(const QString& path)
{
    RegionalSettings settings;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return settings;
    const QStringList lines = SplitLines(DecodeUtf8Or1252(file.readAll()));
    file.close();

    // The order must match kKeys below, as k indexes kKeys and found and also selects the case in
    // the switch.
    enum { Currency, Country, CurrDigits, Decimal, Thousand, KeyCount };
    static const std::array<QLatin1String, KeyCount> kKeys = {QLatin1String("sCurrency="), QLatin1String("iCountry="),
                                                              QLatin1String("iCurrDigits="), QLatin1String("sDecimal="),
                                                              QLatin1String("sThousand=")};
    std::array<bool, KeyCount> found{};
    // Counts the keys still to be found, so that the rest of the file is skipped once it reaches
    // 0.
    int remaining = KeyCount;
    for (const QString& line : lines) {
        if (remaining == 0)
            break;
        // All open keys are tried on each line, so one line can settle more than one of them.
        for (int k = 0; k < KeyCount; ++k) {
            if (found[k])
                continue;
            // The key may stand anywhere in the line; what comes before it is ignored, and the
            // value runs from the equals sign to the end of the line.
            const qsizetype at = line.indexOf(kKeys[k]);
            if (at < 0)
                continue;
            // Marked before the value is looked at: a first line with an empty or unusable value
            // uses up its key, so the default stays even if a later line has a good value.
            found[k] = true;
            --remaining;
            const QString value = TrimBlanks(line.mid(at + kKeys[k].size()));
            if (value.isEmpty())
                continue;
            switch (k) {
            case Currency:
                settings.sCurrency = value.left(3);
                break;
            case Country:
                // The result can be ignored because ParseShort leaves the default in place when it
                // fails.
                ParseShort(value, settings.iCountry);
                break;
            case CurrDigits:
                ParseShort(value, settings.iCurrDigits);
                break;
            case Decimal:
                settings.sDecimal = value.at(0);
                break;
            case Thousand:
                // A bare blank would have been trimmed away above and taken for an empty value, so
                // a blank separator has to be written in quotes. Any other value gives its first
                // character.
                settings.sThousand = value == QLatin1String("\" \"") ? QLatin1Char(' ') : value.at(0);
                break;
            }
        }
    }
    return settings;
}

RegionalSettings RegionalSettingsFromLocale(const QLocale& locale)
{
    RegionalSettings settings;
    const QString currency = locale.currencySymbol();
    if (!currency.isEmpty())
        settings.sCurrency = currency.left(3);
    // Set even for a territory that is not in the table, which then gets 1.
    settings.iCountry = CountryCode(locale.territory());
    const QString decimal = locale.decimalPoint();
    if (!decimal.isEmpty())
        settings.sDecimal = decimal.at(0);
    const QString group = locale.groupSeparator();
    if (!group.isEmpty())
        settings.sThousand = group.at(0);
    // The locale knows its currency's decimals only through its own money
    // format; count the digits it writes after the point.
    const QString one = locale.toCurrencyString(1.0, QStringLiteral("#"));
    // Relies on sDecimal having been set above. The "#" stands in for the currency symbol, so a
    // point inside a symbol such as "kr." cannot be taken for the decimal point. "#1.00" has two
    // digits after the point and gives 2; "#1" has no point and gives 0.
    const qsizetype point = one.indexOf(settings.sDecimal);
    int digits = 0;
    if (point >= 0) {
        for (qsizetype i = point + 1; i < one.size() && one.at(i).isDigit(); ++i)
            ++digits;
    }
    settings.iCurrDigits = digits;
    return settings;
}

QLocale::Territory TerritoryOfCountry(int iCountry)
{
    // CountryCode gives 1 for every territory it does not know.
    if (iCountry == 1)
        return QLocale::UnitedStates;
    // Inverts CountryCode by trying the territories in turn: 49 ends at Germany. It starts at 1
    // because 0 is AnyTerritory, the answer when nothing matches.
    for (int t = 1; t <= int(QLocale::LastTerritory); ++t) {
        const auto territory = static_cast<QLocale::Territory>(t);
        if (CountryCode(territory) == iCountry)
            return territory;
    }
    return QLocale::AnyTerritory;
}

RegionalSettings LoadRegionalSettings()
{
    const QString windowsDir = qEnvironmentVariable("WINDIR");
    // Once WINDIR is set the locale is not consulted: if no WIN.INI is found there, the built-in
    // defaults apply.
    if (!windowsDir.isEmpty())
        return LoadRegionalSettingsFromFile(FindWinIni(windowsDir));
    return RegionalSettingsFromLocale(QLocale::system());
}

} // namespace kelvra
