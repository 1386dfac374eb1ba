/*
 * Decides byte by byte whether a line is UTF-8 and decodes its values in the set chosen. The
 * validator carries its state, the expected continuation bytes and the range of the next one, from
 * one Feed to the next; Finish closes the line and Reset must precede another.
 */
#include "textencoding.h"

#include "common/windows1252.h"

#include <cstdint>
#include <cstring>

namespace kelvra {

void Utf8Validator::Feed(const char* data, std::size_t size)
{
    if (!valid_)
        return;
    for (std::size_t i = 0; i < size; ++i) {
        // Runs of ASCII, the bulk of most files, are passed eight at a time.
        while (pending_ == 0 && i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            // A set top bit in one of the eight bytes means non-ASCII; the byte loop then finds
            // it.
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        const auto c = static_cast<unsigned char>(data[i]);
        if (pending_ > 0) {
            if (c < low_ || c > high_) {
                valid_ = false;
                return;
            }
            --pending_;
            // Only the byte right after the lead has a narrowed range; the others take 80 to BF.
            low_ = 0x80;
            high_ = 0xBF;
            continue;
        }
        if (c < 0x80)
            continue;
        if (c >= 0xC2 && c <= 0xDF) {
            pending_ = 1;
        } else if (c == 0xE0) {
            pending_ = 2;
            low_ = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            pending_ = 2;
        } else if (c == 0xED) {
            pending_ = 2;
            high_ = 0x9F; // no surrogates
        } else if (c == 0xF0) {
            pending_ = 3;
            low_ = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            pending_ = 3;
        } else if (c == 0xF4) {
            pending_ = 3;
            // F4 8F BF BF is U+10FFFF, the last code point.
            high_ = 0x8F;
        } else {
            // Stray continuation bytes, C0, C1 and F5 upwards cannot start a sequence.
            valid_ = false;
            return;
        }
    }
}

bool Utf8Validator::Finish()
{
    if (pending_ != 0)
        valid_ = false;
    return valid_;
}

QString DecodeText(const QByteArray& bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return QString::fromUtf8(bytes);
    return DecodeWindows1252(bytes);
}

} // namespace kelvra
