// Character-level text primitives. Lengths count characters (code points): a
// surrogate pair is one character, so an emoji never counts twice and a cut
// never splits one.
#pragma once

#include <QString>

#include <string_view>

namespace kelvra {

int CharCount(const QString& text);
// The first n characters of text.
QString LeftChars(const QString& text, int n);
// Without leading and trailing blanks (the blank character only).
QString TrimBlanks(const QString& text);
// UTF-8 text into field as QString::fromUtf8 makes it, in the field's own
// storage when it is not shared: long reads (a report's values, a page of the
// table view) make millions of texts, and an allocation or a decoder for
// each costs more than the bytes. ASCII, most values, is widened sixteen
// bytes at a time.
void Utf8Into(std::string_view text, QString& field);

} // namespace kelvra
