/*
 * Counts, cuts and trims UTF-16 text; PairAt lets the loops step over both halves of a surrogate
 * pair at once.
 */
#include "common/chartext.h"

namespace kelvra {

namespace {
// A half without its partner is not a pair and counts as one character.
bool PairAt(const QString& text, qsizetype i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
}
} // namespace

int CharCount(const QString& text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (PairAt(text, i))
            ++i;
        ++n;
    }
    return n;
}

QString LeftChars(const QString& text, int n)
{
    if (n <= 0)
        return {};
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // With n = 2 and a letter, an emoji and a letter, the count reaches 2 at i = 3, so three
        // units are returned.
        if (count == n)
            return text.left(i);
        if (PairAt(text, i))
            ++i;
        ++count;
    }
    return text;
}

QString TrimBlanks(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && text.at(e - 1) == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

} // namespace kelvra
