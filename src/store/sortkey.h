// Sort keys: byte strings that compare with memcmp in the order users expect.
//
// Text compares case-insensitively over all of Unicode (case-folded) and digit
// runs by their numeric value, so "Tape 2" sorts before "Tape 10". A composite
// order ("Year + Title") joins its fields' keys with a 0x00 separator; no
// text key contains that byte, so a shorter field sorts before a longer one
// it is a prefix of, whatever follows. Numbers and keys are fixed-width.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

inline constexpr char kSortSeparator = '\0';

QByteArray TextSortKey(const QString& text);
// The same key from UTF-8 text (what SQLite hands over).
QByteArray TextSortKeyUtf8(const char* utf8, qsizetype size);
QByteArray IntegerSortKey(std::int64_t value);
QByteArray NumberSortKey(double value);

// Unicode case folding of the orders (the contains comparison folds the same
// way, on UTF-8 directly).
QString FoldCase(const QString& text);

// A "~" pattern: '*' stands for any text; without a leading (trailing) '*'
// the text must start (end) with the pattern. Case-insensitive over Unicode.
class FoldedPattern {
public:
    explicit FoldedPattern(const QString& pattern);
    bool Matches(std::string_view utf8) const;

private:
    bool MatchFolded(std::string_view folded) const;
    std::vector<std::string> pieces_; // folded UTF-8 text between the stars
};

} // namespace kelvra
