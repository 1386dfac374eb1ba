/*
 * Drives the List Maintenance window through its real buttons, edit boxes and keys, and compares
 * what it shows with the settings and the files on disk. A test sets up the entries in the
 * settings, opens the window, queues the answer to each message box before the click that raises
 * it, and then checks lists, selection and focus. Edits stay inside the window until Ok, which
 * writes the files and loads the settings from them again; Cancel drops them. The fixture closes
 * whatever is still open and fails a test that leaves a queued answer unused.
 */
#include "app/program.h"
#include "lists/picklistfiles.h"
#include "lists/ui/openlistmaintenance.h"
#include "mainwin/layer/typinglimit.h"

#include "support/screenshot.h"
#include "support/scriptedprompts.h"
#include "support/showplacement.h"
#include "support/tempworkdir.h"
#include "support/windowtests.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Control names carry the window's prefix: "Ok" becomes "MaintainLists_Ok".
QString N(const QString& name)
{
    return QStringLiteral("MaintainLists_") + name;
}

// Reads the rows in the order shown, so a comparison checks the sorting as well as the content.
QStringList Entries(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

// The marker keeps "nothing selected" apart from a selected entry with empty text.
QString Selected(const QListWidget* list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? QStringLiteral("<none>") : items.first()->text();
}

class ListMaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.settings.WorkDir = dir.path();
        app.settings.config = DefaultConfig();
        // Deliberately out of order and in mixed case, so a test can tell the window's sorted view
        // from the untouched settings.
        app.settings.lists.Categories.entries = {"Drama", "action", "Comedy"};
        app.settings.lists.PersonalRatings.entries = {"Good"};
        app.settings.lists.Ratings.entries = {"R", "PG", "G"};
        app.settings.lists.Oscars.entries = {};
        owner.setObjectName("Owner");
        owner.show();
    }

    void TearDown() override
    {
        // Closing comes before the check of the prompts, so a question asked on closing is
        // answered from the same queue.
        if (window)
            window->close();
        LetClosedWindowsGo();
        EXPECT_TRUE(prompts.Done()) << "unused expected prompts";
    }

    QWidget* Open()
    {
        // Set before opening because the tests check that both Ok and Cancel clear it.
        app.settings.ListsFromMain = true;
        OpenListMaintenance(app.settings, prompts, &owner, [this] { ++afterOk; });
        window = Activate(OpenWindow("MaintainLists"));
        return window;
    }

    // Takes the name without its prefix. The window must be open, since the search starts from it.
    template <class T> T* Ctl(const QString& name) { return window->findChild<T*>(N(name)); }
    QListWidget* List(const QString& name) { return Ctl<QListWidget>(name); }
    void Click(const QString& button) { QTest::mouseClick(Ctl<QPushButton>(button), Qt::LeftButton); }
    // Replaces the text of the box and clicks the add button that belongs to it.
    void Enter(const QString& box, const QString& text)
    {
        Ctl<QLineEdit>(box)->setText(text);
        // The category box is the exception to the naming: "Topic" goes with "AddTopic", but
        // "Catalog" with "AddCountry".
        Click(box == "Catalog" ? "AddCountry" : "Add" + box);
    }

    // Members are destroyed in reverse order, so the owner goes before the prompts and the
    // settings, and the directory goes last.
    TempWorkDir dir;
    Program app;
    ScriptedPrompts prompts;
    QWidget owner;
    // Becomes null by itself when the window is deleted, so TearDown can test it after a window
    // has gone.
    QPointer<QWidget> window;
    int afterOk = 0;
};

} // namespace

TEST_F(ListMaintenanceTest, OpensOverItsOwnerWithSortedListsAndCancelChangesNothing)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(window->windowTitle(), "List Maintenance");
    EXPECT_TRUE(test::FramedAs(window, 640, 380));
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_EQ(FocusName(), N("Catalog"));
    // The order ignores case. By character code "action" would come last, after "Comedy" and
    // "Drama".
    EXPECT_EQ(Entries(List("CategoryList")), QStringList({"action", "Comedy", "Drama"}));
    EXPECT_EQ(Selected(List("CategoryList")), "action");
    EXPECT_EQ(Selected(List("RatingList")), "G");
    EXPECT_EQ(Selected(List("OscarList")), "<none>");
    const std::pair<const char*, int> limits[] = {{"Catalog", 20}, {"Topic", 15}, {"Rating", 15}, {"Oscar", 30}};
    for (const auto& [box, limit] : limits)
        EXPECT_EQ(TypingLimitOf(Ctl<QLineEdit>(box)), limit) << box;
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // This character takes two QChars, so 16 of them are 32 units and the 15 that remain are 30. A
    // limit counted in QChars would stop after seven.
    Ctl<QLineEdit>("Topic")->insert(smile.repeated(16));
    EXPECT_EQ(Ctl<QLineEdit>("Topic")->text(), smile.repeated(15)) << "the limit counts characters";
    Ctl<QLineEdit>("Topic")->clear();

    // Two additions and a deletion are made first, so that Cancel has something to drop.
    Enter("Catalog", "Western");
    Enter("Oscar", "Best Picture");
    prompts.Expect("Are you sure you want to delete this Rating?", PromptAnswer::Yes, "Warning");
    Click("DeleteRating");
    Click("Cancel");
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_TRUE(WaitUntilActive(&owner)) << "the opener takes the keyboard back";
    EXPECT_FALSE(app.settings.ListsFromMain);
    EXPECT_EQ(afterOk, 0);
    // Even the original order is kept: the sorting done for display must not reach the settings on
    // Cancel.
    EXPECT_EQ(app.settings.lists.Categories.entries, QStringList({"Drama", "action", "Comedy"}));
    EXPECT_EQ(app.settings.lists.Ratings.entries, QStringList({"R", "PG", "G"}));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "nothing written";
}

TEST_F(ListMaintenanceTest, AddRules)
{
    ASSERT_NE(Open(), nullptr);
    const char* const columns[][3] = {
        {"Catalog", "AddCountry", "No Category"},
        {"Topic", "AddTopic", "No Rating"},
        {"Rating", "AddRating", "No Rating"},
        {"Oscar", "AddOscar", "No Oscar"},
    };
    for (const auto& column : columns) {
        // Text made of spaces alone counts as empty. With four boxes and two texts, eight messages
        // are expected, and after each one the focus must be on the box that was refused.
        for (const char* empty : {"", "    "}) {
            Ctl<QLineEdit>(column[0])->setText(empty);
            prompts.Expect("No valid information has been entered.", PromptAnswer::Ok, column[2]);
            Click(column[1]);
            EXPECT_EQ(FocusName(), N(column[0]));
        }
    }
    EXPECT_EQ(List("CategoryList")->count(), 3);

    // Spaces at both ends are cut off. The new entry is selected, and the box is emptied and
    // focused for the next one.
    Enter("Catalog", "  Western ");
    EXPECT_EQ(Entries(List("CategoryList")), QStringList({"action", "Comedy", "Drama", "Western"}));
    EXPECT_EQ(Selected(List("CategoryList")), "Western");
    EXPECT_EQ(Ctl<QLineEdit>("Catalog")->text(), "");
    EXPECT_EQ(FocusName(), N("Catalog"));
    Enter("Catalog", "comedy");
    Enter("Catalog", "Comedy");
    EXPECT_EQ(List("CategoryList")->count(), 6) << "duplicates are allowed";
    // Compared without case, since "Comedy" and "comedy" sort as equal and the rule does not fix
    // which of them is selected.
    EXPECT_EQ(Selected(List("CategoryList")).compare("comedy", Qt::CaseInsensitive), 0);

    // Enter on the focused add button clicks it.
    Ctl<QLineEdit>("Topic")->setText("Fair");
    Ctl<QPushButton>("AddTopic")->setFocus();
    // The key goes to whichever widget has the focus, so this also proves that the button took it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Entries(List("TopicList")), QStringList({"Fair", "Good"}));
}

TEST_F(ListMaintenanceTest, LimitsOfTheFourLists)
{
    QStringList many;
    // Three padded digits give C000 to C599, which makes the text order the same as the number
    // order.
    for (int i = 0; i < 600; ++i)
        many << QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'));
    app.settings.lists.Categories.entries = many;
    // The lists are filled exactly to their limits, 600 categories and 300 in each of the others,
    // so the next addition is the first one too many.
    app.settings.lists.PersonalRatings.entries = many.mid(0, 300);
    app.settings.lists.Ratings.entries = many.mid(0, 300);
    app.settings.lists.Oscars.entries = many.mid(0, 300);
    ASSERT_NE(Open(), nullptr);
    const char* const cases[][3] = {
        {"Catalog", "AddCountry", "Could not add Category.  Maximum limit of 600 categories has already been entered."},
        {"Topic", "AddTopic", "Could not add Personal Rating.  Maximum limit of 300 ratings has already been entered."},
        {"Rating", "AddRating", "Could not add Rating.  Maximum limit of 300 ratings has already been entered."},
        {"Oscar", "AddOscar", "Could not add Oscar.  Maximum limit of 300 Oscars has already been entered."},
    };
    for (const auto& c : cases) {
        Ctl<QLineEdit>(c[0])->setText("One more");
        prompts.Expect(c[2], PromptAnswer::Ok, "Limit Reached");
        Click(c[1]);
        // A refused entry stays in its box, so it can be added later without typing it again.
        EXPECT_EQ(Ctl<QLineEdit>(c[0])->text(), "One more");
    }
    EXPECT_EQ(List("CategoryList")->count(), 600);

    // After a delete there is room for one again.
    prompts.Expect("Are you sure you want to delete this Oscar?", PromptAnswer::Yes, "Warning");
    Click("DeleteOscar");
    // The box still holds "One more" from the loop above. The list goes from 300 to 299 and back
    // to 300.
    Click("AddOscar");
    EXPECT_EQ(List("OscarList")->count(), 300);
    EXPECT_EQ(Selected(List("OscarList")), "One more");
}

TEST_F(ListMaintenanceTest, DeleteRules)
{
    ASSERT_NE(Open(), nullptr);
    QListWidget* list = List("CategoryList"); // action, Comedy, Drama
    const QString confirm = "Are you sure you want to delete this Category?";

    // Answering No keeps the entry and leaves the focus on the delete button.
    list->setCurrentRow(1);
    prompts.Expect(confirm, PromptAnswer::No, "Warning");
    Click("DeleteCategory");
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(FocusName(), N("DeleteCategory"));

    // After a deletion the selection stays at the same row, or moves to the last row when that one
    // is gone. Here row 2 was the last, so row 1 is selected.
    list->setCurrentRow(2);
    prompts.Expect(confirm, PromptAnswer::Yes, "Warning");
    Click("DeleteCategory");
    EXPECT_EQ(Entries(list), QStringList({"action", "Comedy"}));
    EXPECT_EQ(Selected(list), "Comedy") << "the new last entry";

    // Row 0 is removed and the entry that moves up into it is selected.
    list->setCurrentRow(0);
    prompts.Expect(confirm, PromptAnswer::Yes, "Warning");
    Click("DeleteCategory");
    EXPECT_EQ(Selected(list), "Comedy") << "the former second entry";

    // The last entry goes too. From then on the button gives a notice instead of a question, as
    // there is nothing to confirm.
    prompts.Expect(confirm, PromptAnswer::Yes, "Warning");
    Click("DeleteCategory");
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(Selected(list), "<none>");
    prompts.Expect("No categories are available for deletion.", PromptAnswer::Ok, "No Category");
    Click("DeleteCategory");
    prompts.Expect("No Oscars are available for deletion.", PromptAnswer::Ok, "No Oscar");
    Click("DeleteOscar");
    EXPECT_EQ(FocusName(), N("DeleteOscar"));

    // The question comes with its beep, the question icon and No as default.
    prompts.Expect("Are you sure you want to delete this Rating?", PromptAnswer::No, "Warning");
    // The personal ratings use the same wording as the ratings, so the text alone does not tell
    // which list was meant.
    Click("DeleteTopic");
    const MessageRequest& asked = prompts.messages.back();
    EXPECT_EQ(asked.buttons, PromptButtons::YesNo);
    EXPECT_EQ(asked.defaultButton, PromptAnswer::No);
    EXPECT_EQ(asked.icon, PromptIcon::Question);
    EXPECT_EQ(asked.beep, Beep::Question);
}

TEST_F(ListMaintenanceTest, OkWritesEveryListSortedAndReloads)
{
    // The file starts out unsorted, so the sorted result below can come only from Ok.
    ASSERT_TRUE(WritePickList(app.settings.WorkDir, app.settings.lists.Categories, {"Drama", "action", "Comedy"}));
    ASSERT_NE(Open(), nullptr);
    Enter("Catalog", "Western");
    // Added twice to show that duplicates survive the saving and loading.
    Enter("Catalog", "Western");
    Enter("Oscar", "Best Picture");
    Click("Ok");
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_FALSE(app.settings.ListsFromMain);
    EXPECT_EQ(afterOk, 1);

    // Loaded into a fresh object, so these checks see what is in the files and not what the
    // settings hold in memory.
    PickLists onDisk;
    LoadPickLists(app.settings.WorkDir, onDisk);
    EXPECT_EQ(onDisk.Categories.entries, QStringList({"action", "Comedy", "Drama", "Western", "Western"}));
    EXPECT_EQ(onDisk.Ratings.entries, QStringList({"G", "PG", "R"}));
    EXPECT_EQ(onDisk.PersonalRatings.entries, QStringList({"Good"}));
    EXPECT_EQ(onDisk.Oscars.entries, QStringList({"Best Picture"}));
    EXPECT_EQ(app.settings.lists.Categories.entries, onDisk.Categories.entries);
    EXPECT_EQ(app.settings.lists.Oscars.entries, onDisk.Oscars.entries);
}

TEST_F(ListMaintenanceTest, AFileThatCannotBeWrittenIsReportedAndTheOthersAreSaved)
{
    // A directory of that name makes the write fail for every user, whereas a read-only file would
    // not stop a run as root.
    ASSERT_TRUE(QDir(dir.path()).mkdir("CATEGORY.LST")); // in the way of the file
    ASSERT_NE(Open(), nullptr);
    prompts.Expect("Unable to save Categories to disk.", PromptAnswer::Ok, "Disk Error");
    Click("Ok");
    EXPECT_EQ(prompts.messages.back().icon, PromptIcon::Exclamation);
    PickLists onDisk;
    LoadPickLists(app.settings.WorkDir, onDisk);
    EXPECT_EQ(onDisk.Ratings.entries, QStringList({"G", "PG", "R"}));
    EXPECT_TRUE(app.settings.lists.Categories.entries.isEmpty()) << "reloaded from the files: there is none";
    // The callback runs although one of the files failed.
    EXPECT_EQ(afterOk, 1);
}

TEST_F(ListMaintenanceTest, TabOrder)
{
    ASSERT_NE(Open(), nullptr);
    // The window opens with the focus on "Catalog", so the first Tab reaches "AddCountry". Ending
    // the list with "Catalog" shows that the order closes into a circle.
    const QStringList order = {"AddCountry",   "CategoryList", "DeleteCategory", "Topic",     "AddTopic",
                               "TopicList",    "DeleteTopic",  "Rating",         "AddRating", "RatingList",
                               "DeleteRating", "Oscar",        "AddOscar",       "OscarList", "DeleteOscar",
                               "Ok",           "Cancel",       "Help",           "Catalog"};
    for (const QString& name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Stops at the first wrong control, because every later step would be off as well.
        ASSERT_EQ(FocusName(), N(name));
    }
    // One step back from "Catalog" crosses the end of the circle to "Help".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(FocusName(), N("Help"));
    window->setFocus(); // the window itself getting the focus passes it on
    EXPECT_EQ(FocusName(), N("AddCountry"));
}

// After each of its message boxes the window has the keyboard again, at the
// box the rule names, also where no window manager gives it back.
TEST(ListMaintenanceBoxes, FocusComesBackAfterARealBox)
{
    TempWorkDir dir;
    Program app;
    app.settings.WorkDir = dir.path();
    app.settings.lists.Categories.entries = {"Drama"};
    BoxesTakeTheKeyboard boxes;
    QWidget owner;
    owner.show();
    OpenListMaintenance(app.settings, boxes, &owner, {});
    QWidget* window = OpenWindow("MaintainLists");
    ASSERT_NE(window, nullptr);
    // Activation arrives some time after the box closes, so the focus is read only once the window
    // is active again.
    const auto backOn = [window](const QString& name) {
        EXPECT_TRUE(WaitUntilActive(window));
        EXPECT_EQ(FocusName(), N(name));
    };
    boxes.Expect("No valid information has been entered.", PromptAnswer::Ok, "No Category");
    QTest::mouseClick(window->findChild<QPushButton*>(N("AddCountry")), Qt::LeftButton);
    backOn("Catalog");
    boxes.Expect("Are you sure you want to delete this Category?", PromptAnswer::No, "Warning");
    QTest::mouseClick(window->findChild<QPushButton*>(N("DeleteCategory")), Qt::LeftButton);
    backOn("DeleteCategory");
    window->close();
    // Carries out pending deferred deletions now, while the boxes and the settings still exist.
    // Without a running event loop they would otherwise wait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes.Done());
}

TEST_F(ListMaintenanceTest, IsPlacedByItsFrame)
{
    // Has to exist before the window opens, or it would miss the moment of showing.
    ShowPlacementSpy spy;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(spy.ShownAt("MaintainLists"), QPoint(0, 50)) << "placed before it shows";
    // The frame includes the title bar, so it is the outer corner that lies at (0, 50), not the
    // content.
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(0, 50));
    Click("Cancel");
}

// The lists scroll up and down only, as the layout has them: an entry too
// long ends in "..." with the whole text as its tool tip.
TEST_F(ListMaintenanceTest, ListsHaveNoHorizontalBar)
{
    app.settings.lists.Oscars.entries = {"Best Original Screenplay Award", "Best Actor in a Supporting Role",
                                         "Best Picture"};
    app.settings.lists.Categories.entries = {"Documentary Features"};
    ASSERT_NE(Open(), nullptr);
    // Lets pending layout and paint events finish before the picture is taken.
    QApplication::processEvents();
    const QImage shot = window->grab().toImage();
    ASSERT_TRUE(shot.save(test::ScreenshotPath(dir.path(), "listmaintenance")));
    EXPECT_EQ(test::ButtonsThatLookEnabledWhenDisabled(window), QStringList());
    for (const char* name : {"CategoryList", "TopicList", "RatingList", "OscarList"}) {
        QListWidget* list = List(name);
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << name;
        // The viewport must reach down to the frame. QRect's bottom is the last row inside, so a
        // list 100 high with a frame of 1 gives 98; a horizontal bar would make it smaller.
        EXPECT_EQ(list->viewport()->geometry().bottom(), list->height() - 1 - list->frameWidth()) << name;
        // A point just inside the lower left corner, where a horizontal bar would be drawn. It is
        // mapped to the window because the picture shows the whole window.
        const QPoint corner =
            list->mapTo(window, QPoint(list->frameWidth() + 1, list->height() - list->frameWidth() - 3));
        EXPECT_EQ(QColor(shot.pixel(corner)), list->palette().color(QPalette::Base)) << name;
    }
    // Row 1 after sorting: "Best Actor in a Supporting Role" comes first and "Best Picture" last.
    EXPECT_EQ(List("OscarList")->item(1)->toolTip(), "Best Original Screenplay Award");
    Click("Cancel");
}
