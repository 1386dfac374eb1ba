#include "exportline.h"

#include "store/fieldcatalogue.h"

#include <algorithm>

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

// Writes text as UTF-8 at dst and returns the end. With stopAtQuote, returns
// nullptr at the first double quote: that value needs its quotes doubled.
char* EncodeUtf8(char* dst, const QString& text, bool stopAtQuote)
{
    const QChar* src = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = src[i].unicode();
        if (c < 0x80) {
            if (c == '"' && stopAtQuote)
                return nullptr;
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
    return dst;
}

} // namespace

void AppendExportLine(QByteArray& out, const QStringList& values)
{
    // Room for the worst case, so the line is written without a check per
    // byte: a quoted value holds at most 510 UTF-16 units (255 characters,
    // quotes doubled), each at most 3 bytes, plus its quotes and comma.
    qsizetype room = 2;
    for (const QString& value : values)
        room += std::min<qsizetype>(6 * value.size(), 3 * 2 * kMaxText) + 3;
    const qsizetype start = out.size();
    out.resize(start + room);
    char* dst = out.data() + start;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            *dst++ = ',';
        *dst++ = '"';
        const QString& value = values.at(i);
        // Most values need nothing done: no blank at either end, short enough
        // (UTF-16 units never undercount characters), no quote (found while
        // encoding).
        const bool plain = value.size() <= kMaxText &&
                           (value.isEmpty() || (value.front() != QLatin1Char(' ') && value.back() != QLatin1Char(' ')));
        char* end = plain ? EncodeUtf8(dst, value, true) : nullptr;
        dst = end ? end : EncodeUtf8(dst, QuotedValueText(value), false);
        *dst++ = '"';
    }
    *dst++ = '\r';
    *dst++ = '\n';
    out.resize(dst - out.constData());
}

void AppendExportLine(QByteArray& out, const std::vector<std::string_view>& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        out += '"';
        const std::string_view v = values[i];
        // Most values are copied as they are: no blank at either end, no
        // quote, and short enough (bytes never undercount characters).
        const bool plain = v.size() <= size_t(kMaxText) && v.find('"') == std::string_view::npos &&
                           (v.empty() || (v.front() != ' ' && v.back() != ' '));
        if (plain)
            out.append(v.data(), qsizetype(v.size()));
        else
            out += QuotedValueText(QString::fromUtf8(v.data(), qsizetype(v.size()))).toUtf8();
        out += '"';
    }
    out += "\r\n";
}

} // namespace kelvra
