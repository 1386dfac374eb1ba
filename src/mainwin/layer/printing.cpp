/*
 * Sends pages drawn by callbacks to a printer or into one PDF file, while a small window offers to
 * cancel. A print run secures a destination and shows the window, then takes pages one by one, and
 * its end commits the file, closes the window and reports a failure. On a printer each page is a
 * document of its own; in a file the pages share one writer and painter. The first failure is kept
 * and stops the pages after it. Everything runs on the calling thread, so input arrives only where
 * the run polls for it.
 */
#include "printing.h"

#include "prompts.h"
#include "windowlayer.h"

#include "common/safefile.h"
#include "common/systemerror.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QWindow>

#include <new>

namespace kelvra {

// The small window shown while a print runs. Closing it cancels, as its
// Cancel button does.
class PrintingWindow : public QWidget {
public:
    PrintingWindow(QWidget* parent, const QString& printer, const QString& port)
        : QWidget(parent ? parent->window() : nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    {
        SetControlName(this, QStringLiteral("PrintingWindow"));
        setWindowTitle(QStringLiteral("Kelvra Videos"));
        // Events are handled in the middle of a print; modality keeps the user's clicks and keys
        // from reaching the other windows meanwhile.
        setWindowModality(Qt::ApplicationModal);
        setFixedSize(kWidth, 150);
        struct Line {
            QString text;
            int top;
            int pixels;
            const char* name;
        };
        const Line lines[] = {
            {QStringLiteral("Printing"), 10, 15, "PrintingWindow_Title"},
            {QString(), 32, 13, "PrintingWindow_Document"},
            {QStringLiteral("on the %1 Printer").arg(printer), 52, 12, "PrintingWindow_Printer"},
            {QStringLiteral("connected to %1").arg(port), 70, 12, "PrintingWindow_Port"},
        };
        for (const Line& line : lines) {
            auto* label = new QLabel(this);
            SetControlName(label, QLatin1String(line.name));
            // Set before SetLine, which measures the text in the label's font.
            label->setFont(MakeFont(line.pixels));
            label->setAlignment(Qt::AlignCenter);
            // Names come from outside, so characters that look like markup must be shown as they
            // are.
            label->setTextFormat(Qt::PlainText);
            label->setGeometry(8, line.top, kWidth - 16, 20);
            SetLine(label, line.text);
            // The empty text marks the line that ShowDocument fills; the other lines have fixed
            // words and are never empty.
            if (line.text.isEmpty())
                document_ = label;
        }
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        SetControlName(cancel, QStringLiteral("PrintingWindow_Cancel"));
        cancel->setFont(MakeFont(13));
        cancel->setGeometry((kWidth - 80) / 2, 104, 80, 30);
        // Only sets a flag. The run looks at it before and after a page is sent, so drawing is not
        // broken off here.
        connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
        if (parent)
            move(parent->window()->geometry().center() - rect().center());
    }

    void ShowDocument(const QString& documentName) { SetLine(document_, documentName); }
    bool Cancelled() const { return cancelled_; }

    // Lets the window paint and a click on Cancel arrive; the print holds
    // the only thread. A termination request waits until the print is over.
    static void TakeInput() { QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        cancelled_ = true;
        // The window must stay alive until the run drops it, since the run goes on using it after
        // a cancel.
        event->ignore();
    }

private:
    static constexpr int kWidth = 360;

    // A long file name shows its beginning and end; the whole text is the
    // label's tip.
    static void SetLine(QLabel* label, const QString& text)
    {
        // The limit of 344 pixels is the width given to the labels.
        label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideMiddle, kWidth - 16));
        label->setToolTip(text);
    }

    QLabel* document_ = nullptr;
    bool cancelled_ = false;
};

namespace {

// Each direction of the logical page onto the printable area on its own;
// nothing outside the logical page reaches the paper.
void MapLogicalPage(QPainter& painter, const QSize& logicalPage, const QSize& printable)
{
    // A logical page of 800 by 1000 on 4000 by 6000 device pixels is scaled by 5 across and by 6
    // down. The clip comes last because it is given in logical coordinates, which the window
    // defines.
    painter.setViewport(0, 0, printable.width(), printable.height());
    painter.setWindow(0, 0, logicalPage.width(), logicalPage.height());
    painter.setClipRect(QRect(QPoint(0, 0), logicalPage));
}

PrintFailure FileFailure(int error)
{
    return IsDiskFullError(error) ? PrintFailure::OutOfDiskSpace : PrintFailure::Error;
}

} // namespace

QString PrintFailureText(PrintFailure failure)
{
    // Without a default case the compiler can warn about a value not handled; Error leaves the
    // switch for the general text.
    switch (failure) {
    case PrintFailure::None:
        return {};
    case PrintFailure::OutOfMemory:
        return QStringLiteral("Out of memory");
    case PrintFailure::OutOfDiskSpace:
        return QStringLiteral("Out of disk space");
    case PrintFailure::Cancelled:
        return QStringLiteral("Printing canceled.");
    case PrintFailure::Aborted:
        return QStringLiteral("Printing aborted in Print Manager.");
    case PrintFailure::Error:
        break;
    }
    return QStringLiteral("Error encountered during print.");
}

QString PrintErrorMessage(const QString& documentName, PrintFailure failure)
{
    // Both texts are put in by one arg call, so a "%2" within a document name is not taken for a
    // placeholder.
    return QStringLiteral("'%1' not printed. %2.").arg(documentName, PrintFailureText(failure));
}

// The one QPrinter lives as long as this object, so what is chosen in Setup holds for later prints
// too.
Printer::Printer(Prompts& prompts) : prompts_(prompts), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

// Defined where QPrinter is a complete type, which unique_ptr needs to delete it.
Printer::~Printer() = default;

bool Printer::Setup(QWidget* parent)
{
    // The dialog changes the printer only when it is accepted.
    return prompts_.ChoosePrinter(parent, *printer_);
}

bool Printer::PrintsToFile() const
{
    return printer_->outputFormat() == QPrinter::PdfFormat;
}

QString Printer::PrinterName() const
{
    if (PrintsToFile())
        return QStringLiteral("PDF File");
    return printer_->printerName();
}

QString Printer::PortName() const
{
    if (PrintsToFile())
        return QDir::toNativeSeparators(printer_->outputFileName());
    // The location stands in for a port name; a printer without one shows "CUPS".
    const QString location = QPrinterInfo::printerInfo(printer_->printerName()).location();
    return location.isEmpty() ? QStringLiteral("CUPS") : location;
}

bool Printer::Print(QWidget* parent, const QString& documentName, const QSize& logicalPage,
                    const std::function<void(QPainter&)>& drawPage)
{
    PrintRun run(*this, parent, documentName);
    const bool sent =
        run.PrintPage(documentName, logicalPage, [&drawPage](QPainter& painter, const auto&) { drawPage(painter); });
    // Finish is called first, so the window closes and a failure is reported even when the page
    // was not sent.
    return run.Finish() && sent;
}

// The one document of a print to a PDF file, streamed to its new file.
struct PrintRun::PdfFile {
    explicit PdfFile(const QString& path) : stream(path), writer(&stream) {}
    // The order of these members matters. The writer is built on the stream and the painter draws
    // on the writer; they are destroyed in reverse, so neither loses its target early.
    SafeFileStream stream;
    QPdfWriter writer;
    QPainter painter;
};

PrintRun::PrintRun(Printer& printer, QWidget* parent, const QString& title)
    : printer_(printer), parent_(parent), title_(title)
{
    QPrinter& device = *printer_.printer_;
    // A file needs a name and a printer needs to be named. When that is lacking, the setup dialog
    // opens, and turning it down leaves a run without a window that prints nothing and shows no
    // message.
    const bool hasDestination =
        printer_.PrintsToFile() ? !device.outputFileName().isEmpty() : !device.printerName().isEmpty();
    if (!hasDestination && !printer_.Setup(parent)) {
        declined_ = true;
        return;
    }
    window_ = std::make_unique<PrintingWindow>(parent, printer_.PrinterName(), printer_.PortName());
    window_->ShowDocument(title);
    window_->show();
    window_->raise();
    // Painted before anything is sent: a window manager maps the window a
    // moment after it is shown, and the page must not wait for it long.
    constexpr int kMostMillisecondsToShow = 250;
    QElapsedTimer shown;
    shown.start();
    // Input is taken at least once, then until the window is exposed or 250 ms have passed, so a
    // window that is never exposed cannot hold up the print.
    do {
        PrintingWindow::TakeInput();
    } while (!(window_->windowHandle() && window_->windowHandle()->isExposed()) &&
             shown.elapsed() < kMostMillisecondsToShow);
    // Paints at once instead of waiting for the next round of events, which comes only with the
    // first page.
    window_->repaint();
}

PrintRun::~PrintRun()
{
    // A run left without Finish is ended here in the same way: pages already drawn to a file are
    // committed and a failure is shown.
    if (!finished_)
        (void)Finish();
}

void PrintRun::Poll(const QString& documentName)
{
    PrintingWindow::TakeInput();
    if (printer_.observer_)
        printer_.observer_->Sending(window_.get(), documentName);
    // Taken again after the observer, so that input which came while it ran is handled before the
    // cancel flag is read.
    PrintingWindow::TakeInput();
}

bool PrintRun::PrintPage(const QString& documentName, const QSize& logicalPage, const DrawPage& drawPage)
{
    // A declined run has no window to write to, and after a failure no further page may follow the
    // one that is missing.
    if (declined_ || finished_ || failure_ != PrintFailure::None)
        return false;
    window_->ShowDocument(documentName);
    Poll(documentName);
    PrintFailure failure = PrintFailure::None;
    if (window_->Cancelled()) {
        failure = PrintFailure::Cancelled;
    } else {
        WaitCursor wait;
        // Running out of memory while drawing becomes a failure of this page; other exceptions
        // pass through to the caller.
        try {
            failure = printer_.PrintsToFile() ? SendToFile(documentName, logicalPage, drawPage)
                                              : SendToPrinter(documentName, logicalPage, drawPage);
        } catch (const std::bad_alloc&) {
            failure = PrintFailure::OutOfMemory;
        }
        // A cancel that arrived through Poll during the drawing is noticed here; a failure of the
        // sending itself takes precedence.
        if (failure == PrintFailure::None && window_->Cancelled())
            failure = PrintFailure::Cancelled;
    }
    if (failure != PrintFailure::None) {
        // Kept for Finish, which names this document in the message.
        failure_ = failure;
        failedDocument_ = documentName;
        return false;
    }
    ++pages_;
    return true;
}

PrintFailure PrintRun::SendToPrinter(const QString& documentName, const QSize& logicalPage, const DrawPage& drawPage)
{
    QPrinter& device = *printer_.printer_;
    // Each call begins and ends its own painter, so each document is a separate job; the name must
    // be set before the job begins.
    device.setDocName(documentName);
    device.setCreator(QStringLiteral("Kelvra Videos"));
    QPainter painter;
    if (!painter.begin(&device))
        return PrintFailure::Error;
    MapLogicalPage(painter, logicalPage, QSize(device.width(), device.height()));
    drawPage(painter, [this, &documentName] { Poll(documentName); });
    // The state is read after the end of the job. An abort is told apart first, because it has a
    // message of its own.
    const bool ended = painter.end();
    if (device.printerState() == QPrinter::Aborted)
        return PrintFailure::Aborted;
    if (!ended || device.printerState() == QPrinter::Error)
        return PrintFailure::Error;
    return PrintFailure::None;
}

PrintFailure PrintRun::SendToFile(const QString& documentName, const QSize& logicalPage, const DrawPage& drawPage)
{
    const QPrinter& device = *printer_.printer_;
    // The first page creates the file and starts the painter; later pages only add a page to the
    // same writer.
    if (!pdf_) {
        pdf_ = std::make_unique<PdfFile>(device.outputFileName());
        if (!pdf_->stream.Begin())
            return FileFailure(pdf_->stream.Error());
        QPdfWriter& writer = pdf_->writer;
        writer.setTitle(title_);
        writer.setCreator(QStringLiteral("Kelvra Videos"));
        writer.setResolution(device.resolution());
        // Resolution and layout are set before the painter begins, so they already hold for the
        // first page.
        writer.setPageLayout(device.pageLayout());
        if (!pdf_->painter.begin(&writer))
            return PrintFailure::Error;
    } else if (!pdf_->writer.newPage()) {
        return PrintFailure::Error;
    }
    QPainter& painter = pdf_->painter;
    // The painter stays active across pages; saving and restoring keeps one page's mapping, clip
    // and pens from reaching the next.
    painter.save();
    MapLogicalPage(painter, logicalPage, QSize(pdf_->writer.width(), pdf_->writer.height()));
    drawPage(painter, [this, &documentName] { Poll(documentName); });
    painter.restore();
    // Drawing calls report no write errors, so the stream is asked after each page.
    return pdf_->stream.Error() == 0 ? PrintFailure::None : FileFailure(pdf_->stream.Error());
}

PrintFailure PrintRun::EndFile()
{
    if (!pdf_ || !pdf_->painter.isActive())
        return PrintFailure::Error;
    // Ending the painter writes the rest of the PDF to the stream, so it must come before Commit.
    // A failed commit is reported first, as it can tell a full disk from other errors.
    const bool ended = pdf_->painter.end();
    if (!pdf_->stream.Commit())
        return FileFailure(pdf_->stream.Error());
    return ended ? PrintFailure::None : PrintFailure::Error;
}

bool PrintRun::Finish()
{
    // A repeated call gives the same result without a second message.
    if (finished_)
        return failure_ == PrintFailure::None && pages_ > 0;
    finished_ = true;
    if (declined_)
        return false;
    // Only a run with pages and no failure is committed; an error at this stage concerns the whole
    // file and is reported under the run's title.
    if (failure_ == PrintFailure::None && pages_ > 0 && printer_.PrintsToFile()) {
        failure_ = EndFile();
        failedDocument_ = title_;
    }
    // A file not committed is thrown away here, an older one kept whole.
    pdf_.reset();
    // Closed before the message, so the modal window does not stay up beside it.
    window_.reset();
    if (failure_ == PrintFailure::None)
        return pages_ > 0;
    printer_.prompts_.Message(parent_,
                              {PrintErrorMessage(failedDocument_, failure_), QStringLiteral("Print Error"),
                               PromptIcon::Exclamation, PromptButtons::Ok, PromptAnswer::Ok, Beep::Exclamation});
    return false;
}

} // namespace kelvra
