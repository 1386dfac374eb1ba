// The main window's table view over large collections: opening the
// collection with the first page shown, and PgDn / PgUp at the start, in the
// middle and at the end of the table, beside plain sqlite3 doing the same
// keyset page reads on a table of the same titles.
//
//   bench_tableview [count ...] [--dir DIR] [--keep] [--reuse]
//
// Counts default to 10,000 and 1,000,000. Times are medians of 25 runs in
// microseconds. The resident memory is shown before the window opens and
// after all the paging: the view holds one page, so paging adds nothing.
// --keep leaves the generated collection in DIR; --reuse takes a collection
// kept by an earlier run instead of generating it again.
#include "generator.h"
#include "measure.h"
#include "timing.h"

#include "app/program.h"
#include "app/runtimedir.h"
#include "mainwin/layer/p3table.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/ui/mainwindow.h"
#include "store/fieldcatalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::bench;

using kelvra::bench::MedianMicros;

namespace {

// An odd count gives the sorted samples one true middle: with 25 of them, index 25 / 2 = 12 has
// twelve below it and twelve above.
constexpr int kRuns = 25;

// Each figure takes 12 characters plus " us", 15 in all, which keeps it under the 15-wide column
// headings that RunOne prints.
void Row(const char* what, double engine, double baseline)
{
    std::printf("  %-34s %12.1f us %12.1f us\n", what, engine, baseline);
}

// Plain sqlite3: the titles in one table with a NOCASE index, paged by keyset.
class Baseline {
public:
    Baseline(const QString& path, std::int64_t count, int pageSize) : pageSize_(pageSize)
    {
        sqlite3_open(path.toUtf8().constData(), &db_);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec("CREATE TABLE v(id INTEGER PRIMARY KEY, title TEXT COLLATE NOCASE, year TEXT, star1 TEXT)");
        // One transaction holds all the inserts; without it each insert would commit on its own
        // and a million rows would take far longer to load.
        Exec("BEGIN");
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO v(title, year, star1) VALUES(?,?,?)", -1, &ins, nullptr);
        for (std::int64_t n = 1; n <= count; ++n) {
            // SyntheticVideo depends on n alone, so this table gets the same titles as the
            // collection generated through the engine. The rows go into an empty table in order,
            // so video n also gets id n.
            const VideoRecord r = bench::SyntheticVideo(std::uint64_t(n));
            const QByteArray t = r.Title.toUtf8(), y = r.Year.toUtf8(), s = r.Star1.toUtf8();
            sqlite3_bind_text(ins, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, y.constData(), int(y.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            sqlite3_step(ins);
            // The statement has to be reset before the next round binds to it again; sqlite3
            // refuses new bindings on a statement that has been stepped and not reset.
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        Exec("COMMIT");
        // Built after the load, so the titles are sorted once instead of the index being updated
        // at every insert. It takes the NOCASE collation from the column and lets both page
        // queries seek straight to their key.
        Exec("CREATE INDEX v_title ON v(title, id)");
        // Titles repeat, so the id breaks ties. After ("Heat", 5) the pair comparison still finds
        // ("Heat", 9); comparing the title alone would skip it whenever a page ends inside a run
        // of equal titles. The index lacks year and star1, so each row returned is also looked up
        // in the table.
        sqlite3_prepare_v2(
            db_, "SELECT id, title, year, star1 FROM v WHERE (title, id) > (?1, ?2) ORDER BY title, id LIMIT ?3", -1,
            &next_, nullptr);
        sqlite3_prepare_v2(
            db_,
            "SELECT id, title, year, star1 FROM v WHERE (title, id) < (?1, ?2) ORDER BY title DESC, id DESC LIMIT ?3",
            -1, &prev_, nullptr);
    }
    ~Baseline()
    {
        // Both statements must be finalized first, as sqlite3_close refuses to close a connection
        // that still has prepared statements.
        sqlite3_finalize(next_);
        sqlite3_finalize(prev_);
        sqlite3_close(db_);
    }

    struct Key {
        std::string title;
        sqlite3_int64 id = 0;
    };
    // A page after (forward) or before key; returns the new first and last keys.
    std::pair<Key, Key> Page(const Key& from, bool forward)
    {
        // Both statements live as long as the object, so a timed page read covers binding and
        // stepping but no SQL parsing.
        sqlite3_stmt* q = forward ? next_ : prev_;
        sqlite3_reset(q);
        sqlite3_bind_text(q, 1, from.title.c_str(), int(from.title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(q, 2, from.id);
        sqlite3_bind_int(q, 3, pageSize_);
        std::vector<Key> rows;
        // The title is copied into the Key at once, because sqlite3 may free or reuse the column
        // text at the next step. Here column 0 is the id and column 1 the title; in Median they
        // are the other way round.
        while (sqlite3_step(q) == SQLITE_ROW)
            rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(q, 1)), sqlite3_column_int64(q, 0)});
        // Past either end there are no rows, and the caller gets its own key back twice.
        if (rows.empty())
            return {from, from};
        // The backward query returns the nearest row first. Before F it yields E, D, C; reversed
        // to C, D, E, the pair is again the first and last key in title order.
        if (!forward)
            std::reverse(rows.begin(), rows.end());
        return {rows.front(), rows.back()};
    }
    Key Median(std::int64_t count)
    {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db_, "SELECT title, id FROM v ORDER BY title, id LIMIT 1 OFFSET ?1", -1, &q, nullptr);
        // The offset counts from 0: for 10,000 videos it is 5000, which selects the 5001st title
        // in order.
        sqlite3_bind_int64(q, 1, count / 2);
        Key k;
        if (sqlite3_step(q) == SQLITE_ROW)
            k = {reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), sqlite3_column_int64(q, 1)};
        sqlite3_finalize(q);
        return k;
    }
    static Key Before() { return {"", 0}; }
    // The byte 0xFF never occurs in UTF-8, so this key sorts behind any stored title, and a
    // backward read from it yields the last page.
    static Key After() { return {"\xff\xff\xff\xff", INT64_MAX}; }

private:
    void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* next_ = nullptr;
    sqlite3_stmt* prev_ = nullptr;
    int pageSize_;
};

bool OpenCollection(Program& app)
{
    return app.collection.Open(app.settings.WorkDir) == OpenOutcome::Opened;
}

// PgDn then PgUp, each timed, from the page the view shows now; the view
// ends where it started.
std::pair<double, double> PageDownUp(MainWindow& w)
{
    // Down and up alternate, so each PageDown starts from the same page as the one before it.
    // Nanoseconds divided by 1e3 give microseconds.
    std::vector<double> down, up;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        w.PageDown();
        down.push_back(double(t.nsecsElapsed()) / 1e3);
        t.restart();
        w.PageUp();
        up.push_back(double(t.nsecsElapsed()) / 1e3);
    }
    std::sort(down.begin(), down.end());
    std::sort(up.begin(), up.end());
    return {down[down.size() / 2], up[up.size() / 2]};
}

// The forward read starts behind the last key of a page and the backward read in front of the
// first key. The two keys may come from different pages, as they do for the end of the table.
std::pair<double, double> BaselineDownUp(Baseline& b, const Baseline::Key& pageFirst, const Baseline::Key& pageLast)
{
    double down = MedianMicros(kRuns, [&] { b.Page(pageLast, true); });
    double up = MedianMicros(kRuns, [&] { b.Page(pageFirst, false); });
    return {down, up};
}

void RunOne(std::int64_t count, const QString& root, bool keep, bool reuse)
{
    const QString dir = root + QStringLiteral("/tableview-%1").arg(count);
    const bool generate = !reuse || !QFile::exists(dir + QStringLiteral("/K2TAB.DBF"));
    if (generate)
        QDir(dir).removeRecursively();
    else
        QFile::remove(dir + QStringLiteral("/baseline.sqlite"));
    QDir().mkpath(dir);
    std::printf("\n%lld videos (%s)\n", static_cast<long long>(count), dir.toUtf8().constData());

    if (generate) {
        Program app;
        app.settings.WorkDir = dir;
        QElapsedTimer t;
        t.start();
        if (!OpenCollection(app) || !bench::GenerateCollection(app.collection.engine(), app.collection.Session(),
                                                               app.collection.CollectionTable(), count)) {
            std::printf("  could not generate the collection\n");
            return;
        }
        app.collection.engine().CloseSession(app.collection.Session());
        std::printf("  generated through the engine in %.1f s\n", double(t.nsecsElapsed()) / 1e9);
    }
    const int pageSize = EffectivePageSize(DefaultConfig());
    QElapsedTimer bt;
    bt.start();
    Baseline baseline(dir + QStringLiteral("/baseline.sqlite"), count, pageSize);
    std::printf("  baseline table built in %.1f s; page size %d\n", double(bt.nsecsElapsed()) / 1e9, pageSize);
    std::printf("  %-34s %15s %15s\n", "", "program", "sqlite3");

    const long residentBefore = ResidentKiB();
    Program app;
    app.settings.WorkDir = dir;
    app.settings.config = DefaultConfig();
    QtPrompts prompts;
    QElapsedTimer t;
    t.start();
    if (!OpenCollection(app)) {
        std::printf("  could not open the collection\n");
        return;
    }
    MainWindow w(app.collection, app.settings, prompts, MainWindowCommands{});
    w.show();
    QApplication::processEvents();
    const double openMicros = double(t.nsecsElapsed()) / 1e3;
    const double baseOpen = MedianMicros(1, [&] { baseline.Page(Baseline::Before(), true); });
    Row("open + first page shown (sqlite3: read)", openMicros, baseOpen);

    P3Table* table = w.TableView();
    // Start: the first page.
    auto [d0, u0] = PageDownUp(w);
    const auto firstPage = baseline.Page(Baseline::Before(), true);
    auto [bd0, bu0] = BaselineDownUp(baseline, baseline.Page(firstPage.second, true).first,
                                     baseline.Page(firstPage.second, true).second);
    Row("PgDn at the start", d0, bd0);
    Row("PgUp at the start (back to page 1)", u0, bu0);

    // Middle: the page starting at the median title.
    const Baseline::Key median = baseline.Median(count);
    const QString medianTitle = QString::fromStdString(median.title);
    if (!app.collection.engine().FindRecord(app.collection.Session(), app.collection.CollectionTable(),
                                            QStringLiteral("Title = ^%1^").arg(medianTitle))) {
        std::fprintf(stderr, "the median title %s is not in the collection\n", qPrintable(medianTitle));
        return;
    }
    table->StartAtCurrent();
    table->PageForward(pageSize);
    auto [d1, u1] = PageDownUp(w);
    const auto midPage = baseline.Page({median.title, median.id - 1}, true);
    auto [bd1, bu1] = BaselineDownUp(baseline, midPage.first, midPage.second);
    Row("PgDn in the middle", d1, bd1);
    Row("PgUp in the middle", u1, bu1);

    // End: the page before the last one, so that PgDn reaches the last page.
    table->GoTop();
    table->PageBack(pageSize);
    table->PageBack(pageSize);
    auto [d2, u2] = PageDownUp(w);
    const auto lastPage = baseline.Page(Baseline::After(), false);
    const auto beforeLast = baseline.Page(lastPage.first, false);
    auto [bd2, bu2] = BaselineDownUp(baseline, lastPage.first, beforeLast.second);
    Row("PgDn at the end (to the last page)", d2, bd2);
    Row("PgUp at the end", u2, bu2);
    const double atEnd = MedianMicros(kRuns, [&] {
        table->GoTop();
        table->PageBack(pageSize);
        w.PageDown(); // at the end: nothing to read but the end check
    });
    Row("PgDn on the last page (end check)", atEnd, MedianMicros(kRuns, [&] { baseline.Page(lastPage.second, true); }));
    std::printf("  resident memory: %ld KiB before the window, %ld KiB after the paging\n", residentBefore,
                ResidentKiB());

    w.close();
    app.collection.engine().CloseSession(app.collection.Session());
    if (!keep)
        QDir(dir).removeRecursively();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kelvra::SettleRuntimeDir(); // as the program does, so that Qt starts without a warning
    QApplication qtApp(argc, argv);
    std::vector<std::int64_t> counts;
    QString root = QDir::tempPath();
    bool keep = false;
    bool reuse = false;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dir") && i + 1 < args.size())
            root = args[++i];
        else if (args[i] == QLatin1String("--keep"))
            keep = true;
        else if (args[i] == QLatin1String("--reuse"))
            reuse = true;
        else
            counts.push_back(args[i].toLongLong());
    }
    if (counts.empty())
        counts = {10000, 1000000};
    for (std::int64_t c : counts)
        RunOne(c, root, keep, reuse);
    return 0;
}
