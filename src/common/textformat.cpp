/*
 * Builds padded and grouped texts from a few private helpers. Numbers go through FixedPoint for
 * their digits, then through Grouped where separators are wanted, and reach PadLeft last, so
 * separators and the minus sign count towards the width. Public results pass through Cut or are
 * limited in RepeatChar, which keeps them within kMaxHelperText.
 */
#include "common/textformat.h"

#include "common/chartext.h"

#include <algorithm>

namespace kelvra {

namespace {

// QString::number would spend time and memory on absurd precisions that the
// 255-character cut throws away anyway.
constexpr int kMaxDecimals = kMaxHelperText;

QString Cut(const QString& text)
{
    return LeftChars(text, kMaxHelperText);
}

QString Blanks(int count)
{
    // Limited before the string is made, so a huge width does not allocate a huge text that Cut
    // would then shorten.
    return count > 0 ? QString(std::min(count, kMaxHelperText), QLatin1Char(' ')) : QString();
}

QString FixedPoint(double value, int decimals)
{
    QString text = QString::number(value, 'f', std::clamp(decimals, 0, kMaxDecimals));
    // Drops the sign when only zeros are left after rounding: -0.004 with 2 decimals comes out as
    // "-0.00" and becomes "0.00".
    if (text.startsWith(QLatin1Char('-')) && std::all_of(text.begin() + 1, text.end(), [](QChar c) {
            return c == QLatin1Char('0') || c == QLatin1Char('.');
        }))
        text.remove(0, 1);
    return text;
}

QString Grouped(double value, int width, int decimals, QChar point, QChar separator)
{
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    QString text = FixedPoint(value, decimals);
    // Done before the separators go in, while the only "." is the decimal point; a regional
    // separator may itself be ".", as in "1.234,50".
    if (point != QLatin1Char('.')) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            text[dot] = point;
    }
    // FixedPoint writes no leading blanks; the text is ASCII digits here, so
    // positions count characters.
    qsizetype p = decimals == 0 ? 3 : decimals + 4;
    // p counts from the end of the text, so insertions do not shift it; each step covers three
    // digits and the separator just added. With 2 decimals p starts at 6: "1234567.89" becomes
    // "1234,567.89", then at p = 10 "1,234,567.89".
    while (p < text.size()) {
        text.insert(text.size() - p, separator);
        p += 4;
    }
    // The loop counts the minus sign as a digit, so -123.45 gives "-,123.45"; the stray separator
    // is removed here.
    if (text.startsWith(QLatin1Char('-')) && text.size() > 1 && text.at(1) == separator)
        text.remove(1, 1);
    return PadLeft(text, width);
}

} // namespace

QString Trim(const QString& text)
{
    return Cut(TrimBlanks(text));
}

QString PadRight(const QString& text, int width)
{
    return Cut(text + Blanks(width - CharCount(text)));
}

QString PadLeft(const QString& text, int width)
{
    return Cut(Blanks(width - CharCount(text)) + text);
}

QString Centre(const QString& text, int width)
{
    const int length = CharCount(text);
    if (length >= width)
        return Cut(text);
    const int front = (width - length) / 2;
    return Cut(Blanks(front) + text + Blanks(width - length - front));
}

QString RepeatChar(QChar c, int count)
{
    return count > 0 ? QString(std::min(count, kMaxHelperText), c) : QString();
}

QString NumberText(double value, int width, int decimals)
{
    return PadLeft(FixedPoint(value, decimals), width);
}

QString GroupedNumberText(double value, int width, int decimals)
{
    return Grouped(value, width, decimals, QLatin1Char('.'), QLatin1Char(','));
}

QString RegionalNumberText(double value, int width, int decimals, const RegionalSettings& regional)
{
    return Grouped(value, width, decimals, regional.sDecimal, regional.sThousand);
}

QString MoneyText(double value, int width, const RegionalSettings& regional)
{
    return RegionalNumberText(value, width, regional.iCurrDigits, regional);
}

} // namespace kelvra
