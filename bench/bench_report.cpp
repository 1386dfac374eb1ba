// A whole report to a text file, side by side in one run with the export of
// the same videos (one pass over the same records writing text) and with the
// sqlite3 shell writing the report's columns from the same file:
//
//   bench_report [count ...] [--dir DIR] [--parts]   (default: 100000 1000000)
//
// For each size: the export (all 28 columns), the shell's one pass over the
// three columns of the first report, whole reports to a file (derivation of
// VidPrintTable included), the derivation alone and the first page alone,
// later page moves, and peak memory while a report is written (VmHWM, reset
// through /proc/self/clear_refs before each phase). Collections are made
// once in DIR and reused. --parts measures only the report in its parts, in
// a fresh process, so each part's memory shows.
#include "generator.h"
#include "measure.h"
#include "timing.h"

#include "app/program.h"
#include "exchange/exportrun.h"
#include "reports/reportselection.h"
#include "store/collection.h"
#include "store/fieldcatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>

using namespace kelvra;
using namespace kelvra::bench;

namespace {

// Settles the working directory and opens the collection in it. Any outcome other than Opened
// counts as failure, and the engine's own messages then tell the reason on stderr.
bool Open(Program& app, const QString& dir)
{
    QDir().mkpath(dir);
    app.settings.WorkDir = dir;
    // Set before the collection is opened, so that messages raised during the opening are printed
    // too. They go to stderr, which keeps the table on stdout readable.
    app.collection.engine().SetErrorCallback(
        [](const QString& m) { std::fprintf(stderr, "engine: %s\n", qPrintable(m)); });
    return app.collection.Open(app.settings.WorkDir) == OpenOutcome::Opened;
}

// The collection of count videos in dir, made when it holds another number.
bool Prepare(Program& app, const QString& dir, int count)
{
    // The directory must open first, even when it is new, because the number of videos is read
    // from the opened collection.
    if (!Open(app, dir))
        return false;
    // Only the number of records is compared, not their contents. After a change to the generator,
    // delete the directory by hand, or a collection of the same size is used as it is.
    if (app.collection.engine().RecordCount(app.collection.Session(), app.collection.CollectionTable()) == count)
        return true;
    std::fprintf(stderr, "generating %d videos in %s\n", count, qPrintable(dir));
    // Closed before its directory is removed, so that app holds none of the files that are deleted
    // and made again.
    app.collection.Close();
    QDir(dir).removeRecursively();
    {
        // A Program of its own fills the new collection. It is closed and destroyed at the end of
        // this block, before app opens the same directory again.
        Program fresh;
        if (!Open(fresh, dir) || !bench::GenerateCollection(fresh.collection.engine(), fresh.collection.Session(),
                                                            fresh.collection.CollectionTable(), count))
            return false;
        fresh.collection.Close();
    }
    return Open(app, dir);
}

// Wall-clock time of one call. Time spent waiting for a child process counts as well, which
// ShellPass relies on.
double Seconds(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e9;
}

// Times a whole sqlite3 process, its start and exit included. The -cmd option runs .output before
// the query, so the rows go straight to the file and no pipe to this process slows them.
double ShellPass(const QString& database, const QString& out)
{
    return Seconds([&] {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".output ") + out, database,
                                            QStringLiteral("SELECT c17, c1, c9 FROM records WHERE del=0;")});
        // With -1 there is no time limit; the default of 30 seconds could cut off a pass over a
        // large table.
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
    });
}

// One line of the whole-report table. The position counts from 1, so 5 picks reports[4]; it must
// stay within 1 to 6, the size of the predefined list.
struct ReportFigure {
    const char* name;
    int position;
    SortChoice sort;
};

// Discards every line: a page composed for its state and its cost alone.
class NoText : public TextTarget {
public:
    void WriteLine(const QString&) override {}
    void WriteText(QStringView) override {}
};

// Measures one size from start to end on a single open collection: first the baselines and whole
// reports, unless only the parts are wanted, then one report taken apart. The second half makes
// its own print table, which every ReportRun here reads, and drops it at the end.
void RunSize(const QString& root, int count, bool partsOnly)
{
    const QString dir = root + QStringLiteral("/videos-%1").arg(count);
    Program app;
    if (!Prepare(app, dir, count)) {
        std::fprintf(stderr, "cannot prepare %d videos\n", count);
        return;
    }
    const std::array<ReportDefinition, 6> reports = PredefinedReports();
    std::vector<int> columns(kFieldCount);
    // Field numbers start at 1, so the list runs from 1 to kFieldCount, not from 0.
    std::iota(columns.begin(), columns.end(), 1);
    // The export, the shell and the reports all write to this one path, so each file size has to
    // be read before the next phase starts.
    const QString out = dir + QStringLiteral("/out.txt");

    std::printf("\n%d videos\n", count);
    if (!partsOnly) {
        std::printf("%-52s %10s %10s %9s %10s\n", "", "seconds", "x export", "MB", "peak KiB");

        // Best of three for the baselines, so the page cache is warm for all.
        double exportSeconds = 1e30;
        for (int run = 0; run < 3; ++run)
            exportSeconds = std::min(exportSeconds, Seconds([&] {
                                         if (RunExport(app.collection.engine(), app.collection.Session(),
                                                       app.collection.CollectionTable(), out, columns, {})
                                                 .status != ExportStatus::Complete)
                                             std::fprintf(stderr, "export failed\n");
                                     }));
        // The export is the unit of the "x export" column: if it takes 4.00 s, a report of 5.00 s
        // shows 1.25.
        std::printf("%-52s %10.2f %10.2f %9.1f %10s\n", "export, 28 columns (baseline)", exportSeconds, 1.0,
                    QFile(out).size() / 1e6, "-");
        double shell = 1e30;
        for (int run = 0; run < 3; ++run)
            shell = std::min(shell, ShellPass(dir + QStringLiteral("/K2TAB.DBF"), out));
        std::printf("%-52s %10.2f %10.2f %9.1f %10s\n", "sqlite3 shell, 3 columns in row order", shell,
                    shell / exportSeconds, QFile(out).size() / 1e6, "-");

        const ReportFigure figures[] = {
            {"Title and Media Number Report by Title", 1, SortChoice::Title},
            {"Title and Media Number Report by Category", 1, SortChoice::Category},
            {"Complete Report by Category", 5, SortChoice::Category},
            {"Statistic/Summary Report by Category", 6, SortChoice::Category},
        };
        for (const ReportFigure& f : figures) {
            // Resident memory is read before the peak is reset, and the peak right after the work.
            // Their difference is what this report added; without the reset, the peak of an
            // earlier phase could show instead.
            const long before = StatusKiB("VmRSS:");
            ResetPeak();
            ReportFileResult result;
            const double seconds = Seconds([&] {
                result = WriteReportToFile(app.collection, app.settings, reports[size_t(f.position - 1)], f.sort, false,
                                           out);
            });
            const long peak = StatusKiB("VmHWM:");
            if (!result.ok)
                std::fprintf(stderr, "%s: %s\n", f.name, qPrintable(result.message));
            std::printf("%-52s %10.2f %10.2f %9.1f %10ld  (%d pages; +%ld KiB over the %ld before)\n", f.name, seconds,
                        seconds / exportSeconds, QFile(out).size() / 1e6, peak, result.pages, peak - before, before);
        }
        QFile::remove(out);
    }

    // The first page: the derivation of VidPrintTable (with its order), then
    // the page alone; later pages; going back from the middle.
    Engine& e = app.collection.engine();
    // Zero marks a table that is not ready. A failed order or first record sets it back to 0, and
    // the check after the timing then returns before any run is built on it.
    int table = 0;
    const long beforeCopy = StatusKiB("VmRSS:");
    ResetPeak();
    const double copy = Seconds([&] {
        if (!e.CreateDerivedTable(app.collection.Session(), kDatabaseName, kPrintTableName, kCollectionTableName))
            std::fprintf(stderr, "derivation failed\n");
    });
    const long copyPeak = StatusKiB("VmHWM:");
    const long beforeOrder = StatusKiB("VmRSS:");
    ResetPeak();
    const double order = Seconds([&] {
        table = e.OpenTable(app.collection.Session(), kPrintTableName);
        if (!e.SetOrder(app.collection.Session(), table, SortOrderName(SortChoice::Category)) ||
            !e.FirstRecord(app.collection.Session(), table))
            table = 0;
    });
    const long orderPeak = StatusKiB("VmHWM:");
    if (table == 0) {
        std::fprintf(stderr, "derivation failed\n");
        return;
    }
    // Every run gets the same engine, session and open print table, so all runs must be gone
    // before that table is closed.
    const auto newRun = [&](const ReportDefinition& definition) {
        ReportRunSetup setup;
        setup.engine = &e;
        setup.session = app.collection.Session();
        setup.printTable = table;
        setup.definition = definition;
        setup.sort = SortChoice::Category;
        setup.regional = app.settings.regional;
        return std::make_unique<ReportRun>(std::move(setup));
    };
    NoText none;
    // A new run for each sample, so that building the run is timed with its first page and nothing
    // kept from an earlier sample helps.
    const double firstPage = bench::MedianMicros(9, [&] { newRun(reports[0])->RenderPage(none); });
    auto run = newRun(reports[0]);
    // Read after the run is built, so the growth shown is that of walking the pages, without the
    // run's construction.
    const long before = StatusKiB("VmRSS:");
    ResetPeak();
    int pages = 0;
    const double allPages = Seconds([&] {
        if (!run->RenderAllPages([&] {
                run->RenderPage(none);
                ++pages;
                return true;
            }))
            std::fprintf(stderr, "pages failed\n");
    });
    const long walkPeak = StatusKiB("VmHWM:");
    const int middlePages = pages / 2;
    // Moves towards the middle untimed. The count starts from page 1: with 2001 pages middlePages
    // is 1000 and NextPage is called 999 times; with fewer than four pages it is not called.
    for (int p = 1; p < middlePages; ++p)
        run->NextPage();
    const double nextPage = bench::MedianMicros(9, [&] {
        run->NextPage();
        run->RenderPage(none);
    });
    // Has to follow the Next Page samples: it goes back over the pages they have just passed.
    const double previousPage = bench::MedianMicros(9, [&] {
        run->PreviousPage();
        run->RenderPage(none);
    });
    // No move between samples, so this shows the cost of composing a page whose videos the run has
    // already read.
    const double cachedPage = bench::MedianMicros(9, [&] { run->RenderPage(none); });
    std::printf("\nTitle and Media Number Report by Category, in parts:\n");
    std::printf("%-52s %10.2f  (peak +%ld KiB over %ld)\n", "VidPrintTable derived (copy), s", copy,
                copyPeak - beforeCopy, beforeCopy);
    std::printf("%-52s %10.2f  (peak +%ld KiB over %ld)\n", "opened and ordered by Category (its index), s", order,
                orderPeak - beforeOrder, beforeOrder);
    std::printf("%-52s %10.2f  (%d pages; peak +%ld KiB over %ld)\n", "every page composed, no file, s", allPages,
                pages, walkPeak - before, before);
    std::printf("%-52s %10.1f\n", "first page composed, us", firstPage);
    std::printf("%-52s %10.1f  (page %d)\n", "Next Page composed, us", nextPage, middlePages);
    std::printf("%-52s %10.1f\n", "Previous Page composed, us", previousPage);
    std::printf("%-52s %10.1f\n", "the same page again (kept videos), us", cachedPage);
    // Released before the next resident figure is read, so that this run's memory is not held
    // during the Complete Report.
    run.reset();

    // The longest report: the page tables of 12-line videos.
    auto complete = newRun(reports[4]);
    const long beforeComplete = StatusKiB("VmRSS:");
    ResetPeak();
    int completePages = 0;
    const double completeSeconds = Seconds([&] {
        if (!complete->RenderAllPages([&] {
                complete->RenderPage(none);
                ++completePages;
                return true;
            }))
            std::fprintf(stderr, "pages failed\n");
    });
    std::printf("%-52s %10.2f  (%d pages; peak +%ld KiB over %ld)\n", "Complete Report, every page, no file, s",
                completeSeconds, completePages, StatusKiB("VmHWM:") - beforeComplete, beforeComplete);
    // The order of this clean-up matters: the run goes first, then its table is closed, then
    // dropped, and the collection is closed last. The drop keeps the print table out of a
    // collection that later runs use again.
    complete.reset();
    e.CloseTable(app.collection.Session(), table);
    if (!e.DropTable(app.collection.Session(), kPrintTableName))
        std::fprintf(stderr, "VidPrintTable not dropped\n");
    app.collection.Close();
}

} // namespace

// Options and counts may be mixed in any order. An argument that is not a known option is taken as
// a count; text that is no number becomes 0 and is passed over below.
int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    std::vector<int> counts;
    QString root = QDir::tempPath() + QStringLiteral("/kelvra-bench-report");
    bool partsOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--parts")
            partsOnly = true;
        else if (QByteArray(argv[i]) == "--dir" && i + 1 < argc)
            root = QString::fromLocal8Bit(argv[++i]);
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = {100000, 1000000};
    // The sizes run one after another in this process, in the order given. What an earlier size
    // leaves resident is part of a later one's starting figure, so compare the growth rather than
    // the bare peaks.
    for (int count : counts)
        if (count > 0)
            RunSize(root, count, partsOnly);
    return 0;
}
