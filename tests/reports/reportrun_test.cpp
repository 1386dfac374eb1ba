// The page composer: moving between pages, the kept videos, the two targets,
// pending totals, and reports longer than the page tables once were.
#include "reportfixture.h"

#include "reports/textfiletarget.h"

#include "common/chartext.h"
#include "common/textformat.h"

#include "support/files.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// A totals line of the default totals line as the text target writes it.
QString TotalsText(const QString& quantity, const QString& price)
{
    // The price label starts at column 39: 23 characters up to the quantity, 12 for the quantity
    // and 4 blanks. The trailing blanks matter, because contains() and count() on a QStringList
    // compare whole lines. leftJustified pads but does not cut, so a value of more than 12
    // characters would make the line longer.
    return "TOTALS:      Quantity: " + quantity.leftJustified(12) + "    List Price: " + price.leftJustified(12);
}

// The fixture is a member, so it is built before the constructor's body runs, although it is
// declared below it. The body uses EXPECT because a fatal gtest assertion cannot stand in a
// constructor; after a failed setup the test is marked failed but goes on.
struct ReportCollection {
    ReportCollection() { EXPECT_TRUE(fixture.ok() && AddVideos(fixture, FixtureVideos())); }
    CollectionFixture fixture;
};

// Every page going forward with RenderPage and NextPage.
std::vector<QStringList> PagesForward(RunFixture& r)
{
    // The text is taken before EndReached is asked, so the last page is in the result too. The run
    // is left standing on that last page, and the walk back in the next test starts from there.
    std::vector<QStringList> pages;
    for (;;) {
        pages.push_back(r.PageText());
        if (r.run().EndReached())
            return pages;
        r.run().NextPage();
        // Stops a run that does not reach its end: after 5,001 pages the loop gives up instead of
        // hanging the test.
        if (pages.size() > 5000)
            return pages;
    }
}

} // namespace

// Page numbers start at 1 and the vector at 0, so page p is compared with forward[p - 1]. The
// forward pass supplies the expected text; the other ways of reaching a page must give the same
// lines.
TEST(ReportRun, PreviousPageGivesThePageAgainInBothDirections)
{
    ReportCollection c;
    ASSERT_TRUE(c.fixture.AddVideos(1, 40));
    const struct {
        ReportDefinition definition;
        SortChoice sort;
    } cases[] = {
        {Predefined(5), SortChoice::Category},    {Predefined(3), SortChoice::Year},
        {UserDefinition(), SortChoice::Category}, {TitleLines(8), SortChoice::Rating},
        {Predefined(1), SortChoice::Title},       {Predefined(6), SortChoice::Year},
    };
    for (const auto& k : cases) {
        RunFixture r(c.fixture, k.definition, k.sort);
        ASSERT_TRUE(r.ok());
        const std::vector<QStringList> forward = PagesForward(r);
        // With a single page the loops below would have nothing to do and would pass without
        // checking a step back. The 40 added videos are there to give each of these reports a
        // second page.
        ASSERT_GE(forward.size(), 2u) << k.definition.Name.toStdString();
        // AllPages gives the whole report in one go and must leave the run on the page where it
        // stood. The loop below relies on this: its first PreviousPage is expected to land on the
        // page before the last.
        const std::vector<QStringList> all = r.AllPages();
        EXPECT_EQ(all, forward) << k.definition.Name.toStdString();
        // Back from the last page to the first, page after page.
        for (int p = int(forward.size()) - 1; p >= 1; --p) {
            r.run().PreviousPage();
            // Fatal, because once the page number is off by one the comparisons that follow would
            // all fail for the same reason.
            ASSERT_EQ(r.run().PageNumber(), p);
            EXPECT_EQ(r.PageText(), forward[size_t(p - 1)]) << k.definition.Name.toStdString() << " page " << p;
        }
        r.run().PreviousPage();
        EXPECT_EQ(r.run().PageNumber(), 1) << "Previous Page on page 1 does nothing";
        // Next then Previous from every page.
        for (int p = 1; p < int(forward.size()); ++p) {
            // The loop enters with the run on page p. Next shows page p + 1, which is forward[p];
            // Previous shows page p again; the last Next moves on to p + 1 for the following turn.
            // With three pages the run therefore visits 2, 1, 2, then 3, 2, 3, and ends on the
            // last page.
            r.run().NextPage();
            EXPECT_EQ(r.PageText(), forward[size_t(p)]);
            r.run().PreviousPage();
            EXPECT_EQ(r.PageText(), forward[size_t(p - 1)]) << k.definition.Name.toStdString() << " page " << p;
            r.run().NextPage();
        }
        EXPECT_EQ(r.PageText(), forward.back());
        EXPECT_TRUE(r.run().EndReached());
        r.run().NextPage();
        EXPECT_EQ(r.run().PageNumber(), int(forward.size())) << "Next Page on the last page does nothing";
    }
}

TEST(ReportRun, AComposedPageIsNeverReadAgain)
{
    ReportCollection c;
    ASSERT_TRUE(c.fixture.AddVideos(1, 40));
    RunFixture r(c.fixture, Predefined(5), SortChoice::Category);
    ASSERT_TRUE(r.ok());
    r.run().NextPage();
    // Page 2 has to be composed while the table is still open, since this call is what puts its
    // videos among the kept ones.
    const QStringList page2 = r.PageText();
    // With the table gone, only the kept videos can give the page.
    ASSERT_TRUE(c.fixture.app.collection.engine().CloseTable(c.fixture.app.collection.Session(), r.table()));
    RecordingTarget drawn;
    r.run().RenderPage(drawn);
    EXPECT_EQ(r.PageText(), page2);
    // The text target is tried as well as the drawing, because both must work from the kept
    // videos. The file holds the page's lines and then a line with #12, which the test appends to
    // the joined text.
    const ReportFileResult sent = SendPageToFile(r.run(), c.fixture.dir.file("page2.txt"));
    EXPECT_TRUE(sent.ok) << sent.message.toStdString();
    EXPECT_EQ(QString::fromUtf8(ReadAll(c.fixture.dir.file("page2.txt"))), page2.join('\n') + "\n#12\n");
    // A read from the closed table would set this flag, as
    // AFailedReadEndsTheReportWithoutTellingItComplete shows, so false here means that neither
    // target went back to the table.
    EXPECT_FALSE(r.run().ReadFailed());
    EXPECT_EQ(DrawnContent(drawn.calls, 120, 3), TextContent(page2));
}

// The two targets lay a page out differently, one in rectangles and one in lines, so both are
// reduced to their content by DrawnContent and TextContent before they are compared. Title and
// Media Number order run without groups, Category order with them.
TEST(ReportRun, TheTextPageShowsWhatTheDrawingShows)
{
    ReportCollection c;
    ASSERT_TRUE(c.fixture.AddVideos(1, 30));
    const SortChoice sorts[] = {SortChoice::Title, SortChoice::Category, SortChoice::MediaNumber};
    for (int position = 1; position <= 6; ++position) {
        for (SortChoice sort : sorts) {
            RunFixture r(c.fixture, Predefined(position), sort);
            ASSERT_TRUE(r.ok());
            for (int page = 1;; ++page) {
                RecordingTarget drawn;
                r.run().RenderPage(drawn);
                const QStringList text = r.PageText();
                EXPECT_EQ(DrawnContent(drawn.calls, r.run().CharsPerLine(), 3), TextContent(text))
                    << "report " << position << " page " << page;
                // Needed before the indexing below: size() is unsigned, so size() - 2 would wrap
                // to a huge index if fewer than two calls had been recorded.
                ASSERT_GE(drawn.calls.size(), 2u);
                EXPECT_EQ(drawn.calls.front().kind, RecordingTarget::Call::Font);
                EXPECT_EQ(drawn.calls.back().kind, RecordingTarget::Call::Release);
                EXPECT_EQ(drawn.font, Predefined(position).Font);
                // The page number sits on the last row the room test leaves.
                const RecordingTarget::Call& number = drawn.calls[drawn.calls.size() - 2];
                EXPECT_EQ(number.text, QStringLiteral("Page %1").arg(page));
                EXPECT_EQ(number.rect.top, 16 * (1 + r.run().LinesPerPage() - 2));
                if (r.run().EndReached())
                    break;
                r.run().NextPage();
            }
        }
    }
}

// A character cell is 8 units wide and 16 high. With a left margin of 5 cells and a top margin of
// 2, the content starts at x = 40 and y = 32, and the page measures 8 * 95 = 760 by 16 * 62 = 992.
TEST(ReportRun, DrawsInLogicalUnitsOfTheGridAndItsMargins)
{
    ReportCollection c;
    c.fixture.app.settings.config.ReportTopMargin = 2;
    c.fixture.app.settings.config.ReportLeftMargin = 5;
    ReportDefinition def = Predefined(1);
    def.Headers[0] = "Videos & More";
    RunFixture r(c.fixture, def, SortChoice::Category);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.run().LogicalPageWidth(), 8 * (90 + 5));
    EXPECT_EQ(r.run().LogicalPageHeight(), 16 * (60 + 2));
    RecordingTarget drawn;
    r.run().RenderPage(drawn);
    using Call = RecordingTarget::Call;
    const std::vector<Call>& k = drawn.calls;
    // Guards the fixed indexes below, which depend on the order in which the page is drawn: font,
    // title, group box, three column headers, rule.
    ASSERT_GE(k.size(), 8u);
    // The title line at the top margin, centred from the left margin to
    // CharsPerLine cells; then a line of space and the empty group's box.
    EXPECT_EQ(k[1].kind, Call::Centred);
    EXPECT_EQ(k[1].text, "Videos & More");
    // The right edge is 720, that is 90 cells of 8 counted from 0, not from the left margin. The
    // box and the rule line further down do add the margin and reach 760.
    EXPECT_EQ(k[1].rect, (LogicalRect{40, 32, 720, 48}));
    EXPECT_EQ(k[2].kind, Call::Box);
    EXPECT_EQ(k[2].text, "");
    const int boxRow = 2 + 1 + 1 + 1; // title, the line after the titles, the line of space
    // boxRow is 5, so the name's strip runs from 5 * 16 + 8 = 88 to 104, half a row below the
    // grid. The box around it runs from 82 to 110 and is 48 wide about the centre at 400, even
    // though the name is empty.
    EXPECT_EQ(k[2].rect, (LogicalRect{40, 16 * boxRow + 8, 40 + 720, 16 * (boxRow + 1) + 8}));
    EXPECT_EQ(k[2].box, (LogicalRect{40 + 360 - 24, 16 * boxRow + 2, 40 + 360 + 24, 16 * (boxRow + 2) - 2}));
    // The column headers: display names over the items' columns.
    EXPECT_EQ(k[3].kind, Call::Cell);
    EXPECT_EQ(k[3].text, "Media Number");
    // The box takes up two rows, so the headers stand in row 7, from 112 to 128. The first cell is
    // 96 wide, which is the 12 characters of "Media Number". The later headers start at character
    // columns 14 and 76, counted from the left margin.
    EXPECT_EQ(k[3].rect, (LogicalRect{40, 16 * (boxRow + 2), 40 + 96, 16 * (boxRow + 3)}));
    EXPECT_EQ(k[4].text, "Title");
    EXPECT_EQ(k[4].rect.left, 40 + 8 * 14);
    EXPECT_EQ(k[5].text, "Year");
    EXPECT_EQ(k[5].rect.left, 40 + 8 * 76);
    EXPECT_EQ(k[6].kind, Call::RuleLine);
    EXPECT_EQ(k[6].x1, 40);
    EXPECT_EQ(k[6].x2, 40 + 720);
    // Half a row down, so the rule runs through the middle of row 8, at 136.
    EXPECT_EQ(k[6].y, 16 * (boxRow + 3) + 8);
    // Labels right-aligned in their cells, values left-aligned.
    bool sawLabel = false;
    for (const Call& call : k)
        if (call.kind == Call::Cell && call.text == "TOTALS:") {
            sawLabel = true;
            EXPECT_EQ(call.align, CellAlign::Right);
            EXPECT_EQ(call.rect.width(), 7 * 8);
        }
    // Without this flag the loop would pass even if no totals label had been drawn, since its
    // checks stand inside the condition.
    EXPECT_TRUE(sawLabel);
}

// The videos take 7 * 8 = 56 lines in the first case and 10 * 5 = 50 in the second. The run has to
// remember on page 1 which totals are still owed, and page 2 must print just those, whichever way
// the page is reached.
TEST(ReportRun, TotalsThatDoNotFitGoToAPageOfTheirOwn)
{
    // Seven videos of eight lines fill a 60-line page but for the totals; ten
    // of five leave room for the group's totals, not for the grand totals.
    const struct {
        int lines, videos;
        bool subtotalOnSecondPage;
    } cases[] = {{8, 7, true}, {5, 10, false}};
    for (const auto& k : cases) {
        CollectionFixture fixture(k.videos);
        ASSERT_TRUE(fixture.ok());
        RunFixture r(fixture, TitleLines(k.lines), SortChoice::Title);
        ASSERT_TRUE(r.ok());
        const QStringList page1 = r.PageText();
        EXPECT_FALSE(r.run().EndReached());
        // The last video may be in either category, so the two counts are added; one of them is 0.
        // The sum equals k.lines when the whole last video stands on page 1, which means the
        // totals alone were pushed over.
        EXPECT_EQ(page1.count(fixture.TitleOf(k.videos).leftJustified(20) + " Drama     ") +
                      page1.count(fixture.TitleOf(k.videos).leftJustified(20) + " Comedy    "),
                  k.lines);
        // The rule of 90 dashes opens a totals block. None on page 1 means that the group's totals
        // are pending too; one means that they were printed and the grand totals are pending.
        EXPECT_EQ(page1.count(QString(90, '-')), k.subtotalOnSecondPage ? 0 : 1);
        r.run().NextPage();
        const QStringList page2 = r.PageText();
        EXPECT_TRUE(r.run().EndReached());
        // Padding to 39 brings the text to the column where the price label starts, as in
        // TotalsText. The grand totals repeat the same figures, because title order has no groups
        // to split them.
        const QString quantity = QStringLiteral("TOTALS:      Quantity: %1").arg(k.videos).leftJustified(39, ' ');
        QStringList expected;
        if (k.subtotalOnSecondPage)
            expected << QString(90, '-') << quantity + "List Price: $0.00       ";
        expected << Centre("------------", 90) << Centre("Grand Totals", 90) << Centre("------------", 90)
                 << QString(90, '-') << quantity + "List Price: $0.00       ";
        EXPECT_EQ(page2.mid(0, expected.size()), expected);
        EXPECT_EQ(page2.last(), Centre("Page 2", 90));
        r.run().NextPage();
        EXPECT_EQ(r.run().PageNumber(), 2);
        EXPECT_EQ(r.PageText(), page2);
        // Back and forth, and a full run from the pending page, give the same.
        r.run().PreviousPage();
        EXPECT_EQ(r.PageText(), page1);
        r.run().NextPage();
        EXPECT_EQ(r.PageText(), page2);
        // AllPages is called here while the run stands on the page of pending totals. It has to
        // start from page 1 and then put back both the page number and the pending state, which
        // the two checks after it confirm.
        EXPECT_EQ(r.AllPages(), (std::vector<QStringList>{page1, page2}));
        EXPECT_EQ(r.run().PageNumber(), 2);
        EXPECT_EQ(r.PageText(), page2);
    }
}

// A group of one video still gets its own totals, so the same TOTALS line appears twice, before
// and after the Grand Totals box. Each box name has dashes of its own length above and below.
// Centring in 90 columns gives 44 blanks before "PG", 39 before "Grand Totals" and 42 before "Page
// 1".
TEST(ReportRun, OneVideoPrintsItsTotalsTheGrandTotalsBoxAndTheReportTotals)
{
    CollectionFixture fixture;
    ASSERT_TRUE(AddVideos(fixture, {FixtureVideos()[0]}));
    RunFixture r(fixture, Predefined(2), SortChoice::Rating);
    ASSERT_TRUE(r.ok());
    const QStringList page = TextContent(r.PageText());
    const QStringList expected = {
        QString(44, ' ') + "--",
        QString(44, ' ') + "PG",
        QString(44, ' ') + "--",
        "Title                                                     Rating           Personal Rating",
        QString(90, '-'),
        "Casablanca                                                PG               Excellent",
        QString(90, '-'),
        "TOTALS:      Quantity: 1               List Price: $19.99",
        QString(39, ' ') + "------------",
        QString(39, ' ') + "Grand Totals",
        QString(39, ' ') + "------------",
        QString(90, '-'),
        "TOTALS:      Quantity: 1               List Price: $19.99",
        QString(42, ' ') + "Page 1",
    };
    EXPECT_EQ(page, expected);
    EXPECT_TRUE(r.run().EndReached());
}

TEST(ReportRun, TitleOrderWithColumnHeadersStartsEveryPageWithThem)
{
    CollectionFixture fixture(150);
    ASSERT_TRUE(fixture.ok());
    RunFixture r(fixture, Predefined(1), SortChoice::Title);
    ASSERT_TRUE(r.ok());
    const std::vector<QStringList> pages = r.AllPages();
    ASSERT_EQ(pages.size(), 3u);
    for (const QStringList& page : pages) {
        EXPECT_EQ(page[0], "Media Number  Title                                                         Year");
        EXPECT_EQ(page[1], QString(90, '-'));
        // The comparison of addresses finds the last page, which works because the loop takes the
        // pages by reference. There the Grand Totals box brings two dashed lines, one above and
        // one below the name; the earlier pages must have none, as title order makes no groups.
        EXPECT_EQ(page.count(Centre("------------", 90)), &page == &pages.back() ? 2 : 0) << "no title boxes";
    }
}

TEST(ReportRun, ThreeTitleLinesAndThePageNumberRow)
{
    CollectionFixture fixture(3);
    ASSERT_TRUE(fixture.ok());
    ReportDefinition def = Predefined(3);
    def.CharsPerLine = 90;
    def.Headers = {"First", "Second", "Third"};
    RunFixture r(fixture, def, SortChoice::Title);
    ASSERT_TRUE(r.ok());
    const QStringList page = r.PageText();
    // In the text each title is followed by a blank line, and one more blank line follows the last
    // title, which makes 3 * 2 + 1 = 7 lines.
    EXPECT_EQ(page.mid(0, 7),
              (QStringList{Centre("First", 90), "", Centre("Second", 90), "", Centre("Third", 90), "", ""}));
    // Reserved: 2 for the page number, 3 titles and 1 after them. The number
    // is printed where LinesUsed + ReservedLines - 1 first reaches 60; the
    // text page holds one more line per title.
    RecordingTarget drawn;
    r.run().RenderPage(drawn);
    // Six lines are reserved, so the number's top is at 16 * 55 = 880. The text page then has 7 +
    // 50 + 1 = 58 lines.
    EXPECT_EQ(drawn.calls[drawn.calls.size() - 2].rect.top, 16 * (1 + 60 - 6));
    // Seven lines for the titles, one per row from there to the number's
    // row, and the number.
    EXPECT_EQ(page.size(), 7 + (60 - 6 + 1 - 5) + 1);
    EXPECT_EQ(page.last(), Centre("Page 1", 90));
}

// With Totals at 0 the groups are not told apart, so the summary shrinks to two entries, and
// neither of them is printed. "Statistics" has 10 characters and so gets (90 - 10) / 2 = 40
// blanks.
TEST(ReportRun, SummaryReportWithoutTotalsIsOnePageOfTitlesAndNumber)
{
    ReportCollection c;
    ReportDefinition def = Predefined(6);
    def.Totals = 0;
    def.Headers[0] = "Statistics";
    RunFixture r(c.fixture, def, SortChoice::Category);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.run().Summary().size(), 2u) << "the last group, holding every video, and Grand Totals";
    const QStringList page = TextContent(r.PageText());
    EXPECT_EQ(page, (QStringList{QString(40, ' ') + "Statistics", QString(42, ' ') + "Page 1"}));
    EXPECT_TRUE(r.run().EndReached());
}

TEST(ReportRun, ReportsPastTheOldPageAndEntryLimitsComplete)
{
    // Four videos of twelve lines to a 60-line page: 4,004 videos make 1,001
    // pages, the totals fitting on the last.
    CollectionFixture fixture(4004);
    ASSERT_TRUE(fixture.ok());
    RunFixture r(fixture, TitleLines(12), SortChoice::Title);
    ASSERT_TRUE(r.ok());
    const std::vector<QStringList> pages = r.AllPages();
    ASSERT_EQ(pages.size(), 1001u);
    EXPECT_EQ(pages.back().count(TotalsText("4,004", "$0.00")), 2);
    // AllPages left the run on page 1, so 1,000 steps lead to page 1,001. No page is rendered on
    // the way, so NextPage has to get through the report by itself.
    for (int p = 1; p < 1001; ++p)
        r.run().NextPage();
    EXPECT_EQ(r.PageText(), pages[1000]);
    EXPECT_TRUE(r.run().EndReached());
    r.run().PreviousPage();
    r.run().PreviousPage();
    EXPECT_EQ(r.run().PageNumber(), 999);
    EXPECT_EQ(r.PageText(), pages[998]);
}

TEST(ReportRun, SummaryOfMoreThanFiveHundredGroups)
{
    CollectionFixture fixture;
    ASSERT_TRUE(fixture.ok());
    std::vector<VideoRecord> videos;
    for (int n = 1; n <= 620; ++n) {
        VideoRecord v;
        v.Title = fixture.TitleOf(n);
        // The number is padded to four digits so that text order is also number order: Group 0002
        // comes before Group 0010. At a price of 1.0 for each video the grand total is $620.00.
        v.Category = QStringLiteral("Group %1").arg(n, 4, 10, QLatin1Char('0'));
        v.ListPrice = 1.0;
        videos.push_back(v);
    }
    ASSERT_TRUE(AddVideos(fixture, videos));
    RunFixture r(fixture, Predefined(6), SortChoice::Category);
    ASSERT_TRUE(r.ok());
    // 620 groups and the Grand Totals entry.
    ASSERT_EQ(r.run().Summary().size(), 621u);
    const std::vector<QStringList> pages = r.AllPages();
    int boxes = 0;
    // Counts the names of the boxes, not their dashed lines, so a box that was lost or printed
    // twice at a page break would change the sum.
    for (const QStringList& page : pages)
        for (const QString& line : page)
            boxes += line.trimmed().startsWith("Group ") || line.trimmed() == "Grand Totals";
    EXPECT_EQ(boxes, 621);
    EXPECT_TRUE(pages.back().contains(TotalsText("620", "$620.00")));
    r.run().NextPage();
    r.run().NextPage();
    r.run().PreviousPage();
    EXPECT_EQ(r.PageText(), pages[1]);
}

TEST(ReportRun, AFileThatCannotBeWrittenLeavesTheRunAndTheOldFileAsTheyWere)
{
    ReportCollection c;
    ASSERT_TRUE(c.fixture.AddVideos(1, 60));
    RunFixture r(c.fixture, Predefined(5), SortChoice::Category);
    ASSERT_TRUE(r.ok());
    r.run().NextPage();
    r.run().NextPage();
    const QStringList page3 = r.PageText();
    const QString path = c.fixture.dir.file("report.txt");
    WriteAll(path, "an earlier file");
    ReportFileResult sent;
    {
        // The limit lasts for this block. It has to be lifted before the file is read back and
        // before the full report is written further down.
        FileSizeLimit limit(50000);
        sent = SendReportToFile(r.run(), path);
    }
    EXPECT_FALSE(sent.ok);
    EXPECT_TRUE(sent.message.contains("report.txt")) << sent.message.toStdString();
    EXPECT_TRUE(sent.message.contains("File too large")) << sent.message.toStdString();
    EXPECT_EQ(ReadAll(path), "an earlier file");
    // One match means that the failed attempt left no partial or temporary file of a similar name
    // beside the old one.
    EXPECT_EQ(QDir(c.fixture.dir.path()).entryList({"report*"}, QDir::Files).size(), 1);
    // Sending a report goes through its pages from the first, so the run must be brought back to
    // page 3 even when writing breaks off in the middle.
    EXPECT_EQ(r.run().PageNumber(), 3);
    EXPECT_EQ(r.PageText(), page3);

    const ReportFileResult nowhere = SendPageToFile(r.run(), c.fixture.dir.file("missing/page.txt"));
    EXPECT_FALSE(nowhere.ok);
    EXPECT_FALSE(nowhere.message.isEmpty());
    EXPECT_EQ(r.PageText(), page3);

    // And written whole when it can be.
    const ReportFileResult whole = SendReportToFile(r.run(), path);
    ASSERT_TRUE(whole.ok) << whole.message.toStdString();
    // The file ends with a line break, so split gives an empty last element; it is taken off
    // before the lines are divided into pages.
    QStringList lines = QString::fromUtf8(ReadAll(path)).split('\n');
    EXPECT_EQ(lines.takeLast(), "");
    EXPECT_EQ(SplitPages(lines).size(), size_t(whole.pages));
    // More than three pages means that page 3 is not the last, so standing on it afterwards shows
    // a real return and not just the place where sending stopped.
    EXPECT_GT(whole.pages, 3);
    EXPECT_EQ(r.run().PageNumber(), 3);
    EXPECT_EQ(r.PageText(), page3);
}

TEST(ReportRun, AFailedReadEndsTheReportWithoutTellingItComplete)
{
    ReportCollection c;
    ASSERT_TRUE(c.fixture.AddVideos(1, 200));
    RunFixture r(c.fixture, Predefined(5), SortChoice::Title);
    ASSERT_TRUE(r.ok());
    // Composes page 1 while the table is open; what was read for it and beyond it is what the
    // following pages can still draw on.
    r.PageText();
    ASSERT_TRUE(c.fixture.app.collection.engine().CloseTable(c.fixture.app.collection.Session(), r.table()));
    // The pages go on with what was read already, and end where reading
    // fails, without totals.
    QStringList last;
    // The bound of 100 pages keeps the loop finite if the failed read should not end the report.
    // No page may show totals, since they would cover just the videos that had been read.
    for (int p = 2; p < 100 && !r.run().EndReached(); ++p) {
        r.run().NextPage();
        last = TextContent(r.PageText());
        EXPECT_FALSE(last.join('\n').contains("TOTALS")) << "page " << p;
    }
    EXPECT_TRUE(r.run().ReadFailed());
    EXPECT_TRUE(r.run().EndReached());
    const QString number = QStringLiteral("Page %1").arg(r.run().PageNumber());
    // The page where reading failed still gets its number, centred in 120 columns: "Page 2" has 6
    // characters and would get 57 blanks.
    EXPECT_EQ(last.last(), QString((120 - number.size()) / 2, ' ') + number);
    const int page = r.run().PageNumber();
    r.run().NextPage();
    EXPECT_EQ(r.run().PageNumber(), page);
    const QString path = c.fixture.dir.file("report.txt");
    // A report cut short by a failed read must not pass for a complete one, so sending it fails
    // with a message and leaves no file under the name.
    const ReportFileResult sent = SendReportToFile(r.run(), path);
    EXPECT_FALSE(sent.ok);
    EXPECT_FALSE(sent.message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(ReportRun, LineBreaksInValuesPrintAsBlanks)
{
    // A carriage return with its line feed counts as one break and gives one blank, so two such
    // pairs give two blanks; neighbouring blanks are not merged. Accented letters and characters
    // outside the basic plane pass through unchanged.
    const struct {
        QString in, out;
    } cases[] = {{"plain", "plain"},
                 {"one\r\ntwo", "one two"},
                 {"one\ntwo\rthree", "one two three"},
                 {"\r\n\r\n", "  "},
                 {"tab\there", "tab here"},
                 {QString::fromUtf8("line\u2028sep"), "line sep"},
                 {QString::fromUtf8("caf\u00E9 \U0001F3AC"), QString::fromUtf8("caf\u00E9 \U0001F3AC")}};
    for (const auto& k : cases)
        EXPECT_EQ(OneLineText(k.in), k.out) << k.in.toStdString();
}

// The run is set up by hand here because the test needs its own beginWait and endWait. They
// capture the counters by reference, so the counters are declared before the run and outlive it.
TEST(ReportRun, TheWaitCursorShowsWhileAPageIsReadOrWritten)
{
    ReportCollection c;
    int begun = 0, ended = 0;
    ReportRunSetup setup;
    Program& app = c.fixture.app;
    ASSERT_TRUE(app.collection.engine().CreateDerivedTable(app.collection.Session(), kDatabaseName, kPrintTableName,
                                                           kCollectionTableName));
    setup.engine = &app.collection.engine();
    setup.session = app.collection.Session();
    setup.printTable = app.collection.engine().OpenTable(app.collection.Session(), kPrintTableName);
    ASSERT_TRUE(app.collection.engine().SetOrder(app.collection.Session(), setup.printTable, "Title"));
    setup.definition = Predefined(1);
    setup.beginWait = [&] { ++begun; };
    setup.endWait = [&] { ++ended; };
    ReportRun run(std::move(setup));
    RecordingTarget drawn;
    TextLines text;
    run.RenderPage(drawn); // read from the table
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(ended, 1);
    run.RenderPage(drawn); // a repaint from the kept videos
    EXPECT_EQ(begun, 1);
    run.RenderPage(text); // to a file
    EXPECT_EQ(begun, 2);
    EXPECT_EQ(ended, 2);
    ASSERT_TRUE(app.collection.engine().DropTable(app.collection.Session(), kPrintTableName));
}

TEST(ReportRun, AVideoLineCutsValuesByCharactersAfterMakingThemOneLine)
{
    CollectionFixture fixture;
    ASSERT_TRUE(fixture.ok());
    // This character takes two QChars, a surrogate pair. The cut after 20 characters must count it
    // as one and must not split it: 19 letters and the emoji are 20 characters but 21 QChars, and
    // of the 21 emojis 20 remain, which is left(40).
    const QString emoji = QString::fromUtf8("\U0001F3AC");
    QString emojis;
    for (int i = 0; i < 21; ++i)
        emojis += emoji;
    const struct {
        QString title, printed;
    } cases[] = {
        {"abcdefghijklmnopqrs" + emoji + "tail", "abcdefghijklmnopqrs" + emoji}, // a pair as the last character
        {"abcdefghijklmnopqrst\r\nmore", "abcdefghijklmnopqrst"},                // a break past the cut
        {"ab\r\ncd\nef\rgh\tij", "ab cd ef gh ij"},
        {emojis, emojis.left(40)},
        {QString::fromUtf8("line\u2028sep\u0085x\u007Fy"), "line sep x y"},
    };
    std::vector<VideoRecord> videos;
    for (const auto& k : cases) {
        VideoRecord v;
        v.Title = k.title;
        v.Category = "C";
        v.MediaNum = QString::number(videos.size() + 1);
        videos.push_back(v);
    }
    ASSERT_TRUE(AddVideos(fixture, videos));
    RunFixture r(fixture, TitleLines(1), SortChoice::MediaNumber);
    ASSERT_TRUE(r.ok());
    RecordingTarget drawn;
    r.run().RenderPage(drawn);
    QStringList cells;
    for (const RecordingTarget::Call& call : drawn.calls)
        if (call.kind == RecordingTarget::Call::Cell)
            cells << call.text;
    const QStringList page = r.PageText();
    for (const auto& k : cases) {
        // The padding is counted in characters too: "ab cd ef gh ij" has 14 and gets 6 blanks,
        // while 20 emojis get none. The drawn cells hold the cut value without padding, so they
        // are compared with k.printed itself.
        const QString line = k.printed + QString(20 - CharCount(k.printed), ' ') + " C         ";
        EXPECT_TRUE(page.contains(line)) << line.toStdString();
        EXPECT_TRUE(cells.contains(k.printed)) << k.printed.toStdString();
    }
}
