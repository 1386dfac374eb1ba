// Export and import speed over a large collection, side by side with the
// sqlite3 command-line shell doing the same work: exporting the same table
// as CSV, and importing the same file with .import into a table with the
// same columns and indexes, or (the same work as ours) into a bare table,
// then building the indexes and a trigram index.
//
//   bench_exchange [videos=1000000] [directory]
//
// Peak memory of each phase is read from VmHWM (reset through
// /proc/self/clear_refs before the phase); an import of a tenth of the file
// shows that it does not grow with the file. getrusage gives the process's
// overall peak.
#include "generator.h"
#include "measure.h"

#include "store/collection.h"

#include "app/program.h"
#include "exchange/exportrun.h"
#include "exchange/importrun.h"
#include "store/fieldcatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <sys/resource.h>

using namespace kelvra;
using namespace kelvra::bench;

namespace {

bool OpenCollection(Program& app, const QString& dir)
{
    QDir().mkpath(dir);
    app.settings.WorkDir = dir;
    return app.collection.Open(app.settings.WorkDir) == OpenOutcome::Opened;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const int videos = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QString dir =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/kelvra-bench-exchange-%1").arg(videos);
    QDir().mkpath(dir);

    std::vector<int> columns(kFieldCount);
    std::iota(columns.begin(), columns.end(), 1);
    QStringList names;
    for (int e : columns)
        names << FieldName(e);

    Program source;
    if (!OpenCollection(source, dir + QStringLiteral("/source")))
        return 1;
    if (source.collection.engine().RecordCount(source.collection.Session(), source.collection.CollectionTable()) !=
        videos) {
        std::fprintf(stderr, "generating %d videos in %s\n", videos, qPrintable(dir));
        source.collection.engine().CloseSession(source.collection.Session());
        QDir(dir + QStringLiteral("/source")).removeRecursively();
        Program fresh;
        if (!OpenCollection(fresh, dir + QStringLiteral("/source")) ||
            !bench::GenerateCollection(fresh.collection.engine(), fresh.collection.Session(),
                                       fresh.collection.CollectionTable(), videos))
            return 1;
        fresh.collection.engine().CloseSession(fresh.collection.Session());
        if (!OpenCollection(source, dir + QStringLiteral("/source")))
            return 1;
    }

    // Ours: export.
    const QString ours = dir + QStringLiteral("/ours.csv");
    // Exports run three times each (the best counts), so the page cache is
    // warm for both sides alike.
    ResetPeak();
    ExportResult exported;
    double oursExport = 1e30;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        exported = RunExport(source.collection.engine(), source.collection.Session(),
                             source.collection.CollectionTable(), ours, columns, {});
        oursExport = std::min(oursExport, t.nsecsElapsed() / 1e9);
    }
    const long exportPeak = PeakKiB();
    if (exported.status != ExportStatus::Complete || exported.count != videos)
        return 1;

    // Baseline: the same rows imported into a table of the same columns and
    // indexes, then exported in title order.
    const QString base = dir + QStringLiteral("/baseline.db");
    QFile::remove(base);
    QStringList columnsSql;
    for (const QString& n : names)
        columnsSql << n + QStringLiteral(" TEXT");
    const QString create = QStringLiteral("CREATE TABLE videos(%1);").arg(columnsSql.join(QLatin1Char(',')));
    const QString indexes = QStringLiteral(
        "CREATE INDEX o1 ON videos(Title COLLATE NOCASE); CREATE INDEX o3 ON videos(Year, Title COLLATE NOCASE);"
        "CREATE INDEX o4 ON videos(Category COLLATE NOCASE, Title COLLATE NOCASE);"
        "CREATE INDEX o5 ON videos(Rating COLLATE NOCASE, Title COLLATE NOCASE);"
        "CREATE INDEX o6 ON videos(PersonalRate COLLATE NOCASE, Title COLLATE NOCASE);"
        "CREATE INDEX o7 ON videos(MediaNum COLLATE NOCASE, CounterStart COLLATE NOCASE);");
    RunShell(base, {QStringLiteral("PRAGMA journal_mode=WAL;") + create + indexes});
    const double baseImport =
        RunShell(base, {QStringLiteral(".mode csv"), QStringLiteral(".import ") + ours + QStringLiteral(" videos")}) /
        1e3;
    // The same work as ours, for plain SQLite: the rows into a bare table,
    // then the six orders' indexes, then a trigram index over the searched
    // fields, as our import does after a load into an empty collection.
    const QString same = dir + QStringLiteral("/samework.db");
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(same + QLatin1String(suffix));
    const double sameWorkImport =
        RunShell(same,
                 {QStringLiteral("PRAGMA journal_mode=WAL;"), QStringLiteral("PRAGMA synchronous=NORMAL;"), create,
                  QStringLiteral(".mode csv"), QStringLiteral(".import ") + ours + QStringLiteral(" videos"), indexes,
                  QStringLiteral("CREATE VIRTUAL TABLE fts USING fts5(Title, KeyWords, content='videos', "
                                 "tokenize='trigram', detail=column);"
                                 "INSERT INTO fts(fts) VALUES('rebuild');")}) /
        1e3;
    const QString baseCsv = dir + QStringLiteral("/baseline.csv");
    double baseExport = 1e30;
    for (int run = 0; run < 3; ++run)
        baseExport =
            std::min(baseExport, RunShell(base, {QStringLiteral(".mode csv"), QStringLiteral(".output ") + baseCsv,
                                                 QStringLiteral("SELECT %1 FROM videos ORDER BY Title COLLATE "
                                                                "NOCASE;")
                                                     .arg(names.join(','))}) /
                                     1e3);

    // Ours: import, a tenth of the file first, then the whole file.
    const QString tenth = dir + QStringLiteral("/tenth.csv");
    {
        QFile in(ours), out(tenth);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        const QByteArray all = in.read(in.size() / 10);
        out.write(all.left(all.lastIndexOf("\"\r\n\"") + 3));
    }
    auto import = [&](const QString& file, const QString& into, double& seconds, long& peak) {
        QDir(into).removeRecursively();
        Program target;
        if (!OpenCollection(target, into))
            return ImportResult{};
        ResetPeak();
        QElapsedTimer timer;
        timer.start();
        const ImportResult r =
            RunImport(target.collection.engine(), target.collection.Session(), target.collection.CollectionTable(),
                      file, columns, target.settings.regional, {});
        seconds = timer.nsecsElapsed() / 1e9;
        peak = PeakKiB();
        return r;
    };
    double tenthSeconds = 0, oursImport = 0;
    long tenthPeak = 0, importPeak = 0;
    const ImportResult small = import(tenth, dir + QStringLiteral("/import-tenth"), tenthSeconds, tenthPeak);
    const ImportResult whole = import(ours, dir + QStringLiteral("/import"), oursImport, importPeak);
    if (whole.added != videos)
        std::fprintf(stderr, "import added %lld of %d\n", static_cast<long long>(whole.added), videos);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("videos: %d, file %.1f MB\n", videos, QFile(ours).size() / 1e6);
    std::printf("export: ours %.2f s, sqlite3 %.2f s, ratio %.2f (goal <= 1.5)\n", oursExport, baseExport,
                oursExport / baseExport);
    std::printf("import: ours %.2f s, sqlite3 %.2f s, ratio %.2f (goal <= 1.5)\n", oursImport, baseImport,
                oursImport / baseImport);
    std::printf("import: ours %.2f s, same work in sqlite3 %.2f s, ratio %.2f (goal <= 1.25)\n", oursImport,
                sameWorkImport, oursImport / sameWorkImport);
    std::printf("peak memory: export %ld KiB; import of %lld lines %ld KiB, of %lld lines %ld KiB (%.1f s)\n",
                exportPeak, static_cast<long long>(small.count), tenthPeak, static_cast<long long>(whole.count),
                importPeak, tenthSeconds);
    std::printf("process peak (getrusage): %ld KiB\n", usage.ru_maxrss);
    return 0;
}
