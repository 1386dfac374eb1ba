// The Windows-1252 character set of the settings and report records and of
// list files written by older programs. Qt without ICU has no codec for it.
#pragma once

#include <QByteArray>
#include <QString>

namespace kelvra {

// Every byte gives one character; the five bytes that Windows-1252 leaves
// unassigned map to the control characters of the same value, as Windows
// itself reads them, so no byte is ever lost.
QString DecodeWindows1252(const QByteArray& bytes);
// One byte per character (a surrogate pair is one character); characters the
// set cannot hold become '?'.
QByteArray EncodeWindows1252(const QString& text);

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsValidUtf8(const QByteArray& bytes);

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped),
// Windows-1252 otherwise.
QString DecodeUtf8Or1252(const QByteArray& bytes);

} // namespace kelvra
