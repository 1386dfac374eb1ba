/*
 * Derives, opens and orders the table of videos, then either hands a run over it to the host's
 * display or writes its pages to a text file. Both routes go through SelectVideos, which reports
 * how far it got through table and derived, so that DropPrintTable can undo exactly that much.
 * Once a PreparedReport exists it owns the table, and its destructor does the dropping. A failure
 * travels as a Selection value and becomes an outcome with its texts only at the end. File output
 * passes through SendToFile, which commits only after both the writing and the reading have held.
 */
#include "reports/reportselection.h"

#include "reports/reportfile.h"
#include "reports/reportrunstate.h"
#include "reports/textfiletarget.h"

#include "common/chartext.h"
#include "store/fieldcatalogue.h"

#include <QDir>

#include <charconv>

namespace kelvra {

namespace {

// Rows asked for in one VisitRows call. ComputeSummary takes a shorter answer as the end of the
// pass, so a table of exactly 4096 rows costs a second call that visits none.
constexpr int kSummaryChunk = 4096;

const QString kPrintFailed = QStringLiteral("Print Failed");
const QString kDeriveFailedCaption = QStringLiteral("Could not create Derived Table");
const QString kOpenFailedCaption = QStringLiteral("Could not Open Table");
const QString kReadFailedCaption = QStringLiteral("Could not read the Table");
const QString kReportUnreadCaption = QStringLiteral("Could not read the Report");
const QString kNothingText = QStringLiteral("No Database elements found matching the sort criteria.");
const QString kNothingCaption = QStringLiteral("Nothing to Print");

enum class Selection { Ready, DeriveFailed, OpenFailed, NothingToPrint, ReadFailed };

// What a selection that leaves nothing to print tells the user, and the
// outcome the Reports window is given.
struct SelectionFailure {
    // The two texts are references, so they may be bound only to strings that outlive the object,
    // such as the constants above; a temporary would dangle.
    PrepareOutcome outcome;
    const QString& text;
    const QString& caption;
    // Without a window, one line says it: the caption names what failed
    // where the box's text only says that printing did.
    const QString& Reason() const { return text == kPrintFailed ? caption : text; }
};

// Ready has no failure to describe and must not be passed. Debug builds assert on it; where
// Q_ASSERT is compiled out it would come back as ReadFailed.
SelectionFailure FailureOf(Selection selection)
{
    switch (selection) {
    case Selection::DeriveFailed:
        return {PrepareOutcome::DeriveFailed, kPrintFailed, kDeriveFailedCaption};
    case Selection::OpenFailed:
        return {PrepareOutcome::OpenFailed, kPrintFailed, kOpenFailedCaption};
    case Selection::NothingToPrint:
        return {PrepareOutcome::NothingToPrint, kNothingText, kNothingCaption};
    case Selection::Ready:
    case Selection::ReadFailed:
        break;
    }
    Q_ASSERT(selection == Selection::ReadFailed);
    return {PrepareOutcome::ReadFailed, kPrintFailed, kReadFailedCaption};
}

// The wait cursor for as long as the object lives, through the host's hooks.
class Waiting {
public:
    Waiting(const std::function<void()>& begin, const std::function<void()>& end) : end_(end)
    {
        if (begin)
            begin();
    }
    ~Waiting() { Stop(); }
    // May be called before the destructor, which calls it again: clearing end_ makes the second
    // call do nothing, so the end hook runs once for the one begin.
    void Stop()
    {
        if (end_)
            end_();
        end_ = nullptr;
    }

private:
    std::function<void()> end_;
};

// VidPrintTable derived from the source, open and ordered, with the summary
// of a summary report. table is its handle when derived (0 when not even
// that): the caller drops it.
Selection SelectVideos(Collection& collection, const ReportDefinition& def, SortChoice sort, bool searchActive,
                       ReportFaultForTests fault, int& table, bool& derived, std::vector<SummaryEntry>& summary)
{
    Engine& e = collection.engine();
    const int session = collection.Session();
    table = 0;
    derived = false;
    collection.ReopenCollectionTable();
    const QString source = QLatin1String(searchActive ? kSearchTableName : kCollectionTableName);
    if (fault == ReportFaultForTests::Derive ||
        !e.CreateDerivedTable(session, QLatin1String(kDatabaseName), QLatin1String(kPrintTableName), source))
        return Selection::DeriveFailed;
    // Set before the open is tried, so that a table that was derived but could not be opened is
    // still dropped by the caller.
    derived = true;
    table = fault == ReportFaultForTests::Open ? 0 : e.OpenTable(session, QLatin1String(kPrintTableName));
    // A handle of 0 skips SetOrder. When SetOrder itself fails, table keeps its handle and the
    // caller has to close it.
    if (table == 0 || !e.SetOrder(session, table, SortOrderName(sort)))
        return Selection::OpenFailed;
    // Comes before the summary because ComputeSummary treats a pass without rows as a failed read;
    // an empty selection has to be told apart here.
    if (!e.FirstRecord(session, table))
        return Selection::NothingToPrint;
    if (EffectiveLineCount(def) == 0) {
        auto entries = fault == ReportFaultForTests::SummaryRead
                           ? std::nullopt
                           : ComputeSummary(e, session, table, sort, def.Totals != 0);
        if (!entries)
            return Selection::ReadFailed;
        summary = std::move(*entries);
    }
    return Selection::Ready;
}

// Fits every outcome of SelectVideos: a table of 0 is not closed, and one that was not derived is
// not dropped. The handle is closed before the drop.
void DropPrintTable(Engine& engine, int session, int table, bool derived)
{
    if (table != 0)
        engine.CloseTable(session, table);
    // A failed drop has been told through the engine's error callback; the
    // table left behind is replaced by the next derivation of that name and
    // removed with the session, so there is nothing more to do about it.
    if (derived && !engine.DropTable(session, QLatin1String(kPrintTableName)))
        return;
}

// Leaves beginWait and endWait empty, which suits a run without a window; PrepareReport fills them
// in afterwards.
ReportRunSetup SetupFor(Collection& collection, const Settings& settings, const ReportDefinition& def, SortChoice sort,
                        int table, std::vector<SummaryEntry> summary)
{
    ReportRunSetup setup;
    setup.engine = &collection.engine();
    setup.session = collection.Session();
    setup.printTable = table;
    setup.definition = def;
    setup.sort = sort;
    setup.placement.topMargin = settings.config.ReportTopMargin;
    setup.placement.leftMargin = settings.config.ReportLeftMargin;
    setup.regional = settings.regional;
    setup.summary = std::move(summary);
    return setup;
}

QString WriteFailure(const TextFileTarget& file)
{
    // Both values go into one arg call, so a %1 or %2 inside the path is not taken for a
    // placeholder.
    return QStringLiteral("The report could not be written to %1: %2.")
        .arg(QDir::toNativeSeparators(file.Path()), file.Error());
}

const QString kUnreadVideos =
    QStringLiteral("The report could not be written: its videos could not be read from the table.");

// What render writes (it returns the pages, or nothing when it stopped at a
// video it could not read), in a new file at path that replaces the named
// one only once it is whole.
ReportFileResult SendToFile(ReportRun& run, const QString& path,
                            const std::function<std::optional<int>(TextFileTarget& file)>& render)
{
    ReportFileResult result;
    TextFileTarget file(path);
    if (!file.Open()) {
        result.message = WriteFailure(file);
        return result;
    }
    const std::optional<int> pages = render(file);
    // Tested before the page count: a failed write also makes a whole-report render return
    // nothing, and the user must then be told of the file, not of unread videos.
    if (!file.ok()) {
        result.message = WriteFailure(file);
        return result;
    }
    // A failed read does not stop render by itself, since the run still composes a page that ends
    // early. A page count alone therefore proves nothing, and ReadFailed() is asked as well.
    if (!pages || run.ReadFailed()) {
        result.message = kUnreadVideos;
        return result;
    }
    if (!file.Commit()) {
        result.message = WriteFailure(file);
        return result;
    }
    result.ok = true;
    result.pages = *pages;
    return result;
}

// Reads the longest number at the start of the text, with a point as decimal sign whatever the
// locale: "12.50 x" gives 12.5 and "12,50" gives 12. Empty text, text that begins with no number
// and a value out of range count as 0, so the video still adds to the counts.
double ParsePrice(std::string_view text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0.0;
}

} // namespace

// table must be the same handle as setup.printTable: the run reads through the one and the
// destructor closes the other.
PreparedReport::PreparedReport(Engine& engine, int session, int table, ReportRunSetup setup)
    : engine_(engine), session_(session), table_(table), run_(std::move(setup))
{
}

PreparedReport::~PreparedReport()
{
    // Runs before run_ is destroyed, so the run's own teardown must not need the table.
    DropPrintTable(engine_, session_, table_, true);
}

// A group ends where the value changes from one row to the next, so the table has to be in the
// order of sort; otherwise a group would give several entries. With totals set, Drama at 10 and 20
// followed by Western at 5 gives Drama 30 (2), Western 5 (1) and Grand Totals 35 (3). A sort
// without groups gives the grand totals alone.
std::optional<std::vector<SummaryEntry>> ComputeSummary(Engine& engine, int session, int table, SortChoice sort,
                                                        bool totals)
{
    const QString groupField = SortGroupField(sort);
    // The order matters to the visitor, which takes values[0] as the price and values[1], when
    // present, as the group.
    QStringList fields{FieldName(kListPriceElement)};
    if (!groupField.isEmpty())
        fields << groupField;
    std::vector<SummaryEntry> entries;
    std::string current;
    Accumulators acc;
    // Cuts only the printed name. Groups are compared in full, so two that share their first 20
    // characters stay separate entries with the same name.
    const auto entryName = [](const std::string& group) { return LeftChars(QString::fromStdString(group), 20); };
    const Engine::RowVisitor visit = [&](const std::vector<std::string_view>& values) {
        const double price = ParsePrice(values[0]);
        const std::string_view group = values.size() > 1 ? values[1] : std::string_view();
        // The count marks the first row, not an empty current, because an empty group value is a
        // group like others.
        if (acc.grandCount == 0) {
            current.assign(group);
        } else if (totals && group != current) {
            entries.push_back({entryName(current), acc.groupSum, acc.groupCount});
            acc.groupSum = 0.0;
            acc.groupCount = 0;
            current.assign(group);
        }
        acc.groupSum += price;
        acc.grandSum += price;
        ++acc.groupCount;
        ++acc.grandCount;
    };
    // Carries the position from one chunk to the next; the groups and sums live outside the loop,
    // so a group may run across chunks.
    RecordPosition from;
    for (;;) {
        const int visited = engine.VisitRows(session, table, from, kSummaryChunk, fields, visit, &from);
        if (visited < kSummaryChunk)
            break;
    }
    // A short chunk can mean the end or a read that broke off. Comparing with the table's record
    // count tells them apart, so partial sums are not returned.
    if (acc.grandCount == 0 || acc.grandCount != engine.RecordCount(session, table))
        return std::nullopt;
    if (!groupField.isEmpty() && acc.grandCount > 0)
        entries.push_back({entryName(current), acc.groupSum, acc.groupCount});
    entries.push_back({kGrandTotalsName, acc.grandSum, acc.grandCount});
    return entries;
}

PrepareOutcome PrepareReport(Collection& collection, const Settings& settings, ReportDefinition& current, int position,
                             SortChoice sort, bool searchActive, ReportHost& host)
{
    host.DisableReportsWindow();
    if (!ReadReport(settings.WorkDir, position, current)) {
        host.ShowMessage(kPrintFailed, kReportUnreadCaption);
        host.EnableReportsWindow();
        return PrepareOutcome::ReportUnread;
    }
    int table = 0;
    bool derived = false;
    std::vector<SummaryEntry> summary;
    Waiting waiting([&] { host.BeginWait(); }, [&] { host.EndWait(); });
    const Selection selection =
        SelectVideos(collection, current, sort, searchActive, host.FaultForTests(), table, derived, summary);
    // Ends the wait before a display or message box appears; left to the destructor, it would last
    // until the function returns.
    waiting.Stop();
    if (selection == Selection::Ready) {
        ReportRunSetup setup = SetupFor(collection, settings, current, sort, table, std::move(summary));
        // The host outlives the display it shows, and so the run.
        setup.beginWait = [&host] { host.BeginWait(); };
        setup.endWait = [&host] { host.EndWait(); };
        // The table now belongs to the PreparedReport, so this path neither drops it nor enables
        // the window again.
        host.ShowReportDisplay(
            std::make_unique<PreparedReport>(collection.engine(), collection.Session(), table, std::move(setup)));
        return PrepareOutcome::Shown;
    }
    const SelectionFailure failure = FailureOf(selection);
    host.ShowMessage(failure.text, failure.caption);
    DropPrintTable(collection.engine(), collection.Session(), table, derived);
    host.EnableReportsWindow();
    return failure.outcome;
}

ReportFileResult SendPageToFile(ReportRun& run, const QString& path)
{
    return SendToFile(run, path, [&run](TextFileTarget& file) -> std::optional<int> {
        run.RenderPage(file);
        return 1;
    });
}

ReportFileResult SendReportToFile(ReportRun& run, const QString& path)
{
    return SendToFile(run, path, [&run](TextFileTarget& file) -> std::optional<int> {
        int pages = 0;
        const bool all = run.RenderAllPages([&] {
            run.RenderPage(file);
            ++pages;
            // Ends the pass at the first page that could not be written; the count, which includes
            // that page, is then discarded.
            return file.ok();
        });
        return all ? std::optional<int>(pages) : std::nullopt;
    });
}

ReportFileResult WriteReportToFile(Collection& collection, const Settings& settings, const ReportDefinition& definition,
                                   SortChoice sort, bool searchActive, const QString& path, ReportFaultForTests fault)
{
    ReportFileResult result;
    int table = 0;
    bool derived = false;
    std::vector<SummaryEntry> summary;
    const Selection selection =
        SelectVideos(collection, definition, sort, searchActive, fault, table, derived, summary);
    if (selection == Selection::Ready) {
        // A local, so the table is closed and dropped on return, after the result of the writing
        // has been made.
        PreparedReport report(collection.engine(), collection.Session(), table,
                              SetupFor(collection, settings, definition, sort, table, std::move(summary)));
        return SendReportToFile(report.Run(), path);
    }
    result.message = FailureOf(selection).Reason();
    DropPrintTable(collection.engine(), collection.Session(), table, derived);
    return result;
}

} // namespace kelvra
