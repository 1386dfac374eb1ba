/*
 * Translates report definitions to and from their fixed-size file record and builds the ready-made
 * ones. Encoding and decoding use the same offset tables, so the two directions must change
 * together; both carry numbers raw, which lets out-of-range values survive a load and save.
 * Clamping is left to small accessors that build on one another: the line width rests on the used
 * item count, which rests on the effective item width. New definitions start from one blank state,
 * and the predefined reports overwrite parts of it.
 */
#include "reports/reportdefinition.h"

#include "common/recordbytes.h"
#include "common/windows1252.h"
#include "store/fieldcatalogue.h"

#include <algorithm>
#include <initializer_list>

namespace kelvra {

namespace {

namespace Offset {
// Each offset after the first is the one before plus the size of that field. A text takes one byte
// more than its length, so the name fills 0 to 30 and the page width starts at 31; the font's 50
// bytes run from 33 to 82, and three headers of 81 bytes take 1588 to 1830.
constexpr int Name = 0;
constexpr int CharsPerLine = 31;
constexpr int Font = 33;
constexpr int ColumnHeaders = 83;
constexpr int PageNumbers = 84;
constexpr int Totals = 85;
constexpr int LineCount = 86;
constexpr int TotalsLine = 88;
constexpr int Headers = 1588;
constexpr int Lines = 1831;
} // namespace Offset

namespace ItemOffset {
// Relative to the start of an item. The name takes 31 bytes and the label 41, so the label runs
// from 34 to 74 and the item is 75 bytes long.
constexpr int ItemName = 0;
constexpr int Element = 31;
constexpr int Width = 32;
constexpr int Label = 34;
} // namespace ItemOffset

// Ties the last offset to the record size: 1831 + 12 * 1500 = 19831. Raising the number of lines
// alone stops the build here instead of silently changing the file layout.
static_assert(Offset::Lines + kMaxReportLines * kReportLineSize == kReportRecordSize);
static_assert(kItemsPerLine * kReportItemSize == kReportLineSize);

// Expects a buffer that is already zero-filled; the bytes behind a short face name are not written
// here.
void EncodeFont(QByteArray& out, int at, const ReportFont& f)
{
    WriteInt16(out, at + 0, f.Height);
    WriteInt16(out, at + 2, f.Width);
    WriteInt16(out, at + 4, f.Escapement);
    WriteInt16(out, at + 6, f.Orientation);
    WriteInt16(out, at + 8, f.Weight);
    WriteUInt8(out, at + 10, f.Italic);
    WriteUInt8(out, at + 11, f.Underline);
    WriteUInt8(out, at + 12, f.StrikeOut);
    WriteUInt8(out, at + 13, f.CharSet);
    WriteUInt8(out, at + 14, f.OutPrecision);
    WriteUInt8(out, at + 15, f.ClipPrecision);
    WriteUInt8(out, at + 16, f.Quality);
    WriteUInt8(out, at + 17, f.PitchAndFamily);
    // Cut to 31 bytes so that the last of the 32 stays zero as the terminator.
    const QByteArray face = EncodeWindows1252(f.FaceName).left(kFaceNameSize - 1);
    // Replaces as many bytes as it inserts, so the buffer keeps its length and the later offsets
    // stay right.
    out.replace(at + 18, face.size(), face);
}

ReportFont DecodeFont(const QByteArray& in, int at)
{
    ReportFont f;
    f.Height = ReadInt16(in, at + 0);
    f.Width = ReadInt16(in, at + 2);
    f.Escapement = ReadInt16(in, at + 4);
    f.Orientation = ReadInt16(in, at + 6);
    f.Weight = ReadInt16(in, at + 8);
    f.Italic = ReadUInt8(in, at + 10);
    f.Underline = ReadUInt8(in, at + 11);
    f.StrikeOut = ReadUInt8(in, at + 12);
    f.CharSet = ReadUInt8(in, at + 13);
    f.OutPrecision = ReadUInt8(in, at + 14);
    f.ClipPrecision = ReadUInt8(in, at + 15);
    f.Quality = ReadUInt8(in, at + 16);
    f.PitchAndFamily = ReadUInt8(in, at + 17);
    QByteArray face = in.mid(at + 18, kFaceNameSize);
    // A field without a zero byte is taken whole, so a damaged record can yield 32 characters;
    // encoding cuts them to 31 again.
    const qsizetype end = face.indexOf('\0');
    if (end >= 0)
        face.truncate(end);
    f.FaceName = DecodeWindows1252(face);
    return f;
}

void EncodeLine(QByteArray& out, int at, const ReportLine& line)
{
    // Writes all twenty items, including those behind the end of the line. For a line at 88, the
    // item with index 2 starts at 88 + 2 * 75 = 238 and has its width at 270.
    for (int i = 0; i < kItemsPerLine; ++i) {
        const ReportItem& item = line.Items[i];
        const int base = at + i * kReportItemSize;
        WriteShortText(out, base + ItemOffset::ItemName, kItemNameLength, item.ItemName);
        WriteUInt8(out, base + ItemOffset::Element, item.Element);
        WriteInt16(out, base + ItemOffset::Width, item.Width);
        WriteShortText(out, base + ItemOffset::Label, kItemLabelLength, item.Label);
    }
}

ReportLine DecodeLine(const QByteArray& in, int at)
{
    ReportLine line;
    for (int i = 0; i < kItemsPerLine; ++i) {
        ReportItem& item = line.Items[i];
        const int base = at + i * kReportItemSize;
        item.ItemName = ReadShortText(in, base + ItemOffset::ItemName, kItemNameLength);
        item.Element = ReadUInt8(in, base + ItemOffset::Element);
        item.Width = ReadInt16(in, base + ItemOffset::Width);
        item.Label = ReadShortText(in, base + ItemOffset::Label, kItemLabelLength);
    }
    return line;
}

void ResetLine(ReportLine& line)
{
    for (ReportItem& item : line.Items) {
        item.ItemName = kFillerItemName;
        item.Width = 0;
        item.Label.clear();
    }
    // With the other widths at 0 the line ends right after this item, which leaves one blank
    // column as wide as the widest page.
    line.Items[0].Width = kMaxItemWidth;
}

ReportItem Field(int element, int width)
{
    // The display label doubles as the item's name. KindOf() tells a field by its name not being
    // one of the two markers, so a label must not equal either of them.
    return {DisplayLabel(element), std::uint8_t(element), std::int16_t(width), {}};
}

ReportItem Label(const char* text, int width)
{
    return {kLabelItemName, 0, std::int16_t(width), QString::fromLatin1(text)};
}

ReportItem Filler(int width)
{
    return {kFillerItemName, 0, std::int16_t(width), {}};
}

// Items not given keep the default: "<FILLER>" of width 0.
void SetItems(ReportLine& line, std::initializer_list<ReportItem> items)
{
    // The index is not checked, so a list must not exceed twenty items. The longest one here, the
    // play time line, has 18.
    int i = 0;
    for (const ReportItem& item : items)
        line.Items[i++] = item;
}

ReportDefinition Predefined(const char* name, int charsPerLine, int columnHeaders, int lineCount)
{
    // The line count is stored as given and not derived from the lines filled later, so the caller
    // has to keep the two in step.
    ReportDefinition d = NewReportDefinition();
    d.ColumnHeaders = std::uint8_t(columnHeaders);
    d.PageNumbers = 1;
    d.Totals = 1;
    d.CharsPerLine = std::int16_t(charsPerLine);
    d.Name = QString::fromLatin1(name);
    d.LineCount = std::int16_t(lineCount);
    return d;
}

// Element numbers of three video fields; the calls below give the other fields as bare numbers.
constexpr int MediaNumber = 17, Title = 1, Year = 9;

void SetTitleLine(ReportLine& line, int mediaLabelWidth)
{
    // The items behind the media label take 95 characters, so a label width of 13 gives a line of
    // 108 and 16 gives 111. A width above 25 would pass 120.
    SetItems(line, {Label("Media Number:", mediaLabelWidth), Filler(1), Field(MediaNumber, 10), Label("Title:", 10),
                    Filler(1), Field(Title, 60), Label("Year:", 8), Filler(1), Field(Year, 4)});
}

void SetStarsLine(ReportLine& line)
{
    SetItems(line, {Label("Stars:", 6), Filler(1), Field(2, 25), Filler(4), Field(3, 25), Filler(4), Field(4, 25),
                    Filler(4), Field(5, 25)});
}

void SetOscarLines(ReportLine& nominations, ReportLine& awards)
{
    // Both lines fill the 120 characters exactly: 10 + 1 + 109 here and 12 + 1 + 107 below.
    SetItems(nominations, {Label("Oscar Nom:", 10), Filler(1), Field(27, 109)});
    SetItems(awards, {Label("Oscar Award:", 12), Filler(1), Field(28, 107)});
}

} // namespace

ReportItemKind KindOf(const ReportItem& item)
{
    if (item.ItemName == kLabelItemName)
        return ReportItemKind::Label;
    if (item.ItemName == kFillerItemName)
        return ReportItemKind::Filler;
    // A damaged or empty name ends up here too, so a zeroed item is a field of width 0 and not a
    // filler.
    return ReportItemKind::Field;
}

int EffectiveWidth(const ReportItem& item)
{
    // A negative width becomes 0 and so can end a line just as a stored 0 does; 300 becomes 120.
    return std::clamp<int>(item.Width, 0, kMaxItemWidth);
}

int UsedItemCount(const ReportLine& line)
{
    // Starts at 1 without looking at the first item, which therefore counts even with width 0.
    // Widths 10, 5, 0, 8 give 2: the 8 cannot be reached behind the 0.
    int j = 1;
    while (j < kItemsPerLine && EffectiveWidth(line.Items[j]) != 0)
        ++j;
    return j;
}

int LineWidth(const ReportLine& line)
{
    // The sum can reach 20 * 120 = 2400, so it is not bounded by the page width.
    int width = 0;
    for (int i = 0; i < UsedItemCount(line); ++i)
        width += EffectiveWidth(line.Items[i]);
    return width;
}

int EffectiveLineCount(const ReportDefinition& definition)
{
    // Keeps an index below this count inside Lines whatever the file held: -1 gives 0, a summary
    // report, and 500 gives 12.
    return std::clamp<int>(definition.LineCount, 0, kMaxReportLines);
}

int EffectiveCharsPerLine(const ReportDefinition& definition)
{
    return definition.CharsPerLine == 90 ? 90 : 120;
}

int EffectiveElement(const ReportItem& item, int highest)
{
    // The bound is a parameter because the totals line numbers its elements separately: 3 is valid
    // with highest 28 but becomes 0 with highest 2.
    return item.Element >= 1 && item.Element <= highest ? item.Element : 0;
}

ReportDefinition NewReportDefinition()
{
    ReportDefinition d;
    d.CharsPerLine = 120;
    d.ColumnHeaders = 1;
    d.PageNumbers = 1;
    d.Totals = 1;
    d.LineCount = 1;
    d.Font = ReportFont{};
    d.Font.Height = -13;
    d.Font.Weight = 700;
    d.Font.OutPrecision = 3;
    d.Font.ClipPrecision = 2;
    d.Font.Quality = 1;
    d.Font.PitchAndFamily = 49;
    d.Font.FaceName = QStringLiteral("Courier New");
    ResetLine(d.TotalsLine);
    // Resets all twelve lines, not just the one in use, so raising LineCount later brings up a
    // blank column rather than zeroed items.
    for (ReportLine& line : d.Lines)
        ResetLine(line);
    return d;
}

void SetDefaultTotalsLine(ReportDefinition& d)
{
    // Field() does not fit here, as it would look up a video field: element 1 is the list price in
    // this line but the title in a video line. Seven items are written and the rest left alone, so
    // the line ends after them only if the eighth has width 0, as it does after
    // NewReportDefinition().
    SetItems(d.TotalsLine, {Label("TOTALS:", 7),
                            Label("Quantity:", 15),
                            Filler(1),
                            {QStringLiteral("Quantity"), TotalsElement::Quantity, 12, {}},
                            Label("List Price:", 15),
                            Filler(1),
                            {QStringLiteral("List Price"), TotalsElement::ListPrice, 12, {}}});
}

std::array<ReportDefinition, 6> PredefinedReports()
{
    ReportDefinition titles = Predefined("Title and Media Number Report", 90, 1, 1);
    SetItems(titles.Lines[0], {Field(MediaNumber, 12), Filler(2), Field(Title, 60), Filler(2), Field(Year, 4)});

    ReportDefinition ratings = Predefined("Ratings Report", 90, 1, 1);
    // Uses the page exactly: 56 + 2 + 15 + 2 + 15 = 90.
    SetItems(ratings.Lines[0], {Field(Title, 56), Filler(2), Field(11, 15), Filler(2), Field(16, 15)});

    // Three lines are counted but two are filled; the last keeps its blank column and so leaves an
    // empty line after the stars. The Oscar and complete reports end the same way.
    ReportDefinition stars = Predefined("Star Report", 120, 0, 3);
    SetTitleLine(stars.Lines[0], 16);
    SetStarsLine(stars.Lines[1]);

    ReportDefinition oscars = Predefined("Oscar Report", 120, 0, 4);
    SetTitleLine(oscars.Lines[0], 13);
    SetOscarLines(oscars.Lines[1], oscars.Lines[2]);

    ReportDefinition complete = Predefined("Complete Report", 120, 0, 12);
    // Points into complete itself, so the lines have to be filled before complete is copied into
    // the array below.
    ReportLine* l = complete.Lines.data();
    SetTitleLine(l[0], 13);
    SetStarsLine(l[1]);
    SetItems(l[2], {Label("Producer:", 9), Filler(1), Field(6, 28), Label("Director:", 11), Filler(1), Field(7, 28),
                    Label("Released By:", 14), Filler(1), Field(8, 37)});
    SetItems(l[3], {Label("Category:", 9), Filler(1), Field(12, 20), Label("Rating:", 9), Filler(1), Field(11, 15),
                    Label("Personal Rating:", 18), Filler(1), Field(16, 15), Label("Content:", 10), Filler(1),
                    Field(22, 10)});
    SetItems(l[4], {Label("Play Time:", 10), Filler(1), Field(10, 3), Label("Picture:", 10), Filler(1), Field(13, 5),
                    Label("Sound:", 8), Filler(1), Field(14, 6), Label("Format:", 9), Filler(1), Field(15, 10),
                    Label("Record Speed:", 16), Filler(1), Field(18, 3), Label("Laser Format:", 15), Filler(1),
                    Field(25, 12)});
    SetItems(l[5], {Label("Counter Start:", 14), Filler(1), Field(19, 10), Label("Counter Stop:", 15), Filler(1),
                    Field(20, 10), Label("List Price:", 13), Filler(1), Field(26, 20)});
    SetItems(l[6], {Label("Key Words:", 10), Filler(1), Field(24, 80)});
    SetItems(l[7], {Label("Miscellaneous:", 14), Filler(1), Field(23, 80)});
    SetItems(l[8], {Label("Summary:", 8), Filler(1), Field(21, 110)});
    SetOscarLines(l[9], l[10]);

    ReportDefinition summary = Predefined("Statistic/Summary Report", 90, 0, 0);

    std::array<ReportDefinition, 6> reports = {titles, ratings, stars, oscars, complete, summary};
    // Taken by reference because the array holds copies; changing titles or its siblings at this
    // point would no longer reach the result.
    for (ReportDefinition& r : reports)
        SetDefaultTotalsLine(r);
    return reports;
}

QByteArray EncodeReport(const ReportDefinition& d)
{
    // Zero-filled first, because the font writer leaves gaps, and sized in full, because the
    // fields are written in place.
    QByteArray out(kReportRecordSize, '\0');
    WriteShortText(out, Offset::Name, kReportNameLength, d.Name);
    WriteInt16(out, Offset::CharsPerLine, d.CharsPerLine);
    EncodeFont(out, Offset::Font, d.Font);
    WriteUInt8(out, Offset::ColumnHeaders, d.ColumnHeaders);
    WriteUInt8(out, Offset::PageNumbers, d.PageNumbers);
    WriteUInt8(out, Offset::Totals, d.Totals);
    WriteInt16(out, Offset::LineCount, d.LineCount);
    EncodeLine(out, Offset::TotalsLine, d.TotalsLine);
    for (int h = 0; h < kReportHeaderCount; ++h)
        WriteShortText(out, Offset::Headers + h * (kReportHeaderLength + 1), kReportHeaderLength, d.Headers[h]);
    // Lines beyond LineCount are written too, so their layouts are still there if the count is
    // raised after a reload.
    for (int i = 0; i < kMaxReportLines; ++i)
        EncodeLine(out, Offset::Lines + i * kReportLineSize, d.Lines[i]);
    return out;
}

bool DecodeReport(const QByteArray& bytes, ReportDefinition& d)
{
    // Tested before the first assignment, so a short record leaves d as it was. Bytes beyond the
    // record size are ignored.
    if (bytes.size() < kReportRecordSize)
        return false;
    d.Name = ReadShortText(bytes, Offset::Name, kReportNameLength);
    d.CharsPerLine = ReadInt16(bytes, Offset::CharsPerLine);
    d.Font = DecodeFont(bytes, Offset::Font);
    d.ColumnHeaders = ReadUInt8(bytes, Offset::ColumnHeaders);
    d.PageNumbers = ReadUInt8(bytes, Offset::PageNumbers);
    d.Totals = ReadUInt8(bytes, Offset::Totals);
    d.LineCount = ReadInt16(bytes, Offset::LineCount);
    d.TotalsLine = DecodeLine(bytes, Offset::TotalsLine);
    for (int h = 0; h < kReportHeaderCount; ++h)
        d.Headers[h] = ReadShortText(bytes, Offset::Headers + h * (kReportHeaderLength + 1), kReportHeaderLength);
    for (int i = 0; i < kMaxReportLines; ++i)
        d.Lines[i] = DecodeLine(bytes, Offset::Lines + i * kReportLineSize);
    return true;
}

} // namespace kelvra
