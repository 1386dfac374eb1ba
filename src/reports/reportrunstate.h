// The inside of a ReportRun, shared by its files: the state of the run and
// the reading of a page's videos.
#pragma once

#include "reports/pagereader.h"
#include "reports/reportrun.h"

#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace kelvra {

// The group value that no video has: the first video of a report always
// begins a group.
inline const QString kSentinelGroup = QStringLiteral("zz123zz456zz");
inline const QString kGrandTotalsName = QStringLiteral("Grand Totals");

struct Accumulators {
    double groupSum = 0.0;
    double grandSum = 0.0;
    std::int64_t groupCount = 0;
    std::int64_t grandCount = 0;
};

// The totals a page could not hold after the last video, for the next page.
enum class PendingTotals {
    None,
    GrandTotals,            // the last group's totals line fitted, the grand totals did not
    SubtotalAndGrandTotals, // neither fitted
};

// Where the composer stands in the report between pages: the open group,
// whether its predecessor's totals are out, the accumulators, and how far
// the report's end has come. Kept and put back whole.
struct ComposerPlace {
    QString currentGroup = kSentinelGroup;
    QString pageStartGroup = kSentinelGroup; // currentGroup as the page began
    bool subtotalPrinted = false;
    bool pageStartSubtotalPrinted = false;
    Accumulators acc;
    bool endReached = false; // the page just composed is the last one
    PendingTotals pending = PendingTotals::None;
    int lastVideoIndex = 0; // position on its page of the report's last video

    bool TotalsPending() const { return pending != PendingTotals::None; }
};

// The accumulators as a page keeps them: a count of videos fits 32 bits.
struct PageTotals {
    double groupSum = 0.0;
    double grandSum = 0.0;
    std::int32_t groupCount = 0;
    std::int32_t grandCount = 0;

    PageTotals() = default;
    explicit PageTotals(const Accumulators& a)
        : groupSum(a.groupSum), grandSum(a.grandSum), groupCount(std::int32_t(a.groupCount)),
          grandCount(std::int32_t(a.grandCount))
    {
    }
    Accumulators Open() const { return {groupSum, grandSum, groupCount, grandCount}; }
};

// What is kept of a page once it has been composed: the key of its first
// video and where it was read, and the accumulators, the open group and
// whether that group's predecessor has had its totals, as they stood before
// it. A long report keeps one per page (48 bytes): the group is the number
// of its text among the run's groups.
struct PageStart {
    std::int64_t firstKey = 0;
    ReadAnchor read;
    PageTotals totals;
    std::uint32_t group = 0; // 0: the sentinel
    bool subtotalPrinted = false;
};

// A layout line made ready once per run: each used item's kind, width,
// element, and the fixed texts it can print (a label cut to its width, the
// element's display name for the column headers).
struct ItemPlan {
    ReportItemKind kind = ReportItemKind::Filler;
    int width = 0;
    int element = 0;
    QString label;
    QString header;
    int labelChars = 0; // their lengths in characters
    int headerChars = 0;
    QString VideoRecord::*text = nullptr; // where a video holds the element, when as text
};
using LinePlan = std::vector<ItemPlan>;
// highest: the highest element the line may name (28, or 2 for the totals).
LinePlan PlanOf(const ReportLine& line, int highest);

struct ReportRun::State {
    ReportRunSetup setup;
    const ReportDefinition& def() const { return setup.definition; }

    int lineCount = 0;
    std::vector<LinePlan> lines; // the first lineCount layout lines
    LinePlan totalsLine;
    bool columnHeaders = false; // ColumnHeaders with LineCount 1
    bool grouped = false;       // the sort prints title boxes
    int groupElement = 0;       // element of the group field; 0 for none

    int pageNumber = 1;
    int charsPerLine = 120;
    int linesPerPage = 80;
    int reservedLines = 0;
    int linesUsed = 1;
    int row = 0;

    ComposerPlace place;
    bool afterFullRun = false;
    bool pageCached = false;
    bool readFailed = false;

    // Index p - 1 holds page p. Entry 1 is all zero.
    // A deque grows without moving or doubling what it holds.
    std::deque<PageStart> pages = std::deque<PageStart>(1);
    // The videos of the current page in order, first in what the reader
    // holds; and how many of them the next page lets go (the page's own when
    // a video opened the next page).
    PageReader videos;
    int nextPageDrops = 0;

    // Summary reports: index p - 1 holds the first entry (1-based) of page p.
    std::vector<int> pageFirstEntry = std::vector<int>(1, 1);

    // The group texts pages began in, the sentinel first; a page refers to
    // its group by its place here.
    std::vector<QString> groups = std::vector<QString>(1, kSentinelGroup);
    std::uint32_t GroupNumber(const QString& group, std::uint32_t kept);

    // While a pass over every page runs past the pages kept before it (and
    // the page shown), the pages beyond share two entries: a page reads its
    // own entry and writes its successor's, and nothing goes back to them.
    int rollingFrom = 0; // 0: every page has its own entry
    std::array<PageStart, 2> rolling;

    PageStart& Page(int number);
    int& FirstEntry(int number);
};

} // namespace kelvra
