// The report display "Kelvra Videos Report": the current page of a report
// on the screen, and the report menu that pages through it, prints a page
// or the whole report, writes a page or the whole report to a text file,
// chooses the printer and shows help. The display keeps no report logic:
// every page comes from the page composer (ReportRun).
#pragma once

#include "mainwin/layer/printing.h"

#include <QMainWindow>
#include <QPixmap>

#include <map>

class QAbstractScrollArea;

namespace kelvra {

struct Settings;
class Prompts;
class ReportPageView;
class ReportRun;

// Shows the display over run, owned by owner, and returns when the user has
// closed it: the display runs a loop of its own ("KEL PRINTING") meanwhile.
void ShowReportDisplay(Settings& settings, Prompts& prompts, QWidget* owner, ReportRun& run);

// "Kelvra Videos -- Page n", at most 50 characters.
QString PageDocumentName(int pageNumber);

class ReportDisplay : public QMainWindow {
    Q_OBJECT
public:
    ReportDisplay(Settings& settings, Prompts& prompts, ReportRun& run);

    // The menu command of that number (901 .. 911).
    QAction* MenuAction(int id) const;
    Printer& ThePrinter() { return printer_; }
    QAbstractScrollArea* PageView() const;

    void PrintPage();
    void PrintReport();
    void NextPage();
    void PreviousPage();
    void Setup();
    void Help();
    void SendPageToFile();
    void SendReportToFile();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void MakeMenu();
    QAction* AddCommand(QMenu* menu, const QString& caption, int id, void (ReportDisplay::*command)());
    // One print job of the page the run stands at; false when it failed or
    // was cancelled.
    bool PrintCurrentPage();
    QString ChooseTextFile();
    // While a command runs pages through the composer, the screen shows the
    // page as it was and does not compose.
    void Freeze();
    void Thaw();
    // After a command: a close asked for while it ran is carried out.
    void Done();

    Settings& settings_;
    Prompts& prompts_;
    ReportRun& run_;
    Printer printer_;
    ReportPageView* view_ = nullptr;
    std::map<int, QAction*> actions_;
    bool busy_ = false;
    bool closeRequested_ = false;
};

} // namespace kelvra
