// The checks the Video Input window runs when Year, Play Time or List Price
// loses the focus. Each returns the message to show, or nothing when the text
// passes; the caller beeps, shows it captioned "Error" and puts the focus back.
#pragma once

#include <QString>

#include <optional>

namespace kelvra {

inline const QString kLeaveCheckCaption = QStringLiteral("Error");

// Trimmed text must be non-empty and only the digits 0-9. The box keeps its
// text as typed either way.
std::optional<QString> CheckYear(const QString& text);
std::optional<QString> CheckRunTime(const QString& text);

// Leading blanks, an optional sign, digits with an optional point and
// fraction, nothing after. Nullopt for anything else (an empty text, an
// exponent, a thousands separator, a trailing blank).
std::optional<double> ParseListPrice(const QString& text);

struct ListPriceCheck {
    std::optional<QString> message; // set when the text is refused
    QString text;                   // the box's new text when accepted
};
// Refuses what ParseListPrice refuses and negative numbers; an accepted zero
// becomes "0", anything else two decimals ("12.50").
ListPriceCheck CheckListPrice(const QString& text);

} // namespace kelvra
