// The collection engine against plain sqlite3 doing the same work in the same
// run: bulk insert, FirstRecord + 50 NextRecord at the start and LastRecord +
// 50 PrevRecord at the end of the table in order "Title", page reads, and a
// derived table of a contains-condition on Title.
//
//   bench_engine [count] [--dir DIR] [--keep]
//
// count defaults to 1,000,000 (10,000 makes a quick run). The baseline keeps
// the same 29 columns with a unique key and the seven orders as NOCASE
// indexes, commits every 1,000 rows, pages by keyset as well, and searches
// with LIKE (ASCII-only case-insensitivity, which the engine does better).
#include "generator.h"
#include "timing.h"

#include "store/engine.h"
#include "store/fieldcatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace kelvra;

using kelvra::bench::MedianMicros;

namespace {

// Divides as a double, so fractions of a second survive. Callers multiply by 1e3 for milliseconds
// or divide a row count by it for a rate.
double Seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// Prints through snprintf first, so rounding is settled before any comma goes in, then copies the
// integer digits with separators and appends the fraction untouched. 1234.56 with one decimal
// becomes "1234.6" and then "1,234.6".
std::string Grouped(double value, int decimals = 0)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    const std::string s = buf;
    const size_t dot = s.find('.');
    // Without decimals there is no dot, and the integer part runs to the end of the string.
    const size_t end = dot == std::string::npos ? s.size() : dot;
    // A minus sign is copied ahead of the loop and does not count as a digit.
    const size_t lead = s[0] == '-' ? 1 : 0;
    std::string out = s.substr(0, lead);
    for (size_t i = lead; i < end; ++i) {
        // A comma goes where a multiple of three digits remains: for "1234567" end is 7, so commas
        // precede i = 1 and i = 4. The test i > lead keeps one from opening the number, which
        // would turn "-123" into "-,123".
        if (i > lead && (end - i) % 3 == 0)
            out += ',';
        out += s[i];
    }
    return out + s.substr(end);
}

// Both figures arrive as finished text, so a side that has no counterpart for a measurement passes
// "-".
void Row(const char* what, const std::string& engine, const std::string& baseline)
{
    std::printf("%-46s %22s %22s\n", what, engine.c_str(), baseline.c_str());
}

// --- plain sqlite3 baseline ---------------------------------------------------

const char* const kBaselineFields[] = {
    "Title",      "Star1",         "Star2",    "Star3",       "Star4",        "Producer",    "Director",
    "ReleasedBy", "Year",          "RunTime",  "Rating",      "Category",     "Picture",     "Sound",
    "Format",     "PersonalRate",  "MediaNum", "RecSpeed",    "CounterStart", "CounterStop", "Description",
    "Content",    "Miscellaneous", "KeyWords", "LaserFormat", "ListPrice",    "OscarNom",    "OscarAward"};

// Owns one connection and every statement prepared on it. The constructor builds the schema, and
// Insert must fill the table before the reading methods have anything to measure. Derive must run
// before FirstOfDerived, which reads the temp table it leaves behind.
class Baseline {
public:
    explicit Baseline(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &db_);
        // With WAL and synchronous=NORMAL, SQLite syncs at checkpoints and not at every commit, so
        // the frequent commits in Insert do not each wait for the disk.
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        // An INTEGER PRIMARY KEY is SQLite's own rowid. Every index entry ends with it, which lets
        // an index on Title alone deliver the order "Title, id" without a sort.
        std::string create = "CREATE TABLE videos(id INTEGER PRIMARY KEY, KTABKey INTEGER";
        for (const char* f : kBaselineFields)
            create += std::string(",") + f + (std::string(f) == "ListPrice" ? " REAL" : " TEXT");
        Exec(create + ")");
        // All indexes exist before the first row is inserted, so the insert time includes keeping
        // them up to date.
        Exec("CREATE UNIQUE INDEX b_key ON videos(KTABKey)");
        Exec("CREATE INDEX b_title ON videos(Title COLLATE NOCASE)");
        Exec("CREATE INDEX b_key2 ON videos(KTABKey DESC)");
        Exec("CREATE INDEX b_year ON videos(Year COLLATE NOCASE, Title COLLATE NOCASE)");
        Exec("CREATE INDEX b_cat ON videos(Category COLLATE NOCASE, Title COLLATE NOCASE)");
        Exec("CREATE INDEX b_rating ON videos(Rating COLLATE NOCASE, Title COLLATE NOCASE)");
        Exec("CREATE INDEX b_pers ON videos(PersonalRate COLLATE NOCASE, Title COLLATE NOCASE)");
        Exec("CREATE INDEX b_media ON videos(MediaNum COLLATE NOCASE, CounterStart COLLATE NOCASE)");
    }
    ~Baseline()
    {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized ones. Finalizing a null pointer does nothing.
        for (sqlite3_stmt* s : stmts_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    void Exec(const std::string& sql) { sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // The statement stays owned by stmts_ and lives until the destructor, so callers reset it but
    // must not finalize it.
    sqlite3_stmt* Prepare(const std::string& sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
        stmts_.push_back(s);
        return s;
    }

    // Builds one statement with ?1 for the key and ?2 onwards for the fields, then rebinds it for
    // each row. The names in kBaselineFields must number kFieldCount and follow the element order,
    // because element e is bound to parameter e + 1 by position alone.
    void Insert(std::int64_t count)
    {
        std::string sql = "INSERT INTO videos(KTABKey";
        for (const char* f : kBaselineFields)
            sql += std::string(",") + f;
        sql += ") VALUES(?1";
        for (int i = 0; i < kFieldCount; ++i)
            sql += ",?" + std::to_string(i + 2);
        sqlite3_stmt* s = Prepare(sql + ")");
        Exec("BEGIN");
        for (std::int64_t n = 1; n <= count; ++n) {
            // The record depends on n, which is also stored as the key, so the keys run from 1 to
            // count without gaps. FindByKey is later probed within that range.
            const VideoRecord v = bench::SyntheticVideo(std::uint64_t(n));
            sqlite3_bind_int64(s, 1, n);
            for (int e = 1; e <= kFieldCount; ++e) {
                if (e == kListPriceElement) {
                    sqlite3_bind_double(s, e + 1, v.ListPrice);
                } else {
                    const QByteArray u = v.Text(e).toUtf8();
                    // SQLITE_TRANSIENT makes SQLite take its own copy; u is destroyed at the end
                    // of this block, before the step reads the value.
                    sqlite3_bind_text(s, e + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                }
            }
            sqlite3_step(s);
            sqlite3_reset(s);
            // With 2,500 rows, commits fall after rows 1,000 and 2,000, and the one behind the
            // loop stores the last 500. When count is a multiple of 1,000 that last transaction is
            // empty.
            if (n % 1000 == 0) {
                Exec("COMMIT");
                Exec("BEGIN");
            }
        }
        Exec("COMMIT");
    }

    // First + 50 next (forward) or last + 50 previous, reading every column
    // as the engine does. Returns the titles' total length as a check value.
    size_t Walk(bool forward)
    {
        const std::string cols = "SELECT Title, id, *";
        const std::string order = forward ? " ORDER BY Title COLLATE NOCASE, id"
                                          : " ORDER BY Title COLLATE NOCASE "
                                            "DESC, id DESC";
        // The bool serves as index, 0 for backward and 1 for forward. Each direction prepares its
        // two statements on first use, so only the first call bears that cost.
        if (!first_[forward]) {
            first_[forward] = Prepare(cols + " FROM videos" + order + " LIMIT 1");
            // Keyset step: the row after (title, id) in the sort order. The plain bound on Title
            // gives SQLite a range to seek in the index; the bracket then drops rows already
            // passed. After "Heat" with id 7, "HEAT" with id 9 qualifies because the titles are
            // equal under NOCASE, while id 3 does not.
            next_[forward] = Prepare(cols + " FROM videos WHERE Title COLLATE NOCASE " + (forward ? ">=" : "<=") +
                                     " ?1 AND (Title COLLATE NOCASE " + (forward ? ">" : "<") + " ?1 OR id " +
                                     (forward ? ">" : "<") + " ?2)" + order + " LIMIT 1");
        }
        size_t check = 0;
        std::string title;
        std::int64_t id = 0;
        // Steps once and keeps title and id as the starting point for the next step. The title is
        // copied because SQLite's pointer does not outlive the reset that follows.
        auto take = [&](sqlite3_stmt* s) {
            if (sqlite3_step(s) != SQLITE_ROW)
                return false;
            title.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), size_t(sqlite3_column_bytes(s, 0)));
            id = sqlite3_column_int64(s, 1);
            // Starts behind the two leading columns, at the first column of "*". Asking each one
            // for its length makes SQLite fetch it, so check grows by the bytes of all columns,
            // not of the title alone.
            for (int c = 2; c < sqlite3_column_count(s); ++c)
                check += size_t(sqlite3_column_bytes(s, c));
            return true;
        };
        take(first_[forward]);
        sqlite3_reset(first_[forward]);
        for (int i = 0; i < 50; ++i) {
            sqlite3_stmt* s = next_[forward];
            // The binding needs its own copy, since take overwrites title while the statement
            // still holds it.
            sqlite3_bind_text(s, 1, title.data(), int(title.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, id);
            const bool ok = take(s);
            // Reset comes before the check of ok, so the statement is ready for the next call even
            // when the table ends early.
            sqlite3_reset(s);
            if (!ok)
                break;
        }
        return check;
    }

    void FindByKey(std::int64_t key)
    {
        if (!find_)
            find_ = Prepare("SELECT * FROM videos WHERE KTABKey=?1");
        sqlite3_bind_int64(find_, 1, key);
        // One step is enough, as the unique index allows at most one row per key.
        sqlite3_step(find_);
        sqlite3_reset(find_);
    }

    // The naive way to the end of a sorted table, for contrast.
    void OffsetPage(std::int64_t offset)
    {
        // SQLite walks over all skipped rows before it returns the first one, so the cost grows
        // with offset. The limit of 51 matches the first record plus 50 moves in Walk.
        sqlite3_stmt* s = Prepare("SELECT * FROM videos ORDER BY Title COLLATE NOCASE, id LIMIT 51 OFFSET ?1");
        sqlite3_bind_int64(s, 1, offset);
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_reset(s);
    }

    // Drops the previous result first, so it can be timed repeatedly. The pattern starts with a
    // wildcard, which rules out an index seek and makes SQLite test every title.
    std::int64_t Derive()
    {
        Exec("DROP TABLE IF EXISTS temp.vidsrch");
        Exec("CREATE TEMP TABLE vidsrch AS SELECT * FROM videos WHERE Title LIKE '%heat%'");
        sqlite3_stmt* s = Prepare("SELECT count(*) FROM temp.vidsrch");
        sqlite3_step(s);
        const std::int64_t n = sqlite3_column_int64(s, 0);
        // A SELECT left open on vidsrch would lock the table and make the DROP of the next call
        // fail.
        sqlite3_reset(s);
        return n;
    }
    void FirstOfDerived()
    {
        // CREATE TABLE AS copies no indexes, so SQLite has to go through all the found rows to
        // establish the order.
        sqlite3_stmt* s = Prepare("SELECT * FROM temp.vidsrch ORDER BY Title COLLATE NOCASE, id LIMIT 1");
        sqlite3_step(s);
        sqlite3_reset(s);
    }

private:
    sqlite3* db_ = nullptr;
    // Sole owner; first_, next_ and find_ only point to entries of this list.
    std::vector<sqlite3_stmt*> stmts_;
    sqlite3_stmt* first_[2] = {nullptr, nullptr};
    sqlite3_stmt* next_[2] = {nullptr, nullptr};
    sqlite3_stmt* find_ = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering shows each result row as soon as it is measured, even when the output goes to
    // a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::int64_t count = 1000000;
    QString dirPath;
    bool keep = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // A "--dir" without a value after it falls through to the number branch, fails to parse
        // and ends in the usage message.
        if (args[i] == QLatin1String("--dir") && i + 1 < args.size()) {
            dirPath = args[++i];
        } else if (args[i] == QLatin1String("--keep")) {
            keep = true;
        } else {
            bool ok = false;
            count = args[i].toLongLong(&ok);
            // The minimum keeps the later steps within the table: the walks touch 51 records, and
            // the offset count - 51 must not be negative.
            if (!ok || count < 100) {
                std::fprintf(stderr, "usage: bench_engine [count >= 100] [--dir DIR] [--keep]\n");
                return 2;
            }
        }
    }
    if (dirPath.isEmpty())
        dirPath = QDir::tempPath() + QStringLiteral("/kelvra-bench-engine-%1").arg(count);
    // Each run starts from an empty directory. This deletes everything in it, also in one named
    // with --dir.
    QDir(dirPath).removeRecursively();
    QDir().mkpath(dirPath + QStringLiteral("/engine"));

    std::printf("Kelvra engine benchmark: %s synthetic videos in %s\n\n", Grouped(double(count)).c_str(),
                dirPath.toUtf8().constData());
    Row("", "engine", "plain sqlite3");

    // Bulk insert.
    Engine engine;
    engine.SetErrorCallback([](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    // Runs the whole chain from session to table, each step only if the one before succeeded.
    // Returns the table handle, or 0 on any failure, and hands the session back through the
    // reference.
    auto open = [&](int& session) {
        session = engine.OpenSession(QStringLiteral("VIDEO"));
        const bool ok =
            session != 0 &&
            engine.OpenDatabase(session, QStringLiteral("Kelvra2"), dirPath + QStringLiteral("/engine/Kelvra2.SC")) &&
            engine.SelectDatabase(session, QStringLiteral("Kelvra2"));
        return ok ? engine.OpenTable(session, QStringLiteral("K2TAB")) : 0;
    };
    int session = 0;
    int table = open(session);
    if (table == 0)
        return 1;
    QElapsedTimer timer;
    // Started after the open, just as the baseline's clock restarts after its schema is built, so
    // both figures cover the rows alone.
    timer.start();
    // Progress goes to stderr, which keeps the table on stdout intact.
    auto progress = [](std::int64_t n) {
        if (n % 100000 == 0)
            std::fprintf(stderr, "  %lld videos\n", static_cast<long long>(n));
    };
    if (!bench::GenerateCollection(engine, session, table, count, progress)) {
        std::fprintf(stderr, "engine insert failed\n");
        return 1;
    }
    const double engineInsert = Seconds(timer);
    Baseline baseline(dirPath + QStringLiteral("/baseline.db"));
    timer.restart();
    baseline.Insert(count);
    const double baseInsert = Seconds(timer);
    Row("bulk insert, videos/s", Grouped(double(count) / engineInsert), Grouped(double(count) / baseInsert));
    Row("bulk insert, total s", Grouped(engineInsert, 1), Grouped(baseInsert, 1));

    // Reopen, as the program does at start.
    engine.CloseSession(0);
    engine.CloseTable(session, table);
    engine.CloseSession(session);
    // The time covers session, database, table and the switch to order "Title" together. The new s
    // and table serve all measurements below.
    timer.restart();
    int s = 0;
    table = open(s);
    if (table == 0 || !engine.SetOrder(s, table, QStringLiteral("Title")))
        return 1;
    Row("open collection, order Title, ms", Grouped(Seconds(timer) * 1e3, 2), "-");

    auto walk = [&](bool forward) {
        size_t check = 0;
        bool ok = forward ? engine.FirstRecord(s, table) : engine.LastRecord(s, table);
        for (int i = 0; i < 50 && ok; ++i) {
            // Fetches every field by name, one call each, to match the baseline, which reads all
            // columns of its rows.
            for (int e = 1; e <= kFieldCount; ++e)
                check += size_t(engine.GetFieldText(s, table, FieldName(e)).size());
            ok = forward ? engine.NextRecord(s, table) : engine.PrevRecord(s, table);
        }
        return check;
    };
    const int runs = 21;
    Row("First + 50 Next at the start, us", Grouped(MedianMicros(runs, [&] { walk(true); }), 1),
        Grouped(MedianMicros(runs, [&] { baseline.Walk(true); }), 1));
    Row("Last + 50 Prev at the end, us", Grouped(MedianMicros(runs, [&] { walk(false); }), 1),
        Grouped(MedianMicros(runs, [&] { baseline.Walk(false); }), 1));

    const QStringList viewFields = {"Title", "Year", "Category", "Rating", "MediaNum", "ListPrice"};
    // Steps back up to 100 records from the last one, so that a forward read of 50 rows from there
    // finds them all.
    const RecordPosition nearEnd = [&] {
        bool ok = engine.LastRecord(s, table);
        for (int i = 0; i < 100 && ok; ++i)
            ok = engine.PrevRecord(s, table);
        return engine.CurrentPosition(s, table);
    }();
    Row("ReadRows 50 from the start, us",
        Grouped(MedianMicros(runs, [&] { engine.ReadRows(s, table, {}, 50, true, viewFields); }), 1), "-");
    Row("ReadRows 50 forward near the end, us",
        Grouped(MedianMicros(runs, [&] { engine.ReadRows(s, table, nearEnd, 50, true, viewFields); }), 1), "-");
    std::int64_t probe = 1;
    Row("FindRecord by key, us",
        Grouped(MedianMicros(runs,
                             [&] {
                                 // A fixed pseudo-random walk over the keys 1 to count: with a
                                 // million videos, 1 leads to 48272 and that to 137713. Adding 1
                                 // after the remainder excludes 0, which is no key.
                                 probe = probe * 48271 % count + 1;
                                 (void)engine.FindRecord(s, table, KeyCondition(QString::number(probe)));
                             }),
                1),
        Grouped(MedianMicros(runs,
                             [&] {
                                 probe = probe * 48271 % count + 1;
                                 baseline.FindByKey(probe);
                             }),
                1));
    // For a million videos this skips 999,949 rows to return the last 51. It is slow enough that
    // five runs have to do.
    Row("51 rows by OFFSET near the end (avoided), us", "-",
        Grouped(MedianMicros(5, [&] { baseline.OffsetPage(count - 51); }), 1));

    // Derived table of a contains-condition.
    const QString expression = QStringLiteral("K2TAB RESTRICT (Title ~ ^*heat*^)");
    std::int64_t engineFound = 0;
    bool derived = true;
    const double engineDerive = MedianMicros(3, [&] {
        // The call stands before "&& derived", so it is made in every run, while a single failure
        // still leaves derived false for good.
        derived =
            engine.CreateDerivedTable(s, QStringLiteral("Kelvra2"), QStringLiteral("VidSrch"), expression) && derived;
    });
    const int srch = derived ? engine.OpenTable(s, QStringLiteral("VidSrch")) : 0;
    if (srch == 0)
        return 1;
    engineFound = engine.RecordCount(s, srch);
    std::int64_t baseFound = 0;
    const double baseDerive = MedianMicros(3, [&] { baseFound = baseline.Derive(); });
    // MedianMicros yields microseconds; dividing by 1e3 gives the milliseconds of the label.
    Row("derived Title ~ *heat*, ms", Grouped(engineDerive / 1e3, 1), Grouped(baseDerive / 1e3, 1));
    Row("  videos found", Grouped(double(engineFound)), Grouped(double(baseFound)));
    // Setting the order belongs to the measured time, as the baseline's query likewise has to sort
    // before it can return its first row.
    timer.restart();
    if (!engine.SetOrder(s, srch, QStringLiteral("Title")))
        return 1;
    (void)engine.FirstRecord(s, srch); // an empty result is timed too
    const double engineFirst = Seconds(timer);
    timer.restart();
    baseline.FirstOfDerived();
    Row("  first result in order Title, ms", Grouped(engineFirst * 1e3, 2), Grouped(Seconds(timer) * 1e3, 2));

    engine.CloseSession(s);
    // Reached only on success. The early returns above leave the directory in place, and the next
    // run with the same path clears it.
    if (!keep)
        QDir(dirPath).removeRecursively();
    return 0;
}
