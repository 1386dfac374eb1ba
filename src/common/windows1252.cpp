/*
 * Converts between Windows-1252 bytes and QString, and chooses a decoder for bytes of unknown
 * encoding. Decoding and encoding share one table for 0x80 to 0x9F, which keeps them inverse to
 * each other for all 256 bytes. DecodeUtf8Or1252 tests for UTF-8 first, because the Windows-1252
 * decoder accepts any bytes and could never refuse.
 */
#include "common/windows1252.h"

#include <array>
#include <cstdint>

namespace kelvra {

namespace {

// 0x80..0x9F; the rest of the set equals Latin-1. Unassigned bytes keep their
// own value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The position in the table gives the byte: U+20AC at index 0 becomes 0x80, U+2013 at index 22
// becomes 0x96.
char EncodeOne(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char ch : bytes) {
        // A plain char may be signed; without the cast, bytes from 0x80 up could be negative and
        // miss the range test.
        const auto b = static_cast<unsigned char>(ch);
        text.append(QChar(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b)));
    }
    return text;
}

QByteArray EncodeWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A pair is taken as one character and so gives a single '?'. A lone surrogate stays as it
        // is and also ends as '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        bytes.append(EncodeOne(c));
    }
    return bytes;
}

bool IsValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int follow = 0;
        std::uint32_t c = 0;
        // The smallest value that needs this sequence length; anything lower is an overlong form.
        // E2 82 AC gives 0x20AC, which is above 0x800 and passes, while E0 9F BF gives 0x7FF and
        // is refused.
        std::uint32_t least = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            follow = 1;
            c = b & 0x1F;
            least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            follow = 2;
            c = b & 0x0F;
            least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            follow = 3;
            c = b & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        // Checked before the loop, so a sequence cut off at the end is refused without reading
        // past the bytes.
        if (n - i - 1 < follow)
            return false;
        for (int k = 1; k <= follow; ++k) {
            const unsigned char f = p[i + k];
            if ((f & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (f & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += follow + 1;
    }
    return true;
}

QString DecodeUtf8Or1252(const QByteArray& bytes)
{
    if (!IsValidUtf8(bytes))
        return DecodeWindows1252(bytes);
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace kelvra
