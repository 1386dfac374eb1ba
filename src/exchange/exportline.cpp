#include "exportline.h"

#include "store/fieldcatalogue.h"

namespace kelvra {

QString QuotedValueText(const QString& text)
{
    const QString trimmed = TrimBlanks(text);
    QString out;
    out.reserve(trimmed.size() + 8);
    int chars = 0;
    bool cut = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < trimmed.size() && trimmed.at(i + 1).isLowSurrogate();
        const int cost = c == QLatin1Char('"') ? 2 : 1;
        if (chars + cost > kMaxText) {
            cut = true;
            break;
        }
        chars += cost;
        out += c;
        if (c == QLatin1Char('"'))
            out += c;
        if (pair)
            out += trimmed.at(++i);
    }
    // A cut can leave blanks at the end that the full value had inside.
    return cut ? TrimBlanks(out) : out;
}

void AppendExportLine(QByteArray& out, const QStringList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        out += '"';
        const QString& value = values.at(i);
        // Most values need nothing done: no quote, no blank at either end,
        // short enough (UTF-16 units never undercount characters).
        const bool plain = value.size() <= kMaxText && !value.contains(QLatin1Char('"')) &&
                           (value.isEmpty() || (value.front() != QLatin1Char(' ') && value.back() != QLatin1Char(' ')));
        out += (plain ? value : QuotedValueText(value)).toUtf8();
        out += '"';
    }
    out += "\r\n";
}

} // namespace kelvra
