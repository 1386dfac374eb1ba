// The printer object: the printer choice of the system (changed by Setup)
// and print jobs of one page each under a document name.
//
// Design notes:
// 1. The small "Printing" window gives the user the chance to cancel before
//    the page is drawn for the print system; a cancelled job is never
//    started, so the print system never receives half a page. A PDF file is
//    made in memory and written only when whole.
// 2. The logical page is mapped onto the printable area with each direction
//    scaled on its own, and drawing is clipped to the logical page: what lies
//    right of or below it is cut off at the page edge.
// 3. When the printer is a PDF file, every job writes a file of its own, the
//    chosen file name followed by the document name ("report - Kelvra Videos
//    -- Page 3.pdf"), so the jobs of a whole report do not overwrite each
//    other. The file is written safely: a failed write keeps an older file of
//    that name whole and is reported.
// 4. Every failure reaches the user in the "Print Error" box, with the
//    reason; the print call then returns false.
#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

namespace kelvra {

class Prompts;

enum class PrintFailure { None, OutOfMemory, OutOfDiskSpace, Cancelled, Aborted, Error };

// The reason as the "Print Error" box words it ("Printing canceled.", ...).
QString PrintFailureText(PrintFailure failure);
// "'<document>' not printed. <reason>."
QString PrintErrorMessage(const QString& documentName, PrintFailure failure);

class Printer {
public:
    explicit Printer(Prompts& prompts);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // The printer choice dialog (the installed printers, a PDF file, and the
    // printer's own properties). False when the user cancelled; the choice
    // then stays as it was.
    bool Setup(QWidget* parent);

    // One print job under documentName: drawPage draws the page in logical
    // units on a surface of logicalPage size, which is mapped onto the
    // printable area. While the job runs the cancellable "Printing" window is
    // shown over parent. False when the job could not be started, failed or
    // was cancelled; the "Print Error" box has then told the user why. A
    // printer without a destination (no printer installed and no file chosen)
    // first asks for one; declining it returns false without a box.
    [[nodiscard]] bool Print(QWidget* parent, const QString& documentName, const QSize& logicalPage,
                             const std::function<void(QPainter&)>& drawPage);

    // Shown in "on the %s Printer" and "connected to %s" for a job.
    QString PrinterName() const;
    QString PortName(const QString& documentName) const;
    // The file a job of that name writes when the printer is a PDF file;
    // empty for a real printer.
    QString JobFile(const QString& documentName) const;

    QPrinter& Device() { return *printer_; }

private:
    bool PrintsToFile() const;
    PrintFailure SendToFile(const QString& documentName, const QSize& logicalPage,
                            const std::function<void(QPainter&)>& drawPage);
    PrintFailure SendToPrinter(const QString& documentName, const QSize& logicalPage,
                               const std::function<void(QPainter&)>& drawPage);

    Prompts& prompts_;
    std::unique_ptr<QPrinter> printer_;
};

// Test-only: runs while each job's "Printing" window is shown, before the
// page is drawn; a test may click its Cancel button ("PrintingWindow_Cancel").
void SetPrintJobHookForTests(std::function<void(QWidget* printingWindow)> hook);

} // namespace kelvra
