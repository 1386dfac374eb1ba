#include "entrytestsupport.h"
#include "support/screenshot.h"
#include "support/windowtests.h"

#include "entry/recordexchange.h"
#include "entry/ui/formcontrols.h"
#include "entry/ui/openvideoinput.h"
#include "entry/ui/videoinputwindow.h"
#include "lists/picklistfiles.h"
#include "mainwin/layer/windowlayer.h"
#include "support/screenshot.h"
#include "support/showplacement.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The leave-check tests queue these texts word for word, so a changed wording in the window has to
// be changed here as well.
const QString kYearText = QStringLiteral("Non numeric characters in the Year.  Please correct.");
// An empty RunTime is refused with this text too, not just one that holds letters.
const QString kMinutesText = QStringLiteral("Non numeric characters in the minutes.  Please correct.");
// Both "-3" and "1,000" draw this message: a price takes neither a sign nor a thousands separator.
const QString kPriceText = QStringLiteral("Invalid List Price Entered.  Please Correct.");

// Builds a control's object name from its short one: "Title" becomes "EditATitle_Title". The
// prefix is the name OpenWindow() finds the window by, and the edit boxes also carry the full name
// as their accessible description.
QString N(const QString& name)
{
    return QStringLiteral("EditATitle_") + name;
}

// Gives a video whose option fields hold texts the form knows, so it can be loaded and stored
// without loss. KTABKey stays unset, because the table assigns it on insert; a test that compares
// a whole record fills it in first.
VideoRecord FullVideo()
{
    VideoRecord v;
    v.Title = "Casablanca";
    v.Star1 = "Humphrey Bogart";
    v.Star2 = "Ingrid Bergman";
    v.Star3 = "Paul Henreid";
    v.Star4 = "Claude Rains";
    v.Producer = "Hal B. Wallis";
    v.Director = "Michael Curtiz";
    v.ReleasedBy = "Warner Bros.";
    v.Year = "1942";
    v.RunTime = "102";
    v.Rating = "PG";
    v.Category = "Drama";
    v.Picture = "B & W";
    v.Sound = "Mono";
    v.Format = "Laser Disc";
    v.PersonalRate = "Classic";
    v.MediaNum = "LD-17";
    v.RecSpeed = "CLV";
    v.CounterStart = "0";
    v.CounterStop = "102";
    v.Description = "Rick's Cafe, Morocco, 1941.";
    v.Content = "Movie";
    // Loads as two ticks, CloseCaption and THX, and the piece that matches no tick box goes to the
    // Other text.
    v.Miscellaneous = "Close Captioned, THX, Restored print";
    v.KeyWords = "war romance";
    v.LaserFormat = "Letter-boxed";
    // Chosen with one decimal so that the form's own two-decimal rendering, "12.50", can be told
    // from the plain number.
    v.ListPrice = 12.5;
    v.OscarNom = "Best Actor, Best Picture";
    v.OscarAward = "Best Picture";
    return v;
}

// Holds what a test of the window needs and the shortcuts for reaching its controls. Failed
// ASSERT_* lines inside the helpers leave just the helper, so a test runs on after them with the
// failure recorded.
class VideoInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.ok());
        // Unsorted and in mixed case on purpose. The form has to show action, Comedy, Drama; a
        // sort that minds case would put "action" last.
        c.app.settings.lists.Categories.entries = {"Drama", "action", "Comedy"};
        // Ratings are the exception to the sorting: the form shows them in the order given here,
        // R, PG, G.
        c.app.settings.lists.Ratings.entries = {"R", "PG", "G"};
        c.app.settings.lists.PersonalRatings.entries = {"Good", "Classic"};
        c.app.settings.lists.Oscars.entries = {"Best Picture", "best Actor", "Best Director"};
    }

    // Runs even when a test stopped early at an ASSERT, so it closes whatever is still open. The
    // picker and the list window go before the input window that opened them, and the prompt check
    // comes last, when closing can raise no further message.
    void TearDown() override
    {
        for (const char* name : {"GetOscars", "MaintainLists", "EditATitle"}) {
            if (QWidget* w = OpenWindow(QString::fromLatin1(name)))
                w->close();
        }
        LetClosedWindowsGo();
        EXPECT_TRUE(prompts.Done()) << "unused expected prompts";
    }

    // Adds the record and returns the key the table gave it. It uses EXPECT because ASSERT_* can't
    // be used in a function that returns a value.
    int Insert(const VideoRecord& v)
    {
        EXPECT_TRUE(c.app.collection.engine().InsertRecord(c.app.collection.Session(),
                                                           c.app.collection.CollectionTable(), AssignmentListOf(v)));
        // Reads the key from the table's current record, so it depends on the insert having left
        // the new record current. A key text that is no number would come back as 0.
        return c.app.collection.engine()
            .GetFieldText(c.app.collection.Session(), c.app.collection.CollectionTable(), "KTABKey")
            .toInt();
    }

    // Makes the record with this key the current one of the given table, which is how the main
    // window's selection is imitated before Open().
    void Highlight(int table, int key)
    {
        ASSERT_TRUE(c.app.collection.engine().FindRecord(c.app.collection.Session(), table,
                                                         KeyCondition(QString::number(key))));
    }

    // Opens the window and looks it up by object name. It is activated because key presses go to
    // the focused control of the active window. Callers check the result for null before they use
    // it.
    QWidget* Open(EntryMode mode)
    {
        OpenVideoInput(c.app.collection, c.app.settings, prompts, main, mode);
        QWidget* w = OpenWindow("EditATitle");
        return Activate(w);
    }

    QLineEdit* Box(QWidget* w, const QString& name) { return Ctl<QLineEdit>(w, N(name)); }
    // Returns the common base class, so one helper serves push buttons, option buttons and tick
    // boxes alike.
    QAbstractButton* Button(QWidget* w, const QString& name) { return Ctl<QAbstractButton>(w, N(name)); }
    QComboBox* Drop(QWidget* w, const QString& name) { return Ctl<QComboBox>(w, N(name)); }

    // Moves the focus without a Tab key, so the text isn't selected on arrival as it is when
    // tabbing; tests that type over a value select or clear it first. The check also catches a
    // leave check in the previous box that pulled the focus back.
    void FocusOn(QWidget* w, const QString& name)
    {
        Ctl(w, N(name))->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(FocusName(), N(name));
    }

    // Reads a record by making it current, so the table's position moves as a side effect.
    // Highlight again before opening the window on another video.
    VideoRecord Stored(int key)
    {
        Highlight(c.app.collection.CollectionTable(), key);
        return StoredCurrent(c.app, c.app.collection.CollectionTable());
    }

    // The order of these members matters: main is built from c.app, so c must be constructed
    // before it and destroyed after it.
    CollectionFixture c;
    ScriptedPrompts prompts;
    FakeMain main{c.app};
};

// Lists the texts in shown order, including the empty first entry the form's drop lists start
// with.
QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

} // namespace

// Add mode must show the cleared form whatever the collection holds: empty texts, "0" in the
// number boxes, one default option in each group and the empty entry in each drop list.
TEST_F(VideoInputTest, AddModeStartsFromTheClearedForm)
{
    c.app.settings.config.ColourSets[2][Colour::Background] = 0x336699; // the edit-window set
    // The colours are set before Open(), and the checks at the end of the test expect exactly
    // these values on the window, boxes and options.
    c.app.settings.config.ColourSets[2][Colour::EditBackground] = 0xCCFFFF;
    c.app.settings.config.ColourSets[2][Colour::RadioCheck] = 0x0000AA;
    QWidget* w = Open(EntryMode::Add);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Video Input");
    EXPECT_TRUE(test::FramedAs(w, 640, 460));
    // The main window is disabled while the input window is open; later tests check that each way
    // of closing enables it again.
    EXPECT_FALSE(main.Window()->isEnabled());
    EXPECT_EQ(qobject_cast<VideoInputWindow*>(w)->Mode(), EntryMode::Add);
    EXPECT_EQ(FocusName(), N("Title"));

    // One row for each box checked: short name, the label read to screen readers, the typing limit
    // in characters, and the text of a cleared form.
    struct Edit {
        const char* name;
        const char* label;
        int limit;
        const char* text;
    };
    const Edit edits[] = {
        {"Title", "Title", 60, ""},
        {"Star1", "Star 1", 25, ""},
        {"Star4", "Star 4", 25, ""},
        {"Producer", "Producer", 28, ""},
        {"Director", "Director", 28, ""},
        {"ReleasedBy", "Released By", 28, ""},
        {"Year", "Year Released", 4, "0"},
        {"RunTime", "Play Time", 3, "0"},
        {"TapeNum", "Media Number", 10, ""},
        {"CounterStart", "Counter Start", 8, "0"},
        {"CounterStop", "Counter End", 8, "0"},
        {"ListPrice", "List Price", 12, "0"},
        {"KeyWords", "Key Words", 80, ""},
        {"OscarNom", "Oscar Nominations", 110, ""},
        {"OscarAward", "Oscar Awards", 110, ""},
        {"OtherFormatStr", "Other Format", 12, ""},
        {"OtherMiscStr", "Other Miscellaneous", 15, ""},
    };
    // Each check names its box, because a bare failure inside the loop wouldn't tell which row was
    // wrong.
    for (const Edit& e : edits) {
        QLineEdit* box = Box(w, e.name);
        ASSERT_NE(box, nullptr) << e.name;
        EXPECT_EQ(TypingLimitOf(box), e.limit) << e.name;
        EXPECT_EQ(box->text(), e.text) << e.name;
        EXPECT_EQ(box->accessibleName(), e.label) << e.name;
        EXPECT_EQ(box->accessibleDescription(), N(e.name));
    }
    EXPECT_EQ(Ctl<QPlainTextEdit>(w, N("Description"))->toPlainText(), "");
    EXPECT_EQ(Ctl<QPlainTextEdit>(w, N("Description"))->accessibleName(), "Summary");

    // One option from each of the four groups: content, format, sound and picture.
    for (const char* on : {"Movie", "VHS", "Stereo", "Color"})
        EXPECT_TRUE(Button(w, on)->isChecked()) << on;
    for (const char* off : {"Television", "HomeVideo", "Beta", "LaserDisc", "OtherFormat", "Mono", "HiFi", "BlackWhite",
                            "NoiseRed", "SurroundSound", "CloseCaption", "THX", "OtherMisc"})
        EXPECT_FALSE(Button(w, off)->isChecked()) << off;
    // Qt reads a single & in a button text as a shortcut mark, so the sign is doubled here; the
    // user sees "B & W", and that is also the text stored in Picture.
    EXPECT_EQ(Button(w, "BlackWhite")->text(), "B && W");
    EXPECT_EQ(Button(w, "Update")->text(), "&Update");
    // Clear takes Alt+L because Alt+C belongs to Cancel; the tests below press both.
    EXPECT_EQ(Button(w, "Clear")->text(), "C&lear");
    EXPECT_EQ(Button(w, "Add")->text(), "&Add/Modify");

    EXPECT_EQ(Items(Drop(w, "Category")), QStringList({"", "action", "Comedy", "Drama"}));
    EXPECT_EQ(Items(Drop(w, "Rating")), QStringList({"", "R", "PG", "G"}));
    EXPECT_EQ(Items(Drop(w, "PersonalRate")), QStringList({"", "Classic", "Good"}));
    EXPECT_EQ(Items(Drop(w, "RecSpeed")), QStringList({"", "SLP", "LP", "SP", "CLV", "CAV"}));
    // The object name really begins with a small l, and the lookup by name minds case.
    EXPECT_EQ(Items(Drop(w, "laserFormat")),
              QStringList({"", "Letter-boxed", "Matted", "Panned", "Scanned", "Wide-screen"}));
    // Index 0 is the empty entry, a real choice that stores an empty text. It differs from -1, no
    // selection, which keeps the text that was loaded.
    for (const char* list : {"Category", "Rating", "PersonalRate", "RecSpeed", "laserFormat"})
        EXPECT_EQ(Drop(w, list)->currentIndex(), 0) << list;

    EXPECT_EQ(w->palette().color(QPalette::Window), ToQColor(0x336699));
    EXPECT_EQ(Box(w, "Title")->palette().color(QPalette::Base), ToQColor(0xCCFFFF));
    EXPECT_EQ(Drop(w, "Category")->palette().color(QPalette::Button), ToQColor(0xCCFFFF));
    EXPECT_EQ(Button(w, "Movie")->palette().color(QPalette::WindowText), ToQColor(0x0000AA));
}

// Fills the form by typing, by setting texts and by clicking options, then follows each value into
// the stored record.
TEST_F(VideoInputTest, AddStoresEveryKindOfField)
{
    QWidget* w = Open(EntryMode::Add);
    ASSERT_NE(w, nullptr);
    // The window opens with the focus in Title, so this lands there. The outer spaces and both
    // carets are dropped on the way to the table, which leaves "Heat 1995".
    Type("  Heat ^1995^ ");
    Press(Qt::Key_Tab);
    Type("Al Pacino");
    Box(w, "Star2")->setText(" Robert De Niro ");
    Box(w, "Producer")->setText("Art Linson");
    Box(w, "Director")->setText("Michael Mann");
    Box(w, "ReleasedBy")->setText("Warner");
    Box(w, "Year")->setText("1995");
    Box(w, "RunTime")->setText("170");
    Box(w, "TapeNum")->setText("T-42");
    Box(w, "CounterStart")->setText("100");
    Box(w, "CounterStop")->setText("2800");
    Box(w, "KeyWords")->setText("heist");
    Box(w, "OscarNom")->setText("None");
    Ctl<QPlainTextEdit>(w, N("Description"))->setPlainText("A thief and a cop.");
    FocusOn(w, "ListPrice");
    // The box holds "0" from the cleared form; without the selection the typed price would be
    // joined to it instead of replacing it.
    Box(w, "ListPrice")->selectAll();
    Type("19.9");
    Press(Qt::Key_Tab); // the leave check rewrites it
    EXPECT_EQ(Box(w, "ListPrice")->text(), "19.90");

    ClickOption(Button(w, "HomeVideo"));
    ClickOption(Button(w, "OtherFormat"));
    // The spaces are kept here: the record gets " 8mm " as entered, while Star2 loses its outer
    // spaces.
    Box(w, "OtherFormatStr")->setText(" 8mm ");
    ClickOption(Button(w, "HiFi"));
    ClickOption(Button(w, "BlackWhite"));
    ClickOption(Button(w, "BlackWhite")); // a second click keeps it selected
    EXPECT_TRUE(Button(w, "BlackWhite")->isChecked());
    EXPECT_FALSE(Button(w, "Color")->isChecked());
    EXPECT_FALSE(Button(w, "Movie")->isChecked());
    ClickOption(Button(w, "NoiseRed"));
    ClickOption(Button(w, "THX"));
    ClickOption(Button(w, "OtherMisc"));
    Box(w, "OtherMiscStr")->setText("Dolby^");
    // Indexes count the empty first entry, so 3 is Drama in the list "", action, Comedy, Drama. In
    // the same way 1 is R, 2 is Good, 3 is SP and 5 is Wide-screen.
    Drop(w, "Category")->setCurrentIndex(3);
    Drop(w, "Rating")->setCurrentIndex(1);
    Drop(w, "PersonalRate")->setCurrentIndex(2);
    Drop(w, "RecSpeed")->setCurrentIndex(3);
    Drop(w, "laserFormat")->setCurrentIndex(5);

    FocusOn(w, "Title");
    Press(Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(OpenWindow("EditATitle"), nullptr);
    EXPECT_TRUE(main.Window()->isEnabled());
    // One successful Update reloads the main window's list once and enables its record commands
    // once; a second reload would show up here.
    EXPECT_EQ(main.reloads, 1);
    EXPECT_EQ(main.recordCommandsEnabled, 1);
    ASSERT_EQ(c.Count(), 1);

    // Only one record exists, so the first one is the video just added.
    ASSERT_TRUE(c.app.collection.engine().FirstRecord(c.app.collection.Session(), c.app.collection.CollectionTable()));
    const VideoRecord r = StoredCurrent(c.app, c.app.collection.CollectionTable());
    EXPECT_EQ(r.Title, "Heat 1995");
    EXPECT_EQ(r.Star1, "Al Pacino");
    EXPECT_EQ(r.Star2, "Robert De Niro");
    EXPECT_EQ(r.Producer, "Art Linson");
    EXPECT_EQ(r.Year, "1995");
    EXPECT_EQ(r.RunTime, "170");
    EXPECT_EQ(r.MediaNum, "T-42");
    EXPECT_EQ(r.CounterStop, "2800");
    EXPECT_EQ(r.Description, "A thief and a cop.");
    EXPECT_DOUBLE_EQ(r.ListPrice, 19.9);
    EXPECT_EQ(r.Content, "Home Video");
    EXPECT_EQ(r.Format, " 8mm ");
    EXPECT_EQ(r.Sound, "Hi Fi");
    EXPECT_EQ(r.Picture, "B & W");
    // The ticked options come first, joined with a comma and a space, and the Other text closes
    // the list without its caret.
    EXPECT_EQ(r.Miscellaneous, "Noise Reduction, THX, Dolby");
    EXPECT_EQ(r.Category, "Drama");
    EXPECT_EQ(r.Rating, "R");
    EXPECT_EQ(r.PersonalRate, "Good");
    EXPECT_EQ(r.RecSpeed, "SP");
    EXPECT_EQ(r.LaserFormat, "Wide-screen");
    EXPECT_EQ(r.OscarNom, "None");
    EXPECT_EQ(r.OscarAward, "");
}

// Loads a video with texts the form has no option for, changes the title, and checks that the same
// record is rewritten and its neighbours are left alone.
TEST_F(VideoInputTest, EditLoadsAndRewritesTheSameVideo)
{
    Insert(FullVideo());
    VideoRecord other;
    other.Title = "Aardvark";
    const int otherKey = Insert(other);
    VideoRecord odd = FullVideo();
    odd.Title = "Zulu";
    // Content has no Other option, so an unknown text leaves the whole group unselected.
    odd.Content = "Cartoon";
    // An empty Format, in contrast, counts as Other with an empty text, since that group has an
    // option for whatever the rest don't match.
    odd.Format = "";
    odd.Category = "Film Noir"; // not in the pick list
    const int key = Insert(odd);
    Highlight(c.app.collection.CollectionTable(), key);

    QWidget* w = Open(EntryMode::Edit);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Box(w, "Title")->text(), "Zulu");
    EXPECT_EQ(Box(w, "Star4")->text(), "Claude Rains");
    EXPECT_EQ(Box(w, "TapeNum")->text(), "LD-17");
    EXPECT_EQ(Box(w, "ListPrice")->text(), "12.50");
    EXPECT_EQ(Ctl<QPlainTextEdit>(w, N("Description"))->toPlainText(), "Rick's Cafe, Morocco, 1941.");
    for (const char* none : {"Movie", "Television", "HomeVideo"})
        EXPECT_FALSE(Button(w, none)->isChecked()) << none;
    EXPECT_TRUE(Button(w, "OtherFormat")->isChecked());
    EXPECT_EQ(Box(w, "OtherFormatStr")->text(), "");
    EXPECT_TRUE(Button(w, "Mono")->isChecked());
    EXPECT_TRUE(Button(w, "BlackWhite")->isChecked());
    EXPECT_TRUE(Button(w, "CloseCaption")->isChecked());
    EXPECT_TRUE(Button(w, "THX")->isChecked());
    EXPECT_FALSE(Button(w, "NoiseRed")->isChecked());
    EXPECT_TRUE(Button(w, "OtherMisc")->isChecked());
    EXPECT_EQ(Box(w, "OtherMiscStr")->text(), "Restored print");
    // The category isn't in the list, so nothing is selected. Were this 0, Update would store an
    // empty category instead of giving "Film Noir" back.
    EXPECT_EQ(Drop(w, "Category")->currentIndex(), -1);
    EXPECT_EQ(Drop(w, "Rating")->currentText(), "PG");
    EXPECT_EQ(Drop(w, "PersonalRate")->currentText(), "Classic");
    EXPECT_EQ(Drop(w, "RecSpeed")->currentText(), "CLV");
    EXPECT_EQ(Drop(w, "laserFormat")->currentText(), "Letter-boxed");

    Box(w, "Title")->setText("Zulu Dawn");
    // Moving the table meanwhile must not make Update rewrite another video.
    Highlight(c.app.collection.CollectionTable(), otherKey);
    QTest::mouseClick(Button(w, "Update"), Qt::LeftButton);
    EXPECT_EQ(OpenWindow("EditATitle"), nullptr);
    EXPECT_EQ(c.Count(), 3);

    // Starts from the record as inserted and alters just what Update may alter, so the comparison
    // also catches an unwanted change in a field the test never touched.
    VideoRecord expected = odd;
    expected.Title = "Zulu Dawn";
    expected.Content = ""; // no option matched: stored back empty
    expected.KTABKey = QString::number(key);
    ExpectSameVideo(Stored(key), expected); // only the title changed; unknown texts go back as loaded
    EXPECT_EQ(Stored(otherKey).Title, "Aardvark");
}

// Copy starts from the current video's values but stores them as a new record; the original has to
// stay as it was, field for field.
TEST_F(VideoInputTest, CopyInsertsANewVideoAndLeavesTheOriginal)
{
    const int key = Insert(FullVideo());
    Highlight(c.app.collection.CollectionTable(), key);
    QWidget* w = Open(EntryMode::Copy);
    ASSERT_NE(w, nullptr);
    Box(w, "Title")->setText("Casablanca (copy)");
    Press(Qt::Key_U, Qt::AltModifier);
    ASSERT_EQ(c.Count(), 2);

    VideoRecord original = FullVideo();
    original.KTABKey = QString::number(key);
    ExpectSameVideo(Stored(key), original);
    VideoRecord copy = FullVideo();
    copy.Title = "Casablanca (copy)";
    // Expects keys to count up by one, so the copy gets the next key after the original's.
    copy.KTABKey = QString::number(key + 1);
    ExpectSameVideo(Stored(key + 1), copy);
}

// In search mode the highlighted row belongs to a derived table. The edit has to find the
// collection's own record through the row's key and write the change to both tables.
TEST_F(VideoInputTest, EditInSearchModeRewritesCollectionAndSearchCopy)
{
    // Its year is 1942, so the search for 1995 leaves it out and the two tables differ in size.
    Insert(FullVideo());
    VideoRecord heat;
    heat.Title = "Heat";
    heat.Year = "1995";
    const int key = Insert(heat);
    Engine& e = c.app.collection.engine();
    // The carets enclose the text value in the condition; only "Heat" passes it, so the search
    // table gets one row.
    ASSERT_TRUE(
        e.CreateDerivedTable(c.app.collection.Session(), "Kelvra2", "VidSrch", "K2TAB RESTRICT (Year = ^1995^)"));
    c.app.collection.AdoptSearchTable(e.OpenTable(c.app.collection.Session(), "VidSrch"));
    // A table number of 0 would mean that no search table was opened.
    ASSERT_NE(c.app.collection.SearchTable(), 0);
    // The rows are ordered by Title, the very field this test rewrites.
    EXPECT_TRUE(e.SetOrder(c.app.collection.Session(), c.app.collection.SearchTable(), "Title"));
    ASSERT_TRUE(e.FirstRecord(c.app.collection.Session(), c.app.collection.SearchTable()));
    c.app.collection.SetSearchMode(true);
    // The collection's current record is some other video.
    ASSERT_TRUE(e.FirstRecord(c.app.collection.Session(), c.app.collection.CollectionTable()));
    ASSERT_EQ(c.CurrentTitle(), "Casablanca");

    QWidget* w = Open(EntryMode::Edit);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Box(w, "Title")->text(), "Heat");
    Box(w, "Title")->setText("Heat (1995)");
    Press(Qt::Key_U, Qt::AltModifier);

    // The collection was standing on "Casablanca", so finding the new title under Heat's key shows
    // that the key, not the current position, chose the record.
    EXPECT_EQ(Stored(key).Title, "Heat (1995)");
    EXPECT_EQ(e.RecordCount(c.app.collection.Session(), c.app.collection.CollectionTable()), 2);
    ASSERT_TRUE(e.FirstRecord(c.app.collection.Session(), c.app.collection.SearchTable()));
    EXPECT_EQ(e.RecordCount(c.app.collection.Session(), c.app.collection.SearchTable()), 1);
    EXPECT_EQ(e.GetFieldText(c.app.collection.Session(), c.app.collection.SearchTable(), "Title"), "Heat (1995)");
    // The search copy keeps the key of its video; without it the row could no longer lead back to
    // the collection.
    EXPECT_EQ(e.GetFieldText(c.app.collection.Session(), c.app.collection.SearchTable(), "KTABKey").toInt(), key);
}

// A search row can outlive its video. Opening it must show a message and no window, and must leave
// the main window usable.
TEST_F(VideoInputTest, SearchRowWhoseVideoIsGoneOpensNothing)
{
    const int key = Insert(FullVideo());
    Engine& e = c.app.collection.engine();
    // No condition this time, so the whole collection, one video, is copied. Deleting it from the
    // collection below doesn't touch the copy.
    ASSERT_TRUE(e.CreateDerivedTable(c.app.collection.Session(), "Kelvra2", "VidSrch", "K2TAB"));
    c.app.collection.AdoptSearchTable(e.OpenTable(c.app.collection.Session(), "VidSrch"));
    ASSERT_TRUE(e.FirstRecord(c.app.collection.Session(), c.app.collection.SearchTable()));
    c.app.collection.SetSearchMode(true);
    Highlight(c.app.collection.CollectionTable(), key);
    ASSERT_TRUE(e.DeleteRecord(c.app.collection.Session(), c.app.collection.CollectionTable()));

    prompts.Expect(kVideoGoneText, PromptAnswer::Ok, kVideoGoneCaption);
    // Calls the opener directly because Open() goes on to activate a window, and here there must
    // be none.
    OpenVideoInput(c.app.collection, c.app.settings, prompts, main, EntryMode::Edit);
    EXPECT_EQ(OpenWindow("EditATitle"), nullptr);
    EXPECT_TRUE(main.Window()->isEnabled());
    EXPECT_EQ(e.RecordCount(c.app.collection.Session(), c.app.collection.CollectionTable()), 0);
    EXPECT_EQ(e.GetFieldText(c.app.collection.Session(), c.app.collection.SearchTable(), "Title"), "Casablanca");
}

// Goes through the checks made when the focus leaves Year, RunTime and ListPrice: a bad value
// brings one message and the focus back with the text unchanged, and a good price is rewritten.
TEST_F(VideoInputTest, LeaveChecksWarnAndKeepTheFocus)
{
    QWidget* w = Open(EntryMode::Add);
    ASSERT_NE(w, nullptr);
    FocusOn(w, "Year");
    Box(w, "Year")->setText("19a5");
    // Queued before the key press, because the message comes up and is answered while Tab is being
    // handled.
    prompts.Expect(kYearText, PromptAnswer::Ok, "Error");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), N("Year"));
    EXPECT_EQ(Box(w, "Year")->text(), "19a5");
    // An ASSERT, since the lines after it read the last message, and back() on an empty list is
    // undefined.
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().icon, PromptIcon::Exclamation);
    EXPECT_EQ(prompts.messages.back().beep, Beep::Exclamation);

    // Two bad boxes side by side: one message, not a message for each in turn.
    Box(w, "RunTime")->setText("");
    prompts.Expect(kYearText, PromptAnswer::Ok, "Error");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), N("Year"));
    SetBoxText(Box(w, "Year"), " 1995 "); // only a loaded text can hold more than four
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), N("RunTime"));
    // Outer spaces pass the year check and stay in the box; the check judges the value and doesn't
    // tidy it.
    EXPECT_EQ(Box(w, "Year")->text(), " 1995 ");
    prompts.Expect(kMinutesText, PromptAnswer::Ok, "Error");
    Press(Qt::Key_Backtab); // whatever takes the focus
    EXPECT_EQ(FocusName(), N("RunTime"));
    Box(w, "RunTime")->setText("95");

    // Opening List Maintenance over a bad box is not leaving it.
    FocusOn(w, "Year");
    // No prompt is queued here: a message on the way to the list window would be an unexpected
    // one.
    Box(w, "Year")->setText("x");
    Press(Qt::Key_A, Qt::AltModifier);
    QWidget* lists = Activate(OpenWindow("MaintainLists"));
    ASSERT_NE(lists, nullptr);
    lists->close();
    Activate(w);
    // Made valid again before the focus moves on, or the next FocusOn() would run into the year
    // message.
    Box(w, "Year")->setText("1995");

    FocusOn(w, "ListPrice");
    Box(w, "ListPrice")->setText("-3");
    prompts.Expect(kPriceText, PromptAnswer::Ok, "Error");
    // Leaving by mouse has to be caught just as leaving by Tab is.
    QTest::mouseClick(Box(w, "Title"), Qt::LeftButton);
    EXPECT_EQ(FocusName(), N("ListPrice"));
    EXPECT_EQ(Box(w, "ListPrice")->text(), "-3");
    // A leading space is accepted, and the rewrite gives two decimals: " 7" becomes "7.00".
    Box(w, "ListPrice")->setText(" 7");
    Press(Qt::Key_Tab);
    EXPECT_EQ(Box(w, "ListPrice")->text(), "7.00");
    FocusOn(w, "ListPrice");
    // Zero is the exception to the two decimals: it is written as a plain "0", the same text a
    // cleared form shows.
    Box(w, "ListPrice")->setText("0.0");
    Press(Qt::Key_Tab);
    EXPECT_EQ(Box(w, "ListPrice")->text(), "0");
}

// A price can arrive without a focus change, so the leave check alone isn't enough. Update checks
// again, stays open on failure, moves the focus to the price and stores nothing.
TEST_F(VideoInputTest, UpdateChecksTheListPriceAgain)
{
    QWidget* w = Open(EntryMode::Add);
    ASSERT_NE(w, nullptr);
    Box(w, "ListPrice")->setText("1,000"); // put in without the box ever having the focus
    prompts.Expect(kPriceText, PromptAnswer::Ok, "Error");
    Press(Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(OpenWindow("EditATitle"), w);
    EXPECT_EQ(FocusName(), N("ListPrice"));
    EXPECT_EQ(c.Count(), 0);
    Box(w, "ListPrice")->setText("1000");
    FocusOn(w, "Title");
    Press(Qt::Key_U, Qt::AltModifier);
    ASSERT_EQ(c.Count(), 1);
    ASSERT_TRUE(c.app.collection.engine().FirstRecord(c.app.collection.Session(), c.app.collection.CollectionTable()));
    EXPECT_DOUBLE_EQ(c.app.collection.engine().GetFieldNumber(c.app.collection.Session(),
                                                              c.app.collection.CollectionTable(), "ListPrice"),
                     1000);
}

// Walks the whole Tab order once forwards and once backwards, then the places where it depends on
// which options are selected.
TEST_F(VideoInputTest, TabWalksTheFixedOrderBothWays)
{
    QWidget* w = Open(EntryMode::Add);
    ASSERT_NE(w, nullptr);
    // Gives Year a text that can be recognised in the selection check when Tab lands on it.
    Box(w, "Year")->setText("1999");
    // Starts after Title, where the focus is, and ends with the wrap back to it. Each option group
    // is a single stop, at its selected option: Movie, VHS, Stereo and Color in the cleared form.
    const QStringList forward = {
        "Star1",      "Star2",         "Star3",        "Star4",        "Producer",    "Director",     "ReleasedBy",
        "Year",       "RunTime",       "TapeNum",      "CounterStart", "CounterStop", "ListPrice",    "Category",
        "Add",        "Rating",        "PersonalRate", "KeyWords",     "Description", "OscarNom",     "SelOscarNom",
        "OscarAward", "SelOscarAward", "Movie",        "VHS",          "Stereo",      "Color",        "RecSpeed",
        "NoiseRed",   "SurroundSound", "CloseCaption", "THX",          "OtherMisc",   "OtherMiscStr", "laserFormat",
        "Update",     "Cancel",        "Clear",        "Help",         "Title"};
    for (const QString& name : forward) {
        Press(Qt::Key_Tab);
        ASSERT_EQ(FocusName(), N(name));
        if (name == "Year") {
            EXPECT_EQ(Box(w, "Year")->selectedText(), "1999") << "landing selects the text";
        }
    }
    EXPECT_EQ(Box(w, "Title")->selectedText(), "") << "the wrap to Title selects nothing";
    // Reversed, the list begins Title, Help, Clear. Those first two are cut off, as the focus
    // already stands on Title and Help gets its own check, and Title is added as the final stop.
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    backward.erase(backward.begin(), backward.begin() + 2); // Title, then Help checked below
    backward << "Title";
    Press(Qt::Key_Backtab);
    ASSERT_EQ(FocusName(), N("Help"));
    for (const QString& name : backward) {
        Press(Qt::Key_Backtab);
        ASSERT_EQ(FocusName(), N(name));
    }

    // Other selected: its text joins the order; a group without selection stops Tab.
    ClickOption(Button(w, "OtherFormat"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), N("OtherFormatStr"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), N("Stereo"));
    Press(Qt::Key_Backtab);
    EXPECT_EQ(FocusName(), N("OtherFormatStr"));
    Press(Qt::Key_Backtab);
    EXPECT_EQ(FocusName(), N("OtherFormat"));
    // Leaves the content group without a selection, the state in which a video with an unknown
    // Content opens. The group is the next stop after SelOscarAward, so Tab finds no option to
    // land on and stays.
    Button(w, "Movie")->setChecked(false);
    FocusOn(w, "SelOscarAward");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), N("SelOscarAward"));
}

// Arrow keys move within an option group and wrap at its ends, while Enter and Space select. Focus
// and selection are separate things here, unlike with ordinary radio buttons.
TEST_F(VideoInputTest, ArrowsEnterAndSpaceOnOptions)
{
    QWidget* w = Open(EntryMode::Add);
    ASSERT_NE(w, nullptr);
    FocusOn(w, "OtherFormat");
    // OtherFormat is the last of its group, so Down wraps to the first, VHS.
    Press(Qt::Key_Down);
    EXPECT_EQ(FocusName(), N("VHS"));
    Press(Qt::Key_Down);
    EXPECT_EQ(FocusName(), N("Beta"));
    EXPECT_TRUE(Button(w, "VHS")->isChecked()) << "arrows move the focus only";
    Press(Qt::Key_Return);
    EXPECT_TRUE(Button(w, "Beta")->isChecked());
    EXPECT_FALSE(Button(w, "VHS")->isChecked());
    FocusOn(w, "Movie");
    // The other end of the wrap: Up from the first option goes to the last.
    Press(Qt::Key_Up);
    EXPECT_EQ(FocusName(), N("HomeVideo"));
    Press(Qt::Key_Space);
    EXPECT_TRUE(Button(w, "HomeVideo")->isChecked());
    EXPECT_FALSE(Button(w, "Movie")->isChecked());
    FocusOn(w, "THX");
    // On a tick box both Enter keys toggle: the keypad's sets it and the main one clears it again.
    Press(Qt::Key_Enter);
    EXPECT_TRUE(Button(w, "THX")->isChecked());
    Press(Qt::Key_Return);
    EXPECT_FALSE(Button(w, "THX")->isChecked());
    Press(Qt::Key_Down);
    EXPECT_EQ(FocusName(), N("THX")) << "arrows on other buttons are swallowed";
    FocusOn(w, "Update");
    Press(Qt::Key_Up);
    EXPECT_EQ(FocusName(), N("Update"));
}

// Clear empties the form but doesn't turn an edit into an add: Update afterwards rewrites the same
// record with the cleared values. The second half checks that Cancel drops its changes.
TEST_F(VideoInputTest, ClearKeepsTheModeAndCancelStoresNothing)
{
    const int key = Insert(FullVideo());
    Highlight(c.app.collection.CollectionTable(), key);
    QWidget* w = Open(EntryMode::Edit);
    ASSERT_NE(w, nullptr);
    Press(Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(Box(w, "Title")->text(), "");
    EXPECT_EQ(Box(w, "ListPrice")->text(), "0");
    EXPECT_TRUE(Button(w, "Color")->isChecked());
    EXPECT_FALSE(Button(w, "BlackWhite")->isChecked());
    EXPECT_FALSE(Button(w, "THX")->isChecked());
    EXPECT_EQ(Drop(w, "Category")->currentIndex(), 0);
    Press(Qt::Key_U, Qt::AltModifier);
    // Still one record, so the cleared form replaced the video and didn't add a second one.
    ASSERT_EQ(c.Count(), 1);
    const VideoRecord r = Stored(key);
    EXPECT_EQ(r.Title, "");
    EXPECT_EQ(r.Picture, "Color");
    EXPECT_EQ(r.Category, "");

    Highlight(c.app.collection.CollectionTable(), key);
    // The first window closed with Update, so w has to be fetched anew before it is used.
    w = Open(EntryMode::Edit);
    ASSERT_NE(w, nullptr);
    Box(w, "Title")->setText("Never stored");
    Press(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(OpenWindow("EditATitle"), nullptr);
    EXPECT_TRUE(main.Window()->isEnabled());
    EXPECT_EQ(Stored(key).Title, "");
    // The one reload comes from the Update above; Cancel adds none.
    EXPECT_EQ(main.reloads, 1);
}

// A typing limit binds what the user enters, not what was loaded. A stored text beyond the limit
// is shown in full, can't get longer and goes back whole.
TEST_F(VideoInputTest, TypingLimitsAndOverlongStoredValues)
{
    VideoRecord v;
    v.Title = "T";
    v.Miscellaneous = "Surround Sound, " + QString(40, 'x'); // an Other text longer than its box
    const int key = Insert(v);
    Highlight(c.app.collection.CollectionTable(), key);
    QWidget* w = Open(EntryMode::Edit);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Box(w, "OtherMiscStr")->text(), QString(40, 'x')) << "shown whole";
    FocusOn(w, "OtherMiscStr");
    Press(Qt::Key_End);
    Type("y");
    EXPECT_EQ(Box(w, "OtherMiscStr")->text(), QString(40, 'x')) << "but cannot grow";

    FocusOn(w, "Year");
    // FocusOn() selects nothing, so the "0" is removed first. Of the six digits typed, the first
    // four fit.
    Box(w, "Year")->clear();
    Type("199512");
    EXPECT_EQ(Box(w, "Year")->text(), "1995");
    auto* summary = Ctl<QPlainTextEdit>(w, N("Description"));
    summary->setFocus();
    Type(QString(115, 's'));
    EXPECT_EQ(summary->toPlainText(), QString(110, 's'));
    // One character outside the basic plane: four bytes in UTF-8 and two units in a QString. Ten
    // of them make 20 units, so a limit counted in units would cut the text to five.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    Box(w, "TapeNum")->insert(smile.repeated(11));
    EXPECT_EQ(Box(w, "TapeNum")->text(), smile.repeated(10)) << "the limit counts characters, not UTF-16 units";
    Press(Qt::Key_U, Qt::AltModifier);
    const VideoRecord r = Stored(key);
    EXPECT_EQ(r.Miscellaneous, "Surround Sound, " + QString(40, 'x'));
    EXPECT_EQ(r.Description, QString(110, 's'));
    EXPECT_EQ(r.MediaNum, smile.repeated(10));
}

// One picker serves both Oscar boxes. The test follows OK with a selection, Cancel, and OK without
// a selection, which differ in what they leave in the target box.
TEST_F(VideoInputTest, OscarPickerFillsTheTargetBox)
{
    QWidget* w = Open(EntryMode::Add);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(Button(w, "SelOscarNom"), Qt::LeftButton);
    QWidget* nom = Activate(OpenWindow("GetOscars"));
    ASSERT_NE(nom, nullptr);
    EXPECT_EQ(nom->windowTitle(), "Oscar Nominations");
    EXPECT_FALSE(w->isEnabled());
    // Kept as a number, because the first picker has closed by the time the second one's position
    // is compared with it.
    const int nomY = nom->pos().y();
    auto* box = Ctl<QListWidget>(nom, "GetOscars_OscarBox");
    EXPECT_EQ(FocusName(), "GetOscars_OscarBox");
    // Three Tabs visit both buttons and return to the list, so the keyboard can't leave the
    // picker.
    for (const char* next : {"GetOscars_OK", "GetOscars_Cancel", "GetOscars_OscarBox"}) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(FocusName(), next);
    }
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->item(0)->text(), "best Actor");
    EXPECT_EQ(box->item(2)->text(), "Best Picture");
    box->item(2)->setSelected(true); // clicked first, still comes last
    box->item(0)->setSelected(true);
    QTest::mouseClick(Ctl<QPushButton>(nom, "GetOscars_OK"), Qt::LeftButton);
    EXPECT_EQ(OpenWindow("GetOscars"), nullptr);
    EXPECT_TRUE(w->isEnabled());
    // The chosen entries are joined in list order with a comma and a space, whatever the order of
    // selection.
    EXPECT_EQ(Box(w, "OscarNom")->text(), "best Actor, Best Picture");
    Activate(w);

    Box(w, "OscarAward")->setText("Kept");
    FocusOn(w, "SelOscarAward");
    // Enter on the focused button opens the picker just as the click did before.
    Press(Qt::Key_Return);
    QWidget* award = Activate(OpenWindow("GetOscars"));
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->windowTitle(), "Oscar Awards");
    EXPECT_EQ(award->pos().y() - nomY, 40);
    // Selected and then cancelled, so a picker that wrote to the box on selection would be caught
    // by the "Kept" check.
    Ctl<QListWidget>(award, "GetOscars_OscarBox")->item(1)->setSelected(true);
    Ctl<QPushButton>(award, "GetOscars_Cancel")->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(OpenWindow("GetOscars"), nullptr);
    EXPECT_EQ(Box(w, "OscarAward")->text(), "Kept");
    Activate(w);

    // OK with nothing selected empties the box; Enter clicks the focused OK.
    FocusOn(w, "SelOscarAward");
    Press(Qt::Key_Return);
    award = Activate(OpenWindow("GetOscars"));
    ASSERT_NE(award, nullptr);
    Ctl<QPushButton>(award, "GetOscars_OK")->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(Box(w, "OscarAward")->text(), "");
}

// Editing the pick lists from the input window must refill its drop lists and put each earlier
// selection back by its text, as long as that text still exists.
TEST_F(VideoInputTest, ListMaintenanceRefillsTheDropListsWithTheSavedSelections)
{
    QWidget* w = Open(EntryMode::Add);
    ASSERT_NE(w, nullptr);
    Drop(w, "Category")->setCurrentText("Drama");
    Drop(w, "Rating")->setCurrentText("PG");
    Drop(w, "PersonalRate")->setCurrentText("Good");

    Press(Qt::Key_A, Qt::AltModifier);
    QWidget* lists = Activate(OpenWindow("MaintainLists"));
    ASSERT_NE(lists, nullptr);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(FocusName(), "MaintainLists_Catalog");
    QTest::keyClicks(Ctl<QLineEdit>(lists, "MaintainLists_Catalog"), "Western");
    // Despite its name, this button adds the category typed in the Catalog box.
    QTest::mouseClick(Ctl<QPushButton>(lists, "MaintainLists_AddCountry"), Qt::LeftButton);
    auto* topics = Ctl<QListWidget>(lists, "MaintainLists_TopicList");
    // The list is sorted, Classic before Good, so row 1 is the rating selected in the form.
    topics->setCurrentRow(1); // "Good"
    prompts.Expect("Are you sure you want to delete this Rating?", PromptAnswer::Yes, "Warning");
    QTest::mouseClick(Ctl<QPushButton>(lists, "MaintainLists_DeleteTopic"), Qt::LeftButton);
    QTest::mouseClick(Ctl<QPushButton>(lists, "MaintainLists_Ok"), Qt::LeftButton);
    EXPECT_EQ(OpenWindow("MaintainLists"), nullptr);
    EXPECT_TRUE(w->isEnabled());
    Activate(w);

    EXPECT_EQ(Items(Drop(w, "Category")), QStringList({"", "action", "Comedy", "Drama", "Western"}));
    EXPECT_EQ(Drop(w, "Category")->currentText(), "Drama");
    EXPECT_EQ(Drop(w, "Rating")->currentText(), "PG");
    EXPECT_EQ(Items(Drop(w, "PersonalRate")), QStringList({"", "Classic"}));
    EXPECT_EQ(Drop(w, "PersonalRate")->currentIndex(), -1) << "the saved rating was deleted";
    // A copy is loaded from the work folder, so the check looks at what OK saved to disk and
    // doesn't disturb the lists in use.
    PickList persisted = c.app.settings.lists.PersonalRatings;
    LoadPickList(c.app.settings.WorkDir, persisted);
    EXPECT_EQ(persisted.entries, QStringList({"Classic"}));

    // Cancel leaves the drop lists as they were.
    Drop(w, "Category")->setCurrentText("Comedy");
    // Uses the button this time; the first half opened the same window with Alt+A.
    QTest::mouseClick(Button(w, "Add"), Qt::LeftButton);
    lists = Activate(OpenWindow("MaintainLists"));
    ASSERT_NE(lists, nullptr);
    QTest::keyClicks(Ctl<QLineEdit>(lists, "MaintainLists_Catalog"), "Anime");
    QTest::mouseClick(Ctl<QPushButton>(lists, "MaintainLists_AddCountry"), Qt::LeftButton);
    QTest::mouseClick(Ctl<QPushButton>(lists, "MaintainLists_Cancel"), Qt::LeftButton);
    Activate(w);
    EXPECT_EQ(Items(Drop(w, "Category")), QStringList({"", "action", "Comedy", "Drama", "Western"}));
    EXPECT_EQ(Drop(w, "Category")->currentText(), "Comedy");

    // A drop list left without a selection keeps the loaded text (Add: none).
    Press(Qt::Key_U, Qt::AltModifier);
    ASSERT_TRUE(c.app.collection.engine().FirstRecord(c.app.collection.Session(), c.app.collection.CollectionTable()));
    EXPECT_EQ(c.app.collection.engine().GetFieldText(c.app.collection.Session(), c.app.collection.CollectionTable(),
                                                     "PersonalRate"),
              "");
    EXPECT_EQ(c.app.collection.engine().GetFieldText(c.app.collection.Session(), c.app.collection.CollectionTable(),
                                                     "Category"),
              "Comedy");
}

// Checks the drawn picture instead of the controls' properties, so a text or mark that is set but
// not painted makes it fail.
TEST_F(VideoInputTest, ScreenshotOfALoadedVideo)
{
    const int key = Insert(FullVideo());
    Highlight(c.app.collection.CollectionTable(), key);
    QWidget* w = Open(EntryMode::Edit);
    ASSERT_NE(w, nullptr);
    const Screenshot shot(w, c.dir.path(), "videoinput");
    // The four headings in the major-titles colour.
    const QColor headings = ToQColor(c.app.settings.config.ColourSets[kEditColourSet][Colour::MajorTitles]);
    // Each heading is looked for in a strip of 120 by 18 pixels from its corner; more than 50
    // pixels in the heading colour count as drawn text.
    for (const QPoint at : {QPoint(10, 4), QPoint(414, 4), QPoint(10, 230), QPoint(414, 120)})
        EXPECT_GT(shot.Count(QRect(at, QSize(120, 18)), headings), 50) << at.x() << "," << at.y();
    // Every box shows its text; only the empty one shows none.
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        EXPECT_EQ(shot.Darkest(e) < 80, !e->text().isEmpty()) << e->objectName().toStdString();
    // The options of the video are marked, the others are empty.
    int marked = 0;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        // Push buttons such as Update carry no mark, so they are skipped.
        if (!b->isCheckable())
            continue;
        QStyleOptionButton option;
        option.initFrom(b);
        const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
        // Asks the style where the indicator sits, since its place and size depend on the style in
        // use.
        const QRect mark = b->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, b);
        // Three pixels are trimmed from every side, so the indicator's own dark outline isn't
        // mistaken for a mark.
        EXPECT_EQ(shot.Darkest(shot.RectOf(b, mark.adjusted(3, 3, -3, -3))) < 80, b->isChecked())
            << b->objectName().toStdString();
        marked += b->isChecked();
    }
    // Movie, LaserDisc, Mono, BlackWhite, CloseCaption, THX and OtherMisc.
    EXPECT_EQ(marked, 7);
    EXPECT_EQ(CutOrOutside(w), QStringList());
}

// Help opens beside the input window without closing it, and closing by the window's own command
// acts like Cancel: nothing is stored and the main list isn't reloaded.
TEST_F(VideoInputTest, HelpAndTheSystemClose)
{
    QWidget* w = Open(EntryMode::Add);
    ASSERT_NE(w, nullptr);
    Press(Qt::Key_H, Qt::AltModifier);
    QWidget* help = OpenWindow("HelpViewer");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(OpenWindow("EditATitle"), w);
    help->close();

    Box(w, "Title")->setText("Not stored");
    w->close(); // the window's own close command
    EXPECT_TRUE(main.Window()->isEnabled());
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(main.reloads, 0);
}

// However a window opened from here closes, the user goes on typing where the
// window that opened it puts the focus, without a click to bring it back.
TEST_F(VideoInputTest, ClosingAWindowGivesTheKeyboardBackToItsOpener)
{
    QWidget* w = Open(EntryMode::Add);
    ASSERT_NE(w, nullptr);
    // Waits for the window to become active, since activation can arrive after the close. The
    // focus is expected on the name passed in, which is Title in every case here, not the button
    // that opened the other window.
    const auto backOn = [w](const QString& focus) {
        EXPECT_TRUE(WaitUntilActive(w));
        EXPECT_EQ(FocusName(), focus);
    };
    const char* openers[] = {"SelOscarNom", "SelOscarAward", "Add"};
    const char* closers[][2] = {
        {"GetOscars", "GetOscars_OK"}, {"GetOscars", "GetOscars_Cancel"}, {"MaintainLists", "MaintainLists_Ok"}};
    // The two arrays run in step: opener i is pressed, and window i is closed with the button
    // beside its name.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(openers[i]);
        FocusOn(w, openers[i]);
        Press(Qt::Key_Return);
        QWidget* owned = Activate(OpenWindow(closers[i][0]));
        ASSERT_NE(owned, nullptr);
        Ctl(owned, closers[i][1])->setFocus();
        Press(Qt::Key_Return);
        backOn(N("Title"));
    }
    Press(Qt::Key_A, Qt::AltModifier);
    ASSERT_NE(Activate(OpenWindow("MaintainLists")), nullptr);
    // Closes by the window itself, not a button, to cover the remaining way out.
    OpenWindow("MaintainLists")->close();
    backOn(N("Title"));

    Press(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(WaitUntilActive(main.Window()));
}

// A refused box gets the keyboard back after the message, whoever had the
// window active meanwhile.
TEST(VideoInputLeaveCheck, FocusComesBackAfterARealBox)
{
    // Sets up its own objects instead of using the fixture, because it needs a prompter whose
    // boxes really take the keyboard. It therefore has to close the window and check the prompter
    // itself.
    CollectionFixture c;
    BoxesTakeTheKeyboard boxes;
    FakeMain main(c.app);
    OpenVideoInput(c.app.collection, c.app.settings, boxes, main, EntryMode::Add);
    QWidget* w = Activate(OpenWindow("EditATitle"));
    ASSERT_NE(w, nullptr);
    Ctl<QLineEdit>(w, N("Year"))->setText("19x9");
    Ctl(w, N("Year"))->setFocus();
    boxes.Expect(kYearText, PromptAnswer::Ok, "Error");
    Press(Qt::Key_Tab);
    EXPECT_TRUE(WaitUntilActive(w));
    EXPECT_EQ(FocusName(), N("Year"));
    w->close();
    // Lets the closed window go while the collection, prompter and main window it was opened with
    // still exist.
    LetClosedWindowsGo();
    EXPECT_TRUE(boxes.Done());
}

// The picker's frame stands at its point, the Nominations picker 40 pixels
// above the Awards one, and its title bar on the screen.
TEST_F(VideoInputTest, OscarPickerIsPlacedByItsFrame)
{
    QWidget* w = Open(EntryMode::Add);
    ASSERT_NE(w, nullptr);
    const std::pair<const char*, QPoint> pickers[] = {{"SelOscarNom", QPoint(50, 10)},
                                                      {"SelOscarAward", QPoint(50, 50)}};
    for (const auto& [button, at] : pickers) {
        // A new spy for each round, made before the click so that it is there when the picker is
        // shown.
        ShowPlacementSpy spy;
        QTest::mouseClick(Button(w, button), Qt::LeftButton);
        QWidget* picker = Activate(OpenWindow("GetOscars"));
        ASSERT_NE(picker, nullptr) << button;
        // Compares the place at the moment of showing; the next line compares the final place. A
        // picker that appeared elsewhere and then jumped would pass the second check but not this
        // one.
        EXPECT_EQ(spy.ShownAt("GetOscars"), at) << button << ": placed before it shows";
        EXPECT_EQ(picker->frameGeometry().topLeft(), at) << button;
        EXPECT_GE(picker->frameGeometry().top(), 0) << button;
        picker->close();
        // Carries out pending deferred deletions now, so the next round's lookup of "GetOscars"
        // can't find the picker just closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Activate(w);
    }
}

// Screen readers hear the option buttons as radio buttons, with their state,
// and can select one; the tick boxes stay check boxes.
TEST_F(VideoInputTest, OptionsAreRadioButtonsToScreenReaders)
{
    QWidget* w = Open(EntryMode::Add);
    ASSERT_NE(w, nullptr);
    // Pairs each short name with the name a screen reader gets. That name has a single & in "B &
    // W", not the doubled one of the button text.
    const std::pair<const char*, const char*> options[] = {
        {"Movie", "Movie"},
        {"Television", "Television"},
        {"HomeVideo", "Home Video"},
        {"VHS", "VHS"},
        {"Beta", "Beta"},
        {"LaserDisc", "Laser Disc"},
        {"OtherFormat", "Other"},
        {"Mono", "Mono"},
        {"Stereo", "Stereo"},
        {"HiFi", "Hi Fi"},
        {"BlackWhite", "B & W"},
        {"Color", "Color"},
    };
    for (const auto& [name, spoken] : options) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Button(w, name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->role(), QAccessible::RadioButton) << name;
        EXPECT_EQ(a->text(QAccessible::Name), spoken) << name;
        EXPECT_TRUE(a->state().checkable) << name;
        EXPECT_EQ(bool(a->state().checked), Button(w, name)->isChecked()) << name;
    }
    for (const char* tick : {"NoiseRed", "SurroundSound", "CloseCaption", "THX", "OtherMisc"})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(Button(w, tick))->role(), QAccessible::CheckBox) << tick;

    QAccessibleInterface* beta = QAccessible::queryAccessibleInterface(Button(w, "Beta"));
    ASSERT_NE(beta->actionInterface(), nullptr);
    EXPECT_TRUE(beta->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Presses through the accessibility interface with no mouse or key event, and the option must
    // still take the selection away from VHS.
    beta->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(Button(w, "Beta")->isChecked());
    EXPECT_TRUE(beta->state().checked);
    EXPECT_FALSE(Button(w, "VHS")->isChecked()) << "the group's rule holds";
}

// The Oscar list scrolls up and down only: an entry too long for it ends in
// "..." with the whole text as its tool tip, and no horizontal bar appears.
TEST_F(VideoInputTest, OscarPickerListHasNoHorizontalBar)
{
    c.app.settings.lists.Oscars.entries.clear();
    // Forty entries are more than the list can show, which forces the vertical bar. The number is
    // padded to two digits, 00 to 39, so sorting by text keeps the numeric order.
    for (int i = 0; i < 40; ++i)
        c.app.settings.lists.Oscars.entries
            << QStringLiteral("BEST DOCUMENTARY SHORT FILM %1").arg(i, 2, 10, QLatin1Char('0'));
    QWidget* w = Open(EntryMode::Add);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(Button(w, "SelOscarNom"), Qt::LeftButton);
    QWidget* picker = Activate(OpenWindow("GetOscars"));
    ASSERT_NE(picker, nullptr);
    auto* box = Ctl<QListWidget>(picker, "GetOscars_OscarBox");
    // Lets pending layout and paint events run, so the scroll bars have settled before the picture
    // is taken.
    QApplication::processEvents();
    const QImage shot = picker->grab().toImage();
    ASSERT_TRUE(shot.save(test::ScreenshotPath(c.dir.path(), "oscarpicker")));
    EXPECT_EQ(test::ButtonsThatLookEnabledWhenDisabled(picker), QStringList());
    EXPECT_TRUE(box->verticalScrollBar()->isVisible());
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
    // The list's viewport has to reach down to the frame. For a box 100 pixels high with a frame
    // of 1, its last row is 98; a horizontal bar would push it higher.
    EXPECT_EQ(box->viewport()->geometry().bottom(), box->height() - 1 - box->frameWidth());
    // Where a horizontal bar would start, the picture shows the list itself.
    const QPoint corner = box->mapTo(picker, QPoint(box->frameWidth() + 1, box->height() - box->frameWidth() - 3));
    EXPECT_EQ(QColor(shot.pixel(corner)), box->palette().color(QPalette::Base));
    EXPECT_EQ(box->item(0)->toolTip(), box->item(0)->text());
    picker->close();
}
