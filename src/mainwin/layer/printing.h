// The printer object: the printer choice of the system (changed by Setup)
// and prints of one page or of many under their document names.
//
// Design notes:
// 1. A print (PrintRun) shows the small "Printing" window, painted before
//    anything is sent, for as long as it runs: its Cancel takes a click
//    between pages and while a page is drawn for the print system, and
//    stops the print once the page being sent is whole. The print system
//    never receives half a page.
// 2. The logical page is mapped onto the printable area with each direction
//    scaled on its own, and drawing is clipped to the logical page: what lies
//    right of or below it is cut off at the page edge.
// 3. On a real printer every page is a print job of its own under its
//    document name. On a PDF file the whole print is one document: the chosen
//    file, titled with the print's title, one PDF page per page in order, in
//    the printer's page setup. It is streamed to a new file beside the chosen
//    one, which replaces it only when the print ended whole, so a long report
//    is never held in memory and a failed or cancelled print keeps an older
//    file as it was.
// 4. Every failure reaches the user in the "Print Error" box, with the
//    reason; the print then ends with false.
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
class PrintingWindow;

enum class PrintFailure { None, OutOfMemory, OutOfDiskSpace, Cancelled, Aborted, Error };

// The reason as the "Print Error" box words it ("Printing canceled.", ...).
QString PrintFailureText(PrintFailure failure);
// "'<document>' not printed. <reason>."
QString PrintErrorMessage(const QString& documentName, PrintFailure failure);

// Watches the prints of a printer, for tests: told while the "Printing"
// window is up before each page and, now and then, while the page is drawn,
// so a test can slow a page down or press Cancel in the middle of it.
class PrintObserver {
public:
    virtual ~PrintObserver() = default;
    // page: the document name of the page being sent.
    virtual void Sending(QWidget* printingWindow, const QString& page) = 0;
};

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

    // One page as a print of its own (see PrintRun), titled documentName.
    [[nodiscard]] bool Print(QWidget* parent, const QString& documentName, const QSize& logicalPage,
                             const std::function<void(QPainter&)>& drawPage);

    // Shown in "on the %s Printer" and "connected to %s" for a job.
    QString PrinterName() const;
    QString PortName() const;
    bool PrintsToFile() const;

    QPrinter& Device() { return *printer_; }
    // Not owned; nothing when null.
    void SetObserver(PrintObserver* observer) { observer_ = observer; }

private:
    friend class PrintRun;
    Prompts& prompts_;
    std::unique_ptr<QPrinter> printer_;
    PrintObserver* observer_ = nullptr;
};

// One print: Print Page is a print of one page, Print Report one of every
// page. While it lives the cancellable "Printing" window is shown over
// parent. A printer without a destination (no printer installed and no file
// chosen) first asks for one; declining it makes a print that sends nothing
// and ends with false, without a box.
class PrintRun {
public:
    // Draws a page in logical units; calls poll now and then while it draws,
    // so the "Printing" window takes input meanwhile.
    using DrawPage = std::function<void(QPainter& painter, const std::function<void()>& poll)>;

    // title: the PDF document's title (the report's name).
    PrintRun(Printer& printer, QWidget* parent, const QString& title);
    ~PrintRun();
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

    // Sends one page under documentName, drawn on a surface of logicalPage
    // size mapped onto the printable area. False when the print must stop:
    // this page failed, or Cancel was pressed (before the page, which is then
    // not sent, or while it was sent, which then went out whole).
    [[nodiscard]] bool PrintPage(const QString& documentName, const QSize& logicalPage, const DrawPage& drawPage);
    // Ends the print: a PDF file is put in place. False when the print
    // failed, was cancelled or sent nothing; the "Print Error" box has then
    // told the user why (except for a declined printer choice).
    [[nodiscard]] bool Finish();

private:
    void Poll(const QString& documentName);
    PrintFailure SendToPrinter(const QString& documentName, const QSize& logicalPage, const DrawPage& drawPage);
    PrintFailure SendToFile(const QString& documentName, const QSize& logicalPage, const DrawPage& drawPage);
    PrintFailure EndFile();

    struct PdfFile;
    Printer& printer_;
    QWidget* parent_;
    QString title_;
    std::unique_ptr<PrintingWindow> window_;
    std::unique_ptr<PdfFile> pdf_;
    bool declined_ = false;
    bool finished_ = false;
    int pages_ = 0;
    PrintFailure failure_ = PrintFailure::None;
    QString failedDocument_;
};

} // namespace kelvra
