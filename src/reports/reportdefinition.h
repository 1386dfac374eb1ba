// The report definition record of Kelvra2.CFR: a name, three title lines, a
// font, the page width, three switches, up to twelve layout lines per video
// and one totals line, each line a row of up to twenty items.
//
// The record is read from a file the user may have damaged or written with
// another program, so stored numbers are never trusted: the Effective*
// accessors clamp them, and readers of a definition use those accessors
// rather than the raw fields.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace kelvra {

constexpr int kReportRecordSize = 19831;
constexpr int kReportLineSize = 1500;
constexpr int kReportItemSize = 75;
constexpr int kReportFontSize = 50;
constexpr int kItemsPerLine = 20;
constexpr int kMaxReportLines = 12;
constexpr int kReportHeaderCount = 3;
constexpr int kReportNameLength = 30;
constexpr int kReportHeaderLength = 80;
constexpr int kItemNameLength = 30;
constexpr int kItemLabelLength = 40;
constexpr int kFaceNameSize = 32; // zero-terminated
constexpr int kMaxItemWidth = 120;

inline const QString kLabelItemName = QStringLiteral("<LABEL>");
inline const QString kFillerItemName = QStringLiteral("<FILLER>");

// Elements of the totals line.
namespace TotalsElement {
enum : int { ListPrice = 1, Quantity = 2 };
}

// One column of a line. A default-constructed item is a record of zero bytes.
struct ReportItem {
    QString ItemName; // "<LABEL>", "<FILLER>" or the display name of a field
    std::uint8_t Element = 0;
    std::int16_t Width = 0; // 0 ends the line before this item
    QString Label;          // printed by "<LABEL>" items
    bool operator==(const ReportItem&) const = default;
};

struct ReportLine {
    std::array<ReportItem, kItemsPerLine> Items{};
    bool operator==(const ReportLine&) const = default;
};

// The old window system's logical-font record, handed on unchanged.
struct ReportFont {
    std::int16_t Height = 0; // negative: character height in pixels
    std::int16_t Width = 0;
    std::int16_t Escapement = 0;
    std::int16_t Orientation = 0;
    std::int16_t Weight = 0; // 400 normal, 700 bold
    std::uint8_t Italic = 0;
    std::uint8_t Underline = 0;
    std::uint8_t StrikeOut = 0;
    std::uint8_t CharSet = 0;
    std::uint8_t OutPrecision = 0;
    std::uint8_t ClipPrecision = 0;
    std::uint8_t Quality = 0;
    std::uint8_t PitchAndFamily = 0;
    QString FaceName; // at most 31 characters
    bool operator==(const ReportFont&) const = default;
};

// A default-constructed definition is a record of zero bytes; a new report
// starts from NewReportDefinition().
struct ReportDefinition {
    QString Name;
    std::int16_t CharsPerLine = 0; // 90 or 120
    ReportFont Font;
    std::uint8_t ColumnHeaders = 0; // only with LineCount 1
    std::uint8_t PageNumbers = 0;
    std::uint8_t Totals = 0;
    std::int16_t LineCount = 0; // 0 = summary report
    ReportLine TotalsLine;
    std::array<QString, kReportHeaderCount> Headers;
    std::array<ReportLine, kMaxReportLines> Lines;
    bool operator==(const ReportDefinition&) const = default;
};

enum class ReportItemKind { Label, Filler, Field };

// Decided by ItemName alone, exactly and case-sensitively.
ReportItemKind KindOf(const ReportItem& item);
// Width clamped to 0..120.
int EffectiveWidth(const ReportItem& item);
// Items used from item 1 on: the line ends after item j when j is 20 or item
// j + 1 has (effective) width 0. Always at least 1.
int UsedItemCount(const ReportLine& line);
// Sum of the effective widths of the used items.
int LineWidth(const ReportLine& line);
// LineCount clamped to 0..12.
int EffectiveLineCount(const ReportDefinition& definition);
// 90 stays 90; every other stored value prints as 120, the widest page.
int EffectiveCharsPerLine(const ReportDefinition& definition);
// Element when it lies in 1..highest (28 for lines, 2 for the totals line),
// else 0: such an item prints as blanks.
int EffectiveElement(const ReportItem& item, int highest);

// The fresh state of a new report: 120 characters, all three switches on,
// one line, bold 13-pixel Courier New, every line one blank 120-character
// column (items "<FILLER>", item 1 width 120), totals line likewise.
ReportDefinition NewReportDefinition();
// TOTALS: / Quantity: / quantity / List Price: / list-price total, 63 wide.
void SetDefaultTotalsLine(ReportDefinition& definition);
// The six reports written to a new report file, in file order.
std::array<ReportDefinition, 6> PredefinedReports();

// Exactly kReportRecordSize bytes; texts as Windows-1252, cut to their fields.
QByteArray EncodeReport(const ReportDefinition& definition);
// Decodes the first kReportRecordSize bytes; false when fewer are given.
bool DecodeReport(const QByteArray& bytes, ReportDefinition& definition);

} // namespace kelvra
