#include "common/fileutil.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

namespace kelvra {

void DeleteFileQuietly(const QString& path)
{
    QFile::remove(path);
}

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
    if (modified.isValid())
        out.setFileTime(modified, QFileDevice::FileModificationTime);
    if (!out.commit())
        return out.error() != QFileDevice::NoError ? int(out.error()) : int(QFileDevice::WriteError);
    return 0;
}

} // namespace kelvra
