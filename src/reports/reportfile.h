// Kelvra2.CFR: the report definitions, whole records of kReportRecordSize
// bytes one after the other, no header. The record at index k is the report
// at list position k + 1 (position 0 is the Reports window's "<NEW REPORT>").
//
// Invariants:
// 1. Every rewrite builds the complete new content and replaces the file only
//    when it is fully written (WriteFileSafely); a failed write leaves the old
//    file as it was, so the file and the list built from it never diverge.
// 2. A file whose size is not a multiple of a record (cut short by another
//    program) is read for its whole records; the fragment behind them is never
//    read, and a rewrite writes whole records only.
// 3. An existing file is never replaced because it could not be read: only an
//    absent file is created anew.
#pragma once

#include "reports/reportdefinition.h"

#include <QString>
#include <QStringList>

namespace kelvra {

inline const QString kReportFileName = QStringLiteral("Kelvra2.CFR");

// At start-up: an absent file gets the six predefined reports; an existing
// one, whatever it holds, is left untouched. False when the new file could
// not be written, or the existing one cannot be opened for reading (it is
// not replaced: that would destroy the user's reports); *problem (when
// given) is then the message for the user, with the system's reason.
[[nodiscard]] bool EnsureReportFile(const QString& workDir, QString* problem = nullptr);
// Creates the file anew with the six predefined reports. False on failure,
// with *error the system's errno.
[[nodiscard]] bool WritePredefinedReports(const QString& workDir, int* error = nullptr);
// Names of all whole records in file order; empty when the file cannot be
// read.
QStringList ListReportNames(const QString& workDir);
// Reads the report at position (1-based) into definition. False, and the
// definition unchanged, when the file cannot be read or holds no such record.
bool ReadReport(const QString& workDir, int position, ReportDefinition& definition);
// The three rewrites below say why they failed in *reason (when given), as a
// sentence for the user: "The report file Kelvra2.CFR could not be written:
// the disk is full."

// Writes definition as a new last record (an absent file is created). Returns
// its position, or 0 when nothing was written.
[[nodiscard]] int AppendReport(const QString& workDir, const ReportDefinition& definition, QString* reason = nullptr);
// Overwrites the report at position (1..count). False, file unchanged, on
// failure or for a position outside the file.
[[nodiscard]] bool ReplaceReport(const QString& workDir, int position, const ReportDefinition& definition,
                                 QString* reason = nullptr);
// Removes the report at position (1..count); later reports move up by one.
// False, file unchanged, on failure or for a position outside the file.
[[nodiscard]] bool DeleteReport(const QString& workDir, int position, QString* reason = nullptr);

} // namespace kelvra
