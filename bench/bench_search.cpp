// Search speed over a large collection, side by side with the same query
// written directly against the table file in sqlite3.
//
//   bench_search [videos=1000000] [directory]
//
// The collection (bench/generator.h) is generated once into the directory (default
// /tmp/kelvra-bench-search-<videos>) and reused by later runs. Each query runs
// nine times on each side, in turns; the medians are reported. "Ours" is the whole search as the
// window runs it (reopen the collection, drop the old result, derive VidSrch,
// open it in Title order, first record); the baseline materialises the same
// rows with LIKE into a temporary table, indexes it on the title and reads
// the first row in that order.
#include "generator.h"

#include "store/collection.h"

#include "app/program.h"
#include "search/searchrun.h"
#include "store/fieldcatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kelvra;

namespace {

// Odd on purpose: Median picks index kRuns / 2, which is 4 of 0..8, a real middle value with four
// times on either side. An even count would pick the upper of the two middle ones.
constexpr int kRuns = 9;

bool OpenCollection(Program& app, const QString& dir)
{
    app.settings.WorkDir = dir;
    return app.collection.Open(app.settings.WorkDir) == OpenOutcome::Opened;
}

// Takes its own copy because sorting reorders it. The list must not be empty, or the index reads
// past the end.
double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Wall-clock time of one call, so waiting on the disk counts too: 2,500,000 ns comes back as 2.5.
double ElapsedMs(const std::function<void()>& run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

// The two sides take turns, so a busy machine slows both alike.
std::pair<double, double> MedianMsSideBySide(const std::function<void()>& ours, const std::function<void()>& base)
{
    // These first two calls are untimed, so each side really runs kRuns + 1 times per query.
    ours(); // warm the page cache
    base();
    std::vector<double> a, b;
    for (int i = 0; i < kRuns; ++i) {
        a.push_back(ElapsedMs(ours));
        b.push_back(ElapsedMs(base));
    }
    return {Median(a), Median(b)};
}

// The sqlite3 side of the comparison. main opens and closes db and must fill fields before the
// first Column call.
struct Baseline {
    sqlite3* db = nullptr;
    QStringList fields;

    // Columns in the table file are named by position, so the field at index 3 is c3. A name
    // missing from fields gives c-1, which matches no column.
    QString Column(const char* field) const { return QStringLiteral("c%1").arg(fields.indexOf(field)); }

    // where: SQL over the columns with ? placeholders, bound to values.
    std::int64_t Run(const QString& where, const QStringList& values, const QString& titleColumn) const
    {
        // Dropping the table also drops its index rt, so both names are free for this run. The
        // temp schema stays writable although main opens the file read-only.
        sqlite3_exec(db, "DROP TABLE IF EXISTS temp.r", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        // where is pasted in after an AND, so a condition with a top-level OR would need its own
        // brackets. Searched text goes through the placeholders instead.
        const QByteArray fill =
            ("CREATE TEMP TABLE r AS SELECT * FROM records WHERE del=0 AND " + where + " ORDER BY id").toUtf8();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, fill.constData(), -1, &stmt, nullptr);
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values[i].toUtf8();
            // Placeholders count from 1, hence i + 1. SQLITE_TRANSIENT makes sqlite3 copy the
            // text, since v is gone at the end of each pass.
            sqlite3_bind_text(stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        // CREATE TABLE AS returns no rows, so a single step carries out the whole fill.
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        // Same columns and collation as the ORDER BY below, so the first row can come from the
        // index without a sort.
        const QByteArray index = ("CREATE INDEX temp.rt ON r(" + titleColumn + " COLLATE NOCASE, id)").toUtf8();
        sqlite3_exec(db, index.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        const QByteArray first = ("SELECT id FROM r ORDER BY " + titleColumn + " COLLATE NOCASE, id LIMIT 1").toUtf8();
        sqlite3_prepare_v2(db, first.constData(), -1, &stmt, nullptr);
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        // This count falls inside the timed part, as does the RecordCount call on the other side.
        sqlite3_prepare_v2(db, "SELECT count(*) FROM r", -1, &stmt, nullptr);
        sqlite3_step(stmt);
        const std::int64_t n = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return n;
    }
};

// One search in two forms: criteria for the program, where and values for sqlite3. Both must
// select the same records, and values must follow the order of the placeholders in where.
struct Query {
    const char* name;
    SearchCriteria criteria;
    QString where;
    QStringList values;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    // atoi gives 0 for text that is not a number, which max raises to 1.
    const int videos = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    const QString dir =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/kelvra-bench-search-%1").arg(videos);
    QDir().mkpath(dir);

    Program app;
    if (!OpenCollection(app, dir)) {
        std::fprintf(stderr, "cannot open the collection in %s\n", qPrintable(dir));
        return 1;
    }
    // Only the number of records decides whether the collection is reused, not what they hold.
    if (app.collection.engine().RecordCount(app.collection.Session(), app.collection.CollectionTable()) != videos) {
        std::fprintf(stderr, "generating %d videos in %s\n", videos, qPrintable(dir));
        QElapsedTimer t;
        t.start();
        // Generation starts only from an empty table. With 500 records present and 1000 wanted,
        // the first test already fails and nothing is added.
        if (app.collection.engine().RecordCount(app.collection.Session(), app.collection.CollectionTable()) != 0 ||
            !bench::GenerateCollection(app.collection.engine(), app.collection.Session(),
                                       app.collection.CollectionTable(), videos, [](std::int64_t n) {
                                           if (n % 100000 == 0)
                                               std::fprintf(stderr, "  %lld videos\n", static_cast<long long>(n));
                                       })) {
            std::fprintf(stderr, "generation failed (empty the directory first)\n");
            return 1;
        }
        std::fprintf(stderr, "  done in %.1f s\n", t.elapsed() / 1000.0);
    }

    Baseline base;
    // The order of this list fixes the column numbers, so it has to come from the same table that
    // base.db reads.
    base.fields = app.collection.engine().TableFields(app.collection.Session(), app.collection.CollectionTable());
    if (sqlite3_open_v2((dir + QStringLiteral("/K2TAB.DBF")).toUtf8().constData(), &base.db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open K2TAB.DBF directly\n");
        return 1;
    }
    const QString title = base.Column("Title");

    std::vector<Query> queries;
    {
        Query q{"contains on Title", {}, title + " LIKE ?", {"%heat%"}};
        q.criteria.Title = QStringLiteral("heat");
        queries.push_back(q);
    }
    {
        // where stays empty here because it needs column names looked up at run time. "%19%"
        // matches anywhere in the year: of the generated 1930 to 2025, that is 1930 to 1999 and
        // 2019.
        Query q{"four criteria", {}, {}, {"%heat%", "%space%", "Drama", "%19%"}};
        q.where = title + " LIKE ? AND " + base.Column("KeyWords") + " LIKE ? AND " + base.Column("Category") +
                  " = ? AND " + base.Column("Year") + " LIKE ?";
        q.criteria.Title = QStringLiteral("heat");
        q.criteria.KeyWords = QStringLiteral("space");
        q.criteria.CategoryText = QStringLiteral("Drama");
        q.criteria.Year = 19;
        queries.push_back(q);
    }

    std::printf("%-20s %10s %12s %12s %7s\n", "query", "matches", "ours ms", "sqlite3 ms", "ratio");
    bool withinBound = true;
    for (const Query& q : queries) {
        std::int64_t ourCount = 0, baseCount = 0;
        const auto [ours, baseline] = MedianMsSideBySide(
            [&] {
                app.searchCriteria = q.criteria;
                RunSearch(app.collection, app.searchCriteria);
                ourCount = app.collection.engine().RecordCount(app.collection.Session(), app.collection.SearchTable());
            },
            [&] { baseCount = base.Run(q.where, q.values, title); });
        const double ratio = ours / baseline;
        // One query over the bound keeps this false for the rest of the run. 150 ms against 100 ms
        // is exactly 1.5 and still passes.
        withinBound = withinBound && ratio <= 1.5;
        std::printf("%-20s %10lld %12.1f %12.1f %7.2f%s\n", q.name, static_cast<long long>(ourCount), ours, baseline,
                    ratio, ourCount == baseCount ? "" : "  (match counts differ!)");
    }
    sqlite3_close(base.db);
    // The drop needs the session, so it comes before CloseSession.
    if (app.collection.SearchTableExists())
        (void)app.collection.engine().DropTable(app.collection.Session(),
                                                QString::fromLatin1(kSearchTableName)); // gone with the session
    app.collection.engine().CloseSession(app.collection.Session());
    std::printf(withinBound ? "within 1.5x of the baseline\n" : "SLOWER than 1.5x the baseline\n");
    // 2 means too slow, which a calling script can tell from the 1 returned when setup fails.
    return withinBound ? 0 : 2;
}
