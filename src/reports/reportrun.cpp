// The moves of a ReportRun between its pages.
//
// Design notes:
//  1. The table is never walked back. Going back to page p > 1 reads again
//     from where p's first video was read (the start of its read and how far
//     into it the video lay), one read of at most a page and a half, and
//     checks that the first video is the one whose key the page kept; the
//     table has no index on the key, so a find by key would be a pass over
//     the table. The group open at p's start and whether its predecessor's
//     totals were out are kept with the page too, not taken from the video
//     before it, because a group's title box may have closed the page before
//     while its first video opened p. Page 1 starts from the beginning with
//     the sentinel group.
//  2. RenderAllPages walks every page from the first and then goes back one
//     page from the page after the one shown, so the page shown is composed
//     again from its own kept start. When an output fails midway, the
//     accumulators and flags of the page shown are put back first, so the
//     display shows exactly what it showed before.
#include "reports/reportrun.h"

#include "reports/reportcompose.h"
#include "reports/reportrunstate.h"

#include "store/fieldcatalogue.h"

#include <algorithm>

namespace kelvra {

namespace {

// The order of a sort choice and its group field (nullptr for none), by the
// field catalogue's names.
struct SortInfo {
    const char* order;
    const char* groupField;
};

SortInfo InfoOf(SortChoice sort)
{
    switch (sort) {
    case SortChoice::Title:
        return {Order::Title, nullptr};
    case SortChoice::Year:
        return {Order::YearTitle, "Year"};
    case SortChoice::Category:
        return {Order::CategoryTitle, "Category"};
    case SortChoice::Rating:
        return {Order::RatingTitle, "Rating"};
    case SortChoice::PersonalRating:
        return {Order::PersonalRateTitle, "PersonalRate"};
    case SortChoice::MediaNumber:
        return {Order::MediaNumCounterStart, nullptr};
    }
    return {Order::Title, nullptr};
}

constexpr int kMaxMargin = 100;

} // namespace

QString SortOrderName(SortChoice sort)
{
    return QString::fromLatin1(InfoOf(sort).order);
}

QString SortGroupField(SortChoice sort)
{
    return QLatin1String(InfoOf(sort).groupField);
}

std::uint32_t ReportRun::State::GroupNumber(const QString& group, std::uint32_t kept)
{
    // Pages of one group follow each other, and a page composed again keeps
    // its group: the texts stay as few as the groups.
    if (groups[kept] == group)
        return kept;
    if (groups.back() != group)
        groups.push_back(group);
    return std::uint32_t(groups.size() - 1);
}

PageStart& ReportRun::State::Page(int number)
{
    if (rollingFrom > 0 && number > rollingFrom)
        return rolling[size_t(number % 2)];
    const size_t index = size_t(std::max(1, number) - 1);
    if (index >= pages.size())
        pages.resize(index + 1);
    return pages[index];
}

int& ReportRun::State::FirstEntry(int number)
{
    const size_t index = size_t(std::max(1, number) - 1);
    if (index >= pageFirstEntry.size())
        pageFirstEntry.resize(index + 1, 1);
    return pageFirstEntry[index];
}

ReportRun::ReportRun(ReportRunSetup setup) : s(std::make_unique<State>())
{
    s->setup = std::move(setup);
    ReportPlacement& place = s->setup.placement;
    place.topMargin = std::clamp(place.topMargin, 0, kMaxMargin);
    place.leftMargin = std::clamp(place.leftMargin, 0, kMaxMargin);
    const ReportDefinition& def = s->def();
    s->lineCount = EffectiveLineCount(def);
    s->columnHeaders = def.ColumnHeaders && s->lineCount == 1;
    s->groupElement = ElementOf(SortGroupField(s->setup.sort));
    s->grouped = s->groupElement != 0;
    s->charsPerLine = EffectiveCharsPerLine(def);
    s->linesPerPage = s->charsPerLine * 2 / 3;
    const auto headers =
        std::count_if(def.Headers.begin(), def.Headers.end(), [](const QString& h) { return !h.isEmpty(); });
    s->reservedLines = (def.PageNumbers ? 2 : 0) + int(headers) + (headers > 0 ? 1 : 0);

    std::vector<int> elements{s->groupElement};
    for (int l = 0; l < s->lineCount; ++l) {
        s->lines.push_back(PlanOf(def.Lines[size_t(l)], kFieldCount));
        for (const ItemPlan& item : s->lines.back())
            if (item.kind == ReportItemKind::Field)
                elements.push_back(item.element);
    }
    s->totalsLine = PlanOf(def.TotalsLine, 2);
    // More than a page can hold (79 videos), so a page needs at most two
    // reads, one more to know whether the report goes on behind it.
    constexpr int runLength = 82;
    s->videos.Setup(s->setup.engine, s->setup.session, s->setup.printTable, elements, runLength);
}

ReportRun::~ReportRun() = default;

void ReportRun::RenderPage(DrawingTarget& target)
{
    Composer(*s, &target, nullptr).Compose();
}

void ReportRun::RenderPage(TextTarget& target)
{
    Composer(*s, nullptr, &target).Compose();
}

void ReportRun::NextPage()
{
    if (s->place.endReached)
        return;
    if (!s->pageCached) {
        Composer(*s, nullptr, nullptr).Compose();
        if (s->place.endReached)
            return;
    }
    s->pageCached = false;
    ++s->pageNumber;
}

void ReportRun::PreviousPage()
{
    State& r = *s;
    if (r.pageNumber <= 1)
        return;
    if (!r.afterFullRun)
        r.place.pending = PendingTotals::None;
    r.afterFullRun = r.place.endReached = r.pageCached = false;
    --r.pageNumber;
    if (r.lineCount == 0)
        return;
    r.nextPageDrops = 0;
    if (r.pageNumber == 1) {
        r.place.subtotalPrinted = false;
        r.place.currentGroup = kSentinelGroup;
        r.videos.Restart();
        return;
    }
    if (r.place.TotalsPending())
        return;
    // The page starts with the group that was open when it was first
    // composed: the video before it may belong to an earlier group when a
    // title box ended the page before.
    const PageStart& start = r.Page(r.pageNumber);
    r.place.currentGroup = r.groups[start.group];
    r.place.subtotalPrinted = start.subtotalPrinted;
    const VideoRecord* first = r.videos.RestartAt(start.read) ? r.videos.Held(0) : nullptr;
    if (!first || first->KTABKey.toLongLong() != start.firstKey)
        r.readFailed = r.place.endReached = true;
}

bool ReportRun::RenderAllPages(const PageAction& action)
{
    State& r = *s;
    const int shownPage = r.pageNumber;
    const bool shownPending = r.place.endReached && r.place.TotalsPending();
    // What the run changes of the composer's place, put back when an action
    // fails.
    const ComposerPlace kept = r.place;

    r.place.subtotalPrinted = false;
    r.place.currentGroup = kSentinelGroup;
    r.videos.Restart();
    r.videos.ReadAhead(true);
    r.rollingFrom = std::max(int(r.pages.size()), shownPage + 1);
    r.nextPageDrops = 0;
    r.place.pending = PendingTotals::None;
    r.place.endReached = false;
    r.pageNumber = 0;
    bool failed = false;
    do {
        r.pageCached = false;
        ++r.pageNumber;
        failed = !action();
        if (!failed && !r.pageCached)
            Composer(r, nullptr, nullptr).Compose();
    } while (!r.place.endReached && !failed);
    r.videos.ReadAhead(false);
    r.rollingFrom = 0;

    if (failed)
        r.place = kept;
    r.afterFullRun = true;
    // The shown page's pending totals are the report's last, as the run of
    // every page left them.
    if (!shownPending)
        r.place.pending = PendingTotals::None;
    r.pageNumber = shownPage + 1;
    PreviousPage();
    return !failed && !r.readFailed;
}

int ReportRun::PageNumber() const
{
    return s->pageNumber;
}

bool ReportRun::EndReached() const
{
    return s->place.endReached;
}

bool ReportRun::PageCached() const
{
    return s->pageCached;
}

bool ReportRun::ReadFailed() const
{
    return s->readFailed;
}

int ReportRun::CharsPerLine() const
{
    return s->charsPerLine;
}

int ReportRun::LinesPerPage() const
{
    return s->linesPerPage;
}

const ReportPlacement& ReportRun::Placement() const
{
    return s->setup.placement;
}

const ReportDefinition& ReportRun::Definition() const
{
    return s->setup.definition;
}

SortChoice ReportRun::Sort() const
{
    return s->setup.sort;
}

const std::vector<SummaryEntry>& ReportRun::Summary() const
{
    return s->setup.summary;
}

int ReportRun::LogicalPageWidth() const
{
    return 8 * (s->charsPerLine + s->setup.placement.leftMargin);
}

int ReportRun::LogicalPageHeight() const
{
    return 16 * (s->linesPerPage + s->setup.placement.topMargin);
}

} // namespace kelvra
