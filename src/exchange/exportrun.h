// The export run: every record of a table, in the table's order, written as
// one line of the chosen columns to a file that replaces the named one only
// when it was written whole.
#pragma once

#include "progress.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace kelvra {

class Engine;

// CannotRead: the table could not be read to its end (no file is written).
enum class ExportStatus { Complete, NoRecords, CannotCreate, CannotWrite, CannotRead };

struct ExportResult {
    ExportStatus status = ExportStatus::Complete;
    std::int64_t count = 0; // records written
    QString reason;         // why the file or the table failed ("the disk is full"); may be empty
};

// columns: element numbers in line order. With no record in the table no
// file is created. On a file or read failure any earlier file of that name
// is left as it was; the collection is never changed. The engine's messages
// are held back during the run and its reason told in the result.
ExportResult RunExport(Engine& engine, int session, int table, const QString& path, const std::vector<int>& columns,
                       const ProgressCallback& progress);

// The text of the "Export Status" box.
QString ExportStatusMessage(const ExportResult& result);

} // namespace kelvra
