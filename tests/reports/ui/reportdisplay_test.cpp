#include "reports/reportfixture.h"
#include "reportswindowfixture.h"

#include "mainwin/layer/printing.h"
#include "reports/reportrun.h"
#include "store/fieldcatalogue.h"
#include "support/files.h"
#include "support/pdftools.h"
#include "support/screenshot.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace kelvra {
namespace {

using test::ReadAll;

// The Complete Report (position 5) sorted by Year fills three pages of the
// fixture collection; its golden text is the composer's.
constexpr int kCompleteReport = 5;
const QString kGolden = QStringLiteral(KELVRA_TEST_DATA "/reports/predefined5-year.txt");

class ReportDisplayTest : public test::ReportsWindowTest {
protected:
    ReportDisplayTest()
    {
        EXPECT_TRUE(test::AddVideos(collection, test::FixtureVideos()));
        Open();
        QTest::mouseClick(Sort("SortYear"), Qt::LeftButton);
    }
    ~ReportDisplayTest() override { SetPrintJobHookForTests({}); }

    // Views the Complete Report by Year and runs drive on its display.
    void ViewComplete(const std::function<void(ReportDisplay&)>& drive)
    {
        EXPECT_TRUE(View(kCompleteReport, drive));
        EXPECT_TRUE(Window()->isEnabled()) << "the Reports window is enabled again";
        EXPECT_EQ(QApplication::focusWidget(), Button("Cancel"));
        EXPECT_EQ(app().collection.engine().OpenTable(app().collection.Session(), QLatin1String(kPrintTableName)), 0)
            << "closing the display drops VidPrintTable";
    }
    static void Command(ReportDisplay& display, int id)
    {
        QAction* action = display.MenuAction(id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    }
    // The page as the golden file holds it, with its closing "#12".
    static QByteArray GoldenPage(int page)
    {
        const QList<QByteArray> lines = ReadAll(kGolden).split('\n');
        QByteArray out;
        int at = 1;
        for (const QByteArray& line : lines) {
            if (at == page)
                out += line + '\n';
            if (line == "#12")
                ++at;
        }
        return out;
    }
    void ChoosePdf(ReportDisplay& display, const QString& file)
    {
        prompts.ExpectPrinter(true, collection.dir.file(file));
        Command(display, 906);
    }
    QStringList PdfFiles() const { return QDir(collection.dir.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
};

TEST_F(ReportDisplayTest, TheWindowItsMenuAndPagingForwardAndBack)
{
    QImage firstPage;
    ViewComplete([&](ReportDisplay& d) {
        EXPECT_EQ(d.windowTitle(), "Kelvra Videos Report");
        EXPECT_EQ(d.pos(), QPoint(0, 0));
        EXPECT_EQ(d.size(), QSize(1024, 768));
        EXPECT_FALSE(Window()->isEnabled()) << "the Reports window is disabled while the display is open";
        EXPECT_TRUE(d.isEnabled());

        const QList<QAction*> bar = d.menuBar()->actions();
        QStringList barTexts;
        for (QAction* a : bar)
            barTexts << a->text();
        EXPECT_EQ(barTexts.join("|").toStdString(), "&Print|&Next Page|Pre&vious Page|E&xit|&Setup|&Help");
        const std::pair<int, const char*> commands[] = {{901, "Print &Page "},
                                                        {902, "Print &Report"},
                                                        {910, "Send P&age to File"},
                                                        {911, "Send R&eport to File"},
                                                        {903, "&Next Page"},
                                                        {904, "Pre&vious Page"},
                                                        {905, "E&xit"},
                                                        {906, "&Setup"},
                                                        {907, "&Help"}};
        for (const auto& [id, text] : commands) {
            ASSERT_NE(d.MenuAction(id), nullptr) << id;
            EXPECT_EQ(d.MenuAction(id)->text(), text) << id;
            EXPECT_EQ(d.MenuAction(id)->data().toInt(), id);
        }
        QStringList printTexts;
        for (QAction* a : bar[0]->menu()->actions())
            printTexts << a->data().toString();
        EXPECT_EQ(printTexts.join("|").toStdString(), "901|902|910|911");

        // Scroll units are character cells: 120 + 3 across, 80 + 1 down.
        QAbstractScrollArea* view = d.PageView();
        EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        const QSize visible = view->viewport()->size();
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), std::max(0, 123 - visible.width() / 8));
        EXPECT_EQ(view->verticalScrollBar()->maximum(), std::max(0, 81 - visible.height() / 16));

        firstPage = view->viewport()->grab().toImage();
        EXPECT_TRUE(firstPage.save(test::ScreenshotPath(collection.dir.path(), "report-page-1")));
        // The page: black text on white from the left margin (3 cells), and
        // nothing right of the 123rd column (line 3 runs past the page's
        // last column, but only to column 130).
        auto inkIn = [](const QImage& image, const QRect& area) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (qGray(image.pixel(x, y)) < 96)
                        return true;
            return false;
        };
        EXPECT_FALSE(inkIn(firstPage, QRect(0, 0, 23, firstPage.height()))) << "the left margin stays white";
        EXPECT_TRUE(inkIn(firstPage, QRect(24, 16, 8 * 120, 16 * 20)));
        EXPECT_FALSE(inkIn(firstPage, QRect(8 * 134, 0, firstPage.width() - 8 * 134, firstPage.height())));

        EXPECT_EQ(PageDocumentName(1), "Kelvra Videos -- Page 1");
        EXPECT_TRUE(d.grab().save(test::ScreenshotPath(collection.dir.path(), "report-display")));
    });
}

TEST_F(ReportDisplayTest, NextAndPreviousPageStopAtTheEnds)
{
    ViewComplete([&](ReportDisplay& d) {
        QAbstractScrollArea* view = d.PageView();
        const QImage page1 = view->viewport()->grab().toImage();
        Command(d, 904);
        EXPECT_EQ(view->viewport()->grab().toImage(), page1) << "Previous Page on page 1 does nothing";

        std::vector<QImage> pages{page1};
        for (int i = 0; i < 3; ++i) {
            Command(d, 903);
            pages.push_back(view->viewport()->grab().toImage());
        }
        EXPECT_NE(pages[1], pages[0]);
        EXPECT_NE(pages[2], pages[1]);
        EXPECT_EQ(pages[3], pages[2]) << "Next Page on the last page does nothing";
        Command(d, 904);
        EXPECT_EQ(view->viewport()->grab().toImage(), pages[1]);
        Command(d, 904);
        EXPECT_EQ(view->viewport()->grab().toImage(), pages[0]) << "page 1 again, its first group box included";
    });
}

TEST_F(ReportDisplayTest, SendReportToFileWritesTheComposersTextAndStaysOnItsPage)
{
    ViewComplete([&](ReportDisplay& d) {
        Command(d, 903);
        const QImage page2 = d.PageView()->viewport()->grab().toImage();
        prompts.ExpectFile(collection.dir.file("report.txt"));
        Command(d, 911);
        EXPECT_EQ(prompts.fileRequests.back().title, "Print File");
        EXPECT_EQ(ReadAll(collection.dir.file("report.txt")).toStdString(), ReadAll(kGolden).toStdString());
        EXPECT_EQ(d.PageView()->viewport()->grab().toImage(), page2) << "the display shows page 2 again";

        prompts.ExpectFile(collection.dir.file("page.txt"));
        Command(d, 910);
        EXPECT_EQ(ReadAll(collection.dir.file("page.txt")).toStdString(), GoldenPage(2).toStdString());

        // A cancelled chooser writes nothing.
        prompts.ExpectFile(QString());
        Command(d, 911);
        prompts.ExpectFile(QString());
        Command(d, 910);
        EXPECT_EQ(QDir(collection.dir.path()).entryList({"*.txt"}).size(), 2);
    });
}

TEST_F(ReportDisplayTest, AFileThatCannotBeWrittenIsToldAndTheDisplayStaysOnItsPage)
{
    ViewComplete([&](ReportDisplay& d) {
        Command(d, 903);
        const QImage page2 = d.PageView()->viewport()->grab().toImage();
        const QString missing = collection.dir.file("missing/report.txt");
        prompts.ExpectFile(missing);
        prompts.Expect(QString(), PromptAnswer::Ok, "Print File");
        Command(d, 911);
        const QString told = prompts.messages.back().text;
        EXPECT_TRUE(told.startsWith("The report could not be written to " + QDir::toNativeSeparators(missing) + ": "))
            << told.toStdString();
        EXPECT_GT(told.size(), QString("The report could not be written to " + missing + ": .").size())
            << "with the system's reason";
        EXPECT_EQ(d.PageView()->viewport()->grab().toImage(), page2);

        prompts.ExpectFile(missing);
        prompts.Expect(QString(), PromptAnswer::Ok, "Print File");
        Command(d, 910);
        EXPECT_EQ(d.PageView()->viewport()->grab().toImage(), page2);

        // Still usable: it pages on, and a good file is written.
        Command(d, 903);
        EXPECT_NE(d.PageView()->viewport()->grab().toImage(), page2);
        prompts.ExpectFile(collection.dir.file("page.txt"));
        Command(d, 910);
        EXPECT_EQ(ReadAll(collection.dir.file("page.txt")).toStdString(), GoldenPage(3).toStdString());
    });
}

TEST_F(ReportDisplayTest, PrintReportIsOneJobPerPageAndReturnsToThePageShown)
{
    QStringList jobs;
    SetPrintJobHookForTests(
        [&](QWidget* window) { jobs << window->findChild<QLabel*>("PrintingWindow_Document")->toolTip(); });
    ViewComplete([&](ReportDisplay& d) {
        ChoosePdf(d, "videos.pdf");
        Command(d, 903);
        const QImage page2 = d.PageView()->viewport()->grab().toImage();
        Command(d, 902);
        EXPECT_EQ(d.PageView()->viewport()->grab().toImage(), page2) << "page 2 is shown again";
    });
    EXPECT_EQ(jobs.join("|").toStdString(), "Kelvra Videos -- Page 1|Kelvra Videos -- Page 2|Kelvra Videos -- Page 3");
    EXPECT_EQ(PdfFiles().join("|").toStdString(),
              "videos - Kelvra Videos -- Page 1.pdf|videos - Kelvra Videos -- Page 2.pdf|videos - Kelvra Videos -- "
              "Page 3.pdf");
    for (int page = 1; page <= 3; ++page) {
        const QString pdf = collection.dir.file(QStringLiteral("videos - Kelvra Videos -- Page %1.pdf").arg(page));
        EXPECT_EQ(test::PdfInfo(pdf, "Pages"), "1") << page;
        EXPECT_EQ(test::PdfInfo(pdf, "Title"), QStringLiteral("Kelvra Videos -- Page %1").arg(page));
        // Every title of the page's text is on its paper.
        const QString text = test::PdfText(pdf).simplified();
        for (const QString& line : QString::fromUtf8(GoldenPage(page)).split('\n')) {
            if (line.startsWith("Media Number:")) {
                EXPECT_TRUE(text.contains(line.mid(35, 60).simplified())) << page << line.toStdString();
            }
        }
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page)));
    }
    const QImage paper = test::PdfFirstPage(collection.dir.file("videos - Kelvra Videos -- Page 1.pdf"),
                                            collection.dir.file("printed-page-1.png"), 100);
    ASSERT_FALSE(paper.isNull());
    EXPECT_GT(paper.height(), paper.width()) << "a portrait page";
    // The logical page fills the printable area in both directions: the
    // page number sits near the foot of the sheet, and line 3 of the
    // Complete Report (130 columns) runs to the printable area's right edge,
    // where it is cut.
    int lowest = 0, rightmost = 0;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x)
            if (qGray(paper.pixel(x, y)) < 96) {
                lowest = std::max(lowest, y);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GT(lowest, paper.height() * 9 / 10);
    EXPECT_GT(rightmost, paper.width() * 9 / 10);
    EXPECT_LT(rightmost, paper.width() - 10) << "nothing in the right margin";
}

TEST_F(ReportDisplayTest, ACloseAskedForWhilePrintReportRunsComesWhenTheLastJobIsDone)
{
    int jobs = 0;
    QPointer<ReportDisplay> display;
    SetPrintJobHookForTests([&](QWidget*) {
        if (++jobs == 1 && display)
            display->close();
    });
    bool closedByItself = false;
    ViewComplete([&](ReportDisplay& d) {
        display = &d;
        ChoosePdf(d, "videos.pdf");
        Command(d, 902);
        EXPECT_EQ(jobs, 3) << "every page is printed first";
        QApplication::processEvents();
        closedByItself = !display || !display->isVisible();
    });
    EXPECT_TRUE(closedByItself);
    EXPECT_EQ(PdfFiles().size(), 3);
}

TEST_F(ReportDisplayTest, ACancelledJobStopsPrintReport)
{
    int job = 0;
    SetPrintJobHookForTests([&](QWidget* window) {
        if (++job == 2)
            QTest::mouseClick(window->findChild<QPushButton*>("PrintingWindow_Cancel"), Qt::LeftButton);
    });
    ViewComplete([&](ReportDisplay& d) {
        ChoosePdf(d, "videos.pdf");
        Command(d, 903);
        Command(d, 903);
        const QImage page3 = d.PageView()->viewport()->grab().toImage();
        prompts.Expect("'Kelvra Videos -- Page 2' not printed. Printing canceled..", PromptAnswer::Ok, "Print Error");
        Command(d, 902);
        EXPECT_EQ(job, 2) << "no job after the cancelled one";
        EXPECT_EQ(d.PageView()->viewport()->grab().toImage(), page3);
    });
    EXPECT_EQ(PdfFiles().join("|").toStdString(), "videos - Kelvra Videos -- Page 1.pdf");
}

TEST_F(ReportDisplayTest, PrintPagePrintsThePageShownOnly)
{
    ViewComplete([&](ReportDisplay& d) {
        ChoosePdf(d, "one.pdf");
        Command(d, 903);
        Command(d, 901);
    });
    EXPECT_EQ(PdfFiles().join("|").toStdString(), "one - Kelvra Videos -- Page 2.pdf");
    const QString text = test::PdfText(collection.dir.file("one - Kelvra Videos -- Page 2.pdf"));
    EXPECT_TRUE(text.contains("Page 2"));
}

TEST_F(ReportDisplayTest, HelpShowsTheReportBrowserAndExitCloses)
{
    bool closedByExit = false;
    EXPECT_TRUE(View(kCompleteReport, [&](ReportDisplay& d) {
        Command(d, 907);
        QWidget* help = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "HelpViewer" && w->isVisible())
                help = w;
        EXPECT_NE(help, nullptr);
        if (help)
            help->close();
        QPointer<ReportDisplay> alive(&d);
        Command(d, 905);
        QApplication::processEvents();
        closedByExit = !alive || !alive->isVisible();
    }));
    EXPECT_TRUE(closedByExit);
    EXPECT_TRUE(Window()->isEnabled());
}

TEST_F(ReportDisplayTest, ClosingTheReportsWindowUnderTheDisplayClosesBothInTurn)
{
    EXPECT_TRUE(View(kCompleteReport, [&](ReportDisplay&) { Window()->close(); }));
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(main.Window()->isEnabled());
    EXPECT_EQ(app().collection.engine().OpenTable(app().collection.Session(), QLatin1String(kPrintTableName)), 0);
}

TEST_F(ReportDisplayTest, WithASearchTheReportCoversOnlyItsResult)
{
    Program& a = app();
    ASSERT_TRUE(a.collection.engine().CreateDerivedTable(a.collection.Session(), kDatabaseName, kSearchTableName,
                                                         "K2TAB RESTRICT (Category = ^Comedy^)"));
    a.collection.AdoptSearchTable(a.collection.engine().OpenTable(a.collection.Session(), kSearchTableName));
    a.collection.SetSearchMode(true);
    ViewComplete([&](ReportDisplay& d) {
        prompts.ExpectFile(collection.dir.file("comedy.txt"));
        Command(d, 911);
    });
    const QString text = QString::fromUtf8(ReadAll(collection.dir.file("comedy.txt")));
    EXPECT_TRUE(text.contains("Some Like It Hot"));
    EXPECT_TRUE(text.contains("Tape 2"));
    EXPECT_FALSE(text.contains("Casablanca"));
    EXPECT_FALSE(text.contains("Alien"));
    EXPECT_TRUE(main.shownTables.empty()) << "the main view shows the search result, which stays";
    a.collection.SetSearchMode(false);
}

} // namespace
} // namespace kelvra
