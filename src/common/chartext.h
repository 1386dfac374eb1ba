// Character-level text primitives. Lengths count characters (code points): a
// surrogate pair is one character, so an emoji never counts twice and a cut
// never splits one.
#pragma once

#include <QString>

namespace kelvra {

int CharCount(const QString& text);
// The first n characters of text.
QString LeftChars(const QString& text, int n);
// Without leading and trailing blanks (the blank character only).
QString TrimBlanks(const QString& text);

} // namespace kelvra
