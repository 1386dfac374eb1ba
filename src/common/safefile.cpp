#include "common/safefile.h"

#include "common/testpoint.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kelvra {

bool CommitSafely(QSaveFile& file, const FileSync& sync)
{
    AtTestPoint(TestPoint::SafeFileWriting);
    if (!file.flush() || (sync ? sync(file.handle()) : ::fsync(file.handle())) != 0) {
        // The caller may ask errno why; throwing the new file away must not
        // change the answer.
        const int error = errno;
        file.cancelWriting();
        (void)file.commit();
        errno = error;
        return false;
    }
    AtTestPoint(TestPoint::SafeFileSynced);
    if (!file.commit())
        return false;
    AtTestPoint(TestPoint::SafeFileReplaced);
    return true;
}

bool WriteFileSafely(const QString& path, const QByteArray& data, int* error, const FileSync& sync)
{
    // errno is taken right after the step that failed: cleaning up after it
    // (removing the new file) may set it again.
    auto failed = [error, &path] {
        if (error) {
            *error = errno ? errno : EIO;
            // Qt refuses a folder of that name before the system is asked.
            if (*error == EIO && QFileInfo(path).isDir())
                *error = EISDIR;
        }
        return false;
    };
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    if (file.write(data) != data.size()) {
        const bool result = failed();
        file.cancelWriting();
        return result;
    }
    errno = 0;
    return CommitSafely(file, sync) || failed();
}

SafeFileStream::SafeFileStream(const QString& path) : file_(path) {}

SafeFileStream::~SafeFileStream()
{
    if (file_.isOpen())
        file_.cancelWriting();
}

void SafeFileStream::Fail()
{
    if (error_ == 0)
        error_ = errno ? errno : EIO;
}

bool SafeFileStream::Begin()
{
    errno = 0;
    if (!file_.open(QIODevice::WriteOnly)) {
        Fail();
        if (error_ == EIO && QFileInfo(file_.fileName()).isDir())
            error_ = EISDIR;
        return false;
    }
    return open(QIODevice::WriteOnly);
}

qint64 SafeFileStream::readData(char*, qint64)
{
    return -1;
}

qint64 SafeFileStream::writeData(const char* data, qint64 size)
{
    if (error_ != 0)
        return -1;
    errno = 0;
    // errno is read at once: the buffered write that failed is this one.
    if (file_.write(data, size) != size) {
        Fail();
        return -1;
    }
    return size;
}

bool SafeFileStream::Commit()
{
    close();
    if (!file_.isOpen())
        return false;
    if (error_ != 0) {
        file_.cancelWriting();
        (void)file_.commit();
        return false;
    }
    errno = 0;
    if (!CommitSafely(file_)) {
        Fail();
        return false;
    }
    return true;
}

void StartWriteBehind(QFileDevice& file, qint64 written, qint64* from)
{
    constexpr qint64 kStep = 16 * 1024 * 1024;
    if (written - *from < kStep || !file.flush())
        return;
    (void)::sync_file_range(file.handle(), *from, written - *from, SYNC_FILE_RANGE_WRITE);
    *from = written;
}

} // namespace kelvra
