#include "printing.h"

#include "prompts.h"
#include "windowlayer.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>

#include <cerrno>
#include <new>

#include <unistd.h>

namespace kelvra {

namespace {

std::function<void(QWidget*)>& PrintJobHook()
{
    static std::function<void(QWidget*)> hook;
    return hook;
}

// The small window shown while a job runs. Closing it cancels, as its
// Cancel button does.
class PrintingWindow : public QWidget {
public:
    PrintingWindow(QWidget* parent, const QString& documentName, const QString& printer, const QString& port)
        : QWidget(parent ? parent->window() : nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    {
        SetControlName(this, QStringLiteral("PrintingWindow"));
        setWindowTitle(QStringLiteral("Kelvra Videos"));
        setWindowModality(Qt::ApplicationModal);
        constexpr int width = 360;
        setFixedSize(width, 150);
        struct Line {
            QString text;
            int top;
            int pixels;
            const char* name;
        };
        const Line lines[] = {
            {QStringLiteral("Printing"), 10, 15, "PrintingWindow_Title"},
            {documentName, 32, 13, "PrintingWindow_Document"},
            {QStringLiteral("on the %1 Printer").arg(printer), 52, 12, "PrintingWindow_Printer"},
            {QStringLiteral("connected to %1").arg(port), 70, 12, "PrintingWindow_Port"},
        };
        for (const Line& line : lines) {
            auto* label = new QLabel(this);
            SetControlName(label, QLatin1String(line.name));
            label->setFont(MakeFont(line.pixels));
            // A long file name shows its beginning and end; the whole text
            // is the label's tip.
            label->setText(QFontMetrics(label->font()).elidedText(line.text, Qt::ElideMiddle, width - 16));
            label->setToolTip(line.text);
            label->setAlignment(Qt::AlignCenter);
            label->setTextFormat(Qt::PlainText);
            label->setGeometry(8, line.top, width - 16, 20);
        }
        cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
        SetControlName(cancel_, QStringLiteral("PrintingWindow_Cancel"));
        cancel_->setFont(MakeFont(13));
        cancel_->setGeometry((width - 80) / 2, 104, 80, 30);
        connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
        if (parent)
            move(parent->window()->geometry().center() - rect().center());
    }

    bool Cancelled() const { return cancelled_; }

    // Lets the window paint and a click on Cancel arrive before the page
    // goes out; the job holds the only thread.
    void Poll()
    {
        QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        if (PrintJobHook())
            PrintJobHook()(this);
        QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        cancelled_ = true;
        event->ignore();
    }

private:
    QPushButton* cancel_ = nullptr;
    bool cancelled_ = false;
};

// Each direction of the logical page onto the printable area on its own;
// nothing outside the logical page reaches the paper.
void MapLogicalPage(QPainter& painter, const QSize& logicalPage, const QSize& printable)
{
    painter.setViewport(0, 0, printable.width(), printable.height());
    painter.setWindow(0, 0, logicalPage.width(), logicalPage.height());
    painter.setClipRect(QRect(QPoint(0, 0), logicalPage));
}

// Written through a new file renamed over the old one only when whole, so a
// failed write keeps an older file of that name as it was.
PrintFailure WriteJobFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return PrintFailure::Error;
    errno = 0;
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    const int error = errno;
    if (!written) {
        file.cancelWriting();
        file.commit();
        return error == ENOSPC || error == EFBIG || error == EDQUOT ? PrintFailure::OutOfDiskSpace
                                                                    : PrintFailure::Error;
    }
    return file.commit() ? PrintFailure::None : PrintFailure::Error;
}

bool LooksLikeWholePdf(const QByteArray& bytes)
{
    return bytes.startsWith("%PDF") && bytes.right(16).contains("%%EOF");
}

QString SafeFileText(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32)
            c = QLatin1Char('_');
    }
    return text;
}

} // namespace

QString PrintFailureText(PrintFailure failure)
{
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
    return QStringLiteral("'%1' not printed. %2.").arg(documentName, PrintFailureText(failure));
}

Printer::Printer(Prompts& prompts) : prompts_(prompts), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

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

QString Printer::PortName(const QString& documentName) const
{
    if (PrintsToFile())
        return QDir::toNativeSeparators(JobFile(documentName));
    const QString location = QPrinterInfo::printerInfo(printer_->printerName()).location();
    return location.isEmpty() ? QStringLiteral("CUPS") : location;
}

QString Printer::JobFile(const QString& documentName) const
{
    if (!PrintsToFile() || printer_->outputFileName().isEmpty())
        return {};
    const QFileInfo chosen(printer_->outputFileName());
    QString suffix = chosen.suffix();
    if (suffix.isEmpty())
        suffix = QStringLiteral("pdf");
    const QString stem = chosen.completeBaseName();
    return chosen.dir().filePath(stem + QStringLiteral(" - ") + SafeFileText(documentName) + QLatin1Char('.') + suffix);
}

bool Printer::Print(QWidget* parent, const QString& documentName, const QSize& logicalPage,
                    const std::function<void(QPainter&)>& drawPage)
{
    const bool hasDestination =
        PrintsToFile() ? !printer_->outputFileName().isEmpty() : !printer_->printerName().isEmpty();
    if (!hasDestination && !Setup(parent))
        return false;

    PrintFailure failure = PrintFailure::None;
    {
        PrintingWindow window(parent, documentName, PrinterName(), PortName(documentName));
        window.show();
        window.raise();
        window.Poll();
        if (window.Cancelled()) {
            failure = PrintFailure::Cancelled;
        } else {
            WaitCursor wait;
            try {
                failure = PrintsToFile() ? SendToFile(documentName, logicalPage, drawPage)
                                         : SendToPrinter(documentName, logicalPage, drawPage);
            } catch (const std::bad_alloc&) {
                failure = PrintFailure::OutOfMemory;
            }
        }
    }
    if (failure == PrintFailure::None)
        return true;
    prompts_.Message(parent, {PrintErrorMessage(documentName, failure), QStringLiteral("Print Error"),
                              PromptIcon::Exclamation, PromptButtons::Ok, PromptAnswer::Ok, Beep::Exclamation});
    return false;
}

PrintFailure Printer::SendToPrinter(const QString& documentName, const QSize& logicalPage,
                                    const std::function<void(QPainter&)>& drawPage)
{
    printer_->setDocName(documentName);
    printer_->setCreator(QStringLiteral("Kelvra Videos"));
    QPainter painter;
    if (!painter.begin(printer_.get()))
        return PrintFailure::Error;
    MapLogicalPage(painter, logicalPage, QSize(printer_->width(), printer_->height()));
    drawPage(painter);
    const bool ended = painter.end();
    if (printer_->printerState() == QPrinter::Aborted)
        return PrintFailure::Aborted;
    if (!ended || printer_->printerState() == QPrinter::Error)
        return PrintFailure::Error;
    return PrintFailure::None;
}

PrintFailure Printer::SendToFile(const QString& documentName, const QSize& logicalPage,
                                 const std::function<void(QPainter&)>& drawPage)
{
    // The document is made in memory and then written safely, so a full disk
    // is noticed and an older file of the same name stays whole.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly))
            return PrintFailure::OutOfMemory;
        QPdfWriter writer(&buffer);
        writer.setTitle(documentName);
        writer.setCreator(QStringLiteral("Kelvra Videos"));
        writer.setResolution(printer_->resolution());
        writer.setPageLayout(printer_->pageLayout());
        QPainter painter;
        if (!painter.begin(&writer))
            return PrintFailure::Error;
        MapLogicalPage(painter, logicalPage, QSize(writer.width(), writer.height()));
        drawPage(painter);
        if (!painter.end())
            return PrintFailure::Error;
    }
    if (!LooksLikeWholePdf(bytes))
        return PrintFailure::Error;
    return WriteJobFile(JobFile(documentName), bytes);
}

void SetPrintJobHookForTests(std::function<void(QWidget* printingWindow)> hook)
{
    PrintJobHook() = std::move(hook);
}

} // namespace kelvra
