// The one benchmark runner: every operation a user waits for, at 10,000,
// 100,000 and 1,000,000 videos, beside a baseline doing the same work in the
// same run (plain sqlite3, or for the reports to a file our own export),
// printed as one table.
//
//   bench_runner [--data DIR] [--sizes 10000,100000,1000000] [--runs N] [--slow-runs N] [--only PARTS]
//
// The collections (bench/generator.h) are generated once into DIR (default:
// bench-data in the build directory) and reused by later runs, with the
// program's export of each and a plain sqlite3 database made from that export
// the way the shell does our import's work: .import into a bare table of the
// 28 text columns, then the same six orders as NOCASE indexes and an FTS5
// trigram table over Title and KeyWords. The baselines read it.
//
// Each size runs in processes of its own, so that one size's memory never
// shows in another's figures: "start" is timed as a whole process from
// outside (the program's start-up to its first page shown, against the shell
// reading the same first page); "browse" holds the program's main window over
// the collection and pages, searches and exports; "reports" does the same for
// the summary and the whole reports; "import" starts on an empty collection
// and imports the export. Ours and the baseline take turns, run by run, so a
// busy machine slows both alike; the figures are medians. Peak is the largest
// resident set of our side during the operation (VmHWM reset before each run
// and read after it), the program's window and caches included.
#include "generator.h"
#include "measure.h"

#include "app/program.h"
#include "app/runtimedir.h"
#include "app/startup.h"
#include "exchange/exportrun.h"
#include "exchange/importrun.h"
#include "mainwin/layer/p3table.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/ui/mainwindow.h"
#include "reports/paintertarget.h"
#include "reports/reportdefinition.h"
#include "reports/reportselection.h"
#include "reports/ui/reportdisplay.h"
#include "search/searchrun.h"
#include "store/collection.h"
#include "store/fieldcatalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::bench;

namespace {

// --- which operations -----------------------------------------------------------

// The parts named by --only (start, pages, search, export, report, summary,
// import); all when none was named.
QStringList& OnlyParts()
{
    static QStringList parts;
    return parts;
}

bool Wanted(const char* part)
{
    return OnlyParts().isEmpty() || OnlyParts().contains(QLatin1String(part));
}

// --- measuring ---------------------------------------------------------------

double Median(std::vector<double> v)
{
    // An empty sample gives NAN, not 0: Ms prints it as "-", and PrintRow prints "-" for the ratio
    // built on it.
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An odd count takes the middle value, an even one the mean of the two middle values: {4, 1,
    // 3, 2} sorts to {1, 2, 3, 4} and gives (2 + 3) / 2 = 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Wall-clock time of one call, taken in nanoseconds and returned as fractional milliseconds, so
// that a page turn far below 1 ms still has a figure.
double ElapsedMs(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

// One operation measured: ours and the baseline in turns, medians, our peak.
struct Figure {
    // NAN marks a side that was not measured. Zero would read as a real time and spoil the ratio.
    double ours = NAN, base = NAN;
    // In KiB, as PeakKiB returns it; a value of 0 or less is printed as "-".
    long peakKiB = -1;
};

// Runs ours and base alternately and returns the medians of both. An empty base is allowed and
// leaves Figure::base NAN. With warm set, one untimed run of each side comes first, so cold caches
// do not enter the figures; the slow operations pass false and have their first run timed.
Figure SideBySide(int runs, const std::function<void()>& ours, const std::function<void()>& base, bool warm = true)
{
    if (warm) {
        ours();
        if (base)
            base();
    }
    std::vector<double> a, b;
    long peak = -1;
    for (int i = 0; i < runs; ++i) {
        // The peak is reset before our run and read before the baseline starts, so memory the
        // baseline takes in this process during its turn is not counted as ours for that run.
        ResetPeak();
        a.push_back(ElapsedMs(ours));
        peak = std::max(peak, PeakKiB());
        if (base)
            b.push_back(ElapsedMs(base));
    }
    return {Median(a), Median(b), peak};
}

// The same where ours times itself: it returns the milliseconds that count
// (up to the first page shown, not the closing of the display after it).
Figure SideBySideTimed(int runs, const std::function<double()>& ours, const std::function<void()>& base)
{
    ours();
    base();
    std::vector<double> a, b;
    long peak = -1;
    for (int i = 0; i < runs; ++i) {
        ResetPeak();
        a.push_back(ours());
        peak = std::max(peak, PeakKiB());
        b.push_back(ElapsedMs(base));
    }
    return {Median(a), Median(b), peak};
}

// A worker's result line, read by the parent.
void EmitRow(const char* op, const Figure& f, const QString& note = {})
{
    // Tab-separated, in the order RunWorker splits it: tag, operation, our ms, baseline ms, peak,
    // note. An operation name or note holding a tab or line break would shift or cut the fields.
    std::printf("ROW\t%s\t%.6f\t%.6f\t%ld\t%s\n", op, f.ours, f.base, f.peakKiB, note.toUtf8().constData());
    // Stdout is a pipe here and therefore buffered in blocks. Without the flush the parent would
    // see the rows late, not as they are measured.
    std::fflush(stdout);
}

// --- the sqlite3 shell and plain connections -----------------------------------

class Plain {
public:
    // A bare SQLite connection for the baselines, read-only unless asked otherwise, so that a
    // baseline query cannot change the data it is measured on.
    explicit Plain(const QString& path, bool readOnly = true)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                        nullptr);
    }
    // sqlite3_close refuses while prepared statements are still open, so whatever prepared
    // statements on this connection must be destroyed first.
    ~Plain() { sqlite3_close(db_); }
    // The object owns the handle; a copy would close it a second time.
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;

    // The first column of the first row of sql with its text parameters.
    std::int64_t Scalar(const QString& sql, const QStringList& values = {}) const
    {
        // Prepares, binds, steps once and finalizes, so the time of a baseline search includes
        // preparing the statement. A statement that cannot be prepared is reported on stderr and
        // gives -1.
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "baseline: %s\n", sqlite3_errmsg(db_));
            return -1;
        }
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values[i].toUtf8();
            // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the text, which is
            // needed because v is gone at the end of this loop pass, before the step.
            sqlite3_bind_text(s, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        // No row gives -1 as well, which no count(*) can return, so a failure stays
        // distinguishable from "nothing found".
        const std::int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// The baseline's keyset pages over the title index of the shell-imported
// table, reading every column as the view reads every field.
class PlainPages {
public:
    // Prepares the four statements once, so a page turn is timed without the cost of preparing.
    // The Plain must outlive this object, whose destructor finalizes the statements on that
    // connection.
    PlainPages(const Plain& db, int pageSize) : pageSize_(pageSize)
    {
        const char* cols = "SELECT Title, rowid, * FROM videos";
        // The parameters keep the same numbers in all four statements: ?1 title, ?2 rowid, ?3 page
        // size. SQLite counts parameters up to the highest number used, so Read can bind ?1 and ?2
        // here too, although this statement ignores them.
        prepare(first_, QStringLiteral("%1 ORDER BY Title COLLATE NOCASE, rowid LIMIT ?3").arg(cols), db);
        // The page after a key. The >= term gives the index a place to start; the bracket then
        // drops rows of the same title up to the key's rowid. After ("Heat", 7) come the "heat"
        // rows with rowid 8 and up, in any letter case, then the later titles. Without the rowid,
        // equal titles would be repeated or skipped at a page border.
        prepare(next_,
                QStringLiteral("%1 WHERE Title COLLATE NOCASE >= ?1 AND (Title COLLATE NOCASE > ?1 OR rowid > ?2) "
                               "ORDER BY Title COLLATE NOCASE, "
                               "rowid LIMIT ?3")
                    .arg(cols),
                db);
        // The mirror image of next_: it walks the index downwards from the key, so the rows
        // nearest to the key come first and LIMIT keeps those. They arrive in descending order,
        // which Read puts right.
        prepare(prev_,
                QStringLiteral("%1 WHERE Title COLLATE NOCASE <= ?1 AND (Title COLLATE NOCASE < ?1 OR rowid < ?2) "
                               "ORDER BY Title COLLATE NOCASE "
                               "DESC, rowid DESC LIMIT ?3")
                    .arg(cols),
                db);
        prepare(last_, QStringLiteral("%1 ORDER BY Title COLLATE NOCASE DESC, rowid DESC LIMIT ?3").arg(cols), db);
    }
    ~PlainPages()
    {
        for (sqlite3_stmt* s : {first_, next_, prev_, last_})
            sqlite3_finalize(s);
    }

    // A place in the title order. Titles repeat, so the rowid decides between equal ones.
    struct Key {
        std::string title;
        std::int64_t id = 0;
    };
    // The keys at both ends of a page in ascending title order, whichever way it was read: last
    // leads to the following page through After, first to the preceding one through Before.
    struct Page {
        Key first, last;
        int rows = 0;
    };
    Page First() { return Read(first_, {}, false); }
    Page Last() { return Read(last_, {}, true); }
    Page After(const Key& k) { return Read(next_, k, false); }
    Page Before(const Key& k) { return Read(prev_, k, true); }

private:
    void prepare(sqlite3_stmt*& s, const QString& sql, const Plain& db)
    {
        if (sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "baseline pages: %s\n", sqlite3_errmsg(db.get()));
    }
    // Runs one of the four statements and keeps just the border keys and the row count. A result
    // without rows returns empty keys and rows = 0.
    Page Read(sqlite3_stmt* s, const Key& from, bool backward)
    {
        // The statement was left stepped by the page before; SQLite refuses new bindings until it
        // is reset.
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, from.title.c_str(), int(from.title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, from.id);
        sqlite3_bind_int(s, 3, pageSize_);
        Page p;
        std::string sink;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Columns 0 and 1 are the Title and rowid selected ahead of the *, so the table's own
            // columns start at 2.
            Key k{reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_int64(s, 1)};
            // Every column read as text, as our view converts every field.
            for (int c = 2; c < sqlite3_column_count(s); ++c)
                sink.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, c)) ?: "");
            // The first row read sets first, while last is overwritten row by row and ends on the
            // final one.
            if (p.rows == 0)
                p.first = k;
            p.last = k;
            ++p.rows;
        }
        // A backward read met the highest title first, so the two ends change places to keep Page
        // in ascending order.
        if (backward)
            std::swap(p.first, p.last);
        return p;
    }
    int pageSize_;
    sqlite3_stmt* first_ = nullptr;
    sqlite3_stmt* next_ = nullptr;
    sqlite3_stmt* prev_ = nullptr;
    sqlite3_stmt* last_ = nullptr;
};

// --- the data ----------------------------------------------------------------

struct Paths {
    QString root;       // DIR/<videos>
    QString collection; // the program's working directory
    QString exportCsv;  // the program's export of the whole collection
    QString baseline;   // the shell's table made from that export
    QString scratch;    // imports and exports of the runs
};

// Gives each size a directory of its own under data: with /tmp/b and 10000, the collection is
// /tmp/b/10000/collection. Parent and workers both derive the paths here, so the parent has to
// pass just the data directory and the size.
Paths PathsFor(const QString& data, std::int64_t videos)
{
    Paths p;
    p.root = QDir(data).filePath(QString::number(videos));
    p.collection = p.root + QStringLiteral("/collection");
    p.exportCsv = p.root + QStringLiteral("/export.csv");
    p.baseline = p.root + QStringLiteral("/baseline.db");
    p.scratch = p.root + QStringLiteral("/scratch");
    return p;
}

// Field numbers start at 1, so this is 1, 2, ... kFieldCount. The export, the import and the
// baseline's columns all take their order from it.
std::vector<int> AllElements()
{
    std::vector<int> columns(kFieldCount);
    std::iota(columns.begin(), columns.end(), 1);
    return columns;
}

QStringList AllFieldNames()
{
    QStringList names;
    for (int e : AllElements())
        names << FieldName(e);
    return names;
}

// The shell's table: the same 28 columns as text, no index yet.
QString BaselineTable()
{
    QStringList columns;
    for (const QString& n : AllFieldNames())
        columns << n + QStringLiteral(" TEXT");
    return QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE videos(%1);").arg(columns.join(QLatin1Char(',')));
}

// What our import builds after its records, done by plain SQLite the way it
// does it best: the six orders' indexes over the loaded table, then an FTS5
// trigram table over Title and KeyWords (the contains index's fields), filled
// in one pass.
QStringList BaselineIndexes()
{
    return {QStringLiteral("CREATE INDEX o1 ON videos(Title COLLATE NOCASE);"),
            QStringLiteral("CREATE INDEX o3 ON videos(Year, Title COLLATE NOCASE);"),
            QStringLiteral("CREATE INDEX o4 ON videos(Category COLLATE NOCASE, Title COLLATE NOCASE);"),
            QStringLiteral("CREATE INDEX o5 ON videos(Rating COLLATE NOCASE, Title COLLATE NOCASE);"),
            QStringLiteral("CREATE INDEX o6 ON videos(PersonalRate COLLATE NOCASE, Title COLLATE NOCASE);"),
            QStringLiteral("CREATE INDEX o7 ON videos(MediaNum COLLATE NOCASE, CounterStart COLLATE NOCASE);"),
            QStringLiteral("CREATE VIRTUAL TABLE trigrams USING fts5(Title, KeyWords, content='videos', "
                           "content_rowid='rowid', tokenize='trigram');"),
            QStringLiteral("INSERT INTO trigrams(trigrams) VALUES('rebuild');")};
}

// The same work as our import for the shell: .import into the bare table, then
// what our import builds after its records. One shell process, timed whole.
double ShellImport(const QString& database, const QString& csv)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(database + QLatin1String(suffix));
    RunShell(database, {BaselineTable()});
    const QStringList work =
        QStringList{QStringLiteral(".mode csv"), QStringLiteral(".import ") + csv + QStringLiteral(" videos")} +
        BaselineIndexes();
    const double ms = RunShell(database, work);
    if (KeepsJournal(database))
        std::fprintf(stderr, "  %s keeps a journal after the shell closed it\n", qPrintable(database));
    return ms;
}

bool OpenProgram(Program& app, const QString& dir)
{
    QDir().mkpath(dir);
    app.settings.WorkDir = dir;
    if (app.collection.Open(app.settings.WorkDir) != OpenOutcome::Opened)
        return false;
    LoadSettings(app);
    return true;
}

// --- worker: prepare -----------------------------------------------------------

int Prepare(std::int64_t videos, const Paths& p)
{
    QDir().mkpath(p.root);
    bool fresh = false;
    {
        Program app;
        if (!OpenProgram(app, p.collection))
            return 1;
        if (app.collection.engine().RecordCount(app.collection.Session(), app.collection.CollectionTable()) != videos) {
            app.collection.Close();
            QDir(p.collection).removeRecursively();
            fresh = true;
        }
    }
    if (fresh) {
        std::fprintf(stderr, "  generating %lld videos in %s\n", static_cast<long long>(videos),
                     qPrintable(p.collection));
        Program app;
        if (!OpenProgram(app, p.collection))
            return 1;
        QElapsedTimer t;
        t.start();
        app.collection.engine().SetErrorCallback(
            [](const QString& m) { std::fprintf(stderr, "  engine: %s\n", qPrintable(m)); });
        if (!bench::GenerateCollection(app.collection.engine(), app.collection.Session(),
                                       app.collection.CollectionTable(), videos))
            return 1;
        std::fprintf(stderr, "  generated in %.1f s\n", double(t.elapsed()) / 1000);
        app.collection.Close();
        QFile::remove(p.exportCsv);
        QFile::remove(p.baseline);
    }
    {
        // An index the engine has to build (another collator, a missing
        // descriptor) is built here, not inside a timed start.
        Program app;
        QElapsedTimer t;
        t.start();
        if (!OpenProgram(app, p.collection))
            return 1;
        if (t.elapsed() > 2000)
            std::fprintf(stderr, "  the collection's indexes were built anew at open (%.1f s)\n",
                         double(t.elapsed()) / 1000);
        if (!QFile::exists(p.exportCsv)) {
            const ExportResult r = RunExport(app.collection.engine(), app.collection.Session(),
                                             app.collection.CollectionTable(), p.exportCsv, AllElements(), {});
            if (r.status != ExportStatus::Complete)
                return 1;
            QFile::remove(p.baseline);
        }
        app.collection.Close();
    }
    if (!QFile::exists(p.baseline)) {
        std::fprintf(stderr, "  making the baseline database with the shell's .import\n");
        ShellImport(p.baseline, p.exportCsv);
    }
    QDir(p.scratch).removeRecursively();
    QDir().mkpath(p.scratch);
    return 0;
}

// --- worker: start (one run: the program up to its first page) -----------------

int StartOnce(const Paths& p)
{
    Program app;
    if (!OpenProgram(app, p.collection))
        return 1;
    QtPrompts prompts;
    MainWindow w(app.collection, app.settings, prompts, MainWindowCommands{});
    w.show();
    QApplication::processEvents();
    const int rows = w.TableView()->model() ? w.TableView()->model()->rowCount() : 0;
    std::printf("START\t%d\t%ld\n", rows, PeakKiB());
    std::fflush(stdout);
    app.collection.Close();
    return rows > 0 ? 0 : 1;
}

// --- worker: browse -------------------------------------------------------------

// The report display as far as its first page: drawn once onto an image the
// size of the page, then closed.
class FirstPageHost : public ReportHost {
public:
    const QElapsedTimer* timer = nullptr;
    double firstPageMs = NAN;
    qsizetype entries = 0;

    void DisableReportsWindow() override {}
    void EnableReportsWindow() override {}
    void BeginWait() override {}
    void EndWait() override {}
    void ShowMessage(const QString& text, const QString& caption) override
    {
        std::fprintf(stderr, "report: %s (%s)\n", qPrintable(text), qPrintable(caption));
    }
    void ShowReportDisplay(std::unique_ptr<PreparedReport> report) override
    {
        ReportRun& run = report->Run();
        QImage page(run.LogicalPageWidth(), run.LogicalPageHeight(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        PainterTarget target(painter);
        run.RenderPage(target);
        painter.end();
        firstPageMs = timer ? double(timer->nsecsElapsed()) / 1e6 : NAN;
        entries = qsizetype(run.Summary().size());
    }
};

// The report display as the user drives it: its Send Report to File command
// once it shows, to the file these prompts name, then closed. Only the
// command is timed, until the finished file is in place.
class FilePrompts : public QtPrompts {
public:
    explicit FilePrompts(QString path) : path_(std::move(path)) {}
    QString SaveFile(QWidget*, const FileRequest&) override { return path_; }
    PromptAnswer Message(QWidget*, const MessageRequest& request) override
    {
        std::fprintf(stderr, "report display: %s (%s)\n", qPrintable(request.text), qPrintable(request.caption));
        return request.defaultButton;
    }

private:
    QString path_;
};

class DisplayHost : public FirstPageHost {
public:
    DisplayHost(Prompts& prompts, QWidget* owner) : prompts_(prompts), owner_(owner) {}
    double sendMs = NAN;

    void ShowReportDisplay(std::unique_ptr<PreparedReport> report) override
    {
        QPointer<ReportDisplay> display = kelvra::ShowReportDisplay(prompts_, owner_, std::move(report), QString());
        QElapsedTimer t;
        t.start();
        display->MenuAction(kSendReportToFile)->trigger();
        sendMs = double(t.nsecsElapsed()) / 1e6;
        // Closed and gone, with its VidPrintTable, before the next run.
        display->close();
        for (int i = 0; display && i < 100; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

private:
    static constexpr int kSendReportToFile = 911;
    Prompts& prompts_;
    QWidget* owner_;
};

// The Complete Report's place in the Reports window's list.
constexpr int kCompletePosition = 5;

// The Statistic/Summary Report's place in the Reports window's list.
constexpr int kSummaryPosition = 6;

struct SearchCase {
    const char* op;
    SearchCriteria criteria;
    QString where;   // the scan's condition on the table file's columns
    QString trigram; // the same through the baseline's FTS5 trigram table (after FROM)
    QStringList values;
};

std::vector<SearchCase> SearchCases(const QStringList& fields)
{
    auto col = [&](const char* f) { return QStringLiteral("c%1").arg(fields.indexOf(QLatin1String(f))); };
    std::vector<SearchCase> cases;
    {
        SearchCase c{"contains, selective (Title heat)",
                     {},
                     col("Title") + " LIKE ?",
                     "trigrams WHERE Title LIKE ?",
                     {"%heat%"}};
        c.criteria.Title = QStringLiteral("heat");
        cases.push_back(c);
    }
    {
        // A handful of videos in a million.
        SearchCase c{"contains, rare (Title dragon ice part 7)",
                     {},
                     col("Title") + " LIKE ?",
                     "trigrams WHERE Title LIKE ?",
                     {"%dragon ice part 7%"}};
        c.criteria.Title = QStringLiteral("dragon ice part 7");
        cases.push_back(c);
    }
    {
        SearchCase c{"key words (space war)",
                     {},
                     col("KeyWords") + " LIKE ? AND " + col("KeyWords") + " LIKE ?",
                     "trigrams WHERE KeyWords LIKE ? AND KeyWords LIKE ?",
                     {"%space%", "%war%"}};
        c.criteria.KeyWords = QStringLiteral("space war");
        cases.push_back(c);
    }
    {
        SearchCase c{"four criteria", {}, {}, {}, {"%heat%", "%space%", "Drama", "%19%"}};
        c.where = col("Title") + " LIKE ? AND " + col("KeyWords") + " LIKE ? AND " + col("Category") + " = ? AND " +
                  col("Year") + " LIKE ?";
        c.trigram = "trigrams JOIN videos ON videos.rowid = trigrams.rowid WHERE trigrams.Title LIKE ? AND "
                    "trigrams.KeyWords LIKE ? AND videos.Category = ? AND videos.Year LIKE ?";
        c.criteria.Title = QStringLiteral("heat");
        c.criteria.KeyWords = QStringLiteral("space");
        c.criteria.CategoryText = QStringLiteral("Drama");
        c.criteria.CategoryIndex = 1;
        c.criteria.Year = 19;
        cases.push_back(c);
    }
    return cases;
}

int Browse(std::int64_t videos, const Paths& p, int runs, int slowRuns)
{
    Program app;
    if (!OpenProgram(app, p.collection))
        return 1;
    QtPrompts prompts;
    MainWindow w(app.collection, app.settings, prompts, MainWindowCommands{});
    w.show();
    QApplication::processEvents();
    P3Table* view = w.TableView();
    const int pageSize = EffectivePageSize(app.settings.config);

    Plain baseDb(p.baseline);
    PlainPages pages(baseDb, pageSize);
    const int pageRuns = std::max(runs, 25);

    // PgDn then PgUp from the page shown; the view ends where it started.
    auto turns = [&](const char* downOp, const char* upOp, PlainPages::Page shown) {
        const PlainPages::Page next = pages.After(shown.last);
        std::vector<double> down, up, bdown, bup;
        long peak = -1;
        for (int i = 0; i < pageRuns; ++i) {
            ResetPeak();
            down.push_back(ElapsedMs([&] { w.PageDown(); }));
            up.push_back(ElapsedMs([&] { w.PageUp(); }));
            peak = std::max(peak, PeakKiB());
            bdown.push_back(ElapsedMs([&] { pages.After(shown.last); }));
            bup.push_back(ElapsedMs([&] { pages.Before(next.first); }));
        }
        EmitRow(downOp, {Median(down), Median(bdown), peak});
        EmitRow(upOp, {Median(up), Median(bup), peak});
    };

    if (Wanted("pages")) {
        // Start: the first page shown.
        turns("PgDn / PgUp at the start: PgDn", "PgDn / PgUp at the start: PgUp", pages.First());

        // Middle: the page that starts at the median title.
        {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(baseDb.get(),
                               "SELECT Title, rowid FROM videos ORDER BY Title COLLATE NOCASE, rowid LIMIT 1 OFFSET ?1",
                               -1, &s, nullptr);
            sqlite3_bind_int64(s, 1, videos / 2);
            PlainPages::Key median;
            if (sqlite3_step(s) == SQLITE_ROW)
                median = {reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_int64(s, 1)};
            sqlite3_finalize(s);
            if (!app.collection.engine().FindRecord(
                    app.collection.Session(), app.collection.CollectionTable(),
                    QStringLiteral("Title = ^%1^").arg(QString::fromStdString(median.title)))) {
                std::fprintf(stderr, "the middle title %s was not found\n", median.title.c_str());
                return 1;
            }
            view->StartAtCurrent();
            view->PageForward(pageSize);
            turns("PgDn / PgUp in the middle: PgDn", "PgDn / PgUp in the middle: PgUp",
                  pages.After({median.title, median.id - 1}));
        }

        // End: the page before the last, so that PgDn reaches the last page.
        {
            view->GoTop();
            view->PageBack(pageSize);
            view->PageBack(pageSize);
            const PlainPages::Page last = pages.Last();
            turns("PgDn / PgUp at the end: PgDn", "PgDn / PgUp at the end: PgUp", pages.Before(last.first));
        }
        view->GoTop();
        view->PageForward(pageSize);
    }

    // Searches: the whole search as the window runs it, up to the first page
    // of the result shown. Two baselines count the same rows: LIKE over the
    // table file (a full scan), and LIKE through an FTS5 trigram table over
    // the same fields in the baseline database, an index doing the work of
    // ours.
    if (Wanted("search")) {
        Plain table(p.collection + QStringLiteral("/K2TAB.DBF"));
        const QStringList fields =
            app.collection.engine().TableFields(app.collection.Session(), app.collection.CollectionTable());
        for (const SearchCase& c : SearchCases(fields)) {
            std::int64_t ours = 0, scan = 0, trigram = 0;
            const auto search = [&] {
                app.searchCriteria = c.criteria;
                const SearchResult r = RunSearch(app.collection, app.searchCriteria);
                w.SearchModeChanged();
                w.ShowTable(app.collection.ViewTable());
                ours = r == SearchResult::Found || r == SearchResult::NothingFound
                           ? app.collection.engine().RecordCount(app.collection.Session(), app.collection.SearchTable())
                           : -1;
            };
            const auto note = [&](std::int64_t base) {
                return QStringLiteral("%1 found%2")
                    .arg(ours)
                    .arg(ours == base ? QString() : QStringLiteral(" (sqlite3: %1)").arg(base));
            };
            const QString scanSql = QStringLiteral("SELECT count(*) FROM records WHERE del=0 AND ") + c.where;
            const QString trigramSql = QStringLiteral("SELECT count(*) FROM ") + c.trigram;
            const Figure f = SideBySide(runs, search, [&] { scan = table.Scalar(scanSql, c.values); });
            EmitRow(c.op, f, note(scan));
            const Figure g = SideBySide(runs, search, [&] { trigram = baseDb.Scalar(trigramSql, c.values); });
            EmitRow((QLatin1String(c.op) + QLatin1String(" [trigram]")).toUtf8().constData(), g, note(trigram));
        }
        app.collection.SetSearchMode(false);
        w.SearchModeChanged();
        w.ShowTable(app.collection.CollectionTable());
    }

    // Export: every field of every video in title order, against the shell's
    // CSV output of its table in title order, synced to the disk as ours is.
    if (Wanted("export")) {
        const QString ours = p.scratch + QStringLiteral("/export.csv");
        const QString base = p.scratch + QStringLiteral("/baseline.csv");
        const QString select =
            QStringLiteral("SELECT %1 FROM videos ORDER BY Title COLLATE NOCASE;").arg(AllFieldNames().join(','));
        ExportResult r;
        const Figure f = SideBySide(
            slowRuns,
            [&] {
                r = RunExport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(), ours,
                              AllElements(), {});
            },
            [&] {
                RunShell(p.baseline, {QStringLiteral(".mode csv"), QStringLiteral(".output ") + base, select});
                SyncFile(base);
            },
            false);
        EmitRow("export (28 fields, CSV)", f,
                QStringLiteral("%1 written, %2 MB").arg(r.count).arg(double(QFileInfo(ours).size()) / 1e6, 0, 'f', 0));
        QFile::remove(base);
    }

    // The Statistic/Summary Report by Category as View/Print shows it, up to
    // its first page drawn, against the same counts and sums by GROUP BY in
    // the shell.
    if (Wanted("summary")) {
        FirstPageHost host;
        ReportDefinition current;
        PrepareOutcome outcome = PrepareOutcome::Shown;
        // Grouped by the text itself, as the summary's groups are: the shell
        // then scans the table and sorts, faster than through its index.
        const QString groupBy =
            QStringLiteral("SELECT Category, count(*), total(ListPrice) FROM videos GROUP BY Category;");
        const Figure f = SideBySideTimed(
            runs,
            [&] {
                QElapsedTimer t;
                t.start();
                host.timer = &t;
                outcome = PrepareReport(app.collection, app.settings, current, kSummaryPosition, SortChoice::Category,
                                        false, host);
                w.ShowTable(app.collection.CollectionTable());
                return host.firstPageMs;
            },
            [&] { RunShell(p.baseline, {groupBy}); });
        EmitRow("summary report, first page (by Category)", f,
                outcome == PrepareOutcome::Shown && current.Name == QLatin1String("Statistic/Summary Report")
                    ? QStringLiteral("%1 entries").arg(host.entries)
                    : QStringLiteral("not shown!"));
    }

    // A whole report to a text file, beside our own export of the same
    // videos: the Complete Report prints every field, as the export writes it.
    if (Wanted("report")) {
        const QString report = p.scratch + QStringLiteral("/report.txt");
        const QString exported = p.scratch + QStringLiteral("/export.csv");
        const std::array<ReportDefinition, 6> reports = PredefinedReports();
        ReportFileResult r;
        const Figure f = SideBySide(
            slowRuns,
            [&] {
                r = WriteReportToFile(app.collection, app.settings, reports[4], SortChoice::Category, false, report);
            },
            [&] {
                (void)RunExport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(),
                                exported, AllElements(), {});
            },
            false);
        EmitRow("report to a text file (base: our export)", f,
                r.ok ? QStringLiteral("Complete Report by Category, %1 pages, %2 MB")
                           .arg(r.pages)
                           .arg(double(QFileInfo(report).size()) / 1e6, 0, 'f', 0)
                     : r.message);
        QFile::remove(report);
        QFile::remove(exported);
    }

    // The same report through the windows: View/Print, then the display's
    // Send Report to File, against our export.
    if (Wanted("report")) {
        const QString report = p.scratch + QStringLiteral("/report-windows.txt");
        const QString exported = p.scratch + QStringLiteral("/export.csv");
        FilePrompts filePrompts(report);
        DisplayHost host(filePrompts, &w);
        ReportDefinition current;
        const Figure f = SideBySideTimed(
            slowRuns,
            [&] {
                host.sendMs = NAN;
                QFile::remove(report);
                (void)PrepareReport(app.collection, app.settings, current, kCompletePosition, SortChoice::Category,
                                    false, host);
                w.ShowTable(app.collection.CollectionTable());
                return host.sendMs;
            },
            [&] {
                (void)RunExport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(),
                                exported, AllElements(), {});
            });
        EmitRow("report to a file, windows (base: our export)", f,
                current.Name == QLatin1String("Complete Report") && QFileInfo::exists(report)
                    ? QStringLiteral("%1 MB").arg(double(QFileInfo(report).size()) / 1e6, 0, 'f', 0)
                    : QStringLiteral("not written!"));
        QFile::remove(report);
        QFile::remove(exported);
    }

    app.collection.Close();
    return 0;
}

// --- worker: import ---------------------------------------------------------------

int Import(std::int64_t videos, const Paths& p, int slowRuns)
{
    const QString target = p.scratch + QStringLiteral("/import");
    const QString base = p.scratch + QStringLiteral("/import.db");
    std::vector<double> ours, baseline;
    long peak = -1;
    std::int64_t added = 0;
    for (int i = 0; i < slowRuns; ++i) {
        QDir(target).removeRecursively();
        {
            Program app;
            if (!OpenProgram(app, target))
                return 1;
            ResetPeak();
            ImportResult r;
            ours.push_back(ElapsedMs([&] {
                r = RunImport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(),
                              p.exportCsv, AllElements(), app.settings.regional, {});
            }));
            peak = std::max(peak, PeakKiB());
            added = r.added;
            app.collection.Close();
        }
        baseline.push_back(ShellImport(base, p.exportCsv));
    }
    QDir(target).removeRecursively();
    QFile::remove(base);
    EmitRow("import (28 fields, CSV, orders built)", {Median(ours), Median(baseline), peak},
            QStringLiteral("%1 added%2").arg(added).arg(added == videos ? QString() : QStringLiteral(" (short!)")));
    return 0;
}

// --- the parent -----------------------------------------------------------------

struct Row {
    std::int64_t videos = 0;
    QString op;
    Figure f;
    QString note;
};

QString Ms(double v)
{
    if (std::isnan(v))
        return QStringLiteral("-");
    if (v < 1)
        return QString::number(v, 'f', 3);
    if (v < 100)
        return QString::number(v, 'f', 1);
    return QString::number(v, 'f', 0);
}

QString Grouped(std::int64_t n)
{
    QString s = QString::number(n);
    // Goes from the right, so a comma already inserted does not move the places still to come:
    // 1000000 becomes 1000,000 at i = 4 and 1,000,000 at i = 1. With three digits i starts at 0
    // and nothing is inserted.
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

void PrintRow(const Row& r)
{
    const double ratio = r.f.ours / r.f.base;
    std::printf("%-10s %-52s %11s %11s %8s %8s  %s\n", qPrintable(Grouped(r.videos)), qPrintable(r.op),
                qPrintable(Ms(r.f.ours)), qPrintable(Ms(r.f.base)),
                std::isfinite(ratio) ? qPrintable(QString::number(ratio, 'f', 3)) : "-",
                r.f.peakKiB > 0 ? qPrintable(QString::number(double(r.f.peakKiB) * 1024 / 1e6, 'f', 1)) : "-",
                qPrintable(r.note));
    std::fflush(stdout);
}

// Runs a worker of this program; its ROW lines are returned.
std::vector<Row> RunWorker(const QStringList& args, std::int64_t videos, bool& ok)
{
    QProcess p;
    // Progress and errors of the worker go straight to the user's stderr, while its stdout is
    // captured for the rows.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    std::vector<Row> rows;
    QByteArray pending;
    // Output arrives in arbitrary pieces. pending keeps an unfinished line until its line break
    // comes with a later read.
    auto take = [&] {
        pending += p.readAllStandardOutput();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> parts = pending.left(nl).split('\t');
            pending.remove(0, nl + 1);
            // Lines that are not result rows are passed over. The note is the sixth field and may
            // be missing.
            if (parts.size() >= 5 && parts[0] == "ROW") {
                Row r{videos,
                      QString::fromUtf8(parts[1]),
                      {parts[2].toDouble(), parts[3].toDouble(), parts[4].toLong()},
                      parts.size() > 5 ? QString::fromUtf8(parts[5]) : QString()};
                if (r.f.ours == 0 && r.f.base == 0 && r.f.peakKiB <= 0)
                    r.f = {NAN, NAN, -1};
                PrintRow(r);
                rows.push_back(r);
            }
        }
    };
    // Wakes up every quarter of a second to read and print, so rows appear while the worker is
    // still running.
    while (!p.waitForFinished(250))
        take();
    // Collects what was written between the last read and the end of the process.
    take();
    // A crash must be checked apart from the exit code, which means nothing then. Rows received
    // before a failure are still returned.
    ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        std::fprintf(stderr, "worker %s failed\n", qPrintable(args.join(' ')));
    return rows;
}

// One start of the program over the collection of that size, timed as a
// whole process; its peak in *peakKiB. Negative when it failed.
double StartProcessMs(std::int64_t videos, const QString& data, long* peakKiB)
{
    const QStringList args{QStringLiteral("--worker"), QStringLiteral("start"),  QStringLiteral("--size"),
                           QString::number(videos),    QStringLiteral("--data"), data};
    QProcess w;
    const double ms = ElapsedMs([&] {
        w.start(QCoreApplication::applicationFilePath(), args);
        w.waitForFinished(-1);
    });
    const QList<QByteArray> parts = w.readAllStandardOutput().trimmed().split('\t');
    if (w.exitCode() != 0 || parts.size() < 3)
        return -1;
    if (peakKiB)
        *peakKiB = parts[2].toLong();
    return ms;
}

// Start to the first page: the whole program process against the whole shell
// process reading the same first page.
Row MeasureStart(std::int64_t videos, const Paths& p, const QString& data, int runs, bool& ok)
{
    const QString firstPage = QStringLiteral("SELECT rowid, * FROM videos ORDER BY Title COLLATE NOCASE, rowid LIMIT "
                                             "%1;")
                                  .arg(EffectivePageSize(DefaultConfig()));
    std::vector<double> ours, base;
    long peak = -1;
    ok = true;
    for (int i = 0; i <= runs; ++i) {
        long runPeak = -1;
        const double ms = StartProcessMs(videos, data, &runPeak);
        if (ms < 0) {
            ok = false;
            break;
        }
        const double b = RunShell(p.baseline, {firstPage});
        if (i == 0)
            continue; // warm-up
        ours.push_back(ms);
        base.push_back(b);
        peak = std::max(peak, runPeak);
    }
    Row r{videos, QStringLiteral("start to the first page (whole process)"), {Median(ours), Median(base), peak}, {}};
    PrintRow(r);
    return r;
}

// The start at the largest size against the start at the smallest, the two
// taking turns: sizes measured minutes apart differ by what the machine did
// meanwhile, more than by their size.
Row MeasureStartAgainstSmallest(std::int64_t big, std::int64_t small, const QString& data, int runs, bool& ok)
{
    std::vector<double> large, little;
    ok = true;
    for (int i = 0; i <= runs && ok; ++i) {
        // Which goes first changes from pair to pair, so neither always
        // follows the other.
        double a = 0, b = 0;
        if (i % 2) {
            b = StartProcessMs(small, data, nullptr);
            a = StartProcessMs(big, data, nullptr);
        } else {
            a = StartProcessMs(big, data, nullptr);
            b = StartProcessMs(small, data, nullptr);
        }
        ok = a >= 0 && b >= 0;
        if (ok && i > 0) {
            large.push_back(a);
            little.push_back(b);
        }
    }
    Row r{big,
          QStringLiteral("start, against the start at %1 (in turns)").arg(Grouped(small)),
          {Median(large), Median(little), -1},
          {}};
    PrintRow(r);
    return r;
}

// A start takes little time and varies the most from run to run: more runs
// of it keep its median steady.
constexpr int kStartRuns = 15;

int Parent(const QString& data, const std::vector<std::int64_t>& sizes, int runs, int slowRuns)
{
    QDir().mkpath(data);
    QElapsedTimer total;
    total.start();
    std::printf("Kelvra Videos benchmark: medians of %d runs (%d for the start, %d for export, import and the\n"
                "reports);\n"
                "ratio = ours / baseline. The baseline is plain sqlite3 doing the same work, except for the report\n"
                "to a file, whose baseline is our own export of the same videos. Rows marked [trigram] count the\n"
                "search's videos through an FTS5 trigram table over Title and KeyWords, the others by a full scan.\n"
                "peak = VmHWM of our process read after each run of an operation, reset before it, in MB.\n"
                "Data: %s\n\n",
                runs, std::max(runs, kStartRuns), slowRuns, qPrintable(QDir(data).absolutePath()));
    std::printf("%-10s %-52s %11s %11s %8s %8s  %s\n", "videos", "operation", "ours ms", "base ms", "ratio", "peak MB",
                "");
    std::vector<Row> all;
    bool allOk = true;
    bool journals = false;
    for (std::int64_t videos : sizes) {
        const Paths p = PathsFor(data, videos);
        QStringList common{QStringLiteral("--size"),      QString::number(videos),
                           QStringLiteral("--data"),      data,
                           QStringLiteral("--runs"),      QString::number(runs),
                           QStringLiteral("--slow-runs"), QString::number(slowRuns)};
        bool ok = false;
        RunWorker(QStringList{QStringLiteral("--worker"), QStringLiteral("prepare")} + common, videos, ok);
        if (!ok) {
            allOk = false;
            continue;
        }
        if (Wanted("start")) {
            all.push_back(MeasureStart(videos, p, data, std::max(runs, kStartRuns), ok));
            allOk = allOk && ok;
        }
        // The reports run in a process of their own, as a user starts the
        // program and sends a report to a file: what the searches and the
        // export leave resident does not count as theirs.
        const std::pair<const char*, QStringList> workers[] = {
            {"browse", {QStringLiteral("pages"), QStringLiteral("search"), QStringLiteral("export")}},
            {"reports", {QStringLiteral("summary"), QStringLiteral("report")}},
            {"import", {QStringLiteral("import")}}};
        for (const auto& [worker, parts] : workers) {
            QStringList wanted;
            for (const QString& part : parts)
                if (Wanted(part.toLatin1().constData()))
                    wanted << part;
            if (wanted.isEmpty())
                continue;
            const QStringList args = QStringList{QStringLiteral("--worker"), QLatin1String(worker)} + common +
                                     QStringList{QStringLiteral("--only"), wanted.join(QLatin1Char(','))};
            for (Row& r : RunWorker(args, videos, ok))
                all.push_back(r);
            allOk = allOk && ok;
        }
        journals = journals || KeepsJournal(p.baseline);
        std::printf("\n");
    }

    if (Wanted("start") && sizes.size() > 1) {
        bool ok = false;
        all.push_back(MeasureStartAgainstSmallest(sizes.back(), sizes.front(), data, std::max(runs, kStartRuns), ok));
        allOk = allOk && ok;
        std::printf("\n");
    }

    // The goals, from the rows above.
    auto find = [&](std::int64_t videos, const QString& prefix) -> const Row* {
        for (const Row& r : all) {
            if (r.videos == videos && r.op.startsWith(prefix))
                return &r;
        }
        return nullptr;
    };
    auto ratio = [](const Row& r) { return r.f.ours / r.f.base; };
    auto times = [](double x) { return QStringLiteral("%1x").arg(x, 0, 'f', 2); };
    const std::int64_t big = sizes.back(), small = sizes.front();
    auto goal = [](const QString& what, bool met, const QString& figure) {
        std::printf("  %-66s %-8s %s\n", qPrintable(what), met ? "met" : "NOT met", qPrintable(figure));
    };
    std::printf("Goals at %s videos:\n", qPrintable(Grouped(big)));
    if (const Row* r = find(big, QStringLiteral("start"))) {
        goal(QStringLiteral("start under 0.2 s"), r->f.ours < 200, QStringLiteral("%1 ms").arg(Ms(r->f.ours)));
        if (const Row* paired = find(big, QStringLiteral("start, against")))
            goal(QStringLiteral("start within 1.1x the start at %1").arg(Grouped(small)), ratio(*paired) <= 1.1,
                 QStringLiteral("%1 (%2 ms against %3 ms, in turns)")
                     .arg(times(ratio(*paired)), Ms(paired->f.ours), Ms(paired->f.base)));
    }
    // The row of the highest ratio among those at the largest size that match.
    auto worstOf = [&](const std::function<bool(const QString& op)>& match) -> const Row* {
        const Row* worst = nullptr;
        for (const Row& r : all)
            if (r.videos == big && match(r.op) && (!worst || ratio(r) > ratio(*worst)))
                worst = &r;
        return worst;
    };
    if (const Row* worst = worstOf([](const QString& op) { return op.startsWith(QLatin1String("PgDn")); }))
        goal(QStringLiteral("page turns within 2x the shell's keyset read"), ratio(*worst) <= 2,
             times(ratio(*worst)) + QStringLiteral(" at worst (") + worst->op.mid(12) + QLatin1Char(')'));
    if (const Row* r = find(big, QStringLiteral("contains, selective")))
        goal(QStringLiteral("selective contains at least 5x faster than the scan"), r->f.base / r->f.ours >= 5,
             QStringLiteral("%1x").arg(r->f.base / r->f.ours, 0, 'f', 1));
    if (const Row* r = find(big, QStringLiteral("contains, rare")))
        goal(QStringLiteral("rare contains at least 50x faster than the scan"), r->f.base / r->f.ours >= 50,
             QStringLiteral("%1x").arg(r->f.base / r->f.ours, 0, 'f', 1));
    if (const Row* worst = worstOf([](const QString& op) { return op.endsWith(QLatin1String("[trigram]")); }))
        goal(QStringLiteral("every search at least as fast as the FTS5 trigram table"), ratio(*worst) <= 1,
             times(ratio(*worst)) + QStringLiteral(" at worst (") + worst->op.section(QLatin1String(" ["), 0, 0) +
                 QLatin1Char(')'));
    if (const Row* r = find(big, QStringLiteral("export")))
        goal(QStringLiteral("export within 1.2x the shell's CSV output, synced"), ratio(*r) <= 1.2, times(ratio(*r)));
    if (const Row* r = find(big, QStringLiteral("summary report"))) {
        goal(QStringLiteral("summary report's first page under 1 s"), r->f.ours < 1000,
             QStringLiteral("%1 ms").arg(Ms(r->f.ours)));
        goal(QStringLiteral("summary report's first page within 1.5x the GROUP BY"), ratio(*r) <= 1.5,
             times(ratio(*r)));
    }
    // Both ways: the report run alone, and the display's Send Report to File.
    if (const Row* worst = worstOf([](const QString& op) { return op.startsWith(QLatin1String("report to a")); }))
        goal(QStringLiteral("whole report to a file within 1.25x our export"), ratio(*worst) <= 1.25,
             QStringLiteral("%1 at worst (%2)").arg(times(ratio(*worst)), worst->op));
    for (std::int64_t videos : sizes) {
        if (videos < 100000)
            continue;
        if (const Row* r = find(videos, QStringLiteral("import")))
            goal(QStringLiteral("import within 1.25x the same work in the shell, at %1").arg(Grouped(videos)),
                 ratio(*r) <= 1.25, times(ratio(*r)));
    }
    long bigPeak = 0, smallPeak = 0;
    QString bigPeakOp;
    for (const Row& r : all) {
        if (r.videos == big && r.f.peakKiB > bigPeak) {
            bigPeak = r.f.peakKiB;
            bigPeakOp = r.op;
        }
        if (r.videos == small)
            smallPeak = std::max(smallPeak, r.f.peakKiB);
    }
    const auto mb = [](long kib) { return double(kib) * 1024 / 1e6; };
    goal(QStringLiteral("peak memory under 64 MB in every operation"), mb(bigPeak) < 64,
         QStringLiteral("%1 MB (%2)").arg(mb(bigPeak), 0, 'f', 1).arg(bigPeakOp));
    if (small != big)
        goal(
            QStringLiteral("peak memory at most 1.3x the largest at %1").arg(Grouped(small)),
            double(bigPeak) / double(smallPeak) <= 1.3,
            QStringLiteral("%1 (%2 MB)").arg(times(double(bigPeak) / double(smallPeak))).arg(mb(smallPeak), 0, 'f', 1));
    goal(QStringLiteral("no baseline database keeps a journal"), !journals, QString());
    std::printf("Finished in %.1f min\n", double(total.elapsed()) / 60000);
    return allOk ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kelvra::SettleRuntimeDir(); // as the program does, so that Qt starts without a warning
    QApplication qtApp(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QString data = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data")).absolutePath();
    std::vector<std::int64_t> sizes{10000, 100000, 1000000};
    QString worker;
    std::int64_t size = 0;
    int runs = 5, slowRuns = 5;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool more = i + 1 < args.size();
        if (a == QLatin1String("--data") && more) {
            data = QDir(args[++i]).absolutePath();
        } else if (a == QLatin1String("--sizes") && more) {
            sizes.clear();
            for (const QString& s : args[++i].split(QLatin1Char(',')))
                sizes.push_back(s.toLongLong());
        } else if (a == QLatin1String("--runs") && more) {
            runs = std::max(1, args[++i].toInt());
        } else if (a == QLatin1String("--slow-runs") && more) {
            slowRuns = std::max(1, args[++i].toInt());
        } else if (a == QLatin1String("--only") && more) {
            OnlyParts() = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (a == QLatin1String("--worker") && more) {
            worker = args[++i];
        } else if (a == QLatin1String("--size") && more) {
            size = args[++i].toLongLong();
        } else {
            std::fprintf(
                stderr,
                "usage: %s [--data DIR] [--sizes 10000,100000,1000000] [--runs N] [--slow-runs N] [--only PARTS]\n",
                argv[0]);
            return 2;
        }
    }
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [](std::int64_t n) { return n <= 0; }), sizes.end());
    if (worker.isEmpty())
        return sizes.empty() ? 2 : Parent(data, sizes, runs, slowRuns);
    const Paths p = PathsFor(data, size);
    if (worker == QLatin1String("prepare"))
        return Prepare(size, p);
    if (worker == QLatin1String("start"))
        return StartOnce(p);
    if (worker == QLatin1String("browse") || worker == QLatin1String("reports"))
        return Browse(size, p, runs, slowRuns);
    if (worker == QLatin1String("import"))
        return Import(size, p, slowRuns);
    return 2;
}
