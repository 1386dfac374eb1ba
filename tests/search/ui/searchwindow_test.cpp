#include "search/searchfixture.h"
#include "search/ui/searchcriteriawindow.h"
#include "support/screenshot.h"
#include "support/scriptedprompts.h"
#include "support/windowtests.h"

#include "mainwin/layer/focusorder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kelvra {
namespace {

// Also notes the name each shown table has in the engine.
class FakeMainWindow : public test::MainWindowStandIn {
public:
    explicit FakeMainWindow(Program& app) : app_(app) {}
    // The name is read during the call, because a later search closes the handle and its name
    // could then no longer be asked for.
    void ShowTable(int table) override
    {
        MainWindowStandIn::ShowTable(table);
        shownNames.push_back(app_.collection.engine().TableName(app_.collection.Session(), table));
    }

    QStringList shownNames; // empty for a handle that was not open

private:
    Program& app_;
};

using test::ScriptedPrompts;
using test::SearchCollection;

// Keeps no pointer to the window but looks it up by object name each time, since a test may close
// it and open another.
class SearchWindow : public ::testing::Test {
protected:
    // The lists are given unsorted and without an empty item. Sorted behind the empty first item,
    // the categories become "", comedy, Drama, Horror, Science Fiction, which is why the tests
    // below use index 3 for Horror.
    SearchWindow() : main(c.app)
    {
        c.AddSamples();
        c.app.settings.lists.Categories.entries = {"Science Fiction", "Horror", "comedy", "Drama"};
        c.app.settings.lists.Ratings.entries = {"R", "PG"};
        c.app.settings.lists.PersonalRatings.entries = {"Good"};
    }
    // Runs before the members are destroyed, so a window still open goes while the collection,
    // prompts and main window it was given exist. If the window is already closed, the delete gets
    // null and does nothing.
    ~SearchWindow() override
    {
        delete Window();
        QApplication::processEvents();
        EXPECT_TRUE(prompts.Done());
    }

    // The window is activated because Qt gives keyboard focus only within an active window, and
    // many checks here depend on focus.
    QWidget* Open()
    {
        OpenSearchCriteria(c.app.collection, c.app.settings, c.app.searchCriteria, prompts, main);
        return test::Activate(Window());
    }
    QWidget* Window() { return main.Window()->findChild<QWidget*>("GetSearchCriteria"); }
    // Control names are the window's name, an underscore and the short name, so "Title" finds
    // GetSearchCriteria_Title.
    template <class T> T* Control(const char* name)
    {
        return test::ControlNamed<T>(Window(), QStringLiteral("GetSearchCriteria_") + QLatin1String(name));
    }
    QLineEdit* Edit(const char* name) { return Control<QLineEdit>(name); }
    QComboBox* List(const char* name) { return Control<QComboBox>(name); }
    void Click(const char* name) { QTest::mouseClick(Control<QPushButton>(name), Qt::LeftButton); }
    // Closed means gone from the main window's children; a window that was only hidden would still
    // be found.
    bool Closed()
    {
        test::LetClosedWindowsGo();
        return Window() == nullptr;
    }

    // The order matters: main is built from c.app and keeps a reference to it, so c must come
    // first and be destroyed last.
    SearchCollection c;
    FakeMainWindow main;
    ScriptedPrompts prompts;
};

TEST_F(SearchWindow, ControlsInFocusOrderAndListsSortedWithAnEmptyFirstItem)
{
    QWidget* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Search Criteria");
    EXPECT_EQ(w->pos(), QPoint(15, 20)) << "screen position, as every window of the program";
    EXPECT_TRUE(test::FramedAs(w, 610, 409));
    EXPECT_FALSE(main.Window()->isEnabled()) << "the main window is disabled while the window is open";
    EXPECT_EQ(QApplication::focusWidget(), Edit("Title"));
    // Sixteen fields followed by four buttons, in Tab order.
    const char* names[] = {"Title",    "Actor1",   "Actor2",  "Producer", "Director",   "ReleasedBy", "Year",
                           "MediaNum", "KeyWords", "Summary", "OscarNom", "OscarAward", "Category",   "Rating",
                           "PersRate", "Content",  "Ok",      "Cancel",   "Clear",      "Help"};
    FocusOrder* order = FocusOrderOf(w);
    ASSERT_NE(order, nullptr);
    // Positions in the focus order start at 1, the array at 0: Title, names[0], is control 1.
    for (int i = 0; i < 20; ++i) {
        ASSERT_NE(order->ControlAt(i + 1), nullptr) << i + 1;
        EXPECT_EQ(order->ControlAt(i + 1)->objectName(), QStringLiteral("GetSearchCriteria_") + names[i]);
    }
    EXPECT_EQ(Edit("Actor2")->accessibleName(), "Actor/Actress");
    EXPECT_EQ(List("PersRate")->accessibleName(), "Personal Rating");

    auto items = [](QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    // Sorted without regard to case; by character code the lower-case "comedy" would come last.
    EXPECT_EQ(items(List("Category")), (QStringList{"", "comedy", "Drama", "Horror", "Science Fiction"}));
    EXPECT_EQ(items(List("Rating")), (QStringList{"", "PG", "R"}));
    EXPECT_EQ(items(List("Content")), (QStringList{"", "Home Video", "Movie", "Television"}));

    Edit("Title")->setFocus();
    QTest::keyClicks(Edit("Title"), QString(70, 'x'));
    EXPECT_EQ(Edit("Title")->text().size(), 60) << "sixty characters can be typed";
    QTest::keyClicks(Edit("Year"), "123456");
    EXPECT_EQ(Edit("Year")->text(), "1234");
    Edit("Summary")->insert(QString(150, 's'));
    EXPECT_EQ(Edit("Summary")->text().size(), 110) << "a pasted text is cut to the limit, not refused";
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The emoji is one character but two UTF-16 units. Ten of them make 20 units, while a
    // QLineEdit's own maximum length of 10 would stop at five.
    Edit("MediaNum")->insert(smile.repeated(11));
    EXPECT_EQ(Edit("MediaNum")->text(), smile.repeated(10)) << "the limit counts characters, not UTF-16 units";
}

TEST_F(SearchWindow, FoundVideosSwitchTheMainWindowIntoSearchMode)
{
    Open();
    // The blanks around the word are trimmed before it is remembered, as the check for "star"
    // below shows.
    QTest::keyClicks(Edit("Title"), "  star ");
    // Index 2 because the empty item is 0 and Home Video is 1. The content also leaves out "A Star
    // Is Born", which has none, so one video remains.
    List("Content")->setCurrentIndex(2); // Movie
    Click("Ok");
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(main.Window()->isEnabled());
    EXPECT_TRUE(c.app.collection.SearchMode());
    EXPECT_EQ(main.searchModeChanges, 1);
    ASSERT_EQ(main.shownTables.size(), 1u);
    EXPECT_EQ(main.shownTables[0], c.app.collection.SearchTable());
    EXPECT_EQ(c.Titles(c.app.collection.SearchTable()), QStringList{"Star Wars"});
    EXPECT_EQ(c.app.searchCriteria.Title, "star");
    EXPECT_EQ(c.app.searchCriteria.ContentIndex, 2);
    EXPECT_EQ(c.app.searchCriteria.ContentText, "Movie");

    // The criteria are remembered and shown again.
    Open();
    EXPECT_EQ(Edit("Title")->text(), "star");
    EXPECT_EQ(List("Content")->currentText(), "Movie");
    EXPECT_EQ(QApplication::focusWidget(), Edit("Title"));
}

TEST_F(SearchWindow, NoCriteriaWarnsAndKeepsTheWindowOpen)
{
    Open();
    QTest::keyClicks(Edit("KeyWords"), "    ");
    // Expected before the click, because the prompt is answered while the click is being handled.
    prompts.Expect("Enter search criteria in appropriate data entry field(s)", PromptAnswer::Ok, "No Search Criteria");
    Click("Ok");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(prompts.messages[0].beep, Beep::Exclamation);
    EXPECT_FALSE(Closed());
    // Without criteria no handle is replaced, so the main window needs no new table.
    EXPECT_TRUE(main.shownTables.empty()) << "tables untouched";
    EXPECT_FALSE(main.Window()->isEnabled());
}

TEST_F(SearchWindow, NothingFoundSelectsTheTitleAndReattachesTheView)
{
    Open();
    QTest::keyClicks(Edit("Title"), "zzz");
    prompts.Expect("No entry found matching search criteria", PromptAnswer::Ok, "Search");
    Click("Ok");
    EXPECT_FALSE(Closed());
    // The text is selected so that typing replaces it.
    EXPECT_EQ(Edit("Title")->selectedText(), "zzz");
    EXPECT_FALSE(c.app.collection.SearchMode());
    EXPECT_TRUE(c.app.collection.SearchTableExists());
    // Search mode did not change, yet the main window is called: the search closed the old
    // collection handle, and the view would otherwise stay on a dead one.
    ASSERT_EQ(main.shownNames.size(), 1u);
    EXPECT_EQ(main.shownNames[0], kCollectionTableName) << "the view follows the reopened collection";
    EXPECT_EQ(main.shownTables[0], c.app.collection.CollectionTable());
}

TEST_F(SearchWindow, FailedDerivationInSearchModeShowsTheCollectionAgain)
{
    // Searching directly puts the collection into search mode without telling the main window, so
    // its counters still stand at zero. The title stays in the criteria, so the window opens
    // filled in and Ok needs no typing.
    c.app.searchCriteria.Title = "a";
    ASSERT_EQ(RunSearch(c.app.collection, c.app.searchCriteria), SearchResult::Found);
    Open();
    auto* window = qobject_cast<SearchCriteriaWindow*>(Window());
    ASSERT_NE(window, nullptr);
    window->SetFaultForTests(SearchFaultForTests::FirstDerivation);
    prompts.Expect("Could not create Derived Table", PromptAnswer::Ok, "Search Failed");
    Click("Ok");
    // The window stayed open after the first failure, so the same pointer serves the second.
    window->SetFaultForTests(SearchFaultForTests::OpenResult);
    prompts.Expect("Could not Open Table", PromptAnswer::Ok, "Search Failed");
    Click("Ok");
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].icon, PromptIcon::None);
    EXPECT_EQ(prompts.messages[0].beep, Beep::None);
    EXPECT_FALSE(Closed());
    EXPECT_FALSE(c.app.collection.SearchMode());
    // One change for two failures: the first switches search mode off, and the second finds it off
    // already. The table is still shown twice, as each search reopens the collection.
    EXPECT_EQ(main.searchModeChanges, 1);
    EXPECT_EQ(main.shownNames, (QStringList{kCollectionTableName, kCollectionTableName}));
}

TEST_F(SearchWindow, NonNumericYearIsReportedWhenLeavingTheField)
{
    Open();
    Edit("Year")->setFocus();
    // Four characters, so the length limit lets the letter in and the check on leaving the field
    // has to catch it.
    QTest::keyClicks(Edit("Year"), "19a5");
    prompts.Expect("Non numeric characters in the Year.  Please correct.", PromptAnswer::Ok, "Error");
    QTest::keyClick(Edit("Year"), Qt::Key_Tab);
    // The Tab is refused: focus and text stay, so the user can correct the year.
    EXPECT_EQ(QApplication::focusWidget(), Edit("Year"));
    EXPECT_EQ(Edit("Year")->text(), "19a5");
    // A leading blank and leading zeros are accepted, so Tab moves on to MediaNum, the next
    // control in order.
    Edit("Year")->setText(" 0095");
    QTest::keyClick(Edit("Year"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Edit("MediaNum"));
}

TEST_F(SearchWindow, ClearThenCancelKeepsTheRememberedCriteria)
{
    c.app.searchCriteria.Title = "Alien";
    c.app.searchCriteria.Year = 1979;
    c.app.searchCriteria.CategoryIndex = 3;
    c.app.searchCriteria.CategoryText = "Horror";
    // A copy to compare with later, since the window works on the original.
    const SearchCriteria remembered = c.app.searchCriteria;
    Open();
    EXPECT_EQ(Edit("Year")->text(), "1979");
    EXPECT_EQ(List("Category")->currentText(), "Horror");
    // Alt+L is Clear and Alt+C is Cancel. Clear empties the controls alone; the remembered
    // criteria outlast both, so the reopened window shows "Alien" again.
    QTest::keyClick(Edit("Title"), Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(Edit("Title")->text(), "");
    EXPECT_EQ(List("Category")->currentIndex(), 0);
    QTest::keyClick(Edit("Title"), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(c.app.searchCriteria, remembered);
    EXPECT_TRUE(main.Window()->isEnabled());
    Open();
    EXPECT_EQ(Edit("Title")->text(), "Alien");
}

TEST_F(SearchWindow, Screenshot)
{
    c.app.searchCriteria.Title = "Alien";
    c.app.searchCriteria.KeyWords = "space monster";
    c.app.searchCriteria.CategoryIndex = 3;
    c.app.searchCriteria.CategoryText = "Horror";
    QWidget* w = Open();
    // Lets pending layout and painting finish before the picture is taken.
    QApplication::processEvents();
    const test::Screenshot shot(w, c.dir.path(), "search");
    // Each box shows what it holds, with its label painted to its left.
    for (const char* name : {"Title", "KeyWords"})
        EXPECT_LT(shot.Darkest(Edit(name)), 80) << name;
    // Darkest gives a low value where text is painted. Below 80 counts as written, above 200 as
    // blank, so these boxes must be empty.
    for (const char* name : {"Actor1", "Year", "OscarAward"})
        EXPECT_GT(shot.Darkest(Edit(name)), 200) << name;
    EXPECT_LT(shot.Darkest(List("Category")), 80);
    QList<QWidget*> fields;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        fields << e;
    for (QComboBox* l : w->findChildren<QComboBox*>())
        fields << l;
    // Twelve edits and four lists. An editable list would add an inner edit of its own and break
    // the count.
    ASSERT_EQ(fields.size(), 16);
    for (QWidget* field : fields) {
        const QRect r = shot.RectOf(field);
        // Looks for the label in the strip from the window's left edge to 4 pixels before the
        // field, at the field's height. A field at left 100, top 50 and height 20 gives the strip
        // (0, 50, 96, 20).
        EXPECT_LT(shot.Darkest(QRect(0, r.top(), r.left() - 4, r.height())), 80) << field->objectName().toStdString();
    }
    EXPECT_EQ(test::CutOrOutside(w), QStringList());
}

} // namespace
} // namespace kelvra
