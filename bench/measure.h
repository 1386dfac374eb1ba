// Memory and shell helpers shared by the benchmarks: the process's own
// figures from /proc, and the sqlite3 shell run as a baseline.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>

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

// Runs the sqlite3 shell on database with each command given by -cmd, its
// output discarded; the milliseconds it took, process start included.
inline double RunShell(const QString& database, const QStringList& commands)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    QStringList args;
    for (const QString& c : commands)
        args << QStringLiteral("-cmd") << c;
    args << database << QStringLiteral(".quit");
    p.start(QStringLiteral("sqlite3"), args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
    p.readAllStandardOutput();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace kelvra::bench
