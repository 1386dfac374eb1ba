// A process killed at the test points of its long writes (Pack Tables, Send
// Report to File over an existing file, the report editor's Update, the
// settings save, an import, the conversion) leaves every file as it was or
// as it was meant to become, a table that passes SQLite's integrity check,
// a next start without a message, and a counter that gives a fresh key.
#include "killoperations.h"

#include "app/program.h"
#include "app/startup.h"
#include "common/testpoint.h"
#include "store/collection.h"
#include "store/conversion.h"
#include "store/enginesql.h"
#include "store/fieldcatalogue.h"
#include "store/sortkey.h"
#include "support/files.h"
#include "support/tempworkdir.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kelvra {
namespace {

using test::TempWorkDir;

struct KillCase {
    const char* operation;
    TestPoint point;
    const char* pointName;
    int hit; // the how-manieth time the point is reached
};

const KillCase kCases[] = {
    {"pack", TestPoint::EngineCommitted, "PurgeCommitted", 1},
    {"pack", TestPoint::PackPurged, "PackPurged", 1},
    {"pack", TestPoint::PackVacuumed, "PackVacuumed", 1},
    {"report", TestPoint::SafeFileWriting, "SafeFileWriting", 1},
    {"report", TestPoint::SafeFileSynced, "SafeFileSynced", 1},
    {"report", TestPoint::SafeFileReplaced, "SafeFileReplaced", 1},
    {"replace", TestPoint::SafeFileWriting, "SafeFileWriting", 1},
    {"replace", TestPoint::SafeFileSynced, "SafeFileSynced", 1},
    {"replace", TestPoint::SafeFileReplaced, "SafeFileReplaced", 1},
    {"append", TestPoint::SafeFileSynced, "SafeFileSynced", 1},
    {"append", TestPoint::SafeFileReplaced, "SafeFileReplaced", 1},
    {"settings", TestPoint::SafeFileWriting, "SafeFileWriting", 1},
    {"settings", TestPoint::SafeFileSynced, "SafeFileSynced", 1},
    {"settings", TestPoint::SafeFileReplaced, "SafeFileReplaced", 1},
    {"import", TestPoint::EngineCommitting, "FirstGroupCommitting", 1},
    {"import", TestPoint::EngineCommitted, "FirstGroupCommitted", 1},
    {"import", TestPoint::EngineCommitting, "LastGroupCommitting", 3},
    {"conversion", TestPoint::EngineCommitting, "Committing", 1},
    {"conversion", TestPoint::ConversionCommitted, "ConversionCommitted", 1},
    {"conversion", TestPoint::ConversionDeletingOld, "ConversionDeletingOld", 1},
};

void PrintTo(const KillCase& c, std::ostream* os)
{
    *os << c.operation << " killed at " << c.pointName;
}

// Runs the kill program; true when it ended as asked: killed, or (point -1)
// at the end of its work.
bool RunKillPoint(const char* operation, const QString& dir, int point, int hit)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(KELVRA_KILLPOINT),
            {QString::fromLatin1(operation), dir, QString::number(point), QString::number(hit)});
    if (!p.waitForFinished(120000))
        return false;
    if (point < 0)
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.exitStatus() == QProcess::CrashExit;
}

void CopyFiles(const QString& from, const QString& to)
{
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name)) << name.toStdString();
}

// SQLite's integrity check of a table file, on a connection with the
// engine's SQL functions (its order indexes are over their results).
QString IntegrityCheck(const QString& path)
{
    const SortCollator collator(DefaultCollationLocale());
    SqlConnection sql;
    if (!sql.Open(&collator))
        return QStringLiteral("no connection");
    QString result = QStringLiteral("not attached");
    {
        SqlStatement attach(sql.Cached("ATTACH ?1 AS s1"));
        attach.BindText(1, path);
        if (attach.Step() != SQLITE_DONE)
            return result;
    }
    SqlStatement check(sql.Cached("PRAGMA s1.integrity_check"));
    if (check && check.Step() == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)));
    else
        result = QString::fromUtf8(sqlite3_errmsg(sql.handle()));
    return result;
}

// Key -> title of every video of the collection.
std::map<int, QString> Videos(Collection& collection)
{
    std::map<int, QString> videos;
    Engine& e = collection.engine();
    const int s = collection.Session();
    const int t = collection.CollectionTable();
    for (bool on = e.FirstRecord(s, t); on; on = e.NextRecord(s, t))
        videos[e.GetFieldText(s, t, QStringLiteral("KTABKey")).toInt()] = e.GetFieldText(s, t, QStringLiteral("Title"));
    return videos;
}

// How many videos the collection may hold after the next start.
std::set<std::size_t> CountsAfter(const QString& operation)
{
    const std::size_t kept = kill::kVideos - kill::kDeleted;
    if (operation == QLatin1String("import")) // a killed import keeps its committed groups
        return {kept, kept + 1000, kept + 2000, kept + kill::kImportLines};
    if (operation == QLatin1String("conversion")) // converted once, before the kill or at the next start
        return {kept + kill::kOldVideos};
    return {kept};
}

class KillTest : public testing::TestWithParam<KillCase> {};

TEST_P(KillTest, LeavesOldOrNewFilesAndAStartWithoutMessages)
{
    const KillCase& c = GetParam();
    const bool conversion = QLatin1String(c.operation) == QLatin1String("conversion");
    TempWorkDir dir, finished;
    ASSERT_TRUE(kill::MakeStartingFiles(dir.path(), conversion));
    CopyFiles(dir.path(), finished.path());
    ASSERT_TRUE(RunKillPoint(c.operation, finished.path(), -1, 0)) << "the work itself failed";
    const char* watched[] = {"Kelvra2.CFG", "Kelvra2.CFR", "report.txt", "import.txt"};
    std::map<QString, QByteArray> before, after;
    for (const char* name : watched) {
        before[name] = test::ReadAll(dir.file(name));
        after[name] = test::ReadAll(finished.file(name));
    }

    const QStringList startNames = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_TRUE(RunKillPoint(c.operation, dir.path(), int(c.point), c.hit)) << "not killed at its point";
    // No half-written copy is left beside them either.
    QStringList known = QDir(finished.path()).entryList(QDir::Files | QDir::Hidden) + startNames;
    known << "K2TAB.DBF-wal"
          << "K2TAB.DBF-shm";
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(known.contains(name)) << name.toStdString() << " was left";
    for (const char* name : watched) {
        const QByteArray now = test::ReadAll(dir.file(name));
        EXPECT_TRUE(now == before[name] || now == after[name]) << name << " is neither the old nor the new file";
    }

    // The next start.
    {
        Program app;
        app.settings.WorkDir = dir.path();
        Engine& e = app.collection.engine();
        QStringList told;
        e.SetErrorCallback([&](const QString& message) { told << message; });
        app.settings.ConversionPending = PreviousVersionPresent(app.settings);
        EXPECT_EQ(OpenCollectionAtStart(app), QString());
        EXPECT_EQ(LoadSettings(app), QStringList());
        if (app.settings.ConversionPending) {
            const ConversionOutcome outcome = ConvertOldCollection(app.collection, app.settings, {});
            EXPECT_EQ(outcome.failure, QString());
            EXPECT_EQ(outcome.unreadable, QString());
        }
        EXPECT_EQ(told, QStringList());
        for (const char* name : {"KTAB.DBF", "KELDAT.SC", "KELDAT.SCO", "KTAB.DBB", "KTAB001.NDX"})
            EXPECT_FALSE(QFile::exists(dir.file(name))) << name << " of the old collection is left";

        const std::map<int, QString> videos = Videos(app.collection);
        EXPECT_TRUE(CountsAfter(c.operation).count(videos.size())) << videos.size() << " videos";
        std::set<QString> titles;
        for (const auto& [key, title] : videos)
            EXPECT_TRUE(titles.insert(title).second) << title.toStdString() << " is there twice";
        const int s = app.collection.Session();
        const int t = app.collection.CollectionTable();
        ASSERT_TRUE(e.InsertRecord(s, t, QStringLiteral("Title=^Fresh^")));
        const int key = e.GetFieldText(s, t, QStringLiteral("KTABKey")).toInt();
        EXPECT_GT(key, videos.empty() ? 0 : videos.rbegin()->first);
        EXPECT_EQ(told, QStringList());
        app.collection.Close();
    }
    EXPECT_EQ(IntegrityCheck(dir.file(QStringLiteral("K2TAB.DBF"))), QStringLiteral("ok"));
}

INSTANTIATE_TEST_SUITE_P(AtEachPoint, KillTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<KillCase>& info) {
                             return std::string(info.param.operation) + "_" + info.param.pointName;
                         });

} // namespace
} // namespace kelvra
