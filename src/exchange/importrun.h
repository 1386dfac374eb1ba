// The import run: every line of a delimited file becomes a new record of the
// collection table, inserted in groups of many records.
//
// A line's values belong to the columns' elements in order; values are
// trimmed, freed of carets and cut to their field lengths; a short line
// leaves its absent fields empty, extra values are ignored. Lines that hold
// no video (see IsBlankLine) and a spreadsheet's header (IsHeaderLine) are
// skipped. Inserts the engine refuses are counted, not reported one by one.
#pragma once

#include "progress.h"

#include "common/regionalsettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QIODevice;

namespace kelvra {

class Engine;
class Collection;

// StoreFailed: the database could not store a record for a reason other
// than a refused key (a full disk); the run stopped there.
enum class ImportStatus { Complete, CannotRead, ReadError, StoreFailed };

struct ImportResult {
    ImportStatus status = ImportStatus::Complete;
    std::int64_t count = 0;            // lines read, as the progress box counted them
    std::int64_t added = 0;            // records inserted and kept
    std::int64_t refused = 0;          // inserts the engine refused or lost
    std::int64_t windows1252Lines = 0; // lines stored or tried that were read as Windows-1252
    QString failure;                   // StoreFailed: the engine's message, with its reason
};

// The assignment list of one line: the values read, in column order, then
// every element without a column, empty. The run stores the very record
// this list describes, made from the line's bytes without the list.
QString ImportAssignmentList(const std::vector<QString>& values, const std::vector<int>& columns,
                             const RegionalSettings& regional);
// A price as the engine takes it: a plain number, also from "$1,234.50"
// written with the regional signs, where a thousands sign stands only
// between groups of three digits before the decimal sign; anything else,
// such as "12,50" with "," as thousands sign, is 0.
QString ImportPriceText(const QString& value, const RegionalSettings& regional);
// values: as read, in either character set; valueCount: the values the line
// held; quoted: one of them was quoted. Blank: an empty line, a line of
// blanks, or a row of bare empty values as spreadsheets write them. Quoted
// empty values on a line of several are a video whose exported fields were
// all empty, and are not blank.
bool IsBlankLine(const std::vector<QByteArray>& values, qint64 valueCount, bool quoted);
// Two or more bare values, each its column's label, field name or heading.
// The export quotes every value, so no line it wrote is taken for one.
bool IsHeaderLine(const std::vector<QString>& values, const std::vector<int>& columns, bool quoted);

// Reads device to its end. Engine errors raised by refused inserts are kept
// from the engine's error callback while the run lasts. CannotRead: nothing
// was inserted; ReadError: the file failed part way, the records before
// stay inserted; StoreFailed: the database failed (a full disk) and the run
// stopped, the records it kept stay inserted.
ImportResult RunImport(Engine& engine, int session, int table, QIODevice& device, const std::vector<int>& columns,
                       const RegionalSettings& regional, const ProgressCallback& progress);
ImportResult RunImport(Engine& engine, int session, int table, const QString& path, const std::vector<int>& columns,
                       const RegionalSettings& regional, const ProgressCallback& progress);

// The texts of the "Import Status" boxes: "Import Complete" (or the failure),
// then, when inserts were refused, how many lines were not added, and when
// lines were not UTF-8, how many were read as Windows-1252. A failed store
// is one text: the failure with its reason and what was added.
QStringList ImportStatusMessages(const ImportResult& result);

// In search mode the tables are opened again (in order "Title") after an
// import, so both handles see the new records; the view follows them (and
// true is returned). Outside search mode nothing is reopened.
bool ReopenTablesAfterImport(Collection& collection);

} // namespace kelvra
