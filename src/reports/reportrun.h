// One report being shown: the page composer.
//
// A ReportRun turns a report definition and the videos of VidPrintTable (in
// the order of the sort choice) into pages, one at a time, on request: the
// page shown (RenderPage), the next or previous page, or every page from the
// first (RenderAllPages). The same composition feeds a drawing target (the
// screen or a printer page) and a text target (a file).
//
// Invariants:
//  1. A page's videos are read from the engine once, when the page is first
//     composed after a move; every later composition of the same page (a
//     repaint, printing it, writing it to a file) uses the kept videos and
//     gives the same page. No more than a page's videos and one read ahead
//     (82 videos) are ever held.
//  2. Going back a page costs one read, not a pass from the start: where the
//     page's first video was read, its key, the open group and the four
//     accumulators at the start of every page are kept (some 74 bytes a
//     page). The page tables grow with the pages shown; there is no limit
//     on pages or on summary entries. A pass over every page (a whole report
//     to a file or the printer) keeps no entry for the pages beyond those
//     kept before it and the page shown: going back from there is to a page
//     that has one.
//  3. The run's state after composing a page is the same whichever target
//     the page went to.
//  4. An engine read that fails stops the report cleanly: the page ends
//     where the read failed, without totals, the run marks itself
//     ReadFailed() and the last page (EndReached), and from then on composes
//     pages without their body. The engine tells the user why through its
//     error callback.
#pragma once

#include "reports/reportdefinition.h"
#include "reports/reporttargets.h"

#include "common/regionalsettings.h"
#include "store/engine.h"
#include "store/fieldcatalogue.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kelvra {

// The six orders of the Reports window.
enum class SortChoice { Title, Year, Category, Rating, PersonalRating, MediaNumber };

// Engine order set on VidPrintTable for the sort choice.
QString SortOrderName(SortChoice sort);
// Field whose value forms the groups; empty for Title and Media Number.
QString SortGroupField(SortChoice sort);

// One line of a summary report: a group (or "Grand Totals") with the number
// of its videos and the sum of their list prices.
struct SummaryEntry {
    QString name; // at most 20 characters
    double sum = 0.0;
    std::int64_t count = 0;
    bool operator==(const SummaryEntry&) const = default;
};

// Where the page grid sits on the drawing target: the two report margins of
// the settings record, in rows and columns.
struct ReportPlacement {
    int topMargin = 1;  // row of a page's first line
    int leftMargin = 3; // columns left free before column 0
};

// Everything a run is made from. The definition is copied: the run never
// sees later changes to the caller's.
struct ReportRunSetup {
    Engine* engine = nullptr;
    int session = 0;
    int printTable = 0; // VidPrintTable, open and in the order of sort
    ReportDefinition definition;
    SortChoice sort = SortChoice::Title;
    ReportPlacement placement;
    RegionalSettings regional;
    std::vector<SummaryEntry> summary; // summary reports only (LineCount 0)
    // Told when the user has to wait (an uncached page, a page for a file);
    // either may be empty.
    std::function<void()> beginWait;
    std::function<void()> endWait;
};

class ReportRun {
public:
    // The run starts at page 1, before its first video, nothing composed.
    explicit ReportRun(ReportRunSetup setup);
    ~ReportRun();
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    // Composes the current page. The first composition after a move reads the
    // page's videos; later ones use the kept videos.
    void RenderPage(DrawingTarget& target);
    void RenderPage(TextTarget& target);

    // Nothing on the last page. A page that was never composed is composed
    // first (to no target), so moving never skips a page's state.
    void NextPage();
    // Nothing on page 1.
    void PreviousPage();

    // Composes every page from the first: action is called once per page with
    // the page number set, and composes and outputs that page (RenderPage on
    // its target); it returns false when its output failed (a print job, a
    // file write), which ends the run of pages. Afterwards the run stands at
    // the page it stood at before, to be composed again (PageCached() false).
    // A failed run leaves the run's state as it was before the call. False
    // when action failed.
    using PageAction = std::function<bool()>;
    [[nodiscard]] bool RenderAllPages(const PageAction& action);

    int PageNumber() const;
    bool EndReached() const;
    bool PageCached() const;
    bool ReadFailed() const;
    int CharsPerLine() const; // 90 or 120
    int LinesPerPage() const; // 60 or 80
    const ReportPlacement& Placement() const;
    const ReportDefinition& Definition() const;
    SortChoice Sort() const;
    const std::vector<SummaryEntry>& Summary() const;
    // Logical size of a page with its margins: 8 x (CharsPerLine +
    // leftMargin) across, 16 x (LinesPerPage + topMargin) down.
    int LogicalPageWidth() const;
    int LogicalPageHeight() const;

private:
    struct State;
    class Composer;
    std::unique_ptr<State> s;
};

// A value as it prints: every line break (and any other control character)
// becomes one blank, so a report line stays one line.
QString OneLineText(const QString& text);

} // namespace kelvra
