/*
 * Judges the typed year, play time and list price, and gives an accepted price its stored form.
 * Year and play time share AllDigits; CheckListPrice first parses with ParseListPrice, then looks
 * at sign and zero.
 */
#include "leavechecks.h"

#include "store/fieldcatalogue.h"
#include "videoform.h"

#include <QRegularExpression>

namespace kelvra {

namespace {

bool AllDigits(const QString& text)
{
    const QString t = TrimBlanks(text);
    if (t.isEmpty())
        return false;
    // Compared with '0' to '9' directly, so digits of other scripts are refused, as are signs,
    // points and inner blanks.
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> CheckYear(const QString& text)
{
    if (AllDigits(text))
        return std::nullopt;
    return QStringLiteral("Non numeric characters in the Year.  Please correct.");
}

std::optional<QString> CheckRunTime(const QString& text)
{
    if (AllDigits(text))
        return std::nullopt;
    return QStringLiteral("Non numeric characters in the minutes.  Please correct.");
}

std::optional<double> ParseListPrice(const QString& text)
{
    // No exponent: the accepted text goes into the assignment list as it is
    // once formatted, and must stay a plain number.
    static const QRegularExpression number(QStringLiteral("^ *[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The pattern sets no limit on length, so a number too large for a double gets this far and is
    // refused here.
    if (!ok)
        return std::nullopt;
    return value;
}

ListPriceCheck CheckListPrice(const QString& text)
{
    const std::optional<double> value = ParseListPrice(text);
    if (!value || *value < 0)
        return {QStringLiteral("Invalid List Price Entered.  Please Correct."), text};
    // "-0" also ends here, since negative zero is not below 0, and becomes "0".
    if (*value == 0)
        return {std::nullopt, QStringLiteral("0")};
    return {std::nullopt, TwoDecimals(*value)};
}

} // namespace kelvra
