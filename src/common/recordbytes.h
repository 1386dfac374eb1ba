// Fields of the fixed-layout binary records (settings, report definitions):
// little-endian integers and short texts (a length byte, then that many
// Windows-1252 characters, padded with zeros to the field's capacity).
//
// Readers never trust a record: offsets outside the buffer read as zero and a
// length byte beyond its field's capacity is cut to the capacity.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kelvra {

std::uint8_t ReadUInt8(const QByteArray& bytes, int offset);
std::int16_t ReadInt16(const QByteArray& bytes, int offset);
std::uint32_t ReadUInt32(const QByteArray& bytes, int offset);
// Writers grow nothing: offsets outside the buffer are left alone.
void WriteUInt8(QByteArray& bytes, int offset, std::uint8_t value);
void WriteInt16(QByteArray& bytes, int offset, std::int16_t value);
void WriteUInt32(QByteArray& bytes, int offset, std::uint32_t value);

// capacity = characters the field holds; the field takes capacity + 1 bytes.
QString ReadShortText(const QByteArray& bytes, int offset, int capacity);
// Cuts the text to capacity characters; bytes beyond its length become zero.
void WriteShortText(QByteArray& bytes, int offset, int capacity, const QString& text);

} // namespace kelvra
