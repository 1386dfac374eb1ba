/*
 * Checks the report file Kelvra2.CFR both as bytes on disk and as decoded report definitions.
 * Reports are records of 19831 bytes laid end to end, so a report's number is simply its place in
 * the file, counted from 1. Tests that touch the disk make their own TempWorkDir, so they share no
 * files and can run in any order. The others stay in memory: they encode a definition, inspect or
 * damage its bytes, and decode it again. Offsets and widths are written out as literals, so a
 * change of the stored format shows up here.
 */
#include "reports/reportfile.h"

#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/tempworkdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

using namespace kelvra;
using kelvra::test::FileSizeLimit;
using kelvra::test::ReadAll;
using kelvra::test::TempWorkDir;
using kelvra::test::WriteAll;

namespace {
// Starts from NewReportDefinition, so two results differ only by name and a test can tell records
// apart by listing their names.
ReportDefinition Named(const QString& name)
{
    ReportDefinition d = NewReportDefinition();
    d.Name = name;
    return d;
}

// In record order: ListReportNames returns names by position, and PredefinedLayouts indexes this
// list in step with PredefinedReports().
const QStringList kPredefinedNames = {
    "Title and Media Number Report", "Ratings Report", "Star Report", "Oscar Report", "Complete Report",
    "Statistic/Summary Report"};

} // namespace

TEST(ReportFile, AbsentFileGetsTheSixPredefinedReports)
{
    TempWorkDir dir;
    ASSERT_TRUE(EnsureReportFile(dir.path()));
    const QByteArray bytes = ReadAll(dir.file("Kelvra2.CFR"));
    // Six records of 19831 bytes.
    EXPECT_EQ(bytes.size(), 118986);
    EXPECT_EQ(ListReportNames(dir.path()), kPredefinedNames);
    ReportDefinition complete;
    // Positions in the file count from 1 while PredefinedReports() counts from 0, so position 5 is
    // entry 4.
    ASSERT_TRUE(ReadReport(dir.path(), 5, complete));
    EXPECT_EQ(complete, PredefinedReports()[4]);
}

// Mere existence decides: an empty file, four bytes of junk and one valid record are each kept
// byte for byte, and the call still succeeds.
TEST(ReportFile, ExistingFileIsNeverTouchedAtStartUp)
{
    for (const QByteArray& content : {QByteArray(), QByteArray("junk"), EncodeReport(Named("Mine"))}) {
        TempWorkDir dir;
        // The lower-case name must be recognised as the same report file. The later check that
        // Kelvra2.CFR does not exist can hold only where the file system distinguishes case;
        // elsewhere both names would open one file.
        WriteAll(dir.file("kelvra2.cfr"), content);
        EXPECT_TRUE(EnsureReportFile(dir.path()));
        EXPECT_EQ(ReadAll(dir.file("kelvra2.cfr")), content);
        EXPECT_FALSE(QFile::exists(dir.file("Kelvra2.CFR")));
    }
    // An empty file is a list of zero reports, not a reason to supply the predefined ones.
    TempWorkDir dir;
    WriteAll(dir.file("Kelvra2.CFR"), "");
    EXPECT_TRUE(ListReportNames(dir.path()).isEmpty());
}

// Pins the stored layout. Texts other than the face name are a length byte plus a zero-padded
// area, so a 30-character name takes 31 bytes; two-byte numbers have the low byte first, so 5A 00
// is 90. An item takes 75 bytes: name 31, element 1, width 2, label 41. Twenty items make a line
// of 1500 bytes. The totals line starts at 88, three headers of 81 bytes at 1588 and twelve report
// lines at 1831, which gives 1831 + 12 * 1500 = 19831.
TEST(ReportFile, PredefinedRecordBytes)
{
    const QByteArray r = EncodeReport(PredefinedReports()[0]);
    ASSERT_EQ(r.size(), kReportRecordSize);
    struct Case {
        int offset;
        // The cases pass explicit sizes because a QByteArray made from a bare literal would stop
        // at its first zero byte.
        QByteArray expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {0, QByteArray("\x1DTitle and Media Number Report\x00", 31), "name"},
        {31, QByteArray("\x5A\x00", 2), "90 characters per line"},
        {33, QByteArray("\xF3\xFF\x00\x00\x00\x00\x00\x00\xBC\x02\x00\x00\x00\x00\x03\x02\x01\x31", 18), "font"},
        {51, QByteArray("Courier New\x00", 12), "face name"},
        {83, QByteArray("\x01\x01\x01\x01\x00", 5), "switches and line count"},
        {88, QByteArray("\x07<LABEL>", 8), "totals item 1 name"},
        {88 + 31, QByteArray("\x00\x07\x00\x07TOTALS:", 12), "totals item 1 element, width, label"},
        {88 + 3 * 75, QByteArray("\x08Quantity", 9), "totals item 4 name"},
        {88 + 3 * 75 + 31, QByteArray("\x02\x0C\x00", 3), "totals item 4: quantity, 12 wide"},
        {88 + 6 * 75 + 31, QByteArray("\x01\x0C\x00", 3), "totals item 7: list price, 12 wide"},
        {88 + 7 * 75, QByteArray("\x08<FILLER>", 9), "totals item 8 name"},
        {88 + 7 * 75 + 32, QByteArray(2, '\0'), "totals item 8 ends the line"},
        {1588, QByteArray(3 * 81, '\0'), "empty headers"},
        {1831, QByteArray("\x0CMedia Number", 13), "line 1 item 1 name"},
        {1831 + 31, QByteArray("\x11\x0C\x00", 3), "line 1 item 1: element 17, 12 wide"},
        {1831 + 1500, QByteArray("\x08<FILLER>", 9), "line 2 item 1"},
        {1831 + 1500 + 32, QByteArray("\x78\x00", 2), "line 2 item 1 is 120 wide"},
        {1831 + 11 * 1500 + 75 + 32, QByteArray(2, '\0'), "line 12 item 2 width"},
    };
    // Both sides are compared as hex so that zero and control bytes stay readable in a failure
    // message.
    for (const Case& c : cases)
        EXPECT_EQ(r.mid(c.offset, c.expected.size()).toHex(), c.expected.toHex()) << c.what;
}

TEST(ReportFile, PredefinedLayouts)
{
    const auto reports = PredefinedReports();
    struct Shape {
        int charsPerLine;
        int columnHeaders;
        int lineCount;
        std::vector<int> lineWidths; // of the lines within LineCount
    };
    const std::vector<Shape> shapes = {
        {90, 1, 1, {80}},
        {90, 1, 1, {90}},
        {120, 0, 3, {111, 119, 120}},
        {120, 0, 4, {108, 120, 120, 120}},
        {120, 0, 12, {108, 119, 130, 110, 113, 85, 91, 95, 119, 120, 120, 120}},
        {90, 0, 0, {}},
    };
    for (int i = 0; i < 6; ++i) {
        const ReportDefinition& r = reports[i];
        const Shape& s = shapes[i];
        EXPECT_EQ(r.Name, kPredefinedNames[i]);
        EXPECT_EQ(r.CharsPerLine, s.charsPerLine) << i;
        EXPECT_EQ(r.ColumnHeaders, s.columnHeaders) << i;
        EXPECT_EQ(r.PageNumbers, 1);
        EXPECT_EQ(r.Totals, 1);
        EXPECT_EQ(r.LineCount, s.lineCount) << i;
        EXPECT_EQ(r.Font, NewReportDefinition().Font);
        EXPECT_EQ(LineWidth(r.TotalsLine), 63);
        for (int l = 0; l < s.lineCount; ++l)
            EXPECT_EQ(LineWidth(r.Lines[l]), s.lineWidths[l]) << r.Name.toStdString() << " line " << l + 1;
    }

    // Elements of the field items, line by line, of the Complete Report.
    const std::vector<std::vector<int>> elements = {
        {17, 1, 9}, {2, 3, 4, 5}, {6, 7, 8}, {12, 11, 16, 22}, {10, 13, 14, 15, 18, 25}, {19, 20, 26}, {24}, {23}, {21},
        {27},       {28},         {}};
    for (int l = 0; l < 12; ++l) {
        std::vector<int> found;
        const ReportLine& line = reports[4].Lines[l];
        for (int i = 0; i < UsedItemCount(line); ++i) {
            if (KindOf(line.Items[i]) == ReportItemKind::Field)
                found.push_back(line.Items[i].Element);
        }
        EXPECT_EQ(found, elements[l]) << "line " << l + 1;
    }
    const ReportItem& speedLabel = reports[4].Lines[4].Items[12];
    EXPECT_EQ(speedLabel.Label, "Record Speed:");
    EXPECT_EQ(speedLabel.Width, 16);
    EXPECT_EQ(reports[4].Lines[4].Items[14].ItemName, "Rec Speed");
}

TEST(ReportDefinition, EncodeDecodeRoundTrip)
{
    ReportDefinition d = PredefinedReports()[4];
    d.Name = QString::fromUtf8("Größe – €");
    d.Headers = {"First", QString(80, 'h'), ""};
    d.Font.Italic = 1;
    d.Font.CharSet = 238;
    d.Font.FaceName = "Liberation Mono";
    d.Lines[11].Items[19] = {"Year", 9, 4, ""};
    d.TotalsLine.Items[19].Label = QString(40, 'L');
    ReportDefinition back;
    ASSERT_TRUE(DecodeReport(EncodeReport(d), back));
    EXPECT_EQ(back, d);
    // A record one byte short is refused rather than decoded in part.
    EXPECT_FALSE(DecodeReport(EncodeReport(d).left(kReportRecordSize - 1), back));

    // Encoding cuts overlong text without failing: 40 characters become 30 in the name and 31 in
    // the face name, whose area is 32 bytes.
    d.Name = QString(40, 'n');
    d.Font.FaceName = QString(40, 'f');
    ASSERT_TRUE(DecodeReport(EncodeReport(d), back));
    EXPECT_EQ(back.Name, QString(30, 'n'));
    EXPECT_EQ(back.Font.FaceName, QString(31, 'f'));
}

TEST(ReportDefinition, OutOfRangeValuesAreClamped)
{
    QByteArray bytes = EncodeReport(NewReportDefinition());
    bytes[0] = char(255);          // name length beyond 30
    bytes[1831 + 31] = char(200);  // element of line 1 item 1
    // F4 FF, low byte first, is -12 as a signed 16-bit number, which EffectiveWidth turns into 0.
    // Element 200 lies above the bound of 28 passed to EffectiveElement and becomes 0 as well.
    bytes[1831 + 32] = char(0xF4); // width -12 of line 1 item 1
    bytes[1831 + 33] = char(0xFF);
    bytes[1831 + 75] = char(255); // item-name length beyond 30
    ReportDefinition d;
    ASSERT_TRUE(DecodeReport(bytes, d));
    EXPECT_EQ(d.Name.size(), 30);
    EXPECT_EQ(d.Lines[0].Items[1].ItemName.size(), 30);
    EXPECT_EQ(EffectiveWidth(d.Lines[0].Items[0]), 0);
    EXPECT_EQ(EffectiveElement(d.Lines[0].Items[0], 28), 0);

    // One stored number is tried in both fields. The line count is held within 0 to 12, so 90
    // gives 12. For the page width, 90 is the one value here that is kept; the others give 120,
    // even 12.
    struct Case {
        std::int16_t stored;
        int lines;
        int chars;
    };
    for (const Case c :
         {Case{-1, 0, 120}, Case{0, 0, 120}, Case{12, 12, 120}, Case{90, 12, 90}, Case{30000, 12, 120}}) {
        d.LineCount = c.stored;
        d.CharsPerLine = c.stored;
        EXPECT_EQ(EffectiveLineCount(d), c.lines) << c.stored;
        EXPECT_EQ(EffectiveCharsPerLine(d), c.chars) << c.stored;
    }
    ReportItem wide{"Title", 1, 500, ""};
    EXPECT_EQ(EffectiveWidth(wide), 120);
}

TEST(ReportDefinition, LineEndsBeforeTheFirstZeroWidthAfterItemOne)
{
    struct Case {
        std::vector<int> widths;
        int used;
        int width;
    };
    // Counting stops at the first item after item 1 whose width is zero or less. {3, 4, -1, 9}
    // therefore uses 2 items and is 3 + 4 = 7 wide; the 9 is not reached. With twenty items of 6
    // nothing ends the line early, so the width is 120.
    const std::vector<Case> cases = {
        {{10, 0, 20}, 1, 10}, {{0, 5, 5}, 3, 10}, // item 1 is always used, even at width 0
        {{0}, 1, 0},          {{3, 4, -1, 9}, 2, 7}, {std::vector<int>(20, 6), 20, 120},
    };
    for (const Case& c : cases) {
        // A new line for each case, so that no width from an earlier case remains behind the ones
        // set here.
        ReportLine line;
        for (std::size_t i = 0; i < c.widths.size(); ++i)
            line.Items[i].Width = std::int16_t(c.widths[i]);
        EXPECT_EQ(UsedItemCount(line), c.used);
        EXPECT_EQ(LineWidth(line), c.width);
    }
}

TEST(ReportFile, AppendReplaceDeleteKeepPositions)
{
    TempWorkDir dir;
    EXPECT_EQ(AppendReport(dir.path(), Named("A")), 1); // absent file is created
    EXPECT_EQ(AppendReport(dir.path(), Named("B")), 2);
    EXPECT_EQ(AppendReport(dir.path(), Named("B")), 3); // names need not be unique
    EXPECT_EQ(AppendReport(dir.path(), Named("C")), 4);
    EXPECT_EQ(ListReportNames(dir.path()), (QStringList{"A", "B", "B", "C"}));

    ReportDefinition changed = Named("B3");
    changed.LineCount = 5;
    ASSERT_TRUE(ReplaceReport(dir.path(), 3, changed));
    EXPECT_EQ(ListReportNames(dir.path()), (QStringList{"A", "B", "B3", "C"}));

    // Taken after the replacement, so both deletions can be checked as slices of these four
    // records: first records 1 to 3, then records 2 and 3.
    const QByteArray before = ReadAll(dir.file("Kelvra2.CFR"));
    ASSERT_TRUE(DeleteReport(dir.path(), 4)); // last: shortens, moves nothing
    EXPECT_EQ(ReadAll(dir.file("Kelvra2.CFR")), before.left(3 * kReportRecordSize));
    ASSERT_TRUE(DeleteReport(dir.path(), 1)); // first: the rest move up
    EXPECT_EQ(ReadAll(dir.file("Kelvra2.CFR")), before.mid(kReportRecordSize, 2 * kReportRecordSize));

    // Deleting record 1 moved B3 from position 3 to 2; a position remembered from before a
    // deletion may name another report afterwards.
    ReportDefinition read = Named("untouched");
    ASSERT_TRUE(ReadReport(dir.path(), 2, read));
    EXPECT_EQ(read, changed);
}

TEST(ReportFile, PositionsOutsideTheFileChangeNothing)
{
    TempWorkDir dir;
    ASSERT_EQ(AppendReport(dir.path(), Named("A")), 1);
    const QByteArray before = ReadAll(dir.file("Kelvra2.CFR"));
    ReportDefinition d = Named("keep");
    // With one report in the file, 0 and 2 are the nearest positions on either side of the valid
    // range.
    for (int position : {-1, 0, 2}) {
        EXPECT_FALSE(ReadReport(dir.path(), position, d));
        EXPECT_FALSE(ReplaceReport(dir.path(), position, Named("X")));
        EXPECT_FALSE(DeleteReport(dir.path(), position));
    }
    // A failed read leaves the caller's definition as it was, neither cleared nor half filled.
    EXPECT_EQ(d.Name, "keep");
    EXPECT_EQ(ReadAll(dir.file("Kelvra2.CFR")), before);

    // Unlike appending, these calls do not create a missing file.
    TempWorkDir empty;
    EXPECT_FALSE(ReadReport(empty.path(), 1, d));
    EXPECT_FALSE(ReplaceReport(empty.path(), 1, d));
    EXPECT_FALSE(DeleteReport(empty.path(), 1));
    EXPECT_FALSE(QFile::exists(empty.file("Kelvra2.CFR")));
    EXPECT_TRUE(ListReportNames(empty.path()).isEmpty());
}

TEST(ReportFile, PartialRecordIsIgnoredAndNeverMadeWorse)
{
    TempWorkDir dir;
    const QByteArray whole = EncodeReport(Named("A")) + EncodeReport(Named("B"));
    WriteAll(dir.file("Kelvra2.CFR"), whole + QByteArray(100, 'x'));
    EXPECT_EQ(ListReportNames(dir.path()), (QStringList{"A", "B"}));
    ReportDefinition d;
    EXPECT_FALSE(ReadReport(dir.path(), 3, d));

    // The new record begins at the last whole-record boundary, over the 100 stray bytes. Written
    // after them it would be misaligned and could not be found by position. The size is thus
    // exactly 3 * 19831 = 59493 bytes.
    EXPECT_EQ(AppendReport(dir.path(), Named("C")), 3);
    const QByteArray after = ReadAll(dir.file("Kelvra2.CFR"));
    EXPECT_EQ(after.size(), 3 * kReportRecordSize);
    EXPECT_EQ(after.left(whole.size()), whole);
    EXPECT_EQ(ListReportNames(dir.path()), (QStringList{"A", "B", "C"}));

    // Deletion drops the 7 stray bytes along with the record, so the file ends on a record
    // boundary again.
    WriteAll(dir.file("Kelvra2.CFR"), whole + QByteArray(7, 'x'));
    ASSERT_TRUE(DeleteReport(dir.path(), 1));
    EXPECT_EQ(ReadAll(dir.file("Kelvra2.CFR")), EncodeReport(Named("B")));
}

TEST(ReportFile, UnreadableFileIsNeverReplaced)
{
    TempWorkDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Kelvra2.CFR")); // exists, but cannot be read as a file
    QString problem;
    EXPECT_FALSE(EnsureReportFile(dir.path(), &problem));
    EXPECT_EQ(problem, "The report file " + dir.file("Kelvra2.CFR") +
                           " cannot be read: a folder has that name.  It was left as it is, so that none of its "
                           "reports is lost, but no report can be used until it can be read.");
    // 0 signals failure, since real positions start at 1.
    EXPECT_EQ(AppendReport(dir.path(), Named("A")), 0);
    EXPECT_TRUE(QFileInfo(dir.file("Kelvra2.CFR")).isDir());
    EXPECT_TRUE(ListReportNames(dir.path()).isEmpty());

    EXPECT_EQ(AppendReport(dir.file("absent"), Named("A")), 0); // cannot be created
    // problem still holds the first message, so this also shows that a new failure replaces the
    // old text.
    EXPECT_FALSE(EnsureReportFile(dir.file("absent"), &problem));
    EXPECT_EQ(problem, "The report file " + dir.file("absent/Kelvra2.CFR") +
                           " could not be written: the folder does not exist.  The predefined reports are not "
                           "available.");
}

TEST(ReportFile, FullDiskAtStartUpIsToldAndLeavesNoFile)
{
    TempWorkDir dir;
    QString problem;
    bool ensured = true;
    {
        // 1000 bytes is far below the 118986 that the six reports need, so the file cannot be
        // completed. The block ends the limit before the results are checked.
        const FileSizeLimit limit(1000);
        ensured = EnsureReportFile(dir.path(), &problem);
    }
    EXPECT_FALSE(ensured);
    EXPECT_EQ(problem, "The report file " + dir.file("Kelvra2.CFR") +
                           " could not be written: the disk is full.  The predefined reports are not available.");
    // A cut-off file left behind would count as existing at the next start, and the predefined
    // reports would then never be written.
    EXPECT_FALSE(QFile::exists(dir.file("Kelvra2.CFR")));
    // With room again, the next start writes them.
    EXPECT_TRUE(EnsureReportFile(dir.path(), &problem));
    EXPECT_EQ(ListReportNames(dir.path()), kPredefinedNames);
}
