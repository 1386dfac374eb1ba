/*
 * Exercises a report's display as a user meets it: paged, sent to text files, printed to a PDF,
 * closed, and kept open over a damaged table. The fixture opens the Reports window over a filled
 * collection; a test hands a lambda to ViewComplete or View, which opens the display and runs the
 * lambda on it. Inside the lambda, commands are triggered by their menu numbers, and the answers
 * to choosers and messages must be queued in prompts before the command that asks for them. Pages
 * on the screen are compared as grabbed images, text files with the golden text, and PDFs through
 * tools that read them back.
 */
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
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>

#include <gtest/gtest.h>

namespace kelvra {
namespace {

using test::ReadAll;

// The Complete Report (position 5) sorted by Year fills three pages of the
// fixture collection; its golden text is the composer's.
constexpr int kCompleteReport = 5;
// Holds only for the order by Year that the fixture selects. It is compared whole for the full
// report and cut up by GoldenPage for a single page.
const QString kGolden = QStringLiteral(KELVRA_TEST_DATA "/reports/predefined5-year.txt");

class ReportDisplayTest : public test::ReportsWindowTest {
protected:
    // The Year sort is set here for every test, since the golden text depends on it; a test that
    // needs another order clicks its own sort button before viewing.
    ReportDisplayTest()
    {
        EXPECT_TRUE(test::AddVideos(collection, test::FixtureVideos()));
        Open();
        QTest::mouseClick(Sort("SortYear"), Qt::LeftButton);
    }

    // Views the Complete Report by Year and runs drive on its display.
    void ViewComplete(const std::function<void(ReportDisplay&)>& drive)
    {
        // View returns after the display has gone, so the checks below look at what its closing
        // left behind: an enabled window, the focus on Cancel and no print table. OpenTable
        // answers 0 for a table that doesn't exist.
        EXPECT_TRUE(View(kCompleteReport, drive));
        EXPECT_TRUE(Window()->isEnabled()) << "the Reports window is enabled again";
        EXPECT_EQ(QApplication::focusWidget(), Button("Cancel"));
        EXPECT_EQ(app().collection.engine().OpenTable(app().collection.Session(), QLatin1String(kPrintTableName)), 0)
            << "closing the display drops VidPrintTable";
    }
    // The ASSERT leaves only this function, so after an unknown id the calling lambda goes on with
    // its next step.
    static void Command(ReportDisplay& display, int id)
    {
        QAction* action = display.MenuAction(id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    }
    // The page as the golden file holds it, with its closing "#12".
    static QByteArray GoldenPage(int page)
    {
        // Pages are counted from 1, and the count moves on only after the "#12" line has been
        // added, so that line belongs to the page it closes. For page 2 the result runs from the
        // line after the first "#12" up to and including the second.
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
    // Queues the printer choice and then runs Setup, which asks for it. The display keeps the
    // choice, so later print commands in the same lambda go to this file.
    void ChoosePdf(ReportDisplay& display, const QString& file)
    {
        prompts.ExpectPrinter(true, collection.dir.file(file));
        Command(display, 906);
    }
    // Lists whatever PDFs are in the collection's folder, so a stray second file, such as one per
    // page, shows up in the comparison.
    QStringList PdfFiles() const { return QDir(collection.dir.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
};

TEST_F(ReportDisplayTest, TheWindowItsMenuAndPagingForwardAndBack)
{
    QImage firstPage;
    ViewComplete([&](ReportDisplay& d) {
        EXPECT_EQ(d.windowTitle(), "Kelvra Videos Report");
        // Window systems may place a window some time after it is shown, so the geometry is polled
        // and not read once.
        EXPECT_TRUE(QTest::qWaitFor([&d] { return d.frameGeometry() == QRect(0, 0, 1024, 768); }))
            << "its frame, not its inside, is 1024 x 768 at the top left";
        EXPECT_FALSE(Window()->isEnabled()) << "the Reports window is disabled while the display is open";
        EXPECT_TRUE(d.isEnabled());

        const QList<QAction*> bar = d.menuBar()->actions();
        QStringList barTexts;
        for (QAction* a : bar)
            barTexts << a->text();
        EXPECT_EQ(barTexts.join("|").toStdString(), "&Print|&Next Page|Pre&vious Page|E&xit|&Setup|&Help");
        // The texts are compared to the letter, mnemonics and the trailing space of "Print &Page "
        // included.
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
        // Each action carries its id as its data, so the order of the pull-down can be read from
        // the ids alone.
        QStringList printTexts;
        for (QAction* a : bar[0]->menu()->actions())
            printTexts << a->data().toString();
        EXPECT_EQ(printTexts.join("|").toStdString(), "901|902|910|911");

        // Scroll units are character cells: 120 + 3 across, 80 + 1 down.
        QAbstractScrollArea* view = d.PageView();
        EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        const QSize visible = view->viewport()->size();
        // A cell is 8 x 16 pixels, and the integer division counts only whole cells as visible. A
        // viewport 980 pixels wide shows 122 columns and leaves 123 - 122 = 1 to scroll; one 560
        // high shows 35 rows and leaves 81 - 35 = 46. If everything fits, the maximum is 0, not
        // negative.
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), std::max(0, 123 - visible.width() / 8));
        EXPECT_EQ(view->verticalScrollBar()->maximum(), std::max(0, 81 - visible.height() / 16));

        firstPage = view->viewport()->grab().toImage();
        EXPECT_TRUE(firstPage.save(test::ScreenshotPath(collection.dir.path(), "report-page-1")));
        // The page: black text on white from the left margin (3 cells), and
        // nothing right of the 123rd column (line 3 runs past the page's
        // last column, but only to column 130).
        auto inkIn = [](const QImage& image, const QRect& area) {
            // QRect's bottom() and right() are the last row and column inside the rectangle, hence
            // <= in both loops.
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (qGray(image.pixel(x, y)) < 96)
                        return true;
            return false;
        };
        // The margin is 3 x 8 = 24 pixels wide; the rectangle stops one short of that and covers x
        // from 0 to 22.
        EXPECT_FALSE(inkIn(firstPage, QRect(0, 0, 23, firstPage.height()))) << "the left margin stays white";
        // Columns 3 to 122 of rows 1 to 20, in pixels x from 24 to 983 and y from 16 to 335.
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

        // Three moves on a three-page report: the first two reach pages 2 and 3, and the third has
        // nowhere to go, so pages[3] must equal pages[2].
        std::vector<QImage> pages{page1};
        for (int i = 0; i < 3; ++i) {
            Command(d, 903);
            pages.push_back(view->viewport()->grab().toImage());
        }
        EXPECT_NE(pages[1], pages[0]);
        EXPECT_NE(pages[2], pages[1]);
        EXPECT_EQ(pages[3], pages[2]) << "Next Page on the last page does nothing";
        // Going back must redraw the very pixels seen on the way forward, so a page may not depend
        // on the direction it was reached from.
        Command(d, 904);
        EXPECT_EQ(view->viewport()->grab().toImage(), pages[1]);
        Command(d, 904);
        EXPECT_EQ(view->viewport()->grab().toImage(), pages[0]) << "page 1 again, its first group box included";
    });
}

TEST_F(ReportDisplayTest, SendReportToFileWritesTheComposersTextAndStaysOnItsPage)
{
    ViewComplete([&](ReportDisplay& d) {
        // Starting from page 2 makes the later check tell something: a display that returned to
        // the first or the last page would show a different image.
        Command(d, 903);
        const QImage page2 = d.PageView()->viewport()->grab().toImage();
        prompts.ExpectFile(collection.dir.file("report.txt"));
        Command(d, 911);
        EXPECT_EQ(prompts.fileRequests.back().title, "Print File");
        // The file holds the whole report although the display was on page 2, so sending it starts
        // again from the first page.
        EXPECT_EQ(ReadAll(collection.dir.file("report.txt")).toStdString(), ReadAll(kGolden).toStdString());
        EXPECT_EQ(d.PageView()->viewport()->grab().toImage(), page2) << "the display shows page 2 again";

        prompts.ExpectFile(collection.dir.file("page.txt"));
        Command(d, 910);
        // Send Page writes just the page on view, ended by its own "#12".
        EXPECT_EQ(ReadAll(collection.dir.file("page.txt")).toStdString(), GoldenPage(2).toStdString());

        // A cancelled chooser writes nothing.
        prompts.ExpectFile(QString());
        Command(d, 911);
        prompts.ExpectFile(QString());
        Command(d, 910);
        // The two are report.txt and page.txt from above; a file created by either cancelled
        // command would make it three.
        EXPECT_EQ(QDir(collection.dir.path()).entryList({"*.txt"}).size(), 2);
    });
}

TEST_F(ReportDisplayTest, AFileThatCannotBeWrittenIsToldAndTheDisplayStaysOnItsPage)
{
    ViewComplete([&](ReportDisplay& d) {
        Command(d, 903);
        const QImage page2 = d.PageView()->viewport()->grab().toImage();
        // The folder "missing" doesn't exist, so the file can't be created there.
        const QString missing = collection.dir.file("missing/report.txt");
        prompts.ExpectFile(missing);
        prompts.Expect(QString(), PromptAnswer::Ok, "Print File");
        Command(d, 911);
        const QString told = prompts.messages.back().text;
        EXPECT_TRUE(told.startsWith("The report could not be written to " + QDir::toNativeSeparators(missing) + ": "))
            << told.toStdString();
        // The message is longer than the same sentence with nothing between the colon and the full
        // stop, so a reason must stand there. The path's separators don't matter for this, as
        // converting them swaps one character for another and keeps the length.
        EXPECT_GT(told.size(), QString("The report could not be written to " + missing + ": .").size())
            << "with the system's reason";
        EXPECT_EQ(d.PageView()->viewport()->grab().toImage(), page2);

        // Both answers are queued again for Send Page, which must fail in the same way and leave
        // page 2 on view.
        prompts.ExpectFile(missing);
        prompts.Expect(QString(), PromptAnswer::Ok, "Print File");
        Command(d, 910);
        EXPECT_EQ(d.PageView()->viewport()->grab().toImage(), page2);

        // Still usable: it pages on, and a good file is written.
        Command(d, 903);
        EXPECT_NE(d.PageView()->viewport()->grab().toImage(), page2);
        prompts.ExpectFile(collection.dir.file("page.txt"));
        Command(d, 910);
        // The move above went from page 2 to page 3, so neither failed write had shifted the
        // position in the report.
        EXPECT_EQ(ReadAll(collection.dir.file("page.txt")).toStdString(), GoldenPage(3).toStdString());
    });
}

// Stands in for a slow print system: told before each page and while the
// page is sent, it may press Cancel as a user would, by a click that waits in
// the event queue until the "Printing" window takes input.
class SlowPrintSystem : public PrintObserver {
public:
    // Called several times for one page. A new name is added to pages and restarts the count, so
    // calls tells how often the current page has been reported.
    void Sending(QWidget* window, const QString& page) override
    {
        EXPECT_TRUE(window->isVisible());
        if (pages.isEmpty() || pages.back() != page) {
            pages << page;
            calls = 0;
        }
        ++calls;
        // The second call is the first one known to come after the page was begun, and testing for
        // exactly 2 posts a single click for that page. The click is queued, not made here, so it
        // takes effect when the printing code next handles events.
        if (page == cancelDuring && calls == 2) {
            auto* cancel = window->findChild<QPushButton*>("PrintingWindow_Cancel");
            QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
        }
        if (onSending)
            onSending(page);
    }

    // Document names in the order they were sent, with repeated calls for one page entered once.
    QStringList pages;
    // Counts for the latest page only.
    int calls = 0;
    QString cancelDuring; // the page during whose sending Cancel is pressed
    // Optional; it runs at the end of every call, after the counts are up to date.
    std::function<void(const QString& page)> onSending;
};

TEST_F(ReportDisplayTest, PrintReportToAPdfIsOneFileOfEveryPageAndReturnsToThePageShown)
{
    // Declared outside the lambda so that it outlives the display whose printer holds a pointer to
    // it.
    SlowPrintSystem printSystem;
    ViewComplete([&](ReportDisplay& d) {
        d.ThePrinter().SetObserver(&printSystem);
        ChoosePdf(d, "videos.pdf");
        // US Letter is 612 x 792 points, the size looked for in the finished PDF below.
        d.ThePrinter().Device().setPageSize(QPageSize(QPageSize::Letter));
        // Page 2 is on view when printing starts, while the printed pages run from 1 to 3, so the
        // display has to find its way back.
        Command(d, 903);
        const QImage page2 = d.PageView()->viewport()->grab().toImage();
        Command(d, 902);
        EXPECT_EQ(d.PageView()->viewport()->grab().toImage(), page2) << "page 2 is shown again";
    });
    EXPECT_EQ(printSystem.pages.join("|").toStdString(),
              "Kelvra Videos -- Page 1|Kelvra Videos -- Page 2|Kelvra Videos -- Page 3");
    EXPECT_EQ(PdfFiles().join("|").toStdString(), "videos.pdf");
    const QString pdf = collection.dir.file("videos.pdf");
    EXPECT_EQ(test::PdfInfo(pdf, "Pages"), "3");
    EXPECT_EQ(test::PdfInfo(pdf, "Title"), "Complete Report");
    EXPECT_TRUE(test::PdfInfo(pdf, "Page size").contains("612 x 792")) << "the printer's page setup";
    // Each PDF page holds its report page: every title of the page's text,
    // and its number.
    const QStringList papers = test::PdfText(pdf).split('\f');
    // The pages are split at form feeds, and one after the last page would leave an empty extra
    // piece, so more than three is accepted.
    ASSERT_GE(papers.size(), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString text = papers[page - 1].simplified();
        for (const QString& line : QString::fromUtf8(GoldenPage(page)).split('\n')) {
            if (line.startsWith("Media Number:")) {
                // Takes the 60 characters from column 35 of the golden line. Runs of blanks are
                // reduced to one on both sides, because text extracted from a PDF doesn't keep the
                // spacing of the character grid.
                EXPECT_TRUE(text.contains(line.mid(35, 60).simplified())) << page << line.toStdString();
            }
        }
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page))) << page;
    }
    const QImage paper = test::PdfFirstPage(pdf, collection.dir.file("printed-page-1.png"), 100);
    ASSERT_FALSE(paper.isNull());
    EXPECT_GT(paper.height(), paper.width()) << "a portrait page";
    // The logical page fills the printable area in both directions: the
    // page number sits near the foot of the sheet, and line 3 of the
    // Complete Report (130 columns) runs to the printable area's right edge,
    // where it is cut.
    int lowest = 0, rightmost = 0;
    // Finds the lowest row and the rightmost column that hold any ink.
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x)
            if (qGray(paper.pixel(x, y)) < 96) {
                lowest = std::max(lowest, y);
                rightmost = std::max(rightmost, x);
            }
    // On a sheet of 850 x 1100 pixels, for example, ink must reach below row 990 and to the right
    // of column 765, yet stay left of column 840.
    EXPECT_GT(lowest, paper.height() * 9 / 10);
    EXPECT_GT(rightmost, paper.width() * 9 / 10);
    EXPECT_LT(rightmost, paper.width() - 10) << "nothing in the right margin";
}

TEST_F(ReportDisplayTest, ACloseAskedForWhilePrintReportRunsComesWhenTheLastPageIsDone)
{
    SlowPrintSystem printSystem;
    // Closing may destroy the display, and a QPointer then turns null, so both the observer and
    // the last check can test it first.
    QPointer<ReportDisplay> display;
    // Asks for the close at every report of progress, from page 1 on, and not just once.
    printSystem.onSending = [&](const QString&) {
        if (display)
            display->close();
    };
    bool closedByItself = false;
    ViewComplete([&](ReportDisplay& d) {
        display = &d;
        d.ThePrinter().SetObserver(&printSystem);
        ChoosePdf(d, "videos.pdf");
        Command(d, 902);
        // Checked as soon as the command returns, before any further events run: all three pages
        // must be out despite the close requests.
        EXPECT_EQ(printSystem.pages.size(), 3) << "every page is printed first";
        QApplication::processEvents();
        // Recorded inside the lambda because the display is gone after View in any case, even in
        // tests that never close it. Either destroyed or hidden counts as closed.
        closedByItself = !display || !display->isVisible();
    });
    EXPECT_TRUE(closedByItself);
    EXPECT_EQ(test::PdfInfo(collection.dir.file("videos.pdf"), "Pages"), "3");
}

TEST_F(ReportDisplayTest, CancelWhileAPageIsSentStopsPrintReportAfterThatPage)
{
    SlowPrintSystem printSystem;
    printSystem.cancelDuring = "Kelvra Videos -- Page 2";
    // A file of the same name stands there beforehand, so the test can tell whether a cancelled
    // print touches it.
    test::WriteAll(collection.dir.file("videos.pdf"), "older");
    ViewComplete([&](ReportDisplay& d) {
        d.ThePrinter().SetObserver(&printSystem);
        ChoosePdf(d, "videos.pdf");
        // Two moves put page 3 on view, a page the cancelled print never reaches, so showing it
        // again means a return to the starting place and not a stop where printing ended.
        Command(d, 903);
        Command(d, 903);
        const QImage page3 = d.PageView()->viewport()->grab().toImage();
        prompts.Expect("'Kelvra Videos -- Page 2' not printed. Printing canceled..", PromptAnswer::Ok, "Print Error");
        Command(d, 902);
        // The click was posted at the second call, so a higher count shows that the same page was
        // still being sent afterwards.
        EXPECT_GT(printSystem.calls, 2) << "page 2 went on after the click, whole";
        EXPECT_EQ(d.PageView()->viewport()->grab().toImage(), page3);
    });
    EXPECT_EQ(printSystem.pages.join("|").toStdString(), "Kelvra Videos -- Page 1|Kelvra Videos -- Page 2")
        << "no page after the cancelled one";
    EXPECT_EQ(ReadAll(collection.dir.file("videos.pdf")), "older") << "a cancelled print keeps the older file";
    // The single name also shows that no half-finished PDF was left beside the old one.
    EXPECT_EQ(PdfFiles().join("|").toStdString(), "videos.pdf");
}

TEST_F(ReportDisplayTest, PrintPagePrintsThePageShownOnly)
{
    ViewComplete([&](ReportDisplay& d) {
        ChoosePdf(d, "one.pdf");
        // Page 2 is chosen so that printing the first page by mistake would be noticed.
        Command(d, 903);
        Command(d, 901);
    });
    EXPECT_EQ(PdfFiles().join("|").toStdString(), "one.pdf");
    EXPECT_EQ(test::PdfInfo(collection.dir.file("one.pdf"), "Pages"), "1");
    const QString text = test::PdfText(collection.dir.file("one.pdf"));
    EXPECT_TRUE(text.contains("Page 2"));
    EXPECT_FALSE(text.contains("Page 1"));
}

TEST_F(ReportDisplayTest, HelpShowsTheReportBrowserAndExitCloses)
{
    bool closedByExit = false;
    // Uses View directly, without the checks on focus and print table that ViewComplete adds.
    EXPECT_TRUE(View(kCompleteReport, [&](ReportDisplay& d) {
        Command(d, 907);
        QWidget* help = nullptr;
        // The help is a window of its own and no child of the display, so it is searched for among
        // the top-level widgets, by object name and visibility.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "HelpViewer" && w->isVisible())
                help = w;
        EXPECT_NE(help, nullptr);
        if (help)
            help->close();
        // Exit may destroy the display, so it is watched through a QPointer and not touched
        // through d afterwards. The events are run first to let a deferred close or deletion
        // happen.
        QPointer<ReportDisplay> alive(&d);
        Command(d, 905);
        QApplication::processEvents();
        closedByExit = !alive || !alive->isVisible();
    }));
    EXPECT_TRUE(closedByExit);
    EXPECT_TRUE(Window()->isEnabled());
}

TEST_F(ReportDisplayTest, ClosingTheDisabledReportsWindowWhileTheDisplayIsOpenDoesNothing)
{
    EXPECT_TRUE(View(kCompleteReport, [&](ReportDisplay& d) {
        // Tries both ways in: the platform window's close, as from a title bar, and the widget's
        // own. Each returns false when the close is refused.
        EXPECT_FALSE(Window()->windowHandle()->close()) << "refused";
        EXPECT_FALSE(Window()->close());
        QApplication::processEvents();
        EXPECT_TRUE(Window()->isVisible());
        EXPECT_TRUE(d.isVisible()) << "the display stays";
        EXPECT_NE(d.Report(), nullptr);
        EXPECT_FALSE(Window()->isEnabled());
    }));
    // A refused close must not be remembered and carried out once the display has gone and the
    // window is enabled again.
    EXPECT_FALSE(Closed());
    EXPECT_TRUE(Window()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Button("Cancel"));
}

// A table file damaged on the disk under the open display: the read that
// meets the damage is told once, after the page move, and the display goes
// on showing a page; no paint ever reaches the engine.
TEST_F(ReportDisplayTest, ADamagedTableUnderTheDisplayIsToldOnceAfterThePageMoveAndNeverFromAPaint)
{
    Collection& a = app().collection;
    ASSERT_TRUE(a.engine().BeginBulk(a.Session()));
    // 3000 records with 200 characters of description each make at least 600,000 characters, so
    // the table spans far more than the first page reads. Titles are padded to five digits, as in
    // "Video 00042", so that sorting them as text gives their numeric order.
    for (int i = 0; i < 3000; ++i) {
        VideoRecord r;
        r.Title = QStringLiteral("Video %1").arg(i, 5, 10, QLatin1Char('0'));
        r.Description = QString(200, QLatin1Char('d'));
        ASSERT_TRUE(a.engine().InsertRecord(a.Session(), a.CollectionTable(), AssignmentListOf(r)));
    }
    ASSERT_TRUE(a.engine().EndBulk(a.Session()));
    // Everything in the table file itself, none of it in the log.
    a.Close();
    ASSERT_EQ(a.Open(collection.dir.path()), OpenOutcome::Opened);

    QStringList told;
    bool toldWhilePainting = false;
    bool painting = false;
    a.engine().SetErrorCallback([&](const QString& message) {
        told << message;
        // Stays true once set, so a single message during a paint is still seen at the end of the
        // test.
        toldWhilePainting = toldWhilePainting || painting;
    });
    // Sets the flag for exactly as long as the viewport handles a paint event, so the error
    // callback can tell whether it was called from inside one.
    class PaintWatch : public QObject {
    public:
        explicit PaintWatch(bool& painting) : painting_(painting) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Paint)
                return false;
            // The paint as it would go, with this filter out of its way.
            watched->removeEventFilter(this);
            painting_ = true;
            QCoreApplication::sendEvent(watched, event);
            painting_ = false;
            watched->installEventFilter(this);
            // The event has already been delivered in full, so it is reported as handled to keep
            // the viewport from painting a second time.
            return true;
        }
        bool& painting_;
    } watch(painting);
    QTest::mouseClick(Sort("SortTitle"), Qt::LeftButton);
    EXPECT_TRUE(View(kCompleteReport, [&](ReportDisplay& d) {
        d.PageView()->viewport()->installEventFilter(&watch);
        ASSERT_TRUE(told.isEmpty());
        // Damaged only now, with the display already open and no error told so far, so the failure
        // must come from a later read.
        test::DamageMiddleThird(collection.dir.file("K2TAB.DBF"));
        // Pages forward until a read meets the damage. The limit of 1000 moves ends the loop if no
        // message ever comes, and the count below then fails.
        for (int move = 0; move < 1000 && told.isEmpty(); ++move)
            Command(d, 903);
        // The loop looks at the list only between moves, so a move that reported the same failure
        // twice would give 2 here.
        ASSERT_EQ(told.size(), 1) << "one message for the failed read";
        // This is SQLite's own text for a corrupt database file, passed on at the end of the
        // message.
        EXPECT_TRUE(told[0].endsWith("database disk image is malformed")) << told[0].toStdString();
        EXPECT_FALSE(toldWhilePainting);
        // Painting again, covered and uncovered, reads nothing.
        d.PageView()->viewport()->repaint();
        d.hide();
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(told.size(), 1);
        // The display still answers its menu.
        Command(d, 903);
        EXPECT_TRUE(d.isVisible());
        d.PageView()->viewport()->removeEventFilter(&watch);
    }));
    EXPECT_FALSE(toldWhilePainting);
    EXPECT_TRUE(Window()->isEnabled());
}

TEST_F(ReportDisplayTest, WithASearchTheReportCoversOnlyItsResult)
{
    // Builds a search result by hand: a derived table restricted to one category is opened, handed
    // to the collection, and only then is search mode switched on.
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
    // Looks both ways: titles of the chosen category must be in the file and titles outside it
    // must not.
    EXPECT_TRUE(text.contains("Some Like It Hot"));
    EXPECT_TRUE(text.contains("Tape 2"));
    EXPECT_FALSE(text.contains("Casablanca"));
    EXPECT_FALSE(text.contains("Alien"));
    EXPECT_TRUE(main.shownTables.empty()) << "the main view shows the search result, which stays";
    a.collection.SetSearchMode(false);
}

} // namespace
} // namespace kelvra
