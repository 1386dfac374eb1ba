/*
 * Writes a table's records to a file in pages, and turns the outcome into a message. One probing
 * read settles whether there is anything to export before the file is opened. After that each page
 * of records is appended as lines to one memory buffer, which goes to the file whenever it has
 * reached a mebibyte. The output is a QSaveFile, so the target path keeps its earlier content
 * until the final commit, and each failure before that leaves by a return that skips it.
 */
#include "exportrun.h"

#include "exportline.h"

#include "store/engine.h"
#include "store/engineerrors.h"
#include "store/fieldcatalogue.h"

#include "common/safefile.h"
#include "common/systemerror.h"

#include <QSaveFile>

#include <cerrno>
#include <memory>

namespace kelvra {
namespace {
constexpr int kRowsPerRead = 500; // a page that stays in the cache while it is written
constexpr qsizetype kWriteChunk = 1024 * 1024;

// ": the disk is full", or nothing when the reason is not known.
QString Because(const QString& reason)
{
    return reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
}
} // namespace

ExportResult RunExport(Engine& engine, int session, int table, const QString& path, const std::vector<int>& columns,
                       const ProgressCallback& progress)
{
    ExportResult result;
    QStringList names;
    for (int element : columns)
        names << FieldName(element);

    // Stands before the first read because readFailed takes its reason from here.
    const EngineErrorCapture errors(engine);
    auto readFailed = [&] {
        result.status = ExportStatus::CannotRead;
        result.reason = errors.First() ? errors.First()->reason : QString();
        return result;
    };
    // An empty answer can mean an empty table or a failed read, and only the captured errors tell
    // the two apart.
    if (engine.ReadRows(session, table, RecordPosition{}, 1, true, {}).empty()) {
        if (!errors.Empty())
            return readFailed();
        result.status = ExportStatus::NoRecords;
        return result;
    }
    QSaveFile file(path);
    // Cleared first, so that a failure is not explained by an error left from an earlier call.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        result.status = ExportStatus::CannotCreate;
        result.reason = SystemErrorText(errno);
        return result;
    }
    QByteArray pending;
    // The size is checked only after a whole page, so the buffer can pass kWriteChunk. The extra
    // 64 KiB holds a page of 500 lines averaging about 131 bytes without growing.
    pending.reserve(kWriteChunk + 64 * 1024);
    bool written = true;
    // The engine hands out each record's fields as UTF-8, so the common value
    // goes into the line as it is, without a detour through QString.
    const Engine::RowVisitor writeLine = [&](const std::vector<std::string_view>& values) {
        ++result.count;
        if (progress)
            progress(result.count);
        AppendExportLine(pending, values);
    };
    RecordPosition from;
    int error = 0;
    qint64 handed = 0, writeBehindFrom = 0;
    auto write = [&] {
        errno = 0;
        // A short write counts as a failure too. errno is saved at once, since the cleanup that
        // follows may change it.
        if (file.write(pending) != pending.size()) {
            error = errno;
            return false;
        }
        handed += pending.size();
        StartWriteBehind(file, handed, &writeBehindFrom);
        return true;
    };
    // The videos are read on a thread of their own ahead of the lines made
    // of them, where the table allows it.
    const std::unique_ptr<ReadAhead> ahead = engine.StartReadAhead(session, table, from, names);
    bool read = true;
    while (written) {
        const int visited = ahead ? ahead->Visit(kRowsPerRead, writeLine, &from)
                                  : engine.VisitRows(session, table, from, kRowsPerRead, names, writeLine, &from);
        if (visited < 0) {
            read = false;
            break;
        }
        if (pending.size() >= kWriteChunk) {
            written = write();
            pending.resize(0); // keeps the allocation
        }
        // A page that is not full is the last. With 1000 records, two full pages are followed by a
        // third visit that returns 0.
        if (visited < kRowsPerRead)
            break;
    }
    if (written && read && !pending.isEmpty())
        written = write();
    if (!written || !read) {
        // After cancelWriting, commit discards the temporary file instead of renaming it over the
        // target.
        file.cancelWriting();
        (void)file.commit();
        if (!read)
            return readFailed();
        result.status = ExportStatus::CannotWrite;
        result.reason = SystemErrorText(error);
        return result;
    }
    errno = 0;
    if (!CommitSafely(file)) {
        result.status = ExportStatus::CannotWrite;
        result.reason = SystemErrorText(errno);
    }
    return result;
}

QString ExportStatusMessage(const ExportResult& result)
{
    switch (result.status) {
    case ExportStatus::Complete:
        return QStringLiteral("Export Complete");
    case ExportStatus::NoRecords:
        return QStringLiteral("Export Failed.  No database records were available for export.");
    case ExportStatus::CannotCreate:
        return QStringLiteral("Export Failed.  The file could not be created%1.  Please check the folder and the "
                              "file name.")
            .arg(Because(result.reason));
    case ExportStatus::CannotWrite:
        return QStringLiteral("Export Failed.  The file could not be written completely%1.  Any earlier file of "
                              "that name is unchanged.")
            .arg(Because(result.reason));
    case ExportStatus::CannotRead:
        return QStringLiteral("Export Failed.  The videos could not be read%1.  Any earlier file of that name is "
                              "unchanged.")
            .arg(Because(result.reason));
    }
    // Reached only by a value outside the enumeration, as every case returns.
    return {};
}

} // namespace kelvra
