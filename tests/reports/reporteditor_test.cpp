/*
 * Checks the rules behind the report and line editors without opening a window: which input is
 * accepted, what is stored in a report definition, and which controls are enabled. Most of the
 * tests call plain functions on values, starting from NewReportDefinition. The storing tests work
 * on a report file in a temporary directory, filled with the predefined reports first, and compare
 * the returned result with the file on disk. Failed changes must explain themselves and leave that
 * file byte for byte as it was.
 */
#include "reports/lineeditor.h"
#include "reports/reporteditor.h"
#include "reports/reportfile.h"
#include "reports/reportfontchoice.h"

#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/tempworkdir.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kelvra;
using kelvra::test::FileSizeLimit;
using kelvra::test::ReadAll;
using kelvra::test::TempWorkDir;

TEST(ReportEditor, LinesFieldAcceptsWholeNumbersFrom0To12)
{
    // Spaces around the number are ignored and a leading zero is allowed, so " 12 " gives 12 and
    // "07" gives 7. A sign is refused even where the value would fit, as "+3" shows. No value at
    // all is kept apart from 0, which is a valid count.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0},
        {"1", 1},
        {" 12 ", 12},
        {"07", 7},
        {"13", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"x", std::nullopt},
        {"1.", std::nullopt},
        {"+3", std::nullopt},
        {"99", std::nullopt},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(ParseLineCount(QString::fromLatin1(text)), count) << text;
    EXPECT_EQ(InvalidLineCountText(),
              "Invalid number of lines specified.  Please correct. Number of lines must be between 0 and 12.");
}

TEST(ReportEditor, EnablingRules)
{
    // The first argument is the number of lines, the second whether totals are wanted. Column
    // headers go with exactly one line; 0 and 2 both switch them off.
    EXPECT_TRUE(EnablingRules(1, true).columnHeaders);
    EXPECT_FALSE(EnablingRules(2, true).columnHeaders);
    EXPECT_FALSE(EnablingRules(0, true).columnHeaders);
    // modifyLines is how many line buttons can be used, so it follows the count from none up to
    // all 12.
    EXPECT_EQ(EnablingRules(0, false).modifyLines, 0);
    EXPECT_EQ(EnablingRules(12, false).modifyLines, 12);
    EXPECT_TRUE(EnablingRules(3, true).modifyTotalsLine);
    EXPECT_FALSE(EnablingRules(3, false).modifyTotalsLine);
}

TEST(ReportEditor, CollectTrimsAndCutsTheTexts)
{
    ReportDefinition d = NewReportDefinition();
    EditorFields f;
    // The order of the two steps shows here: trimming first and cutting to 30 leaves 30 letters,
    // while cutting first would keep two of the spaces and leave only 28.
    f.name = "  " + QString(40, 'n') + " ";
    f.headers = {" First ", QString(90, 'h'), ""};
    f.lineCount = 3;
    f.charsPerLine = 90;
    f.columnHeaders = false;
    f.pageNumbers = true;
    f.totals = false;
    CollectEditorFields(d, f);
    EXPECT_EQ(d.Name, QString(30, 'n'));
    EXPECT_EQ(d.Headers[0], "First");
    EXPECT_EQ(d.Headers[1], QString(80, 'h'));
    EXPECT_EQ(d.LineCount, 3);
    EXPECT_EQ(d.CharsPerLine, 90);
    // The record holds its switches as numbers, so the editor's booleans arrive as 0 and 1.
    EXPECT_EQ(d.ColumnHeaders, 0);
    EXPECT_EQ(d.PageNumbers, 1);
    EXPECT_EQ(d.Totals, 0);
    // A question needs both an existing report, marked by false in the first argument, and a name
    // that differs.
    EXPECT_TRUE(AsksAboutRename(false, "Old", "New"));
    EXPECT_FALSE(AsksAboutRename(false, "Same", "Same"));
    EXPECT_FALSE(AsksAboutRename(true, "", "Anything"));
}

TEST(ReportEditor, FontRecordFromTheChosenFontAndBack)
{
    ReportFont bold = NewReportDefinition().Font;
    // The default font is bold, so taking bold away is the change that can be seen.
    SetBold(bold, false);
    EXPECT_EQ(bold.Weight, 400);
    SetItalic(bold, true);
    EXPECT_EQ(bold.Italic, 255);
    // Comparing with a fresh default that has just these two fields altered catches a change to
    // another field of the record.
    ReportFont expected = NewReportDefinition().Font;
    expected.Weight = 400;
    expected.Italic = 255;
    EXPECT_EQ(bold, expected) << "Bold and Italic change nothing but their bytes";
    EXPECT_FALSE(IsBold(bold));
    EXPECT_TRUE(IsItalic(bold));

    QFont chosen = ChooserFontFromRecord(NewReportDefinition().Font);
    EXPECT_EQ(chosen.family(), "Courier New");
    EXPECT_EQ(chosen.pointSize(), 10);
    EXPECT_EQ(chosen.weight(), QFont::Bold);
    EXPECT_FALSE(chosen.italic());

    // A 10-point face as the chooser gives it fills the whole record.
    QFont sans(QStringLiteral("Liberation Sans"));
    sans.setPointSize(10);
    sans.setWeight(QFont::DemiBold);
    sans.setItalic(true);
    const ReportFont record = RecordFromChosenFont(sans);
    // Height is a negative size in pixels. At 96 dots per inch 10 points are 10 * 96 / 72 = 13.3
    // pixels, stored as -13. The mono font below is set in pixels and needs no conversion, so 16
    // becomes -16.
    EXPECT_EQ(record.Height, -13);
    EXPECT_EQ(record.Width, 0);
    EXPECT_EQ(record.Weight, 600);
    EXPECT_EQ(record.Italic, 255);
    EXPECT_EQ(record.Underline, 0);
    EXPECT_EQ(record.CharSet, 0);
    EXPECT_EQ(record.OutPrecision, 3);
    EXPECT_EQ(record.ClipPrecision, 2);
    EXPECT_EQ(record.Quality, 1);
    EXPECT_EQ(record.FaceName, "Liberation Sans");
    EXPECT_EQ(record.PitchAndFamily, 0x22) << "variable pitch, swiss";
    EXPECT_FALSE(IsBold(record)) << "600 is not bold";

    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setPixelSize(16);
    const ReportFont monoRecord = RecordFromChosenFont(mono);
    EXPECT_EQ(monoRecord.Height, -16);
    EXPECT_EQ(monoRecord.PitchAndFamily, 49) << "fixed pitch, modern, as the default font";
    // A face name is cut to 31 characters when it is longer, so a name of 40 is shortened and not
    // refused.
    QFont longName(QString(40, 'F'));
    EXPECT_EQ(RecordFromChosenFont(longName).FaceName, QString(31, 'F'));
}

TEST(ReportEditor, StoreAppendsOrReplacesAndGivesTheFilesNames)
{
    TempWorkDir dir;
    ASSERT_TRUE(WritePredefinedReports(dir.path()));
    ReportDefinition mine = NewReportDefinition();
    mine.Name = "Mine";
    // With true the report is appended and takes the position after the six predefined ones. With
    // false, as below, the last argument names the record to replace.
    ReportFileChange change = StoreReport(dir.path(), mine, true, 0);
    ASSERT_TRUE(change.ok) << change.message.toStdString();
    EXPECT_EQ(change.position, 7);
    EXPECT_EQ(change.names.size(), 7);
    EXPECT_EQ(change.names.last(), "Mine");

    mine.Name = "Renamed";
    change = StoreReport(dir.path(), mine, false, 2);
    ASSERT_TRUE(change.ok);
    EXPECT_EQ(change.position, 2);
    EXPECT_EQ(change.names, ListReportNames(dir.path()));
    // Positions count from 1 and the list of names from 0, so the report at position 2 is
    // names[1].
    EXPECT_EQ(change.names[1], "Renamed");

    change = RemoveReport(dir.path(), 1);
    ASSERT_TRUE(change.ok);
    // After a removal no report is selected, which position 0 stands for. The report that was
    // second has moved up to be first.
    EXPECT_EQ(change.position, 0);
    EXPECT_EQ(change.names.first(), "Renamed");
    EXPECT_EQ(ReadAll(dir.file("Kelvra2.CFR")).size(), 6 * kReportRecordSize);
}

TEST(ReportEditor, AFailedWriteSaysWhyAndLeavesTheFileWhole)
{
    TempWorkDir dir;
    ASSERT_TRUE(WritePredefinedReports(dir.path()));
    const QByteArray before = ReadAll(dir.file("Kelvra2.CFR"));
    ReportDefinition mine = NewReportDefinition();
    mine.Name = "Mine";
    // The results are declared outside the inner scope because they are examined after the limit's
    // lifetime has ended. Appending, replacing and removing each need to write the file, so one
    // limit makes all three fail.
    ReportFileChange append, replace, remove;
    {
        FileSizeLimit limit(1000);
        append = StoreReport(dir.path(), mine, true, 0);
        replace = StoreReport(dir.path(), mine, false, 3);
        remove = RemoveReport(dir.path(), 3);
    }
    for (const ReportFileChange* change : {&append, &replace, &remove}) {
        EXPECT_FALSE(change->ok);
        // A failed change returns no names, so a caller must look at ok before it fills a list
        // from them.
        EXPECT_TRUE(change->names.isEmpty());
        EXPECT_TRUE(change->message.endsWith("The report file Kelvra2.CFR could not be written: the disk is full."))
            << change->message.toStdString();
    }
    EXPECT_TRUE(append.message.startsWith("The report was not saved."));
    EXPECT_TRUE(remove.message.startsWith("The report was not deleted."));
    EXPECT_EQ(ReadAll(dir.file("Kelvra2.CFR")), before);

    // This call is refused for another reason: the file holds six reports, so there is nothing at
    // position 9 to replace.
    const ReportFileChange gone = StoreReport(dir.path(), mine, false, 9);
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.message, "The report was not saved.  The report file Kelvra2.CFR holds no report at position 9.");
}

// The file keeps Western European text; anything else would come back as
// "?", so such a report is refused with the text that cannot be kept.
TEST(ReportEditor, TextsTheFileCannotHoldAreRefusedNotTurnedIntoQuestionMarks)
{
    TempWorkDir dir;
    ASSERT_TRUE(WritePredefinedReports(dir.path()));
    const QByteArray before = ReadAll(dir.file("Kelvra2.CFR"));
    // Each case puts one text that cannot be kept into a different part of an otherwise storable
    // report. The label of where is printed with a failure.
    struct Case {
        const char* where;
        std::function<void(ReportDefinition&)> set;
        QString refused;
    };
    const std::vector<Case> cases = {
        {"name", [](ReportDefinition& d) { d.Name = QStringLiteral("七人の侍"); }, QStringLiteral("七人の侍")},
        {"second title", [](ReportDefinition& d) { d.Headers[1] = QStringLiteral("Tapes 📼"); },
         QStringLiteral("Tapes 📼")},
        {"label of line 3",
         [](ReportDefinition& d) {
             d.Lines[2].Items[1].ItemName = kLabelItemName;
             // This is the Greek capital zeta, which looks like a Latin Z but has no place in the
             // file's character set.
             d.Lines[2].Items[1].Label = QStringLiteral("Ζ:");
         },
         QStringLiteral("Ζ:")},
        {"label of the totals line", [](ReportDefinition& d) { d.TotalsLine.Items[0].Label = QStringLiteral("Σ"); },
         QStringLiteral("Σ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ReportDefinition mine = NewReportDefinition();
        // The accented letters and the euro sign can be kept, as the end of the test shows, so the
        // refusal must come from the text that the case sets.
        mine.Name = QStringLiteral("Amélie, Ærø & Straße €");
        c.set(mine);
        // The whole text is returned and not just the offending character, so the message can show
        // users which of their texts to change.
        EXPECT_EQ(UnstorableReportText(mine), c.refused);
        const ReportFileChange change = StoreReport(dir.path(), mine, true, 0);
        EXPECT_FALSE(change.ok);
        EXPECT_TRUE(change.message.startsWith("The report was not saved."));
        EXPECT_TRUE(change.message.contains(c.refused)) << change.message.toStdString();
        EXPECT_EQ(ReadAll(dir.file("Kelvra2.CFR")), before);
    }
    ReportDefinition western = NewReportDefinition();
    western.Name = QStringLiteral("Amélie, Ærø & Straße €");
    EXPECT_EQ(UnstorableReportText(western), QString());
    EXPECT_TRUE(StoreReport(dir.path(), western, true, 0).ok);
}

TEST(LineEditor, ChoicesAndWhatTheyStore)
{
    // The 30 choices are the two special items followed by 28 fields. The totals line offers only
    // the two fields that can be added up.
    const QStringList fields = ItemChoices(false);
    ASSERT_EQ(fields.size(), 30);
    EXPECT_EQ(fields[0], "<FILLER>");
    EXPECT_EQ(fields[1], "<LABEL>");
    EXPECT_EQ(fields[2], "Title");
    EXPECT_EQ(fields[29], "Oscar Awards");
    EXPECT_EQ(ItemChoices(true), (QStringList{"<FILLER>", "<LABEL>", "List Price", "Quantity"}));

    // One item is taken through several choices in a row, because what is stored can depend on
    // what was there before. For a label or a field the element is the choice's index less one in
    // these cases: Quantity 3 gives 2, a label 1 gives 0 and Media Number 18 gives 17.
    ReportItem item{"<FILLER>", 17, 10, {}};
    ApplyChoice(item, ItemChoices(true), 3);
    EXPECT_EQ(item.ItemName, "Quantity");
    EXPECT_EQ(item.Element, 2);
    ApplyChoice(item, fields, 0);
    EXPECT_EQ(item.ItemName, "<FILLER>");
    EXPECT_EQ(item.Element, 2) << "a filler keeps the element";
    ApplyChoice(item, fields, 1);
    EXPECT_EQ(item.Element, 0);
    ApplyChoice(item, fields, ChoiceIndex(fields, "Media Number"));
    EXPECT_EQ(item.Element, 17);
    // Names are matched without regard to case. One that the list does not have, as Quantity here,
    // falls back to index 0, the filler.
    EXPECT_EQ(ChoiceIndex(fields, "media number"), 18);
    EXPECT_EQ(ChoiceIndex(fields, "Quantity"), 0);

    EXPECT_EQ(WidthFromText(" 50 "), 50);
    // Text that is not wholly a number counts as width 0, just as an empty field does; the leading
    // 5 is not used.
    EXPECT_EQ(WidthFromText("5x"), 0);
    EXPECT_EQ(WidthFromText(""), 0);
    // The limit is the number of digits the report's width needs, so a report of 90 columns takes
    // two and one of 120 takes three.
    EXPECT_EQ(WidthFieldLimit(90), 2);
    EXPECT_EQ(WidthFieldLimit(120), 3);
    EXPECT_EQ(LabelFromText("  " + QString(45, 'L')), QString(40, 'L'));
    EXPECT_EQ(LineEditorCaption({0}, 90), "Tot Line   90 Column Report");
    EXPECT_EQ(LineEditorCaption({3}, 120), "Line 3   120 Column Report");
}

TEST(LineEditor, RowsOpenUpToTheLastItemAndTheChooserAfterIt)
{
    ReportLine line = NewReportDefinition().Lines[0];
    line.Items[0].Width = 50;
    line.Items[1].ItemName = kLabelItemName;
    line.Items[1].Width = 70;
    // The second argument is the number of items in use. With 2, rows 0 and 1 are open, row 2
    // offers only its chooser for adding an item, and row 3 stays closed. The label field opens
    // only where the item is a label.
    auto rows = RowStates(line, 2);
    EXPECT_TRUE(rows[0].widthEnabled);
    EXPECT_FALSE(rows[0].labelEnabled);
    EXPECT_TRUE(rows[1].labelEnabled);
    EXPECT_EQ(rows[1].widthText, "70");
    EXPECT_TRUE(rows[2].chooserEnabled);
    EXPECT_FALSE(rows[2].widthEnabled);
    EXPECT_EQ(rows[2].widthText, "0");
    EXPECT_FALSE(rows[3].chooserEnabled);
    // With 20 items the line is full. There is no row after the last to open, and the last row
    // itself keeps its chooser.
    rows = RowStates(line, 20);
    EXPECT_TRUE(rows[19].chooserEnabled);
}
