// Selecting the videos of a report and running it.
//
// PrepareReport is what View/Print of the Reports window does: the chosen
// definition is read from the report file, the videos of the search result
// (VidSrch) or of the whole collection (K2TAB) are derived into
// VidPrintTable, ordered by the sort choice, the summary of a summary report
// is computed in one pass, and the report display is shown over the
// prepared report, which it owns; VidPrintTable is dropped again when the
// display lets the report go.
//
// Design notes:
//  1. The logic shows no window: the Reports window hands in a ReportHost that
//     disables and enables it, shows the wait cursor and the message boxes,
//     and shows the report display over the PreparedReport it is handed. The
//     display does not block: the host keeps itself disabled until the
//     display is gone. Tests hand in one that records the calls and drives
//     the run.
//  2. The collection table is reopened as the run starts
//     (Collection::ReopenCollectionTable: a failed open never leaves the
//     program without its collection); the main window's view learns of it
//     from the collection.
//  3. VidPrintTable is dropped on every way out once it was derived, whether
//     the display was shown or not: the PreparedReport drops it as it goes.
//  4. WriteReportToFile runs the same selection without any window: tests,
//     benchmarks and the command-line runner write a whole report with it.
#pragma once

#include "reports/reportrun.h"

#include "store/collection.h"
#include "store/settings.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvra {

// Test-only: one engine step of a selection that is to fail as the engine
// could.
enum class ReportFaultForTests { None, Derive, Open, SummaryRead };

// A report ready to be shown: its run over VidPrintTable, and the table,
// which it closes and drops when it goes.
class PreparedReport {
public:
    // table: VidPrintTable's handle, open and in the order of the run's sort.
    PreparedReport(Engine& engine, int session, int table, ReportRunSetup setup);
    ~PreparedReport();
    PreparedReport(const PreparedReport&) = delete;
    PreparedReport& operator=(const PreparedReport&) = delete;

    ReportRun& Run() { return run_; }
    Engine& engine() { return engine_; }
    int PrintTable() const { return table_; }

private:
    Engine& engine_;
    int session_;
    int table_;
    ReportRun run_;
};

class ReportHost {
public:
    virtual ~ReportHost() = default;

    // While the run is prepared and its display is open.
    virtual void DisableReportsWindow() = 0;
    // After a report that shows no display; the window's Cancel button gets
    // the focus. (After a display, the host does it when the display goes.)
    virtual void EnableReportsWindow() = 0;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    // A message box with an OK button, its text and caption as given.
    virtual void ShowMessage(const QString& text, const QString& caption) = 0;
    // Shows the report display, which owns report from now on, and returns
    // at once.
    virtual void ShowReportDisplay(std::unique_ptr<PreparedReport> report) = 0;
    // Test-only: the step of the selection that is to fail.
    virtual ReportFaultForTests FaultForTests() const { return ReportFaultForTests::None; }
};

enum class PrepareOutcome {
    Shown,          // the display was shown
    ReportUnread,   // the definition could not be read from the report file
    DeriveFailed,   // "Could not create Derived Table"
    OpenFailed,     // "Could not Open Table"
    NothingToPrint, // VidPrintTable held no video
    ReadFailed,     // the summary could not be read from VidPrintTable
};

// position: the definition's position in the Reports window's list (1 or
// more); current: the Reports window's current definition, filled from the
// file. settings: the report file's directory (WorkDir), the report margins
// and the regional settings. searchActive: report on VidSrch instead of
// K2TAB. Returns once the display is shown, or after the message of a
// failure.
PrepareOutcome PrepareReport(Collection& collection, const Settings& settings, ReportDefinition& current, int position,
                             SortChoice sort, bool searchActive, ReportHost& host);

// The summary of a summary report from one pass over table (in the order of
// sort): one entry per group when totals is set (a grouped sort only), an
// entry for the last group when the sort has groups, and "Grand Totals".
// The table holds videos (the selection has made sure of it); nothing when
// it could not be read whole.
std::optional<std::vector<SummaryEntry>> ComputeSummary(Engine& engine, int session, int table, SortChoice sort,
                                                        bool totals);

// The outcome of writing report pages to a text file.
struct ReportFileResult {
    bool ok = false;
    int pages = 0;   // pages written
    QString message; // why it failed, to be shown to the user; empty on success
};

// Send Page to File: the current page (from its kept videos when it was
// composed) to a new file at path. The run's state is not changed.
[[nodiscard]] ReportFileResult SendPageToFile(ReportRun& run, const QString& path);
// Send Report to File: every page, each ending with the line "#12"; the run
// stands at its page again afterwards, as RenderAllPages leaves it.
[[nodiscard]] ReportFileResult SendReportToFile(ReportRun& run, const QString& path);

// The whole report of definition over the collection (or, with
// searchActive, over VidSrch) in the order of sort, written to path, without
// any window: VidPrintTable is derived, written and dropped as by
// PrepareReport. The collection table is reopened (design note 2). fault:
// None but in tests.
[[nodiscard]] ReportFileResult WriteReportToFile(Collection& collection, const Settings& settings,
                                                 const ReportDefinition& definition, SortChoice sort, bool searchActive,
                                                 const QString& path,
                                                 ReportFaultForTests fault = ReportFaultForTests::None);

} // namespace kelvra
