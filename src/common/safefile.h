// Whole-file writes that never leave a half-written file behind: the data
// goes to a new file in the same directory, which replaces the old one only
// after a complete, flushed and synced write.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

#include <functional>

namespace kelvra {

// How the new file's data reaches the disk before it replaces the old one:
// given the file's descriptor, 0 on success or -1 with errno set, as fsync.
// Empty means fsync itself; tests hand in one that watches or fails.
using FileSync = std::function<int(int fd)>;

// False when the file could not be written; the old file is then unchanged
// and *error (when given) is the system's errno of the step that failed (EIO
// when the system gave none), for SystemErrorText.
[[nodiscard]] bool WriteFileSafely(const QString& path, const QByteArray& data, int* error = nullptr,
                                   const FileSync& sync = {});

// Ends a write through QSaveFile: flushes Qt's buffer, syncs the data to disk
// and renames the new file over the old one. On any failure (a full disk
// included) the new file is thrown away and false returned. Needed because
// commit() alone misses a failed write of data still in Qt's buffer.
[[nodiscard]] bool CommitSafely(QSaveFile& file, const FileSync& sync = {});

// Starts the system writing a long file's data while more is being made,
// so that the sync at its end finds little left to do. Call after each
// write: once 16 MiB have been handed to the file since the last start, the
// file is flushed and the system asked to write them, and *from moves on to
// written. Only a start: a failure shows at the sync, with its reason.
void StartWriteBehind(QFileDevice& file, qint64 written, qint64* from);

// The streaming form of WriteFileSafely, for a file too long to be held in
// memory whole (a printed report): a device whose pieces go to a new file in
// path's folder, which replaces path only at a successful Commit(). Until
// then, and on any failure, path stays as it was; the new file is thrown
// away when the stream goes uncommitted.
class SafeFileStream : public QIODevice {
public:
    explicit SafeFileStream(const QString& path);
    ~SafeFileStream() override;

    // Creates the new file and opens the device for writing. False, with
    // Error() set, when the file cannot be made.
    [[nodiscard]] bool Begin();
    // Flushes, syncs and renames the new file over path. False, with Error()
    // set and path as it was, when any write failed or this step does.
    [[nodiscard]] bool Commit();
    // The system's errno of the first step that failed (EIO when the system
    // gave none), for SystemErrorText; 0 while nothing failed.
    int Error() const { return error_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    // A failed write keeps its reason and fails every later write: the file
    // is never committed with a piece missing.
    qint64 writeData(const char* data, qint64 size) override;

private:
    void Fail();

    QSaveFile file_;
    int error_ = 0;
};

} // namespace kelvra
