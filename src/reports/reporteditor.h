// The rules of the user report editor (UserReports), apart from its window:
// the lines field, which controls are enabled, the width switch, collecting
// the fields into the definition, and the file steps of Update and Delete.
//
// Invariants:
// 1. The report file is only ever rewritten whole through the report file's
//    safe writes, so it stays a whole number of records; a failed write
//    leaves it as it was and says why.
// 2. After a successful write the names handed back are read from the file
//    itself, so the Reports window's list is the file's list.
#pragma once

#include "reports/reportdefinition.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kelvra {

constexpr int kNarrowReport = 90;
constexpr int kWideReport = 120;

// The lines field: its text, trimmed, as a whole number from 0 to 12.
std::optional<int> ParseLineCount(const QString& text);
// The message for any other text.
QString InvalidLineCountText();

struct EditorEnabling {
    bool columnHeaders = false;    // only a one-line report prints column headers
    bool modifyTotalsLine = false; // only while Totals is checked
    int modifyLines = 0;           // Modify Line 1 .. modifyLines are enabled
};
EditorEnabling EnablingRules(int acceptedLineCount, bool totalsChecked);

// What Update takes from the editor's fields besides what the definition
// already holds (font, lines, totals line).
struct EditorFields {
    QString name;
    std::array<QString, kReportHeaderCount> headers;
    int lineCount = 1;
    int charsPerLine = kWideReport;
    bool columnHeaders = false;
    bool pageNumbers = false;
    bool totals = false;
};
// The name field's text as a report name: trimmed, at most 30 characters.
QString ReportNameFromText(const QString& text);
// Names and titles trimmed and cut to 30 and 80 characters.
void CollectEditorFields(ReportDefinition& definition, const EditorFields& fields);

// Update asks whether an existing report renamed is to be saved as new.
bool AsksAboutRename(bool isNew, const QString& openingName, const QString& name);
inline const QString kRenameQuestion = QStringLiteral(
    "Report Title has changed!  Do you wish to save this as a new report?   (YES saves as new report.  NO overwrites "
    "old report.  CANCEL aborts.)");
inline const QString kNarrowQuestion = QStringLiteral("Switching to 90 columns from 120 columns will truncate the "
                                                      "current defined lines.  Are you sure you wish to do this?");
inline const QString kDeleteQuestion = QStringLiteral("Are you sure you want to delete this report?");

// The outcome of Update or Delete on the report file.
struct ReportFileChange {
    bool ok = false;
    int position = 0;  // the list position to select afterwards (0 = "<NEW REPORT>")
    QStringList names; // the file's names in order, for the Reports window's list
    QString message;   // why nothing was written, for the user
};
// The first of the definition's texts (name, titles, labels) that the report
// file cannot hold as it is; empty when all of them can.
QString UnstorableReportText(const ReportDefinition& definition);
// Update: a new report is appended, an existing one replaced at position.
// A definition with a text the file cannot hold is not written.
[[nodiscard]] ReportFileChange StoreReport(const QString& workDir, const ReportDefinition& definition, bool asNew,
                                           int position);
// Delete: the report at position is removed; "<NEW REPORT>" is selected.
[[nodiscard]] ReportFileChange RemoveReport(const QString& workDir, int position);

} // namespace kelvra
