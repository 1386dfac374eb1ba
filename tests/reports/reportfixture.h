// Report fixtures: a small collection of hand-made videos that exercises
// every group, an empty group value, an accented title, a title with "&",
// a summary typed on several lines and a price with thousands; report
// definitions made for the tests; and targets that keep what they were given.
#pragma once

#include "support/collectionfixture.h"
#include "support/filesizelimit.h"
#include "support/qtprinting.h"

#include "reports/reportrun.h"
#include "reports/reportselection.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <vector>

namespace kelvra::test {

// The nine videos of the fixture collection.
std::vector<VideoRecord> FixtureVideos();
// Inserts videos into the fixture's collection; false when one was refused.
bool AddVideos(CollectionFixture& fixture, const std::vector<VideoRecord>& videos);

// The report file's six predefined reports, 1-based as in the Reports list.
ReportDefinition Predefined(int position);
// A 90-character report with two title lines (the second one empty), labels,
// fillers, an unknown element, a line of one zero-width item, a line ended
// early by a zero width, and a line longer than the page.
ReportDefinition UserDefinition();
// A report of lineCount lines per video, each printing the title, without
// title lines; 90 characters per line unless told.
ReportDefinition TitleLines(int lineCount, int charsPerLine = 90);

// A text target that keeps its lines; pages end with the line "#12".
class TextLines : public TextTarget {
public:
    void WriteLine(const QString& line) override { lines << line; }
    QStringList lines;
};

// The pages of a whole text, each without its "#12" line.
std::vector<QStringList> SplitPages(const QStringList& lines);

// Every drawing call, in order, as text: "font", "release", "cell L T R B
// left|right text", "centred L T R B text", "rule X1 X2 Y", "box L T R B /
// L T R B text".
class RecordingTarget : public DrawingTarget {
public:
    void SelectFont(const ReportFont& font) override;
    void ReleaseFont() override;
    void CellText(const LogicalRect& cell, const QString& text, CellAlign align) override;
    void CentredLine(const LogicalRect& row, const QString& text) override;
    void Rule(int x1, int x2, int y) override;
    void TitleBox(const LogicalRect& textArea, const LogicalRect& box, const QString& text) override;

    struct Call {
        enum Kind { Font, Release, Cell, Centred, RuleLine, Box } kind;
        LogicalRect rect;
        LogicalRect box;
        QString text;
        CellAlign align = CellAlign::Left;
        int x1 = 0, x2 = 0, y = 0;
    };
    std::vector<Call> calls;
    ReportFont font;
};

// The lines a page's drawing calls put on a character grid, as the text
// target would write them where both show text: cells placed at their
// columns, centred lines and rules as the text target writes them, a title
// box as its three lines. Lines right-trimmed; empty lines left out.
QStringList DrawnContent(const std::vector<RecordingTarget::Call>& calls, int charsPerLine, int leftMargin);
// The same for a page of text.
QStringList TextContent(const QStringList& page);

// A report run over the fixture's collection: VidPrintTable derived from
// K2TAB (or VidSrch) in the order of sort, with the summary of a summary
// report, dropped again when the run ends.
class RunFixture {
public:
    RunFixture(CollectionFixture& fixture, const ReportDefinition& definition, SortChoice sort,
               bool searchActive = false);
    ~RunFixture();
    bool ok() const { return run_ != nullptr; }
    ReportRun& run() { return *run_; }
    int table() const { return table_; }
    // The current page on the text target, without its closing "#12".
    QStringList PageText();
    // Every page, through RenderAllPages.
    std::vector<QStringList> AllPages();

private:
    CollectionFixture& fixture_;
    int table_ = 0;
    std::unique_ptr<ReportRun> run_;
};

} // namespace kelvra::test
