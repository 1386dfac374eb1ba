// Memory and shell helpers shared by the benchmarks: the process's own
// figures from /proc, and the sqlite3 shell run as a baseline.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace kelvra::bench {

// Starts a new peak: VmHWM falls back to the resident set.
inline void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 when absent.
inline long StatusKiB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

inline long PeakKiB()
{
    return StatusKiB("VmHWM:");
}

inline long ResidentKiB()
{
    return StatusKiB("VmRSS:");
}

// Runs the sqlite3 shell on database with commands read from its input, its
// output discarded; the milliseconds it took, process start included. The
// shell meets the end of its input and closes the database as a user's
// session ends: a WAL journal is checkpointed and removed, so no later open
// of the database pays for reading it (a trailing ".quit" argument would end
// the shell without closing it).
inline double RunShell(const QString& database, const QStringList& commands)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database});
    for (const QString& c : commands)
        p.write(c.toUtf8() + '\n');
    p.closeWriteChannel();
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
    p.readAllStandardOutput();
    return double(t.nsecsElapsed()) / 1e6;
}

// Puts a file written by a baseline on the disk, as our safe writer does
// before it renames a file into place: the same work, not less.
inline void SyncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0)
        std::fprintf(stderr, "could not sync %s\n", qPrintable(path));
    if (fd >= 0)
        ::close(fd);
}

// Whether a database has a journal beside it that a later open would read:
// a WAL file with anything in it, or a rollback journal left behind.
inline bool KeepsJournal(const QString& database)
{
    return QFileInfo(database + QStringLiteral("-wal")).size() > 0 ||
           QFileInfo::exists(database + QStringLiteral("-journal"));
}

} // namespace kelvra::bench
