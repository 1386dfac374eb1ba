// The report display "Kelvra Videos Report": the current page of a report
// on the screen, and the report menu that pages through it, prints a page
// or the whole report, writes a page or the whole report to a text file,
// chooses the printer and shows help. The display keeps no report logic:
// every page comes from the page composer (ReportRun).
//
// Design notes:
//  1. Every page is composed in a command (the first show, Next Page,
//     Previous Page, the prints and the sends to a file), which is where its
//     videos are read; the window's paint only draws the page last composed.
//     A paint therefore never reaches the engine, and a read that fails in a
//     command is told once, after the command, with the page shown as far as
//     it was composed.
//  2. The display owns the prepared report (the run and VidPrintTable) and
//     lets it go as it closes. It does not block: the window that opened it
//     learns that it has gone from its destroyed() signal.
//  3. A close asked for while a command still runs pages through the
//     composer (a print that takes input between pages) is carried out when
//     the command is done.
#pragma once

#include "mainwin/layer/printing.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>

class QAbstractScrollArea;

namespace kelvra {

class Prompts;
class PreparedReport;
class ReportPageView;
class ReportRun;

// "Kelvra Videos -- Page n", at most 50 characters.
QString PageDocumentName(int pageNumber);

class ReportDisplay : public QMainWindow {
    Q_OBJECT
public:
    ReportDisplay(Prompts& prompts, std::unique_ptr<PreparedReport> report, const QString& helpFile);
    ~ReportDisplay() override;

    // The menu command of that number (901 .. 911).
    QAction* MenuAction(int id) const;
    Printer& ThePrinter() { return printer_; }
    QAbstractScrollArea* PageView() const;
    // The report shown; null once the display has closed.
    PreparedReport* Report() const { return report_.get(); }

    void ShowFirstPage();
    void PrintPage();
    void PrintReport();
    void NextPage();
    void PreviousPage();
    void Setup();
    void Help();
    void SendPageToFile();
    void SendReportToFile();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void MakeMenu();
    QAction* AddCommand(QMenu* menu, const QString& caption, int id, void (ReportDisplay::*command)());
    // Runs work as a command over the report: the engine's failures met
    // meanwhile are held back and the first is told when work is done.
    void Command(const std::function<void(ReportRun& run)>& work);
    // Composes the page the run stands at and shows it at once.
    void ShowPage(ReportRun& run);
    // The page the run stands at as one page of print; false when the print
    // must stop.
    bool PrintCurrentPage(ReportRun& run, PrintRun& print);
    QString ChooseTextFile();

    Prompts& prompts_;
    std::unique_ptr<PreparedReport> report_;
    QString helpFile_;
    Printer printer_;
    ReportPageView* view_ = nullptr;
    std::map<int, QAction*> actions_;
    int busy_ = 0;
    bool closeRequested_ = false;
};

// Shows the display over report with its frame at the screen's top left,
// owned by owner (which stays as the caller left it, enabled or not), its
// first page composed; returns the display, which deletes itself when it
// closes.
ReportDisplay* ShowReportDisplay(Prompts& prompts, QWidget* owner, std::unique_ptr<PreparedReport> report,
                                 const QString& helpFile);

} // namespace kelvra
