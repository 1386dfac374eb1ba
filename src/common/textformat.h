// Text, number and money formatting shared by every window and the reports.
//
// Texts are counted in characters (a surrogate pair is one); every result is
// at most kMaxHelperText characters, anything longer is cut there.
#pragma once

#include "common/regionalsettings.h"

#include <QChar>
#include <QString>

namespace kelvra {

constexpr int kMaxHelperText = 255;

// Without leading and trailing blanks (only the blank character counts).
QString Trim(const QString& text);
// Blanks appended up to width; a longer text is unchanged.
QString PadRight(const QString& text, int width);
// Blanks put in front up to width; a longer text is unchanged.
QString PadLeft(const QString& text, int width);
// (width - length) div 2 blanks in front, the rest behind; an odd blank goes
// to the right. A text as long as width or longer is unchanged.
QString Centre(const QString& text, int width);
// Empty for a count of 0 or less.
QString RepeatChar(QChar c, int count);

// Fixed point, rounded half away from zero, padded in front to width.
// Decimals below 0 count as 0; a value that rounds to zero has no minus sign.
QString NumberText(double value, int width, int decimals);
// As NumberText, with "," between groups of three digits of the integer part.
QString GroupedNumberText(double value, int width, int decimals);
// As GroupedNumberText with the regional decimal point and separator.
QString RegionalNumberText(double value, int width, int decimals, const RegionalSettings& regional);
// RegionalNumberText with iCurrDigits decimals; callers put sCurrency in front.
QString MoneyText(double value, int width, const RegionalSettings& regional);

} // namespace kelvra
