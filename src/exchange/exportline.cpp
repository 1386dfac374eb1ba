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

namespace {

// UTF-8 straight into the line, without a temporary per value. False, with
// nothing added, when the text holds a double quote: it needs doubling.
bool AppendUtf8(QByteArray& out, const QString& text, bool stopAtQuote)
{
    const qsizetype start = out.size();
    out.resize(start + 3 * text.size());
    char* dst = out.data() + start;
    const QChar* src = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = src[i].unicode();
        if (c < 0x80) {
            if (c == '"' && stopAtQuote) {
                out.resize(start);
                return false;
            }
            *dst++ = static_cast<char>(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && src[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), src[++i].unicode());
        else if (QChar::isSurrogate(c))
            c = 0xFFFD;
        if (c < 0x800) {
            *dst++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *dst++ = static_cast<char>(0xE0 | (c >> 12));
            *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *dst++ = static_cast<char>(0xF0 | (c >> 18));
            *dst++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *dst++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    out.resize(dst - out.constData());
    return true;
}

} // namespace

void AppendExportLine(QByteArray& out, const QStringList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out.append(',');
        out.append('"');
        const QString& value = values.at(i);
        // Most values need nothing done: no blank at either end, short enough
        // (UTF-16 units never undercount characters), no quote (found while
        // encoding).
        const bool plain = value.size() <= kMaxText &&
                           (value.isEmpty() || (value.front() != QLatin1Char(' ') && value.back() != QLatin1Char(' ')));
        if (!plain || !AppendUtf8(out, value, true))
            AppendUtf8(out, QuotedValueText(value), false);
        out.append('"');
    }
    out.append("\r\n", 2);
}

} // namespace kelvra
