/*
 * Tests the main window of a video collection against a fixture collection in its own directory,
 * with prompts answered from a script. Main joins the two: its constructor fills the fixture, Open
 * builds, shows and activates the window, and small helpers press keys, find buttons and read page
 * rows. Commands that would open other windows only append a name to a list. A test therefore acts
 * by mouse, key, menu or direct call, then compares that list, the record count, the page shown,
 * the prompts raised or the pixels drawn. Expected prompts are queued before the action that
 * raises them.
 */
#include "mainwin/ui/mainwindow.h"

#include "mainwin/layer/p3table.h"
#include "mainwin/layer/windowlayer.h"
#include "mainwin/maintenance.h"
#include "support/collectionfixture.h"
#include "support/contrast.h"
#include "support/screenshot.h"
#include "support/scriptedprompts.h"

#include "store/enginecatalogue.h"
#include "store/fieldcatalogue.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kelvra {
namespace {

using test::CollectionFixture;
using test::ScriptedPrompts;

// Numbers start at 1 and follow title order, so with ten rows to a page the second page begins
// with T(11). The result has the same type as Main::Title, which lets a failed comparison print
// both texts.
std::string T(int number)
{
    return CollectionFixture::TitleOf(number).toStdString();
}

const QString kDeleteQuestion = QStringLiteral("Are you sure you want to delete this Video?");

// One main window over a fresh fixture collection, with every command
// recorded instead of opening another subsystem's window.
struct Main {
    // Only the collection and the page size are set up here. A test that needs another setting
    // changes f.app.settings between this and Open, so that the window is built with it. The page
    // size is stored in 16 bits and must fit them.
    explicit Main(int videos, int pageSize = 10) : f(videos)
    {
        f.app.settings.config.PageSize = std::int16_t(pageSize);
    }

    // Must run before Button, Table and Title, which all go through w. The callbacks capture this,
    // so a Main has to stay at its address for as long as its window lives.
    MainWindow& Open()
    {
        MainWindowCommands c;
        // The mode is recorded as its number, which tells the ways into this window apart: menu
        // 101 gives VideoInput0, a double click on a row VideoInput1 and menu 103 VideoInput2.
        c.openVideoInput = [this](EntryMode m) { opened << QStringLiteral("VideoInput%1").arg(int(m)); };
        c.openSearch = [this] { opened << "Search"; };
        c.openViewer = [this] { opened << "Viewer"; };
        c.openLists = [this] { opened << "Lists"; };
        c.openImport = [this] { opened << "Import"; };
        c.openExport = [this] { opened << "Export"; };
        c.openReports = [this] { opened << "Reports"; };
        c.openColours = [this](int id) { opened << QStringLiteral("Colours%1").arg(id); };
        c.openAbout = [this] { opened << "About"; };
        c.openOtherProducts = [this] { opened << "OtherProducts"; };
        c.endProgram = [this] { ++ended; };
        w = std::make_unique<MainWindow>(f.app.collection, f.app.settings, prompts, c);
        w->show();
        // Key sends to the widget that has the focus, and the application has one only while a
        // window of it is active.
        QApplication::setActiveWindow(w.get());
        return *w;
    }

    // Gives null when the window has no button of that name; most callers use the result
    // unchecked, so a renamed button shows up first in the controls test.
    QPushButton* Button(const char* name) const { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }
    P3Table* Table() const { return w->TableView(); }
    // Title of a row of the page, wherever the settings put that column.
    std::string Title(int row) const
    {
        // The column is looked up by name in the table's current columns. indexOf gives -1 if
        // Title is not among them, so the settings of a test must keep that column shown.
        return Table()->CellText(row, int(Table()->Columns().indexOf("Title"))).toStdString();
    }
    // Looks in the whole collection, not in the page or the search result. A find also moves the
    // collection's current record to the match, which the search mode test relies on to choose the
    // record it deletes.
    bool HasTitle(int number)
    {
        return f.app.collection.engine().FindRecord(
            f.app.collection.Session(), f.app.collection.CollectionTable(),
            QStringLiteral("Title = ^%1^").arg(CollectionFixture::TitleOf(number)));
    }
    // Goes to whichever widget has the focus, as a real key press would, so a test that depends on
    // the table's own keys focuses the table first.
    void Key(int key, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }

    // The order of these members matters: w comes last and is therefore destroyed first, while the
    // collection, settings, prompts and the list its callbacks write to still exist.
    CollectionFixture f;
    ScriptedPrompts prompts;
    QStringList opened;
    int ended = 0;
    std::unique_ptr<MainWindow> w;
};

TEST(MainWindowTest, ControlsMenuAndScreenshot)
{
    Main m(25);
    ASSERT_TRUE(m.f.ok());
    MainWindow& w = m.Open();
    EXPECT_EQ(w.objectName(), "MainWindow");
    EXPECT_EQ(w.windowTitle(), "Kelvra Videos");

    // One table serves two passes: names, captions, places and command numbers are checked first,
    // and the same buttons are looked for in the screenshot at the end.
    struct ButtonCase {
        const char* name;
        const char* caption;
        QRect geometry;
        int id;
    };
    const ButtonCase buttons[] = {
        {"MainWindow_Add", "&Add", {16, 9, 70, 30}, 2},
        {"MainWindow_Copy", "&Copy", {91, 9, 70, 30}, 7},
        {"MainWindow_Edit", "&Edit", {16, 44, 70, 30}, 3},
        {"MainWindow_Delete", "&Delete", {91, 44, 70, 30}, 5},
        {"MainWindow_Search", "&Search", {180, 9, 70, 30}, 4},
        {"MainWindow_EndSearch", "E&nd Search", {180, 44, 70, 30}, 14},
        {"MainWindow_Reports", "&Reports", {269, 9, 70, 30}, 8},
        {"MainWindow_Viewer", "&Viewer", {269, 44, 70, 30}, 9},
        {"MainWindow_Help", "&Help", {356, 9, 70, 30}, 6},
        {"MainWindow_Close", "E&xit", {356, 44, 70, 30}, 10},
    };
    for (const ButtonCase& b : buttons) {
        QPushButton* p = m.Button(b.name);
        ASSERT_NE(p, nullptr) << b.name;
        EXPECT_EQ(p->text(), b.caption) << b.name;
        EXPECT_EQ(p->geometry(), b.geometry) << b.name;
        EXPECT_EQ(p->property("commandId").toInt(), b.id) << b.name;
        EXPECT_EQ(p->accessibleDescription(), b.name);
    }
    // A new window shows the whole collection, so there is no search to end yet. This is also why
    // the button is absent from the tab order below.
    EXPECT_FALSE(m.Button("MainWindow_EndSearch")->isEnabled());
    EXPECT_EQ(m.Table()->objectName(), "MainWindow_ListBox3");
    EXPECT_FALSE(m.Table()->accessibleName().isEmpty());
    // The page buttons and the table follow the client area's size.
    const QSize client = w.centralWidget()->size();
    // Worked through, the table starts at x 16 and ends 21 pixels short of the client's right
    // edge, and its bottom is 36 pixels above the client's. The PgDn button starts 31 pixels above
    // that edge, which leaves 5 pixels between the two.
    EXPECT_EQ(m.Table()->geometry(), QRect(16, 129, client.width() - 37, client.height() - 165));
    EXPECT_EQ(m.Button("MainWindow_PageUp")->geometry(), QRect(client.width() - 57, 101, 40, 23));
    EXPECT_EQ(m.Button("MainWindow_PageDown")->geometry(), QRect(client.width() - 57, client.height() - 31, 40, 23));

    for (int id : {101, 102, 103, 104, 105, 106, 110, 111, 112, 200, 302,
                   303, 304, 305, 306, 307, 310, 320, 321, 601, 602, 604}) {
        QAction* a = w.MenuAction(id);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_EQ(a->objectName(), QStringLiteral("MainWindow_Menu_%1").arg(id));
        EXPECT_EQ(a->data().toInt(), id);
    }
    const QList<QAction*> bar = w.menuBar()->actions();
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar[0]->text(), "&File");
    // The second entry of the bar is a plain action without a menu under it, so choosing it runs
    // command 200 directly.
    EXPECT_EQ(bar[1], w.MenuAction(200));
    EXPECT_EQ(bar[2]->text(), "&Options");
    EXPECT_EQ(bar[3]->text(), "&Help");
    EXPECT_TRUE(w.MenuAction(604)->isEnabled());

    // Tab order by focus position: table, Add, Copy, Edit, Delete, Search,
    // (End Search disabled), Reports, Viewer, Help, Exit, PgUp, PgDn.
    EXPECT_TRUE(m.Table()->hasFocus());
    QStringList order;
    // Twelve steps make one full round: nine enabled command buttons, the two page buttons, and
    // the table again. Ending on the table proves that nothing else takes the focus on the way.
    for (int i = 0; i < 12; ++i) {
        m.Key(Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order.join(' '), "MainWindow_Add MainWindow_Copy MainWindow_Edit MainWindow_Delete MainWindow_Search "
                               "MainWindow_Reports MainWindow_Viewer MainWindow_Help MainWindow_Close "
                               "MainWindow_PageUp MainWindow_PageDown MainWindow_ListBox3");

    // The picture: the headings in the major-titles colour above the table
    // and in the page size box, the first row in the highlight colour, and
    // every button whole.
    const test::Screenshot shot(&w, m.f.dir.path(), "mainwindow");
    const QColor headings = ToQColor(m.f.app.settings.config.ColourSets[0][Colour::MajorTitles]);
    QWidget* clientArea = w.centralWidget();
    EXPECT_GT(shot.Count(shot.RectOf(clientArea, QRect(10, 90, client.width() - 30, 32)), headings), 300);
    EXPECT_GT(shot.Count(shot.RectOf(clientArea, QRect(581, 11, 40, 62)), headings), 100);
    QWidget* rows = m.Table()->viewport();
    // The colour comes from the Active group because Open activated the window; an inactive window
    // may be painted with another highlight.
    const QColor highlight = m.Table()->palette().color(QPalette::Active, QPalette::Highlight);
    const QRect first = m.Table()->visualRect(m.Table()->model()->index(0, 0));
    const QRect second = m.Table()->visualRect(m.Table()->model()->index(1, 0));
    // The text of the row covers part of the highlight, so more than half of the row's pixels is
    // asked for rather than all. The second row must have none, which shows that just one row is
    // highlighted.
    EXPECT_GT(shot.Count(shot.RectOf(rows, first), highlight), first.width() * first.height() / 2);
    EXPECT_EQ(shot.Count(shot.RectOf(rows, second), highlight), 0);
    for (const ButtonCase& b : buttons)
        EXPECT_TRUE(shot.ShowsWhole(m.Button(b.name))) << b.name;
    EXPECT_TRUE(shot.ShowsWhole(m.Button("MainWindow_PageUp")));
    EXPECT_TRUE(shot.ShowsWhole(m.Button("MainWindow_PageDown")));
}

// 640 by 480 with its frame, title bar and menu bar, at the top left of the
// screen: the client area is what is left inside.
TEST(MainWindowTest, FrameIs640By480AtTheTopLeft)
{
    Main m(3);
    MainWindow& w = m.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The size of the frame is settled with the window system after the window is shown, so it is
    // waited for instead of being read once.
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w.frameGeometry().size() == QSize(640, 480); }))
        << "frame " << w.frameGeometry().width() << "x" << w.frameGeometry().height();
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(0, 0));
    const QSize client = w.centralWidget()->size();
    // Strictly less, because the title bar and frame take their share of the 480 pixels as well as
    // the menu bar.
    EXPECT_LT(client.height(), 480 - w.menuBar()->height());
}

TEST(MainWindowTest, OtherAltLettersGoOnToTheMenuBar)
{
    Main m(3);
    MainWindow& w = m.Open();
    m.Table()->setFocus();
    m.Key(Qt::Key_O, Qt::AltModifier);
    QMenu* options = w.findChild<QMenu*>("MainWindow_Menu_Options");
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isVisible());
    // An open popup menu takes the keyboard and mouse input, so it is closed before the window
    // goes away.
    options->close();
}

TEST(MainWindowTest, MenuEntryOtherProductsGrayedForCountry44)
{
    Main m(1);
    m.f.app.settings.regional.iCountry = 44;
    EXPECT_FALSE(m.Open().MenuAction(604)->isEnabled());
}

// With 25 videos and ten rows to a page the pages begin with videos 1, 11 and 21, and the last one
// holds five rows. PageDown and PageUp first move the highlight within the page; they turn the
// page only from its bottom or top row.
TEST(MainWindowTest, PagingWithPageSizeTen)
{
    Main m(25);
    m.Open();
    m.Table()->setFocus();
    EXPECT_EQ(m.Title(0), T(1));
    for (int i = 0; i < 8; ++i)
        m.Key(Qt::Key_Down);
    ASSERT_EQ(m.Table()->GetCurrentRow(), 8);
    m.Key(Qt::Key_PageDown); // ninth row: only the highlight moves
    EXPECT_EQ(m.Title(0), T(1));
    EXPECT_EQ(m.Table()->GetCurrentRow(), 9);
    m.Key(Qt::Key_PageDown); // tenth row: the next page
    EXPECT_EQ(m.Title(0), T(11));
    EXPECT_EQ(m.Table()->GetCurrentRow(), 0);
    m.Key(Qt::Key_PageUp); // top row: the previous page
    EXPECT_EQ(m.Title(0), T(1));
    // PageUp tries to turn the page only from the top row, so the highlight is put there first to
    // make the next key test the start of the table.
    m.Key(Qt::Key_Home);
    m.Key(Qt::Key_PageUp); // top row of the first page: nothing
    EXPECT_EQ(m.Title(0), T(1));

    // The page buttons, and Alt+P / Alt+U, with nothing at the ends.
    m.Key(Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(m.Title(0), T(11));
    EXPECT_TRUE(m.Table()->hasFocus());
    // The first click goes from video 11 to 21. The second finds no further page and must leave
    // the last one as it is.
    QTest::mouseClick(m.Button("MainWindow_PageDown"), Qt::LeftButton);
    QTest::mouseClick(m.Button("MainWindow_PageDown"), Qt::LeftButton);
    EXPECT_EQ(m.Title(0), T(21));
    EXPECT_EQ(m.Table()->PageRowCount(), 5);
    m.Key(Qt::Key_End);
    m.Key(Qt::Key_PageDown); // end of the table
    EXPECT_EQ(m.Title(0), T(21));
    m.Key(Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(m.Title(0), T(11));
}

TEST(MainWindowTest, DeleteAsksAndDeletesOnlyOnYes)
{
    Main m(12);
    MainWindow& w = m.Open();
    // Rows count from 0 and titles from 1, so row 3 of the first page is video 4.
    m.Table()->ResetSelection(3);
    m.prompts.Expect(kDeleteQuestion, PromptAnswer::No, "Warning");
    QTest::mouseClick(m.Button("MainWindow_Delete"), Qt::LeftButton);
    EXPECT_EQ(m.f.Count(), 12);
    EXPECT_TRUE(m.Table()->hasFocus());
    ASSERT_EQ(m.prompts.messages.size(), 1u);
    EXPECT_EQ(m.prompts.messages[0].buttons, PromptButtons::YesNo);
    // With No as the default, pressing Enter without reading the question keeps the video.
    EXPECT_EQ(m.prompts.messages[0].defaultButton, PromptAnswer::No);
    EXPECT_EQ(m.prompts.messages[0].beep, Beep::Question);

    m.prompts.Expect(kDeleteQuestion, PromptAnswer::Yes, "Warning");
    m.Key(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(m.f.Count(), 11);
    EXPECT_FALSE(m.HasTitle(4));
    // Video 4 is gone, so the videos after it move up one row. The highlight stays on row 3, which
    // now holds video 5, and that is the video the menu command deletes next.
    EXPECT_EQ(m.Title(3), T(5)) << "the page is read again";
    EXPECT_EQ(m.Table()->GetCurrentRow(), 3);

    // Menu 104 goes the same way.
    m.prompts.Expect(kDeleteQuestion, PromptAnswer::Yes);
    w.MenuAction(104)->trigger();
    EXPECT_EQ(m.f.Count(), 10);
    EXPECT_FALSE(m.HasTitle(5));
    EXPECT_TRUE(m.prompts.Done());
    // A null override cursor means that any busy cursor set during the deletions was taken back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MainWindowTest, EmptyCollectionDisablesRecordCommandsAndTheirKeys)
{
    Main m(0);
    MainWindow& w = m.Open();
    for (const char* name :
         {"MainWindow_Edit", "MainWindow_Copy", "MainWindow_Delete", "MainWindow_Search", "MainWindow_Reports"})
        EXPECT_FALSE(m.Button(name)->isEnabled()) << name;
    for (int id : {102, 103, 104, 200})
        EXPECT_FALSE(w.MenuAction(id)->isEnabled()) << id;
    EXPECT_TRUE(m.Button("MainWindow_Add")->isEnabled());

    // The shortcuts must respect the disabled state too, not just the mouse. N belongs to End
    // Search, which is disabled here because no search is active.
    m.Table()->setFocus();
    for (int key : {Qt::Key_C, Qt::Key_D, Qt::Key_E, Qt::Key_N, Qt::Key_R, Qt::Key_S})
        m.Key(key, Qt::AltModifier);
    // These calls bypass the buttons and menu entries, so the methods themselves have to check
    // whether their command is enabled. No prompt is queued for Delete.
    w.Edit();
    w.Delete(); // no question: the command is disabled
    EXPECT_TRUE(m.opened.isEmpty()) << m.opened.join(',').toStdString();

    m.Key(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(m.opened, QStringList{"VideoInput0"}) << "the Video Input window is opened in mode Add";
    // The Add command was only recorded, so the collection is still empty. The commands are
    // enabled by this call and not by a new count, and Copy then works from its key again.
    w.EnableRecordCommands();
    m.Key(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(m.opened.last(), "VideoInput2");
    EXPECT_TRUE(w.MenuAction(200)->isEnabled());
}

TEST(MainWindowTest, DeletingTheLastVideoDisablesRecordCommands)
{
    Main m(1);
    MainWindow& w = m.Open();
    EXPECT_TRUE(m.Button("MainWindow_Copy")->isEnabled());
    m.prompts.Expect(kDeleteQuestion, PromptAnswer::Yes);
    w.Delete();
    EXPECT_EQ(m.f.Count(), 0);
    EXPECT_EQ(m.Table()->PageRowCount(), 0);
    EXPECT_FALSE(m.Button("MainWindow_Copy")->isEnabled());
    EXPECT_FALSE(w.MenuAction(103)->isEnabled());
}

// Menu ids and recorded names pair up in order: 101 VideoInput0, 103 VideoInput2, 105 Lists, 200
// Reports, 302 and 307 Colours with their own id, 310 Viewer, 320 Import, 321 Export, 602 About
// and 604 OtherProducts. The double click comes before them, the Search button and Alt+V after.
TEST(MainWindowTest, CommandsReachTheirWindows)
{
    Main m(3);
    MainWindow& w = m.Open();
    QTest::mouseDClick(m.Table()->viewport(), Qt::LeftButton, {},
                       m.Table()->visualRect(m.Table()->model()->index(1, 0)).center());
    for (int id : {101, 103, 105, 200, 302, 307, 310, 320, 321, 602, 604})
        w.MenuAction(id)->trigger();
    QTest::mouseClick(m.Button("MainWindow_Search"), Qt::LeftButton);
    m.Key(Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(m.opened.join(','), "VideoInput1,VideoInput0,VideoInput2,Lists,Reports,Colours302,Colours307,Viewer,"
                                  "Import,Export,About,OtherProducts,Search,Viewer");
    EXPECT_TRUE(m.f.app.settings.ListsFromMain);

    // Help opens the help viewer, which goes with the main window.
    m.Key(Qt::Key_H, Qt::AltModifier);
    QWidget* help = w.findChild<QWidget*>("HelpViewer");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isWindow());
}

// Stands for Video Input with unsaved changes: it refuses to close once.
class StubbornWindow : public QWidget {
public:
    int refusals = 1;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // A close event arrives already accepted, so leaving it alone lets the window close. With
        // refusals at 1 the first attempt is ignored and the second goes through.
        if (refusals-- > 0)
            event->ignore();
    }
};

TEST(MainWindowTest, CloseRunsTheEndStepsOnceAndNeverUnderAnOwnedWindow)
{
    Main m(2);
    MainWindow& w = m.Open();
    auto* owned = new StubbornWindow;
    // Becomes null when the window is deleted, so the test can ask about it afterwards without
    // touching freed memory.
    QPointer<QWidget> guard(owned);
    ShowOwnedWindow(&w, owned, true);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(m.ended, 0);
    EXPECT_TRUE(owned->isVisible());

    // The owned window closes through its own path first, then the program ends.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(m.ended, 1);
    // Deletion by deleteLater waits for the event loop, which is not running here, so the pending
    // deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // Showing the window again allows a second close through the Exit button. The end callback
    // must still have run just once.
    w.show();
    QTest::mouseClick(m.Button("MainWindow_Close"), Qt::LeftButton);
    EXPECT_EQ(m.ended, 1);
}

// A search result of the odd-numbered videos (category Drama).
void EnterSearchMode(Main& m)
{
    // Builds the state step by step: derive the table, open it, hand it to the collection, sort it
    // by title, turn search mode on, and only then tell the window and show the table. Needs an
    // open window. A failed ASSERT leaves this function but not the test that called it.
    Program& a = m.f.app;
    ASSERT_TRUE(a.collection.engine().CreateDerivedTable(a.collection.Session(), kDatabaseName, kSearchTableName,
                                                         "K2TAB RESTRICT (Category = ^Drama^)"));
    a.collection.AdoptSearchTable(a.collection.engine().OpenTable(a.collection.Session(), kSearchTableName));
    ASSERT_NE(a.collection.SearchTable(), 0);
    EXPECT_TRUE(a.collection.engine().SetOrder(a.collection.Session(), a.collection.SearchTable(), Order::Title));
    a.collection.SetSearchMode(true);
    m.w->SearchModeChanged();
    m.w->ShowTable(a.collection.SearchTable());
}

TEST(MainWindowTest, DeleteInSearchModeDeletesTheHighlightedVideoOnly)
{
    Main m(12);
    MainWindow& w = m.Open();
    EnterSearchMode(m);
    EXPECT_TRUE(m.Button("MainWindow_EndSearch")->isEnabled());
    // The result holds videos 1, 3, 5, 7, 9 and 11, so row 1 is video 3, while row 1 of the
    // collection is video 2. Deleting by row number in the wrong table would therefore be noticed.
    ASSERT_EQ(m.Title(1), T(3));
    m.Table()->ResetSelection(1);
    m.prompts.Expect(kDeleteQuestion, PromptAnswer::Yes);
    w.Delete();
    EXPECT_EQ(m.f.Count(), 11);
    EXPECT_FALSE(m.HasTitle(3));
    EXPECT_EQ(m.Title(1), T(5)) << "the deleted video leaves the search result at once";

    // A result row whose video is already gone from the collection must not
    // make Delete take another video in its place.
    Program& a = m.f.app;
    // This is more than a check: the find leaves the collection on video 5, and DeleteRecord below
    // removes the current record. The search result keeps its row for that video.
    ASSERT_TRUE(m.HasTitle(5));
    ASSERT_TRUE(a.collection.engine().DeleteRecord(a.collection.Session(), a.collection.CollectionTable()));
    m.Table()->ResetSelection(1);
    m.prompts.Expect(kDeleteQuestion, PromptAnswer::Yes);
    w.Delete();
    // Still 10 after Delete, because 12 less video 3 and the directly removed video 5 is already
    // 10. Only the stale row goes, which brings video 7 to row 1.
    EXPECT_EQ(m.f.Count(), 10);
    EXPECT_TRUE(m.HasTitle(1) && m.HasTitle(2));
    EXPECT_EQ(m.Title(1), T(7));

    // End Search shows the whole collection again.
    m.Key(Qt::Key_N, Qt::AltModifier);
    EXPECT_FALSE(a.collection.SearchMode());
    EXPECT_FALSE(m.Button("MainWindow_EndSearch")->isEnabled());
    EXPECT_EQ(m.Table()->AttachedTable(), a.collection.CollectionTable());
    EXPECT_EQ(m.Title(1), T(2));
}

qint32 StoredCounter(const CollectionFixture& f)
{
    // The counter is the first four bytes of the file, a little-endian signed integer. A file that
    // is missing or too short gives -1, which cannot be mistaken for the values 2 and 7 expected
    // below.
    QFile file(f.dir.file("K2TAB.DBB"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.read(4);
    return bytes.size() == 4 ? qFromLittleEndian<qint32>(bytes.constData()) : -1;
}

TEST(MainWindowTest, ResetKeyWritesTheHighestKeyPresent)
{
    Main m(7);
    MainWindow& w = m.Open();
    Program& a = m.f.app;
    // Keys 1, 2 and 7 remain. The gap separates the highest key, 7, from the number of records, 3,
    // so a reset that merely counted would fail.
    for (int key = 3; key <= 6; ++key)
        ASSERT_TRUE(a.collection.engine().FindRecord(a.collection.Session(), a.collection.CollectionTable(),
                                                     KeyCondition(QString::number(key))) &&
                    a.collection.engine().DeleteRecord(a.collection.Session(), a.collection.CollectionTable()));
    // Out of line, as after a lost counter file.
    {
        // ReadWrite does not truncate, so only the first four bytes change and the rest of the
        // file stays. The block closes the file, which flushes the bytes before the command runs.
        QFile file(m.f.dir.file("K2TAB.DBB"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        char bytes[4];
        qToLittleEndian<qint32>(2, bytes);
        file.write(bytes, 4);
    }
    m.prompts.Expect(MaintenanceText::ResetKeyQuestion, PromptAnswer::No, "Maintenance");
    w.MenuAction(112)->trigger();
    EXPECT_EQ(StoredCounter(m.f), 2);

    m.prompts.Expect({}, PromptAnswer::Yes, "Maintenance");
    w.MenuAction(112)->trigger();
    EXPECT_EQ(StoredCounter(m.f), 7);
    // Whatever order the reset uses to find the highest key, the collection must be back in title
    // order, since the table on screen pages through it.
    EXPECT_EQ(a.collection.engine().CurrentOrder(a.collection.Session(), a.collection.CollectionTable()), "Title");
    // The next insert shows that the engine really uses the new counter: 7 is followed by key 8.
    VideoRecord v;
    v.Title = "New";
    ASSERT_TRUE(a.collection.engine().InsertRecord(a.collection.Session(), a.collection.CollectionTable(),
                                                   AssignmentListOf(v)));
    EXPECT_EQ(
        a.collection.engine().GetFieldText(a.collection.Session(), a.collection.CollectionTable(), "KTABKey").trimmed(),
        "8");
    EXPECT_TRUE(m.prompts.Done());
}

} // namespace
} // namespace kelvra

namespace kelvra {
namespace {

// The darkest pixel of a button's caption area in the picture.
QColor DarkestIn(const QImage& image, const QRect& rect)
{
    // White has the highest lightness there is, so any darker pixel replaces it. A rectangle
    // without pixels gives white.
    QColor darkest = Qt::white;
    // bottom() and right() of a QRect are the last row and column inside it, so both loops include
    // them.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (QColor(image.pixel(x, y)).lightness() < darkest.lightness())
                darkest = QColor(image.pixel(x, y));
    return darkest;
}

// A disabled caption reads as disabled, dimmer than an enabled one, yet it
// can be read on the button face (it was light grey on grey).
TEST(MainWindowTest, DisabledCaptionsStayReadable)
{
    Main m(3);
    MainWindow& w = m.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QPushButton* endSearch = m.Button("MainWindow_EndSearch");
    QPushButton* search = m.Button("MainWindow_Search");
    ASSERT_FALSE(endSearch->isEnabled());
    const QImage shot = w.grab().toImage();
    ASSERT_TRUE(shot.save(test::ScreenshotPath(m.f.dir.path(), "mainwindow-disabled")));
    // Maps the button into window coordinates, which match the pixels of the grab at a device
    // pixel ratio of 1. Six pixels are cut from each side, leaving 58 by 18 of a 70 by 30 button,
    // so that a dark border is not taken for the text.
    const auto caption = [&w](QPushButton* b) {
        return QRect(b->mapTo(&w, QPoint(0, 0)), b->size()).adjusted(6, 6, -6, -6);
    };
    // The caption sits on the button's face.
    const QColor background = endSearch->palette().color(QPalette::Button);
    const QColor disabled = DarkestIn(shot, caption(endSearch));
    const QColor enabled = DarkestIn(shot, caption(search));
    // The two limits pull in opposite directions: contrast keeps the caption from fading into the
    // button, and the gap in lightness keeps it from looking enabled. If the enabled text has
    // lightness 0, the disabled one must be above 40.
    EXPECT_GE(test::ContrastRatio(disabled, background), 3.0) << disabled.name().toStdString();
    EXPECT_GT(disabled.lightness(), enabled.lightness() + 40) << "still looks disabled";
}

} // namespace
} // namespace kelvra
