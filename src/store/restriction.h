// The restriction language of derived tables and finds.
//
//   condition := or
//   or        := and { ".OR." and }
//   and       := primary { ".AND." primary }
//   primary   := "(" or ")" | term
//   term      := field ("=" | "~") value
//   value     := "^" text without caret "^" | bare text (no blank, caret or parenthesis)
//
// "=" compares exactly; "~" matches a pattern in which '*' stands for any
// text, case-insensitively. Keywords are case-insensitive, blanks around
// tokens are free. Anything else is malformed: the parser gives nullopt and no
// part of the text ever becomes SQL.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace kelvra {

struct RestrictionNode {
    enum class Kind { Equal, Contains, And, Or };
    Kind kind = Kind::Equal;
    QString field;                         // terms only
    QString value;                         // terms only; for Contains the pattern with its stars
    std::vector<RestrictionNode> children; // And / Or only
};

std::optional<RestrictionNode> ParseRestriction(const QString& text);

// "Source" or "Source RESTRICT (condition)".
struct Derivation {
    QString source;
    std::optional<RestrictionNode> condition;
};
std::optional<Derivation> ParseDerivation(const QString& text);

} // namespace kelvra
