/*
 * Drives P3Table over a collection of numbered videos and checks the rows of each page, the
 * highlighted row and the two end flags. The table holds one page at a time, and PageForward,
 * PageBack and ReloadPage are told how many rows it may have. Two positions have to be kept apart:
 * the highlighted row and the engine's current record. SyncCurrent carries the first over to the
 * second, while StartAtCurrent lets the next page begin at the second. Records are changed
 * directly through the engine, and a loaded page catches up through ReloadPage.
 */
#include "mainwin/layer/p3table.h"

#include "support/collectionfixture.h"

#include "store/fieldcatalogue.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kelvra {
namespace {

using test::CollectionFixture;

// A table attached to a collection of the given number of videos; 0 gives an empty one. The
// fixture is declared before the table, so it is built first and destroyed last, and the engine
// outlives the table that uses it. Title() reads column 0 and so holds only while Title is the
// first column. The titles have padded numbers, such as "Video 00011", which makes their text
// order the same as their number order.
struct View {
    CollectionFixture f;
    P3Table table;
    explicit View(int videos) : f(videos)
    {
        table.AttachTable(f.app.collection.engine(), f.app.collection.Session(), f.app.collection.CollectionTable());
        table.SetColumns("Title,Year");
        table.resize(600, 300);
    }
    QString Title(int row) const { return table.CellText(row, 0); }
};

TEST(P3TableTest, PagesForwardAndBackWithEnds)
{
    View v(25);
    ASSERT_TRUE(v.f.ok());
    EXPECT_TRUE(v.table.IsAtTop());
    v.table.GoTop();
    // After GoTop the first PageForward shows the first page and does not skip it. The 25 videos
    // then divide into 1..10, 11..20 and 21..25.
    v.table.PageForward(10);
    EXPECT_EQ(v.table.PageRowCount(), 10);
    EXPECT_EQ(v.Title(0), CollectionFixture::TitleOf(1));
    EXPECT_EQ(v.Title(9), CollectionFixture::TitleOf(10));
    EXPECT_EQ(v.table.GetCurrentRow(), 0);
    EXPECT_TRUE(v.table.IsAtTop());
    EXPECT_FALSE(v.table.IsAtEnd());

    v.table.PageForward(10);
    EXPECT_EQ(v.Title(0), CollectionFixture::TitleOf(11));
    EXPECT_FALSE(v.table.IsAtTop());
    v.table.PageForward(10);
    // The last page is left short, 25 - 20 = 5 rows, and is not filled up with rows from the page
    // before.
    EXPECT_EQ(v.table.PageRowCount(), 5);
    EXPECT_EQ(v.Title(4), CollectionFixture::TitleOf(25));
    EXPECT_TRUE(v.table.IsAtEnd());
    v.table.PageForward(10); // at the end: the page stays
    EXPECT_EQ(v.Title(0), CollectionFixture::TitleOf(21));

    v.table.PageBack(10);
    EXPECT_EQ(v.Title(0), CollectionFixture::TitleOf(11));
    // Paging back highlights the last row and paging forward the first, so the highlight stays
    // beside the rows just left.
    EXPECT_EQ(v.table.GetCurrentRow(), 9);
    v.table.PageBack(10);
    EXPECT_EQ(v.Title(0), CollectionFixture::TitleOf(1));
    EXPECT_TRUE(v.table.IsAtTop());
    v.table.PageBack(10);
    EXPECT_EQ(v.Title(0), CollectionFixture::TitleOf(1));
}

TEST(P3TableTest, PageBackNearTheStartShowsAFullFirstPage)
{
    View v(30);
    v.table.PageForward(10);
    v.table.PageForward(10); // 11..20
    v.table.PageBack(7);     // only 10 before: 4..10 would leave 1..3 out of reach
    v.table.PageBack(7);
    // Ten records lie before 11, which steps of 7 do not divide evenly. The remaining 3 must not
    // become a short page: the table ends on 1..7, a full page from the first record.
    EXPECT_EQ(v.Title(0), CollectionFixture::TitleOf(1));
    EXPECT_EQ(v.table.PageRowCount(), 7);
    EXPECT_TRUE(v.table.IsAtTop());
}

TEST(P3TableTest, StartAtCurrentShowsThePageFromTheCurrentRecord)
{
    View v(30);
    Engine& e = v.f.app.collection.engine();
    // FindRecord makes the match the engine's current record, which StartAtCurrent relies on. The
    // carets enclose the text value in the engine's expressions.
    ASSERT_TRUE(e.FindRecord(v.f.app.collection.Session(), v.f.app.collection.CollectionTable(),
                             QStringLiteral("Title = ^%1^").arg(CollectionFixture::TitleOf(17))));
    v.table.StartAtCurrent();
    v.table.PageForward(10);
    EXPECT_EQ(v.Title(0), CollectionFixture::TitleOf(17));
    EXPECT_FALSE(v.table.IsAtTop());
    // Pages are counted from where the table stands, not from multiples of ten: the ten records
    // before 17 are 7..16.
    v.table.PageBack(10);
    EXPECT_EQ(v.Title(0), CollectionFixture::TitleOf(7));
}

TEST(P3TableTest, EmptyTable)
{
    View v(0);
    v.table.GoTop();
    v.table.PageForward(10);
    EXPECT_EQ(v.table.PageRowCount(), 0);
    // With no records the page is at both ends at once, and row -1 means that nothing is
    // highlighted, so SyncCurrent has nothing to make current.
    EXPECT_TRUE(v.table.IsAtTop());
    EXPECT_TRUE(v.table.IsAtEnd());
    EXPECT_EQ(v.table.GetCurrentRow(), -1);
    EXPECT_FALSE(v.table.SyncCurrent());

    // The first video added: the reloaded page highlights it, so Edit, Copy
    // and Delete have a row to act on.
    ASSERT_TRUE(v.f.AddVideos(1, 1));
    v.table.ReloadPage(10);
    EXPECT_EQ(v.table.PageRowCount(), 1);
    EXPECT_EQ(v.table.GetCurrentRow(), 0);
    EXPECT_TRUE(v.table.SyncCurrent());
}

TEST(P3TableTest, ReloadPageAfterInsertAndDelete)
{
    View v(25);
    v.table.PageForward(10);
    v.table.PageForward(10); // 11..20
    v.table.ResetSelection(3);
    Engine& e = v.f.app.collection.engine();
    const int s = v.f.app.collection.Session(), t = v.f.app.collection.CollectionTable();

    // A new video that sorts into this page.
    VideoRecord r;
    // "Video 00012 B" sorts between 12 and 13. The page 11..20 becomes 11, 12, 12 B, 13 and so on
    // up to 19, and 20 drops off its end.
    r.Title = CollectionFixture::TitleOf(12) + " B";
    ASSERT_TRUE(e.InsertRecord(s, t, AssignmentListOf(r)));
    v.table.ReloadPage(10);
    EXPECT_EQ(v.Title(0), CollectionFixture::TitleOf(11));
    EXPECT_EQ(v.Title(2), r.Title);
    EXPECT_EQ(v.Title(9), CollectionFixture::TitleOf(19));
    // The highlight keeps its row number, not its record: row 3 held 14 before the insertion and
    // holds 13 after it.
    EXPECT_EQ(v.table.GetCurrentRow(), 3);

    // Deleting the page's first row: the page starts at the next one.
    v.table.ResetSelection(0);
    // DeleteRecord removes the engine's current record, so the highlighted row has to be made
    // current first or another video would go.
    ASSERT_TRUE(v.table.SyncCurrent());
    ASSERT_TRUE(e.DeleteRecord(s, t));
    v.table.ReloadPage(10);
    EXPECT_EQ(v.Title(0), CollectionFixture::TitleOf(12));
    EXPECT_EQ(v.table.PageRowCount(), 10);

    // Deleting everything from here on shows the last page that is left.
    for (int n = 12; n <= 25; ++n)
        ASSERT_TRUE(e.FindRecord(s, t, QStringLiteral("Title = ^%1^").arg(CollectionFixture::TitleOf(n))) &&
                    e.DeleteRecord(s, t));
    ASSERT_TRUE(e.FindRecord(s, t, QStringLiteral("Title = ^%1^").arg(r.Title)) && e.DeleteRecord(s, t));
    // Only 1..10 are left, all of them before the place where the page began. The reload has to go
    // back for a full page instead of coming up empty.
    v.table.ReloadPage(10);
    EXPECT_EQ(v.table.PageRowCount(), 10);
    EXPECT_EQ(v.Title(9), CollectionFixture::TitleOf(10));
    EXPECT_TRUE(v.table.IsAtEnd());
}

// The road of adding videos to a new collection: each Update reloads the
// page, and a video that sorts above the first row is shown like any other.
TEST(P3TableTest, AddedVideosAboveTheFirstRowAreShown)
{
    View v(0);
    v.table.GoTop();
    v.table.PageForward(10);
    for (const char* title : {"Mike", "Zeta", "Alpha"}) {
        VideoRecord r;
        r.Title = QLatin1String(title);
        ASSERT_TRUE(v.f.app.collection.engine().InsertRecord(
            v.f.app.collection.Session(), v.f.app.collection.CollectionTable(), AssignmentListOf(r)));
        // Reloading after each insertion matters: Mike is already the first row when Alpha
        // arrives, and a page tied to Mike's record would leave Alpha out of sight above it.
        v.table.ReloadPage(10);
    }
    ASSERT_EQ(v.table.PageRowCount(), 3);
    EXPECT_EQ(v.Title(0), "Alpha");
    EXPECT_EQ(v.Title(1), "Mike");
    EXPECT_EQ(v.Title(2), "Zeta");
    EXPECT_TRUE(v.table.IsAtTop());
    EXPECT_TRUE(v.table.IsAtEnd());
}

// A reloaded page begins where it began: at the first record of the order
// when it began there, otherwise at its first row.
TEST(P3TableTest, ReloadKeepsWhereThePageBegins)
{
    // The steps forward and back are pages of ten taken before the title in added is inserted;
    // firstRow is the title expected on top after the reload.
    struct Case {
        const char* what;
        int forward;
        int back;
        const char* added;
        const char* firstRow;
    };
    // On the second page, 11..20, a new "Video 00000" moves each row one place down the order, yet
    // the page must still begin at 11. Its start is therefore tied to a record, not to a count.
    // "Video 00010 B" falls directly before 11 and must not be drawn in either.
    const Case cases[] = {
        {"first page, a video above it", 1, 0, "Video 00000", "Video 00000"},
        {"first page turned back to, a video above it", 2, 1, "Video 00000", "Video 00000"},
        {"second page, a video at the top", 2, 0, "Video 00000", "Video 00011"},
        {"second page, a video just above its first row", 2, 0, "Video 00010 B", "Video 00011"},
        {"second page turned back to, a video at the top", 3, 1, "Video 00000", "Video 00011"},
        {"second page, a video within it", 2, 0, "Video 00011 B", "Video 00011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        View v(30);
        for (int i = 0; i < c.forward; ++i)
            v.table.PageForward(10);
        for (int i = 0; i < c.back; ++i)
            v.table.PageBack(10);
        VideoRecord r;
        r.Title = QLatin1String(c.added);
        ASSERT_TRUE(v.f.app.collection.engine().InsertRecord(
            v.f.app.collection.Session(), v.f.app.collection.CollectionTable(), AssignmentListOf(r)));
        v.table.ReloadPage(10);
        EXPECT_EQ(v.Title(0).toStdString(), c.firstRow);
        EXPECT_EQ(v.table.PageRowCount(), 10);
    }
}

// The first row renamed so that it sorts elsewhere is no longer there: the
// page begins at the next record.
TEST(P3TableTest, ReloadAfterTheFirstRowMovedAway)
{
    View v(30);
    v.table.PageForward(10);
    v.table.PageForward(10);
    v.table.ResetSelection(0);
    ASSERT_TRUE(v.table.SyncCurrent());
    // The update acts on the record SyncCurrent has just made current, 11. Its new title sorts
    // behind all the others, and the page must not follow it there.
    ASSERT_TRUE(v.f.app.collection.engine().UpdateRecord(v.f.app.collection.Session(),
                                                         v.f.app.collection.CollectionTable(), "Title=^Zz moved^"));
    v.table.ReloadPage(10);
    EXPECT_EQ(v.Title(0), CollectionFixture::TitleOf(12));
}

// The price shows with two decimals, however the engine writes the number.
TEST(P3TableTest, ListPriceShowsTwoDecimals)
{
    View v(0);
    // 19.999 checks that rounding carries into the whole number. 1234567.125 is exact in binary,
    // so it is a true tie that has to go up to .13, and it must show neither an exponent nor digit
    // grouping.
    const std::pair<double, const char*> prices[] = {{12.5, "12.50"}, {19.999, "20.00"},           {0, "0.00"},
                                                     {7, "7.00"},     {1234567.125, "1234567.13"}, {0.05, "0.05"}};
    for (const auto& [price, shown] : prices) {
        VideoRecord r;
        // The title carries the expected price text. Rows come in title order, not in the order of
        // insertion, so each row is checked against its own title.
        r.Title = QStringLiteral("Price %1").arg(shown);
        r.ListPrice = price;
        ASSERT_TRUE(v.f.app.collection.engine().InsertRecord(
            v.f.app.collection.Session(), v.f.app.collection.CollectionTable(), AssignmentListOf(r)));
    }
    v.table.SetColumns("ListPrice,Title");
    v.table.GoTop();
    v.table.PageForward(10);
    ASSERT_EQ(v.table.PageRowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        const QString title = v.table.CellText(row, 1);
        EXPECT_EQ(QStringLiteral("Price ") + v.table.CellText(row, 0), title);
        // The alignment may also hold a vertical flag, so only the right-hand bit is compared.
        EXPECT_EQ(v.table.model()->index(row, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
                  Qt::AlignRight);
    }
}

TEST(P3TableTest, SyncCurrentMakesTheHighlightedRowCurrent)
{
    View v(15);
    v.table.PageForward(10);
    v.table.PageForward(10);
    // The second page of 15 videos holds 11..15, so row 2 is 13.
    v.table.ResetSelection(2);
    ASSERT_TRUE(v.table.SyncCurrent());
    EXPECT_EQ(v.f.CurrentTitle(), CollectionFixture::TitleOf(13));

    // A record whose title changed after the page was read is still the row.
    Engine& e = v.f.app.collection.engine();
    ASSERT_TRUE(
        e.UpdateRecord(v.f.app.collection.Session(), v.f.app.collection.CollectionTable(), "Title=^Zz renamed^"));
    // Moves the engine's current record away, so that SyncCurrent has to find the row's record
    // again. The page still shows the old title, which can no longer lead to it.
    ASSERT_TRUE(e.FirstRecord(v.f.app.collection.Session(), v.f.app.collection.CollectionTable()));
    ASSERT_TRUE(v.table.SyncCurrent());
    EXPECT_EQ(v.f.CurrentTitle(), "Zz renamed");

    // A row whose record was deleted meanwhile is not silently replaced by
    // its neighbour.
    ASSERT_TRUE(
        v.f.app.collection.engine().DeleteRecord(v.f.app.collection.Session(), v.f.app.collection.CollectionTable()));
    EXPECT_FALSE(v.table.SyncCurrent());

    v.table.ResetSelection(-1);
    EXPECT_EQ(v.table.GetCurrentRow(), -1);
    EXPECT_FALSE(v.table.SyncCurrent());
}

TEST(P3TableTest, ColumnsHeadingsWidthsKeysAndDoubleClick)
{
    View v(12);
    v.table.SetColumns("Title,Star1,Year");
    v.table.SetColumnHeading(1, "Star 1");
    // There are only columns 0 to 2, so a heading for column 7 must change nothing.
    v.table.SetColumnHeading(7, "ignored");
    v.table.SetColumnWidth(0, 30);
    v.table.SetColumnWidth(2, -5); // clamped, never negative
    v.table.PageForward(10);
    EXPECT_EQ(v.table.model()->headerData(0, Qt::Horizontal).toString(), "Title");
    EXPECT_EQ(v.table.model()->headerData(1, Qt::Horizontal).toString(), "Star 1");
    // This is the record's own value in the Star1 field, which reads the same as the heading set
    // above.
    EXPECT_EQ(v.table.CellText(0, 1), "Star 1");
    EXPECT_GT(v.table.columnWidth(0), v.table.columnWidth(2));
    EXPECT_GT(v.table.columnWidth(2), 0);

    v.table.show();
    QTest::keyClick(&v.table, Qt::Key_Down);
    QTest::keyClick(&v.table, Qt::Key_Down);
    EXPECT_EQ(v.table.GetCurrentRow(), 2);
    // End goes to the last row of the page, not of the collection: row 9, although there are 12
    // videos. Down does not turn the page from there.
    QTest::keyClick(&v.table, Qt::Key_End);
    EXPECT_EQ(v.table.GetCurrentRow(), 9);
    QTest::keyClick(&v.table, Qt::Key_Down); // stays within the page
    EXPECT_EQ(v.table.GetCurrentRow(), 9);
    QTest::keyClick(&v.table, Qt::Key_Home);
    EXPECT_EQ(v.table.GetCurrentRow(), 0);
    QTest::keyClick(&v.table, Qt::Key_Up);
    EXPECT_EQ(v.table.GetCurrentRow(), 0);

    // The spy starts after the key presses, so the count of one covers the double click alone.
    QSignalSpy spy(&v.table, &P3Table::Notification);
    const QRect cell = v.table.visualRect(v.table.model()->index(4, 0));
    QTest::mouseDClick(v.table.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), P3Table::kDoubleClick);
    EXPECT_EQ(v.table.GetCurrentRow(), 4);
}

// Edit, Copy and Delete act on the highlighted row: no click or key may
// leave the page without one, or Edit would report the video as gone.
TEST(P3TableTest, TheHighlightIsNeverTakenAway)
{
    // Three videos on a page of ten leave free space below the rows, which the click near the
    // bottom edge of the viewport needs.
    View v(3);
    v.table.PageForward(10);
    v.table.show();
    auto centre = [&](int row) { return v.table.visualRect(v.table.model()->index(row, 0)).center(); };
    QTest::mouseClick(v.table.viewport(), Qt::LeftButton, {}, centre(1));
    ASSERT_EQ(v.table.GetCurrentRow(), 1);
    QTest::mouseClick(v.table.viewport(), Qt::LeftButton, {}, QPoint(20, v.table.viewport()->height() - 5));
    EXPECT_EQ(v.table.GetCurrentRow(), 1) << "a click below the rows";
    // In a Qt item view Ctrl+click and Ctrl+Space normally toggle a selected row off, and here
    // they must leave it highlighted.
    QTest::mouseClick(v.table.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(1));
    EXPECT_EQ(v.table.GetCurrentRow(), 1) << "Ctrl+click on the highlighted row";
    QTest::keyClick(&v.table, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(v.table.GetCurrentRow(), 1) << "Ctrl+Space";
    QTest::mouseClick(v.table.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(2));
    EXPECT_EQ(v.table.GetCurrentRow(), 2);
    // Ctrl+click on another row moves the highlight and does not add a second row to it.
    EXPECT_EQ(v.table.selectionModel()->selectedRows().size(), 1);
}

} // namespace
} // namespace kelvra
