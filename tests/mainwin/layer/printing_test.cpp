/*
 * Sends print jobs to PDF files in a temporary folder and checks what comes of them: pixels, text
 * and document data for a good job, the message and the untouched older file for a failed one.
 * Printer asks its questions through the prompts object, so a test queues the expected answers
 * before the call that raises them. Watch steps in while Print is running, which lets a test
 * inspect the printing window or press its Cancel button. The last test opens the real setup
 * dialog through QtPrompts instead.
 */
#include "mainwin/layer/printing.h"

#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/pdftools.h"
#include "support/scriptedprompts.h"
#include "support/tempworkdir.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace kelvra {
namespace {

using test::ScriptedPrompts;
using test::TempWorkDir;

// Runs a step of the test's own each time the printer says a page is sent.
class Watch : public PrintObserver {
public:
    explicit Watch(std::function<void(QWidget* window)> step) : step_(std::move(step)) {}
    // Runs inside Print, while the printing window exists; the window pointer is meant for use
    // during the step only.
    void Sending(QWidget* window, const QString&) override { step_(window); }

private:
    std::function<void(QWidget*)> step_;
};

// The logical page of a 90-column report with the default margins.
const QSize kPage(744, 976);

// Holds the folder, the scripted answers and the owner window. Each Printer is a local of its test
// body, so it is gone before these members are destroyed.
class Printing : public ::testing::Test {
protected:
    Printing()
    {
        owner.setObjectName(QStringLiteral("Owner"));
        owner.resize(400, 300);
        owner.show();
    }
    // An expected prompt that was never shown fails the test here, even if the body passed. EXPECT
    // is needed, since a fatal assertion cannot return from a destructor.
    ~Printing() override { EXPECT_TRUE(prompts.Done()); }

    // The printer set to a PDF file through its Setup dialog, with margins
    // of its own so the printable area is not the whole sheet.
    void ChoosePdf(Printer& printer, const QString& file)
    {
        // The answer is queued first because Setup asks for it at once. A failed assertion in this
        // helper leaves only the helper, not the test that called it.
        prompts.ExpectPrinter(true, file);
        ASSERT_TRUE(printer.Setup(&owner));
        printer.Device().setPageSize(QPageSize(QPageSize::A4));
        // The order is left, top, right, bottom. All four differ, so swapped or mirrored margins
        // show up in the pixel checks.
        printer.Device().setPageMargins(QMarginsF(20, 15, 10, 25), QPageLayout::Millimeter);
    }

    TempWorkDir dir;
    ScriptedPrompts prompts;
    QWidget owner;
};

TEST(PrintErrorTexts, NameTheDocumentAndTheReason)
{
    const std::pair<PrintFailure, const char*> cases[] = {
        {PrintFailure::OutOfMemory, "'Doc' not printed. Out of memory."},
        {PrintFailure::OutOfDiskSpace, "'Doc' not printed. Out of disk space."},
        {PrintFailure::Cancelled, "'Doc' not printed. Printing canceled.."},
        {PrintFailure::Aborted, "'Doc' not printed. Printing aborted in Print Manager.."},
        {PrintFailure::Error, "'Doc' not printed. Error encountered during print.."},
    };
    for (const auto& [failure, text] : cases)
        EXPECT_EQ(PrintErrorMessage(QStringLiteral("Doc"), failure).toStdString(), text);
}

TEST_F(Printing, AJobIsOnePdfPageUnderItsDocumentNameScaledOntoThePrintableAreaAndClipped)
{
    Printer printer(prompts);
    ChoosePdf(printer, dir.file("report.pdf"));
    QStringList windowTexts;
    Watch watch([&](QWidget* window) {
        // Collects the texts on the first call only, so the joined string has four parts however
        // often a page is announced.
        if (!windowTexts.isEmpty())
            return;
        for (const char* name :
             {"PrintingWindow_Title", "PrintingWindow_Document", "PrintingWindow_Printer", "PrintingWindow_Port"})
            windowTexts << window->findChild<QLabel*>(QLatin1String(name))->toolTip();
        EXPECT_TRUE(window->isVisible());
        window->grab().save(dir.file("printing-window.png"));
    });
    // The printer is given the address, so the watch has to live until Print returns.
    printer.SetObserver(&watch);

    const bool printed = printer.Print(&owner, QStringLiteral("Kelvra Videos -- Page 1"), kPage, [](QPainter& p) {
        // Filling the whole logical page lets the four corners of the finished sheet prove the
        // scaling.
        p.fillRect(QRect(QPoint(0, 0), kPage), Qt::black);
        // Beyond the logical page: must not reach the paper.
        p.fillRect(QRect(kPage.width(), 0, 2000, 3000), Qt::black);
        p.fillRect(QRect(0, kPage.height(), 3000, 2000), Qt::black);
        p.setPen(Qt::white);
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPixelSize(13); // in logical units, as a report's font
        p.setFont(font);
        p.drawText(QRect(24, 16, 400, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("HELLO PAPER"));
    });
    ASSERT_TRUE(printed);

    const QString pdf = dir.file("report.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    // The saved picture of the printing window is a PNG, so this filter leaves it out and would
    // catch only a stray PDF.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).filter(".pdf").size(), 1)
        << "the chosen file, and nothing beside it";
    EXPECT_EQ(test::PdfInfo(pdf, "Pages"), "1");
    EXPECT_EQ(test::PdfInfo(pdf, "Title"), "Kelvra Videos -- Page 1");
    EXPECT_TRUE(test::PdfText(pdf).contains("HELLO PAPER")) << test::PdfText(pdf).toStdString();
    EXPECT_EQ(windowTexts.join("|").toStdString(),
              ("Printing|Kelvra Videos -- Page 1|on the PDF File Printer|connected to " + pdf).toStdString());

    // At 72 dpi one pixel is one point: the printable area is the A4 sheet
    // less the margins, and the logical page fills exactly that.
    const QImage page = test::PdfFirstPage(pdf, dir.file("page.png"));
    ASSERT_FALSE(page.isNull());
    // A4 is 210 x 297 mm, which at 72 dpi is 595.3 x 841.9 points, rounded to 595 x 842.
    EXPECT_EQ(page.size(), QSize(595, 842));
    // Margins of 20, 15, 10 and 25 mm are about 57, 43, 28 and 71 points, so the area runs from
    // about 57 to 567 across and 43 to 771 down. The 744 x 976 page therefore shrinks by about
    // 0.69 in width and 0.75 in height.
    const QRect printable = printer.Device().pageLayout().paintRectPoints();
    // The threshold of 64 allows for smoothed pixels, and the checks stay 2 or 3 pixels off the
    // edges so that rounding does not decide them.
    auto black = [&](int x, int y) { return qGray(page.pixel(x, y)) < 64; };
    EXPECT_TRUE(black(printable.left() + 2, printable.top() + 2));
    EXPECT_TRUE(black(printable.right() - 2, printable.top() + 2));
    EXPECT_TRUE(black(printable.left() + 2, printable.bottom() - 2));
    EXPECT_TRUE(black(printable.right() - 2, printable.bottom() - 2));
    EXPECT_FALSE(black(printable.right() + 3, printable.center().y())) << "clipped at the right page edge";
    EXPECT_FALSE(black(printable.center().x(), printable.bottom() + 3)) << "clipped at the bottom page edge";
    EXPECT_FALSE(black(printable.left() - 3, printable.center().y()));
}

TEST_F(Printing, ACancelledJobPrintsNothingAndSaysSo)
{
    Printer printer(prompts);
    ChoosePdf(printer, dir.file("out.pdf"));
    test::WriteAll(dir.file("out.pdf"), "older");
    // The click comes while the page is being announced, before the drawing callback runs, which
    // is why drawn stays 0.
    Watch watch([](QWidget* window) {
        QTest::mouseClick(window->findChild<QPushButton*>("PrintingWindow_Cancel"), Qt::LeftButton);
    });
    printer.SetObserver(&watch);
    prompts.Expect("'Doc' not printed. Printing canceled..", PromptAnswer::Ok, "Print Error");
    int drawn = 0;
    EXPECT_FALSE(printer.Print(&owner, QStringLiteral("Doc"), kPage, [&](QPainter&) { ++drawn; }));
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(test::ReadAll(dir.file("out.pdf")), "older");
}

TEST_F(Printing, AFileThatCannotBeWrittenIsAFailedJobAndAnOlderFileStaysWhole)
{
    Printer printer(prompts);
    // The folder "missing" does not exist, so the file cannot be created; this gives the general
    // error, not the one for a full disk.
    ChoosePdf(printer, dir.file("missing/out.pdf"));
    prompts.Expect("'Doc' not printed. Error encountered during print..", PromptAnswer::Ok, "Print Error");
    EXPECT_FALSE(printer.Print(&owner, QStringLiteral("Doc"), kPage, [](QPainter&) {}));

    ChoosePdf(printer, dir.file("out.pdf"));
    test::WriteAll(dir.file("out.pdf"), "older");
    prompts.Expect("'Doc' not printed. Out of disk space.", PromptAnswer::Ok, "Print Error");
    {
        // The limit lasts only for this block. The 5 bytes of "older" are written before it, while
        // a PDF page needs far more than 100 bytes.
        test::FileSizeLimit full(100);
        EXPECT_FALSE(printer.Print(&owner, QStringLiteral("Doc"), kPage, [](QPainter& p) {
            p.drawText(QPoint(20, 20), QStringLiteral("a page longer than a hundred bytes"));
        }));
    }
    EXPECT_EQ(test::ReadAll(dir.file("out.pdf")), "older");
}

TEST_F(Printing, APrinterWithoutDestinationAsksForOneFirst)
{
    Printer printer(prompts);
    printer.Device().setOutputFormat(QPrinter::PdfFormat);
    printer.Device().setOutputFileName(QString());
    // No error message is queued: after a declined choice Print returns false without one, and an
    // unexpected prompt is not part of the script.
    prompts.ExpectPrinter(false);
    int drawn = 0;
    EXPECT_FALSE(printer.Print(&owner, QStringLiteral("Doc"), kPage, [&](QPainter&) { ++drawn; }));
    EXPECT_EQ(drawn, 0) << "declining the printer choice is not a job";

    prompts.ExpectPrinter(true, dir.file("chosen.pdf"));
    // Once a file is chosen, the same call goes on to print, with no second Print needed.
    EXPECT_TRUE(printer.Print(&owner, QStringLiteral("Doc"), kPage, [&](QPainter&) { ++drawn; }));
    EXPECT_TRUE(QFile::exists(dir.file("chosen.pdf")));
}

TEST_F(Printing, TheRealSetupDialogOffersAPdfFileAndDoesNotPrint)
{
    QPrinter printer(QPrinter::HighResolution);
    QString okText, title;
    QStringList printers;
    // ChoosePrinter blocks until the dialog closes, so the inspection is queued beforehand and
    // runs in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
            if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
                okText = ok->text();
        for (QComboBox* list : dialog->findChildren<QComboBox*>())
            for (int i = 0; i < list->count(); ++i)
                printers << list->itemText(i);
        // Closes the dialog so that ChoosePrinter can return; rejecting it is also why the result
        // below is false.
        dialog->reject();
    });
    QtPrompts real;
    EXPECT_FALSE(real.ChoosePrinter(&owner, printer));
    EXPECT_EQ(title, "Print Setup");
    EXPECT_EQ(okText, "OK");
    EXPECT_TRUE(printers.join("|").contains("PDF")) << printers.join("|").toStdString();
}

} // namespace
} // namespace kelvra
