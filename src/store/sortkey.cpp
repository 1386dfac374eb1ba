#include "sortkey.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstring>

namespace kelvra {

QString FoldCase(const QString& text)
{
    return text.toCaseFolded();
}

namespace {

// Digit run: marker, count of significant digits, the digits. The marker is
// the byte of '0', so a run sorts where digits sort among other characters.
void AppendDigitRun(QByteArray& out, const QByteArray& digits)
{
    const int count = int(std::min<qsizetype>(digits.size(), 254));
    out += '0';
    out += static_cast<char>(count + 1);
    out += digits;
}

// Plain ASCII, the common case: folding is lowering, no conversions.
QByteArray AsciiSortKey(const char* p, qsizetype n)
{
    QByteArray out;
    out.reserve(n + 8);
    QByteArray digits;
    for (qsizetype i = 0; i < n;) {
        const char c = p[i];
        if (c >= '0' && c <= '9') {
            digits.clear();
            for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
                if (!(digits.isEmpty() && p[i] == '0'))
                    digits += p[i];
            }
            AppendDigitRun(out, digits);
            continue;
        }
        if (c != 0)
            out += (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
        ++i;
    }
    return out;
}

bool IsAscii(const char* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QByteArray TextSortKey(const QString& text)
{
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        const QByteArray latin = text.toLatin1();
        return AsciiSortKey(latin.constData(), latin.size());
    }
    const QString folded = FoldCase(text);
    QByteArray out;
    out.reserve(folded.size() + 8);
    QString pending; // non-digit run, converted to UTF-8 at once
    auto flush = [&] {
        if (!pending.isEmpty()) {
            out += pending.toUtf8();
            pending.clear();
        }
    };
    const qsizetype n = folded.size();
    QByteArray digits;
    for (qsizetype i = 0; i < n;) {
        const QChar c = folded.at(i);
        if (c.isDigit()) {
            flush();
            digits.clear();
            for (; i < n && folded.at(i).isDigit(); ++i) {
                const int v = folded.at(i).digitValue();
                if (!(digits.isEmpty() && v == 0))
                    digits += static_cast<char>('0' + v);
            }
            AppendDigitRun(out, digits);
            continue;
        }
        if (c.unicode() != 0)
            pending += c;
        ++i;
    }
    flush();
    return out;
}

QByteArray TextSortKeyUtf8(const char* utf8, qsizetype size)
{
    if (IsAscii(utf8, size))
        return AsciiSortKey(utf8, size);
    return TextSortKey(QString::fromUtf8(utf8, size));
}

namespace {
QByteArray BigEndian(std::uint64_t v)
{
    QByteArray out(8, Qt::Uninitialized);
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<char>(v & 0xff);
        v >>= 8;
    }
    return out;
}
} // namespace

QByteArray IntegerSortKey(std::int64_t value)
{
    return BigEndian(static_cast<std::uint64_t>(value) ^ (std::uint64_t{1} << 63));
}

QByteArray NumberSortKey(double value)
{
    if (value == 0.0)
        value = 0.0; // -0 and +0 are one value
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    bits = (bits & (std::uint64_t{1} << 63)) ? ~bits : bits | (std::uint64_t{1} << 63);
    return BigEndian(bits);
}

namespace {

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Simple Unicode case folding of UTF-8 text, code point by code point, with
// no conversion to UTF-16 and back. Bytes that are not valid UTF-8 are kept
// as they are; pattern and text go through the same function, so they meet.
void FoldUtf8(std::string_view in, std::string& out)
{
    out.clear();
    out.reserve(in.size());
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const size_t n = in.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        char32_t c = 0;
        size_t len = 0;
        if (b < 0x80) {
            out += char((b >= 'A' && b <= 'Z') ? b + 32 : b);
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            len = 4;
        }
        bool valid = len != 0 && i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (!valid) {
            out += char(b);
            ++i;
            continue;
        }
        AppendUtf8(out, QChar::toCaseFolded(c));
        i += len;
    }
}

} // namespace

FoldedPattern::FoldedPattern(const QString& pattern)
{
    std::string folded;
    FoldUtf8(pattern.toStdString(), folded);
    size_t start = 0;
    for (;;) {
        const size_t star = folded.find('*', start);
        pieces_.push_back(folded.substr(start, star == std::string::npos ? std::string::npos : star - start));
        if (star == std::string::npos)
            break;
        start = star + 1;
    }
}

bool FoldedPattern::MatchFolded(std::string_view text) const
{
    if (pieces_.size() == 1)
        return text == pieces_[0];
    // Glob with '*' only: the first piece is a prefix, the last a suffix, and
    // the middle ones appear in order between them; leftmost matching of each
    // middle piece never misses a match.
    const std::string& prefix = pieces_.front();
    const std::string& suffix = pieces_.back();
    if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix))
        return false;
    const std::string_view middle = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    size_t pos = 0;
    for (size_t i = 1; i + 1 < pieces_.size(); ++i) {
        if (pieces_[i].empty())
            continue;
        const size_t at = middle.find(pieces_[i], pos);
        if (at == std::string_view::npos)
            return false;
        pos = at + pieces_[i].size();
    }
    return true;
}

bool FoldedPattern::Matches(std::string_view utf8) const
{
    // Most titles are plain ASCII: fold those in one pass over the bytes,
    // without leaving the byte string; anything else goes through Unicode
    // case folding.
    char stack[512];
    std::string heap;
    char* buf = stack;
    if (utf8.size() > sizeof stack) {
        heap.resize(utf8.size());
        buf = heap.data();
    }
    unsigned char high = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        high |= c;
        buf[i] = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
    }
    if (!(high & 0x80))
        return MatchFolded(std::string_view(buf, utf8.size()));
    thread_local std::string folded;
    FoldUtf8(utf8, folded);
    return MatchFolded(folded);
}

} // namespace kelvra
