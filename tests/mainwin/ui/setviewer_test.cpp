/*
 * Tests the window that selects, orders and sizes the table columns, using a real main window and
 * a small collection. A link between the two passes calls on to the main window and records the
 * tables shown and the repaints requested. The fixture stores a known layout, a test edits the
 * fields and presses Ok, and the result is read from the settings, the saved file, the link and
 * the table headings. Rejected input must change none of them. The last tests check the drawn
 * picture, down to the width of each label.
 */
#include "mainwin/ui/setviewerwindow.h"

#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/p3table.h"
#include "mainwin/layer/windowlayer.h"
#include "mainwin/ui/mainwindow.h"
#include "support/collectionfixture.h"
#include "support/screenshot.h"
#include "support/scriptedprompts.h"
#include "support/windowtests.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kelvra {
namespace {

using test::CollectionFixture;
using test::ScriptedPrompts;

// The real main window behind a link that also counts the repaints asked for.
class CountingLink : public MainWindowLink {
public:
    // Holds a reference without owning the main window, so no call may go through the link once
    // that window is destroyed.
    explicit CountingLink(MainWindow& main) : main_(main) {}
    QWidget* Window() override { return &main_; }
    void ShowTable(int table) override
    {
        // Recorded before passing it on, so tests can check both which table was asked for and
        // what the real table view made of it.
        shown.push_back(table);
        main_.ShowTable(table);
    }
    void ReloadPage() override { main_.ReloadPage(); }
    void EnableRecordCommands() override { main_.EnableRecordCommands(); }
    void SearchModeChanged() override { main_.SearchModeChanged(); }
    void SettingsChanged() override
    {
        ++settingsChanges;
        main_.SettingsChanged();
    }
    bool SyncCurrent() override { return main_.SyncCurrent(); }

    std::vector<int> shown;
    int settingsChanges = 0;

private:
    MainWindow& main_;
};

// The settings arrays count from 0 and the window's rows from 1: ViewerUse[8] belongs to Use(9).
// Keep this shift in mind when comparing the two.
class SetViewer : public ::testing::Test {
protected:
    // Clears every element first, so that exactly two are in use: Title as column 1, 30 wide, and
    // Year as column 2, 4 wide. The main window is built after the settings are filled in, and the
    // link last, as it needs the main window.
    SetViewer() : c(3)
    {
        ConfigRecord& r = c.app.settings.config;
        r.ViewerUse.fill(0);
        r.ViewerOrder.fill(0);
        r.ViewerWidth.fill(10);
        r.ViewerUse[0] = 1; // Title
        r.ViewerOrder[0] = 1;
        r.ViewerWidth[0] = 30;
        r.ViewerUse[8] = 1; // Year
        r.ViewerOrder[8] = 2;
        r.ViewerWidth[8] = 4;
        r.PageSize = 20;
        mainWindow = std::make_unique<MainWindow>(c.app.collection, c.app.settings, prompts, MainWindowCommands{});
        mainWindow->show();
        link = std::make_unique<CountingLink>(*mainWindow);
    }
    // The viewer window goes first, since Window() searches the main window's children and would
    // have nothing to search after the reset. The main window is then destroyed explicitly, while
    // the collection, settings and prompts it was given are still there.
    ~SetViewer() override
    {
        delete Window();
        mainWindow.reset();
        QApplication::processEvents();
        EXPECT_TRUE(prompts.Done());
    }

    QWidget* Open()
    {
        OpenViewerConfig(c.app.collection, c.app.settings, prompts, *link);
        return test::Activate(Window());
    }
    QWidget* Window() { return mainWindow->findChild<QWidget*>("SetViewer"); }
    template <class T> T* Control(const QString& name)
    {
        return test::ControlNamed<T>(Window(), QStringLiteral("SetViewer_") + name);
    }
    QCheckBox* Use(int i) { return Control<QCheckBox>(QStringLiteral("UseCol[%1]").arg(i)); }
    QLineEdit* Order(int i) { return Control<QLineEdit>(QStringLiteral("ColOrder[%1]").arg(i)); }
    QLineEdit* Width(int i) { return Control<QLineEdit>(QStringLiteral("ColWidth[%1]").arg(i)); }
    QLineEdit* PageSize() { return Control<QLineEdit>(QStringLiteral("TVDepth")); }
    // On the box itself: a short label leaves the middle of the control blank.
    void Toggle(int i) { QTest::mouseClick(Use(i), Qt::LeftButton, {}, QPoint(8, 10)); }
    void Click(const char* name) { QTest::mouseClick(Control<QPushButton>(name), Qt::LeftButton); }
    bool Closed()
    {
        test::LetClosedWindowsGo();
        return Window() == nullptr;
    }
    // Reads what the user sees above the columns, in model order. Columns() gives the field names
    // instead, so the two differ: "Star1" is shown as "Actor 1".
    QStringList Headings()
    {
        QStringList headings;
        QAbstractItemModel* model = mainWindow->TableView()->model();
        for (int i = 0; i < model->columnCount(); ++i)
            headings << model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        return headings;
    }

    ScriptedPrompts prompts;
    CollectionFixture c;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<CountingLink> link;
};

TEST_F(SetViewer, OpensWithTwentyEightRowsFromTheSettings)
{
    QWidget* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Video Viewer Configuration");
    EXPECT_EQ(w->pos(), QPoint(50, 5)) << "screen position, as every window of the program";
    EXPECT_TRUE(test::FramedAs(w, 540, 450));
    EXPECT_TRUE(mainWindow->isEnabled()) << "the main window stays enabled";
    for (int i = 1; i <= 28; ++i) {
        EXPECT_EQ(Use(i)->text(), DisplayLabel(i));
        // Rows 1 and 9 are the two elements the fixture put in use. The enabled state of both
        // number fields must follow the check box.
        EXPECT_EQ(Use(i)->isChecked(), i == 1 || i == 9) << i;
        EXPECT_EQ(Order(i)->isEnabled(), Use(i)->isChecked()) << i;
        if (!Use(i)->isChecked()) {
            const QPalette& p = Order(i)->palette();
            EXPECT_NE(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Active, QPalette::Text))
                << "an unused element's fields look disabled";
        }
        EXPECT_EQ(Width(i)->isEnabled(), Use(i)->isChecked()) << i;
        // Rows 1 to 15 form the left block and 16 to 28 the right one, both starting at the same
        // height: row 1 is at 26 + 22 = 48 and row 16 at 352 - 304 = 48.
        EXPECT_EQ(Use(i)->geometry(), QRect(i <= 15 ? 10 : 290, i <= 15 ? 26 + 22 * i : 22 * i - 304, 120, 20));
    }
    EXPECT_EQ(Order(9)->text(), "2");
    EXPECT_EQ(Width(1)->text(), "30");
    EXPECT_EQ(PageSize()->text(), "20");
    EXPECT_EQ(QApplication::focusWidget(), Use(1));

    FocusOrder* order = FocusOrderOf(w);
    ASSERT_NE(order, nullptr);
    // Each row takes three numbers, so row i starts at 3 * i - 2: row 24 has 70, 71 and 72, and
    // row 28 ends at 84. The page size follows at 85.
    EXPECT_EQ(order->ControlAt(70), Use(24)) << "the page size and buttons do not take element 24's place";
    EXPECT_EQ(order->ControlAt(71), Order(24));
    EXPECT_EQ(order->ControlAt(84), Width(28));
    EXPECT_EQ(order->ControlAt(85), PageSize());
    EXPECT_EQ(order->ControlAt(88), Control<QPushButton>("Help"));

    // Switching a row on and off again shows that its fields are updated at once, without Ok.
    Toggle(2);
    EXPECT_TRUE(Use(2)->isChecked());
    EXPECT_TRUE(Order(2)->isEnabled());
    Toggle(2);
    EXPECT_FALSE(Width(2)->isEnabled());
}

// Gives the columns a new order, so that it must come from the numbers typed and not from the row
// positions: Actor 1 is 1, Year 2 and Title 3. The blanks around Year's number must be ignored.
TEST_F(SetViewer, OkStoresSavesAndRefillsTheTableView)
{
    Open();
    Toggle(2); // Actor 1 as column 1
    Order(2)->setText("1");
    Width(2)->setText("25");
    Order(1)->setText("3");
    Order(9)->setText(" 2 ");
    Order(5)->setText("17"); // unchecked: kept as typed
    PageSize()->setText("10");
    Click("Ok");
    EXPECT_TRUE(Closed());

    EXPECT_EQ(c.app.settings.config.ViewerUse[1], 1);
    EXPECT_EQ(c.app.settings.config.ViewerOrder[0], 3);
    EXPECT_EQ(c.app.settings.config.ViewerOrder[4], 17);
    EXPECT_EQ(c.app.settings.config.PageSize, 10);
    // Read back from disk into a separate record, because the settings in memory would be right
    // even if nothing had been saved.
    ConfigRecord saved;
    LoadConfig(c.dir.path(), saved);
    EXPECT_EQ(saved.ViewerUse, c.app.settings.config.ViewerUse);
    EXPECT_EQ(saved.ViewerOrder, c.app.settings.config.ViewerOrder);
    EXPECT_EQ(saved.PageSize, 10);

    // Exactly one table is shown, and it is the collection's, as search mode is off.
    ASSERT_EQ(link->shown, std::vector<int>{c.app.collection.CollectionTable()});
    EXPECT_EQ(mainWindow->TableView()->Columns(), (QStringList{"Star1", "Year", "Title"}));
    EXPECT_EQ(Headings(), (QStringList{"Actor 1", "Year", "Title"}));
    // The page size is now 10, yet the page has three rows, the number the collection fixture was
    // built with.
    EXPECT_EQ(mainWindow->TableView()->PageRowCount(), 3);
    EXPECT_GE(link->settingsChanges, 1) << "the page size box is repainted";

    // The unchecked row comes back with its number but still disabled, so switching it on later
    // starts from the earlier value.
    Open();
    EXPECT_EQ(Order(5)->text(), "17");
    EXPECT_FALSE(Order(5)->isEnabled());
}

TEST_F(SetViewer, ASettingsFileThatCannotBeWrittenIsTold)
{
    // A folder with the settings file's name makes the write fail.
    ASSERT_TRUE(QDir(c.dir.path()).mkdir("Kelvra2.CFG"));
    Open();
    PageSize()->setText("10");
    // Registered before the click, because the message appears while Ok is being handled.
    prompts.Expect("The settings file " + QDir::toNativeSeparators(c.dir.file("Kelvra2.CFG")) +
                       " could not be written: a folder has that name.  The new settings are used until the program "
                       "ends.",
                   PromptAnswer::Ok, "Error");
    Click("Ok");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(c.app.settings.config.PageSize, 10);
    EXPECT_TRUE(QFileInfo(c.dir.file("Kelvra2.CFG")).isDir());
}

TEST_F(SetViewer, InSearchModeTheSearchResultIsShownAgain)
{
    // Uses a second handle on a table as the search result, so that SearchTable() has something to
    // return. With search mode on, Ok must show that table in place of the collection's.
    c.app.collection.AdoptSearchTable(c.app.collection.engine().OpenTable(c.app.collection.Session(), "K2TAB"));
    c.app.collection.SetSearchMode(true);
    Open();
    Click("Ok");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(link->shown, std::vector<int>{c.app.collection.SearchTable()});
    c.app.collection.SetSearchMode(false);
}

TEST_F(SetViewer, AFailedCheckPointsAtItsFieldAndStoresNothing)
{
    // A full copy, so that the comparisons further down cover every setting and not just the
    // fields edited here.
    const ConfigRecord before = c.app.settings.config;
    Open();
    Width(9)->setText("201");
    prompts.Expect("Invalid width specified.  Width must be less or equal to 200.  Please correct.", PromptAnswer::Ok,
                   "Invalid Width");
    Click("Ok");
    EXPECT_EQ(QApplication::focusWidget(), Width(9));
    // The rejected text is selected, so typing replaces it.
    EXPECT_EQ(Width(9)->selectedText(), "201");

    // 200 is the highest width accepted: with it in place, the check moves on to the page size and
    // stops at 1001.
    Width(9)->setText("200");
    PageSize()->setText("1001");
    prompts.Expect("Invalid page size specified.  The page size must be between 10 and 1000.  Please correct.",
                   PromptAnswer::Ok, "Invalid Order");
    Click("Ok");
    EXPECT_EQ(QApplication::focusWidget(), PageSize());
    EXPECT_EQ(PageSize()->selectedText(), "1001");

    // The page size still reads 1001, yet the message is about the missing items, so that check
    // comes before the one on the page size. The focus goes to the first row, where an element can
    // be selected.
    Toggle(1);
    Toggle(9);
    prompts.Expect("No items have been selected for the video viewer.  At least one item must be selected.  Please "
                   "correct.",
                   PromptAnswer::Ok, "No Viewer Items");
    Click("Ok");
    EXPECT_EQ(QApplication::focusWidget(), Use(1));
    // Goes over all three messages collected so far; each must have the same icon and sound.
    for (const MessageRequest& m : prompts.messages) {
        EXPECT_EQ(m.icon, PromptIcon::Exclamation);
        EXPECT_EQ(m.beep, Beep::Exclamation);
    }

    EXPECT_FALSE(Closed());
    EXPECT_EQ(c.app.settings.config, before);
    EXPECT_TRUE(link->shown.empty());
    Click("Cancel");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(c.app.settings.config, before);
}

TEST_F(SetViewer, Screenshot)
{
    QWidget* w = Open();
    QApplication::processEvents();
    const test::Screenshot shot(w, c.dir.path(), "setviewer");
    EXPECT_EQ(shot.image().size(), w->size());
    // Both blocks' headings are painted in the major-titles colour.
    const QColor titles = ToQColor(c.app.settings.config.ColourSets[4][Colour::MajorTitles]);
    EXPECT_GT(shot.Count(QRect(10, 5, 230, 40), titles), 100);
    EXPECT_GT(shot.Count(QRect(290, 5, 230, 40), titles), 100);
    // A used element's boxes show their numbers in dark text, an unused
    // element's are greyed; every row is whole in the picture.
    for (int i = 1; i <= 28; ++i) {
        SCOPED_TRACE(i);
        const bool used = i == 1 || i == 9;
        // Below 80 counts as dark text. Comparing the result with used tests both directions: a
        // greyed field with dark digits fails just as a used field without them does.
        EXPECT_EQ(shot.Darkest(Order(i)) < 80, used);
        EXPECT_EQ(shot.Darkest(Width(i)) < 80, used);
        EXPECT_TRUE(shot.ShowsWhole(Use(i)));
        EXPECT_TRUE(shot.ShowsWhole(Width(i)));
    }
    EXPECT_LT(shot.Darkest(PageSize()), 80);
    for (const char* button : {"Ok", "Cancel", "Help"})
        EXPECT_TRUE(shot.ShowsWhole(Control<QPushButton>(button))) << button;
    EXPECT_EQ(test::CutOrOutside(w), QStringList());
    EXPECT_EQ(test::ButtonsThatLookEnabledWhenDisabled(w), QStringList());
}

} // namespace
} // namespace kelvra

namespace kelvra {
namespace {

// Leftmost to rightmost column of rect holding a pixel much darker than the
// background; 0 when none does.
int InkWidth(const QImage& image, const QRect& rect, const QColor& background)
{
    // The result spans from the first to the last column with ink, gaps included: ink in columns 5
    // and 9 alone gives 9 - 5 + 1 = 5. A rectangle reaching beyond the image is cut to it, so no
    // pixel outside is read.
    int left = -1, right = -1;
    const QRect in = rect.intersected(image.rect());
    for (int x = in.left(); x <= in.right(); ++x) {
        for (int y = in.top(); y <= in.bottom(); ++y) {
            // A difference of more than 60 in lightness is needed, which passes over the faintest
            // smoothed edges of the letters. One such pixel settles the column, so the rest of it
            // is skipped.
            if (background.lightness() - QColor(image.pixel(x, y)).lightness() > 60) {
                left = left < 0 ? x : left;
                right = x;
                break;
            }
        }
    }
    return left < 0 ? 0 : right - left + 1;
}

// Each element's label shows whole beside its box: the picture holds as much
// of the caption as the caption drawn with room to spare ("Oscar
// Nominations" was cut to "Oscar Nominatior").
TEST_F(SetViewer, EveryLabelShowsWhole)
{
    QWidget* w = Open();
    QApplication::processEvents();
    const QImage shot = w->grab().toImage();
    ASSERT_TRUE(shot.save(test::ScreenshotPath(c.dir.path(), "setviewer-labels")));
    const QColor background = w->palette().color(QPalette::Window);
    for (int i = 1; i <= kFieldCount; ++i) {
        QCheckBox* box = Use(i);
        SCOPED_TRACE(box->text().toStdString());
        EXPECT_EQ(box->size(), QSize(120, 20));
        QStyleOptionButton option;
        // The style is asked where it puts the label beside the mark, so the test follows the
        // style in use without assuming an indicator width.
        option.initFrom(box);
        const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);

        // The reference picture is 100 pixels wider than the room the label has, so a caption cut
        // in the window is still whole here.
        QImage free(contents.width() + 100, box->height(), QImage::Format_RGB32);
        free.fill(background);
        QPainter painter(&free);
        painter.setFont(box->font());
        painter.setPen(Qt::black);
        // Starts two pixels in, so that the first letter is not clipped at the image edge. The
        // shift does not affect the result, as InkWidth measures from the first inked column.
        painter.drawText(free.rect().adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, box->text());
        painter.end();

        const int whole = InkWidth(free, free.rect(), background);
        // The contents rectangle is relative to the check box and has to be moved by the box's
        // position to match the picture of the whole window.
        const int shown = InkWidth(shot, contents.translated(box->pos()), background);
        EXPECT_GT(whole, 0);
        // Guards against one pixel of difference from smoothing, while a missing letter is well
        // beyond that.
        EXPECT_NEAR(shown, whole, 1);
    }
}

} // namespace
} // namespace kelvra
