// Whole-file writes that never leave a half-written file behind: the data
// goes to a new file in the same directory, which replaces the old one only
// after a complete, flushed and synced write.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QSaveFile;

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

} // namespace kelvra
