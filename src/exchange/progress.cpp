/*
 * Turns a count into text with a comma between groups of three digits.
 */
#include "progress.h"

namespace kelvra {

QString GroupedCount(std::int64_t count)
{
    const bool negative = count < 0;
    // Negating as unsigned also covers the smallest 64-bit value.
    const auto magnitude = negative ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    QString digits = QString::number(magnitude);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace kelvra
