// The Reports window DoReports ("Reports"): the sort order, the list of
// report definitions, Modify, View/Print, Help and Cancel, and the box that
// says whether a report covers the search result or the whole collection.
// It owns the current report definition while it is open; the user report
// editor, the selection and the page composer work on that one definition.
#pragma once

#include "reports/reportdefinition.h"
#include "reports/reportrun.h"
#include "reports/reportselection.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QListWidget;
class QPushButton;
class QRadioButton;

namespace kelvra {

class Collection;
struct Settings;
class MainWindowLink;
class Prompts;
class DoReportsWindow;
class ReportDisplay;

// Modify opens the user report editor through this function, once the
// current definition has been read from the report file (an existing
// report) or set to the defaults (a new one); the editor asks the window
// for IsNewReport(), ReportPosition() and CurrentDefinition(), disables the
// window while it is open, and calls RebuildList() after Update and Delete.
// Empty: Modify only prepares the current definition.
using OpenUserReportsFunction = std::function<void(DoReportsWindow& reports)>;

// Opens the window, owned by the main window, which stays disabled while it
// is open. Only one exists at a time: a second call raises the first.
void OpenReports(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main,
                 OpenUserReportsFunction openUserReports = {});

class DoReportsWindow : public QWidget, private ReportHost {
    Q_OBJECT
public:
    DoReportsWindow(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main,
                    OpenUserReportsFunction openUserReports);

    Settings& AppSettings() { return settings_; }
    Prompts& Prompter() { return prompts_; }
    MainWindowLink& Main() { return main_; }

    ReportDefinition& CurrentDefinition() { return current_; }
    // Whether Modify opened "<NEW REPORT>" rather than a stored report.
    bool IsNewReport() const { return newReport_; }
    // The list position Modify opened (0 for a new report).
    int ReportPosition() const { return modifyPosition_; }
    // The list anew from the report file: "<NEW REPORT>" first, then the
    // names in file order; the entry at position selected is selected (the
    // first when there is none such).
    void RebuildList(int selected);

    SortChoice CheckedSort() const;
    QListWidget* ReportList() const { return list_; }

    ~DoReportsWindow() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CheckSort(int index);
    bool Key(QWidget* control, QKeyEvent* event);
    QWidget* TabTarget(QWidget* from, bool forward) const;
    void Modify();
    void ViewPrint();
    void Help();

    // ReportHost: what the selection asks of the window while a report runs.
    void DisableReportsWindow() override;
    void EnableReportsWindow() override;
    void BeginWait() override;
    void EndWait() override;
    void ShowMessage(const QString& text, const QString& caption) override;
    void ShowReportDisplay(std::unique_ptr<PreparedReport> report) override;

    Collection& collection_;
    Settings& settings_;
    Prompts& prompts_;
    MainWindowLink& main_;
    OpenUserReportsFunction openUserReports_;
    ReportDefinition current_;
    bool newReport_ = true;
    int modifyPosition_ = 0;
    // The report display while it exists; this window is disabled meanwhile.
    QPointer<ReportDisplay> display_;

    std::array<QRadioButton*, 6> sorts_{};
    QListWidget* list_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* view_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace kelvra
