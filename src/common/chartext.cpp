/*
 * Measures, cuts and trims text by character and turns UTF-8 into UTF-16. CharCount and LeftChars
 * both step through the text with PairAt, so they agree on what one character is. Utf8Into widens
 * ASCII directly and hands a text with any other byte to Qt's decoder.
 */
#include "common/chartext.h"

#include <QStringDecoder>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kelvra {

void Utf8Into(std::string_view text, QString& field)
{
    const qsizetype n = qsizetype(text.size());
    if (n == 0) {
        field.resize(0); // nothing to make room for
        return;
    }
    field.resize(n); // UTF-8 never has fewer bytes than UTF-16 units
    char16_t* out = reinterpret_cast<char16_t*>(field.data());
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    qsizetype i = 0;
#ifdef __SSE2__
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        // The mask gathers the top bit of each of the 16 bytes; a nonzero one means a byte outside
        // ASCII, and the loop below finds where.
        if (_mm_movemask_epi8(bytes) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
    }
#endif
    for (; i < n && in[i] < 0x80; ++i)
        out[i] = in[i];
    if (i == n)
        return;
    // Decoded whole, from the start: a byte order mark is dropped only there.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QChar* begin = field.data();
    QChar* end = decoder.appendToBuffer(begin, QByteArrayView(text.data(), n));
    // The decoder returns the end of what it wrote, which may be short of n: "é" is two bytes but
    // one unit, so the field shrinks from 2 to 1.
    field.resize(end - begin);
}

namespace {
bool PairAt(const QString& text, qsizetype i)
{
    // A surrogate without its partner is no pair and counts as one character.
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
        // For "a", an emoji and "b" with n = 2, the count reaches 2 at unit 3, so left(3) keeps
        // both halves of the emoji.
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
