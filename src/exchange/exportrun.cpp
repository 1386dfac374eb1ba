#include "exportrun.h"

#include "exportline.h"

#include "store/engine.h"
#include "store/fieldcatalogue.h"

#include "common/safefile.h"

#include <QSaveFile>

namespace kelvra {
namespace {
constexpr int kRowsPerRead = 500; // a page that stays in the cache while it is written
constexpr qsizetype kWriteChunk = 1024 * 1024;
} // namespace

ExportResult RunExport(Engine& engine, int session, int table, const QString& path, const std::vector<int>& columns,
                       const ProgressCallback& progress)
{
    ExportResult result;
    QStringList names;
    for (int element : columns)
        names << FieldName(element);

    if (engine.ReadRows(session, table, RecordPosition{}, 1, true, {}).empty()) {
        result.status = ExportStatus::NoRecords;
        return result;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.status = ExportStatus::CannotCreate;
        return result;
    }
    QByteArray pending;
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
    while (written) {
        const int read = engine.VisitRows(session, table, from, kRowsPerRead, names, writeLine, &from);
        if (pending.size() >= kWriteChunk) {
            written = file.write(pending) == pending.size();
            pending.resize(0); // keeps the allocation
        }
        if (read < kRowsPerRead)
            break;
    }
    if (written && !pending.isEmpty())
        written = file.write(pending) == pending.size();
    if (!written) {
        file.cancelWriting();
        file.commit();
        result.status = ExportStatus::CannotWrite;
        return result;
    }
    if (!CommitSafely(file))
        result.status = ExportStatus::CannotWrite;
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
        return QStringLiteral("Export Failed.  The file could not be created.  Please check the folder and the "
                              "file name.");
    case ExportStatus::CannotWrite:
        return QStringLiteral("Export Failed.  The file could not be written completely.  Any earlier file of that "
                              "name is unchanged.");
    }
    return {};
}

} // namespace kelvra
