/*
 * Finds files whatever the case of their names, deletes them, and copies them with their
 * modification time. Directories come without a trailing slash, and an empty one means the root. A
 * copy goes through QSaveFile, so an existing target stays as it was until the commit.
 */
#include "common/fileutil.h"

#include "common/safefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kelvra {

QString PathInDir(const QString& dir, const QString& fileName)
{
    const QString direct = dir + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(direct))
        return direct;
    // Reached only when the exact name is missing: asked for rating.lst, the scan finds
    // RATING.LST. Without a match the name is returned as asked, which suits a file yet to be
    // created.
    const QDir d(dir.isEmpty() ? QStringLiteral("/") : dir);
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir + QLatin1Char('/') + entry;
    }
    return direct;
}

void DeleteFileQuietly(const QString& path)
{
    QFile::remove(path);
}

// Returns 0 on success, otherwise a QFileDevice error number. NoError is replaced on the failure
// paths, so that a failure cannot read as 0.
int CopyFileKeepTime(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.error() != QFileDevice::NoError ? int(in.error()) : int(QFileDevice::OpenError);
    const QDateTime modified = in.fileTime(QFileDevice::FileModificationTime);

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return out.error() != QFileDevice::NoError ? int(out.error()) : int(QFileDevice::OpenError);

    constexpr qint64 kBlock = 64 * 1024;
    QByteArray block(kBlock, '\0');
    for (;;) {
        const qint64 got = in.read(block.data(), kBlock);
        if (got < 0) {
            out.cancelWriting();
            return int(QFileDevice::ReadError);
        }
        if (got == 0)
            break;
        if (out.write(block.constData(), got) != got) {
            out.cancelWriting();
            return int(QFileDevice::WriteError);
        }
    }
    // The time is set on the finished temporary file; the rename keeps it.
    if (!out.flush()) {
        out.cancelWriting();
        return int(QFileDevice::WriteError);
    }
    // The flush has to come first, since bytes written later would change the time again.
    if (modified.isValid())
        out.setFileTime(modified, QFileDevice::FileModificationTime);
    if (!CommitSafely(out))
        return out.error() != QFileDevice::NoError ? int(out.error()) : int(QFileDevice::WriteError);
    return 0;
}

} // namespace kelvra
