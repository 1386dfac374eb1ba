// The report font between its stored record (the old window system's
// logical-font layout) and the font chooser, which on this platform speaks
// QFont.
//
// The chooser offers scalable fonts that write Latin text, at a fixed 10
// points; the record it gives back is filled as that system's chooser filled
// it: the character height of 10 points on a 96-dots-per-inch screen (13
// pixels), the weight and style of the chosen face, the ANSI character set
// and the precisions and quality of a scalable font.
#pragma once

#include "reports/reportdefinition.h"

#include <QFont>

namespace kelvra {

constexpr int kChooserPointSize = 10;
constexpr int kBoldWeight = 700;
constexpr int kNormalWeight = 400;

// What the chooser starts from: the record's face, weight and style at 10
// points.
QFont ChooserFontFromRecord(const ReportFont& record);
// The record for the font the user chose. The height comes from the chosen
// font's pixel or point size (points at 96 dots per inch), so a chooser that
// keeps 10 points gives -13.
ReportFont RecordFromChosenFont(const QFont& chosen);

// The editor's Bold and Italic switches change only these two bytes.
bool IsBold(const ReportFont& font);
bool IsItalic(const ReportFont& font);
void SetBold(ReportFont& font, bool bold);
void SetItalic(ReportFont& font, bool italic);

} // namespace kelvra
