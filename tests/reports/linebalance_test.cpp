/*
 * Checks the arithmetic behind a report line without opening a window: balancing brings a line's
 * widths to the report's width, and the line map turns widths into drawing cells. Balancing adds
 * up items from the first; the item that reaches or crosses the target, or the first one without a
 * width, takes the rest, and the widths after it are cleared. The helpers build lines from plain
 * width lists and read them back, so a case can be stated as numbers before and after.
 */
#include "reports/linebalance.h"
#include "reports/linemap.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace kelvra;

namespace {

// Names each item a filler, so that lines built here differ in widths alone. The list may hold at
// most kItemsPerLine widths, as the index is not checked.
ReportLine LineOf(std::initializer_list<int> widths)
{
    ReportLine line;
    for (ReportItem& item : line.Items)
        item.ItemName = kFillerItemName;
    int i = 0;
    for (const int w : widths)
        line.Items[i++].Width = std::int16_t(w);
    return line;
}

// Drops zeros at the end but keeps the first width, so an empty line gives {0}. A zero in the
// middle stays: {10, 0, 20} comes back whole.
std::vector<int> Widths(const ReportLine& line)
{
    std::vector<int> widths;
    for (const ReportItem& item : line.Items)
        widths.push_back(item.Width);
    while (widths.size() > 1 && widths.back() == 0)
        widths.pop_back();
    return widths;
}

struct BalanceCase {
    const char* what;
    ReportLine line;
    int target;
    std::vector<int> widths;
    // Expected both as BalanceLine's result and as UsedItemCount of the balanced line.
    int used;
};

} // namespace

TEST(LineBalance, TableOfCases)
{
    const ReportLine complete = PredefinedReports()[4].Lines[2];
    const ReportLine stars = PredefinedReports()[2].Lines[1];
    // Two of the sums: the Star Report line uses 6 + 1 + 25 + 4 + 25 + 4 = 65 columns in six
    // items, so the seventh gets 25 of 90. With twenty items of width 1 no further item can take
    // the rest, so the last grows to 90 - 19 = 71.
    const BalanceCase cases[] = {
        {"default line of a 120 report", LineOf({120}), 120, {120}, 1},
        {"row 1 narrowed to 50: row 2 takes the rest", LineOf({50}), 120, {50, 70}, 2},
        {"row 1 set to 150 goes back to 120", LineOf({150, 30}), 120, {120}, 1},
        {"Complete Report line 3 (130) narrows Released By", complete, 120, {9, 1, 28, 11, 1, 28, 14, 1, 27}, 9},
        {"a 120 filler switched to 90", LineOf({120}), 90, {90}, 1},
        {"Star Report line 2 (119) to 90 ends at Actor 3", stars, 90, {6, 1, 25, 4, 25, 4, 25}, 7},
        {"a narrow line gets one more item for the rest",
         LineOf({7, 15, 1, 12, 15, 1, 12}),
         120,
         {7, 15, 1, 12, 15, 1, 12, 57},
         8},
        {"a zero width in the middle takes the rest", LineOf({10, 0, 20}), 90, {10, 80}, 2},
        {"a damaged negative width counts as 0", LineOf({30, -5, 40}), 90, {30, 60}, 2},
        {"exactly wide already: unchanged", LineOf({40, 50}), 90, {40, 50}, 2},
        {"item 20 reached short of the width is widened",
         LineOf({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
         90,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 71},
         20},
        {"stale widths after the end are cleared", LineOf({90, 30, 30}), 90, {90}, 1},
        {"a wide 120 line cut to 90 at the item crossing 90", LineOf({60, 50, 10}), 90, {60, 30}, 2},
    };
    for (const BalanceCase& c : cases) {
        ReportLine line = c.line;
        EXPECT_EQ(BalanceLine(line, c.target), c.used) << c.what;
        EXPECT_EQ(Widths(line), c.widths) << c.what;
        EXPECT_EQ(LineWidth(line), c.target) << c.what;
        EXPECT_EQ(UsedItemCount(line), c.used) << c.what;
        // Balancing a second time must change nothing, so a line can be balanced again whenever it
        // is opened.
        ReportLine again = line;
        BalanceLine(again, c.target);
        EXPECT_EQ(again, line) << c.what << ": a balanced line stays as it is";
    }
}

TEST(LineBalance, BalancingKeepsNamesLabelsAndElements)
{
    ReportLine line = PredefinedReports()[4].Lines[2];
    const ReportLine before = line;
    BalanceLine(line, 90);
    // Runs over the whole line, including the items whose width became 0 at 90 columns: they keep
    // their name, element and label.
    for (int i = 0; i < kItemsPerLine; ++i) {
        EXPECT_EQ(line.Items[i].ItemName, before.Items[i].ItemName);
        EXPECT_EQ(line.Items[i].Element, before.Items[i].Element);
        EXPECT_EQ(line.Items[i].Label, before.Items[i].Label);
    }
}

TEST(LineBalance, AWidthSwitchBalancesTheLinesInUseOnly)
{
    for (const int width : {90, 120}) {
        for (const ReportDefinition& predefined : PredefinedReports()) {
            // Works on a copy, so the predefined report stays as the reference for the lines that
            // must not change.
            ReportDefinition report = predefined;
            BalanceReportLines(report, width, report.LineCount);
            for (int i = 0; i < kMaxReportLines; ++i) {
                if (i < report.LineCount)
                    EXPECT_EQ(LineWidth(report.Lines[i]), width) << report.Name.toStdString() << " line " << i + 1;
                else
                    EXPECT_EQ(Widths(report.Lines[i]), Widths(predefined.Lines[i])) << "a line not in use is kept";
            }
            EXPECT_EQ(Widths(report.TotalsLine), Widths(predefined.TotalsLine)) << "the totals line is kept";
        }
    }
    // The Complete Report's third line (130 wide) is cut back at the item
    // that crosses the edge of a 90-character page.
    ReportDefinition complete = PredefinedReports()[4];
    BalanceReportLines(complete, 90, complete.LineCount);
    // The first six items take 78 columns, so the seventh is cut from 14 to 12 and the ones after
    // it go to 0.
    EXPECT_EQ(Widths(complete.Lines[2]), (std::vector<int>{9, 1, 28, 11, 1, 28, 12}));
}

TEST(LineMap, CellsShareTheSpanByWidth)
{
    ReportLine line = LineOf({30, 60, 30});
    line.Items[0].ItemName = kLabelItemName;
    line.Items[0].Label = "Title:";
    line.Items[1].ItemName = "Title";
    const std::vector<LineMapCell> cells = LineMapCells(line, 120, 12, 618);
    ASSERT_EQ(cells.size(), 3u);
    // Edges come from the width summed so far, not from adding up rounded cells. The span is 606,
    // so the edges fall at 12 + 151 = 163, 12 + 454 = 466 and 618; adding the rounded cells 151,
    // 303 and 151 would stop at 617.
    EXPECT_EQ(cells[0], (LineMapCell{12, 12 + 30 * 606 / 120, ReportItemKind::Label, "Title:"}));
    EXPECT_EQ(cells[1], (LineMapCell{163, 12 + 90 * 606 / 120, ReportItemKind::Field, "Title"}));
    EXPECT_EQ(cells[2], (LineMapCell{466, 618, ReportItemKind::Filler, ""}));

    // The same line on a 90 report runs past the edge: it stays inside.
    const std::vector<LineMapCell> wide = LineMapCells(line, 90, 7, 625);
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[0].right, 7 + 30 * 618 / 90);
    // 30 + 60 columns already fill the 90, so this cell ends at the edge. The third would end at 7
    // + 120 * 618 / 90 = 831; it is held at 625 and still gets a cell, without any width.
    EXPECT_EQ(wide[1].right, 625);
    EXPECT_EQ(wide[2].left, 625);
    EXPECT_EQ(wide[2].right, 625);

    // Items after the line's end are not drawn; a zero-width item 1 has no cell.
    EXPECT_EQ(LineMapCells(LineOf({10, 0, 20}), 90, 7, 625).size(), 1u);
    // The remaining cell fills the whole span, although 20 of 90 columns alone would end at 7 +
    // 137 = 144.
    EXPECT_EQ(LineMapCells(LineOf({0, 20}), 90, 7, 625),
              (std::vector<LineMapCell>{{7, 625, ReportItemKind::Filler, ""}}));
}
