/*
 * Reads and writes fields in a byte buffer that the caller owns, at offsets the caller gives. Each
 * public function first has Fits check the whole field, so a field that only partly lies in the
 * buffer is neither read nor written in part. Values are put together byte by byte, which makes
 * the result independent of the machine's byte order and of alignment.
 */
#include "common/recordbytes.h"

#include "common/windows1252.h"

#include <algorithm>

namespace kelvra {

namespace {

bool Fits(const QByteArray& bytes, int offset, int size)
{
    // Widened before the addition: an offset near the top of int plus size would overflow in int
    // arithmetic and could pass the test.
    return offset >= 0 && size >= 0 && qsizetype(offset) + size <= bytes.size();
}

std::uint8_t Byte(const QByteArray& bytes, int i)
{
    // char may be signed; without the cast a byte such as 0xFF would become -1 and spoil the OR of
    // the bytes.
    return static_cast<std::uint8_t>(bytes.at(i));
}

} // namespace

std::uint8_t ReadUInt8(const QByteArray& bytes, int offset)
{
    return Fits(bytes, offset, 1) ? Byte(bytes, offset) : 0;
}

std::int16_t ReadInt16(const QByteArray& bytes, int offset)
{
    if (!Fits(bytes, offset, 2))
        return 0;
    // The 16-bit pattern carries the sign: FE FF gives 0xFFFE, which is -2.
    return static_cast<std::int16_t>(Byte(bytes, offset) | (Byte(bytes, offset + 1) << 8));
}

std::uint32_t ReadUInt32(const QByteArray& bytes, int offset)
{
    if (!Fits(bytes, offset, 4))
        return 0;
    // Each byte is widened before its shift, since a top byte of 0x80 or more moved by 24 would
    // not fit a signed int.
    return std::uint32_t(Byte(bytes, offset)) | (std::uint32_t(Byte(bytes, offset + 1)) << 8) |
           (std::uint32_t(Byte(bytes, offset + 2)) << 16) | (std::uint32_t(Byte(bytes, offset + 3)) << 24);
}

void WriteUInt8(QByteArray& bytes, int offset, std::uint8_t value)
{
    if (Fits(bytes, offset, 1))
        bytes[offset] = static_cast<char>(value);
}

void WriteInt16(QByteArray& bytes, int offset, std::int16_t value)
{
    if (!Fits(bytes, offset, 2))
        return;
    const auto u = static_cast<std::uint16_t>(value);
    bytes[offset] = static_cast<char>(u & 0xFF);
    bytes[offset + 1] = static_cast<char>(u >> 8);
}

void WriteUInt32(QByteArray& bytes, int offset, std::uint32_t value)
{
    if (!Fits(bytes, offset, 4))
        return;
    for (int k = 0; k < 4; ++k)
        bytes[offset + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

QString ReadShortText(const QByteArray& bytes, int offset, int capacity)
{
    if (capacity < 0 || !Fits(bytes, offset, capacity + 1))
        return {};
    const int length = std::min<int>(Byte(bytes, offset), capacity);
    return DecodeWindows1252(bytes.mid(offset + 1, length));
}

void WriteShortText(QByteArray& bytes, int offset, int capacity, const QString& text)
{
    // A capacity above 255 is refused because the length has to fit in the one byte in front.
    if (capacity < 0 || capacity > 255 || !Fits(bytes, offset, capacity + 1))
        return;
    // Cut after encoding, so capacity limits the bytes stored.
    const QByteArray encoded = EncodeWindows1252(text).left(capacity);
    bytes[offset] = static_cast<char>(encoded.size());
    for (int k = 0; k < capacity; ++k)
        bytes[offset + 1 + k] = k < encoded.size() ? encoded.at(k) : '\0';
}

} // namespace kelvra
