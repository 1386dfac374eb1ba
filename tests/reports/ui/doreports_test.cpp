/*
 * Drives the Reports window with simulated clicks and keys and checks what a user would meet:
 * layout, painted text, colours, focus order, list entries and messages. A test calls Open(),
 * which may take a callback that runs when Modify has a report to edit, then acts and reads the
 * result through Window(), Marks() and Focus(). Settings, the report file and search mode are set
 * before Open() where the window should show them from the start. A message must be announced with
 * prompts.Expect before the click or key that raises it.
 */
#include "reportswindowfixture.h"

#include "reports/ui/modifyreport.h"

#include "mainwin/layer/controlservices.h"
#include "mainwin/layer/windowlayer.h"
#include "reports/reportfile.h"
#include "store/fieldcatalogue.h"
#include "support/screenshot.h"

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QWindow>

#include <gtest/gtest.h>

namespace kelvra {
namespace {

using test::ReportsWindowTest;

// The order fixes the meaning of each position in the vectors Marks() returns, so a change here
// must be matched in every expected vector: index 1 is SortYear, index 5 is SortMediaNum.
const char* const kSortNames[] = {"SortTitle",  "SortYear",     "SortCategory",
                                  "SortRating", "SortPersRate", "SortMediaNum"};

class ReportsWindow : public ReportsWindowTest {
protected:
    ReportsWindow() : ReportsWindowTest(12) {}

    QWidget* Focus() const { return QApplication::focusWidget(); }
    // The target is looked up at each press, so in a series of calls every key goes to the control
    // the one before it moved the focus to.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Focus(), Qt::Key(key), modifiers);
    }
    // Reads all six buttons, not just the checked one, so that a second mark left behind would
    // show. Only Year checked gives {false, true, false, false, false, false}.
    std::vector<bool> Marks()
    {
        std::vector<bool> marks;
        for (const char* name : kSortNames)
            marks.push_back(Sort(name)->isChecked());
        return marks;
    }
};

TEST_F(ReportsWindow, ControlsTextsAndFramesAsOpened)
{
    DoReportsWindow* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Reports");
    EXPECT_EQ(w->pos(), QPoint(170, 30));
    EXPECT_TRUE(test::FramedAs(w, 302, 395));
    EXPECT_FALSE(main.Window()->isEnabled()) << "the main window is disabled while the window is open";

    // Positions are relative to the window. The names serve twice: they find the control, and with
    // the prefix DoReports_ they are the expected accessible description.
    const std::pair<const char*, QRect> geometry[] = {
        {"SortTitle", {19, 31, 102, 20}}, {"SortYear", {19, 53, 110, 20}},      {"SortCategory", {19, 75, 80, 20}},
        {"SortRating", {19, 97, 80, 20}}, {"SortPersRate", {19, 119, 128, 21}}, {"SortMediaNum", {19, 141, 128, 21}},
        {"Modify", {208, 180, 78, 21}},   {"Reports", {19, 203, 267, 98}},      {"View", {15, 323, 90, 50}},
        {"Help", {115, 323, 80, 50}},     {"Cancel", {205, 323, 80, 50}},
    };
    for (const auto& [name, rect] : geometry) {
        QWidget* control = Control<QWidget>(name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), rect) << name;
        EXPECT_EQ(control->accessibleDescription(), QStringLiteral("DoReports_") + name);
    }
    EXPECT_EQ(Sort("SortPersRate")->text(), "Personal Rating");
    EXPECT_EQ(Button("View")->text(), "&View/Print");
    EXPECT_EQ(Button("Cancel")->text(), "&Cancel");

    // Joined into one string, so a mismatch prints the whole list. The new-report entry takes
    // position 0, which puts the predefined report with index n at list position n + 1.
    QStringList items;
    for (int i = 0; i < List()->count(); ++i)
        items << List()->item(i)->text();
    EXPECT_EQ(items.join("|").toStdString(),
              "<NEW REPORT>|Title and Media Number Report|Ratings Report|Star Report|Oscar Report|Complete "
              "Report|Statistic/Summary Report");
    EXPECT_EQ(GetSelectedIndex(List()), 0);
    EXPECT_EQ(Marks(), std::vector<bool>({true, false, false, false, false, false}));
    EXPECT_EQ(Focus(), Sort("SortTitle"));

    // The picture: the headings in the major-titles colour (red by
    // default), the scope box in the minor-titles colour (black), the
    // raised frame's light edge white and its dark edge grey.
    const QImage shot = w->grab().toImage();
    EXPECT_TRUE(shot.save(test::ScreenshotPath(collection.dir.path(), "reports-window")));
    EXPECT_GT(test::PixelsOf(shot, QRect(175, 33, 106, 60), QColor(255, 0, 0)), 0) << "Videos To Print";
    EXPECT_GT(test::PixelsOf(shot, QRect(32, 12, 93, 20), QColor(255, 0, 0)), 0) << "Sort By";
    EXPECT_GT(test::PixelsOf(shot, QRect(113, 180, 81, 18), QColor(255, 0, 0)), 0) << "Style";
    // Black must be present and red absent in the same rectangle; together they show that the
    // scope box does not use the colour of the headings.
    EXPECT_GT(test::PixelsOf(shot, QRect(176, 102, 106, 40), QColor(0, 0, 0)), 0) << "Entire Database";
    EXPECT_EQ(test::PixelsOf(shot, QRect(176, 102, 106, 40), QColor(255, 0, 0)), 0);
    // pixel() returns the alpha byte in the top eight bits; the mask removes it and leaves
    // 0xRRGGBB to compare.
    EXPECT_EQ(shot.pixel(8, 100) & 0xFFFFFF, 0xFFFFFFu) << "left edge of the sort frame";
    EXPECT_EQ(shot.pixel(153, 100) & 0xFFFFFF, 0x7F7F7Fu) << "right edge of the sort frame";
    EXPECT_EQ(shot.pixel(150, 311) & 0xFFFFFF, 0xC0C0C0u) << "the report colour set's background";

    w->setFocus();
    EXPECT_EQ(Focus(), List()) << "the window passes its own focus to the list";
}

// The scope text is compared as a picture: the same rectangle is cut from the window opened in
// each mode, and the two cuts must differ.
TEST_F(ReportsWindow, TheScopeBoxTellsASearchFromTheWholeCollection)
{
    Open();
    const QImage entire = Window()->grab().toImage().copy(176, 102, 106, 40);
    // The first window has to be gone before the mode changes, so that the second picture comes
    // from a window opened in search mode.
    EndWindow(Window());
    ASSERT_TRUE(Closed());

    app().collection.SetSearchMode(true);
    Open();
    const QImage search = Window()->grab().toImage().copy(176, 102, 106, 40);
    EXPECT_TRUE(Window()->grab().save(test::ScreenshotPath(collection.dir.path(), "reports-window-search")));
    EXPECT_NE(entire, search) << "\"Search\" / \"Criteria\" in place of \"Entire\" / \"Database\"";
    app().collection.SetSearchMode(false);
}

TEST_F(ReportsWindow, ItsColoursAreTheReportColourSet)
{
    // A reference into the settings, so the assignments below change the colours the window will
    // use; they come before Open(). The values hold red in the lowest byte: 0x00FF0000 is expected
    // as QColor(0, 0, 255), and 0x0000FFFF as QColor(255, 255, 0).
    ColourSet& colours = app().settings.config.ColourSets[3];
    colours[Colour::Background] = 0x00008000;     // green
    colours[Colour::EditBackground] = 0x0000FFFF; // yellow
    colours[Colour::MajorTitles] = 0x00FF0000;    // blue
    Open();
    const QImage shot = Window()->grab().toImage();
    EXPECT_EQ(shot.pixel(150, 311) & 0xFFFFFF, 0x008000u);
    EXPECT_EQ(List()->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_GT(test::PixelsOf(shot, QRect(175, 33, 106, 60), QColor(0, 0, 255)), 0) << "Videos To Print";
}

TEST_F(ReportsWindow, SortMarksAreExclusiveAndTitleIsCheckedAtEveryOpening)
{
    Open();
    for (const char* name : {"SortTitle", "SortYear", "SortCategory", "SortRating", "SortPersRate", "SortMediaNum"})
        EXPECT_TRUE(test::AnnouncedAsRadioButton(Sort(name))) << name;
    QTest::mouseClick(Sort("SortYear"), Qt::LeftButton);
    EXPECT_EQ(Marks(), std::vector<bool>({false, true, false, false, false, false}));
    // CheckedSort() is the window's own answer and Marks() is what the buttons show; the test asks
    // both, as they have to agree.
    EXPECT_EQ(Window()->CheckedSort(), SortChoice::Year);
    // A second click on the checked button keeps it checked.
    QTest::mouseClick(Sort("SortYear"), Qt::LeftButton);
    EXPECT_EQ(Marks(), std::vector<bool>({false, true, false, false, false, false}));
    // Enter on a focused sort button checks it.
    Sort("SortMediaNum")->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(Window()->CheckedSort(), SortChoice::MediaNumber);
    EXPECT_EQ(Marks(), std::vector<bool>({false, false, false, false, false, true}));

    EndWindow(Window());
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(main.Window()->isEnabled());
    // Media Number was checked when the window closed, so finding Title here shows that the choice
    // is not carried over to the next opening.
    Open();
    EXPECT_EQ(Marks(), std::vector<bool>({true, false, false, false, false, false}));
}

TEST_F(ReportsWindow, ArrowsMoveTheFocusThroughTheSortButtonsNotTheMark)
{
    Open();
    // Focus starts on SortTitle, so the list begins with the button below it; the sixth press
    // wraps from Media Number back to Title.
    const char* down[] = {"SortYear", "SortCategory", "SortRating", "SortPersRate", "SortMediaNum", "SortTitle"};
    for (const char* name : down) {
        Key(Qt::Key_Down);
        EXPECT_EQ(Focus(), Sort(name)) << name;
    }
    Key(Qt::Key_Up);
    EXPECT_EQ(Focus(), Sort("SortMediaNum")) << "Up from Title wraps to Media Number";
    for (int key : {Qt::Key_Left, Qt::Key_Right})
        Key(key);
    EXPECT_EQ(Focus(), Sort("SortMediaNum")) << "the group's own arrows do nothing";
    // The focus has gone round the group and rests on Media Number, yet the mark has not moved
    // from Title.
    EXPECT_EQ(Window()->CheckedSort(), SortChoice::Title);
}

// The six sort buttons count as one stop. Tab leaves the group from whichever button has the
// focus, but enters it, in either direction, at the checked one.
TEST_F(ReportsWindow, TabAndShiftTabFollowTheWindowsOrder)
{
    Open();
    QTest::mouseClick(Sort("SortRating"), Qt::LeftButton);
    Sort("SortCategory")->setFocus(); // any sort button, not the checked one
    // Six presses make a full round: they start on SortCategory and end on SortRating, which was
    // checked by the click above.
    const char* forward[] = {"Reports", "Modify", "View", "Help", "Cancel", "SortRating"};
    for (const char* name : forward) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(Focus(), Control<QWidget>(name)) << name;
    }
    Sort("SortYear")->setFocus();
    const char* backward[] = {"Cancel", "Help", "View", "Modify", "Reports", "SortRating"};
    for (const char* name : backward) {
        Key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(Focus(), Control<QWidget>(name)) << name;
    }
}

TEST_F(ReportsWindow, AltKeysClickTheirButtonsAndAltCDoesNot)
{
    int editorOpened = 0;
    // The callback stands in for the editor and only counts, so the Reports window stays usable
    // for the keys that follow.
    Open([&](DoReportsWindow&) { ++editorOpened; });
    Key(Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(editorOpened, 1);

    // The list still stands on the new-report entry at position 0, which can be modified but not
    // printed, so View answers with this message.
    prompts.Expect("No Report has been selected.  Please choose one.", PromptAnswer::Ok, "Error");
    Key(Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(prompts.messages.back().icon, PromptIcon::Exclamation);
    EXPECT_EQ(prompts.messages.back().beep, Beep::Exclamation);
    EXPECT_EQ(Focus(), List()) << "after the message the list has the focus";

    Key(Qt::Key_H, Qt::AltModifier);
    QWidget* help = main.Window()->findChild<QWidget*>("HelpViewer");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    help->close();
    // The help window was in front; the Reports window is made active and given a focus again,
    // since Key() sends to the focused control.
    Window()->activateWindow();
    List()->setFocus();

    // The button's text is "&Cancel", which would normally make Alt+C its shortcut; here the key
    // has to leave the window open, and Alt+X closes it.
    Key(Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(Closed()) << "Alt+C does not click Cancel";
    Key(Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(main.Window()->isEnabled());
}

TEST_F(ReportsWindow, ModifyReadsTheSelectedReportOrStartsANewOne)
{
    std::vector<std::pair<bool, int>> opened;
    QString name;
    // Runs during the click on Modify, so it records the state the editor would find at that
    // moment: new or not, the list position, and the report's name.
    Open([&](DoReportsWindow& w) {
        opened.push_back({w.IsNewReport(), w.ReportPosition()});
        name = w.CurrentDefinition().Name;
    });
    SetSelectedIndex(List(), 3);
    QTest::mouseClick(Button("Modify"), Qt::LeftButton);
    EXPECT_EQ(name, "Star Report");
    // List position 3 is index 2 here, because the list has the new-report entry in front.
    EXPECT_EQ(Window()->CurrentDefinition(), PredefinedReports()[2]);

    SetSelectedIndex(List(), 0);
    QTest::mouseClick(Button("Modify"), Qt::LeftButton);
    EXPECT_EQ(Window()->CurrentDefinition(), NewReportDefinition());
    EXPECT_EQ(opened, (std::vector<std::pair<bool, int>>{{false, 3}, {true, 0}}));
}

// The window manager's close (Alt+F4, the close box) reaches the disabled
// window too: while the editor is open it does nothing; once the editor has
// gone, it closes the window as Cancel does.
TEST_F(ReportsWindow, ClosingTheDisabledReportsWindowWhileTheEditorIsOpenDoesNothing)
{
    // Uses the real editor instead of a counting callback, because the test needs an editor window
    // that disables the Reports window.
    Open(OpenUserReportsFrom);
    SetSelectedIndex(List(), 2);
    QTest::mouseClick(Button("Modify"), Qt::LeftButton);
    // A QPointer turns null if the editor is deleted, so the later check can tell a destroyed
    // editor from a visible one without touching freed memory.
    QPointer<QWidget> editor = Window()->findChild<QWidget*>("UserReports");
    ASSERT_NE(editor, nullptr);
    ASSERT_FALSE(Window()->isEnabled());

    // Closing through the QWindow takes the route of a close from the window system. It returns
    // false when the widget's close event is refused.
    EXPECT_FALSE(Window()->windowHandle()->close()) << "refused";
    EXPECT_FALSE(Closed());
    EXPECT_TRUE(editor && editor->isVisible()) << "the editor stays";

    editor->close();
    test::LetClosedWindowsGo();
    EXPECT_TRUE(Window()->isEnabled());
    EXPECT_TRUE(Window()->windowHandle()->close());
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(main.Window()->isEnabled());
}

TEST_F(ReportsWindow, ModifyOfAReportThatCannotBeReadSaysSoAndOpensNoEditor)
{
    int editorOpened = 0;
    Open([&](DoReportsWindow&) { ++editorOpened; });
    // Removed after Open(), so the list still shows the names while the definition can no longer
    // be read; Modify reads the file at the click.
    ASSERT_TRUE(QFile::remove(collection.dir.file(kReportFileName)));
    SetSelectedIndex(List(), 2);
    prompts.Expect("The report could not be read from the report file Kelvra2.CFR.", PromptAnswer::Ok, "Modify");
    QTest::mouseClick(Button("Modify"), Qt::LeftButton);
    EXPECT_EQ(editorOpened, 0);
}

TEST_F(ReportsWindow, RebuildListKeepsNewReportFirstAndSelectsThePositionAsked)
{
    Open();
    ReportDefinition extra = NewReportDefinition();
    extra.Name = QStringLiteral("Mine");
    // The six predefined reports hold positions 1 to 6, so the appended one gets 7. The window is
    // already open and learns of it only through RebuildList.
    ASSERT_EQ(AppendReport(collection.dir.path(), extra), 7);
    Window()->RebuildList(7);
    EXPECT_EQ(List()->count(), 8);
    EXPECT_EQ(List()->item(0)->text(), "<NEW REPORT>");
    EXPECT_EQ(GetSelectedIndex(List()), 7);
    // Eight entries make 7 the last valid position; 9 lies past the end and falls back to 0.
    Window()->RebuildList(9);
    EXPECT_EQ(GetSelectedIndex(List()), 0) << "a position beyond the list selects the first entry";
}

TEST_F(ReportsWindow, WithAnEmptyReportFileOnlyNewReportIsListed)
{
    test::WriteAll(collection.dir.file(kReportFileName), QByteArray());
    int editorOpened = 0;
    // Adds 1 only when the window reports a new report, so the final count of 1 proves both that
    // the editor was asked for and that it starts from a new report.
    Open([&](DoReportsWindow& w) { editorOpened += w.IsNewReport(); });
    EXPECT_EQ(List()->count(), 1);
    prompts.Expect("No Report has been selected.  Please choose one.", PromptAnswer::Ok, "Error");
    QTest::mouseClick(Button("View"), Qt::LeftButton);
    QTest::mouseClick(Button("Modify"), Qt::LeftButton);
    EXPECT_EQ(editorOpened, 1);
}

// Passes 0 where the other fixture passes 12, so that printing finds no elements.
class ReportsWindowOverNothing : public ReportsWindowTest {
protected:
    ReportsWindowOverNothing() : ReportsWindowTest(0) {}
};

TEST_F(ReportsWindowOverNothing, AnEmptySelectionIsRefusedAndCancelGetsTheFocus)
{
    Open();
    // Kept from before the attempt, to show afterwards that the collection table was opened again
    // and not merely left open.
    const int collectionBefore = app().collection.CollectionTable();
    prompts.Expect("No Database elements found matching the sort criteria.", PromptAnswer::Ok, "Nothing to Print");
    // Position 1 is a real report, so the refusal comes from the empty selection and not from a
    // missing choice. The display callback has nothing to do, as View must return false.
    EXPECT_FALSE(View(1, [](ReportDisplay&) {}));
    EXPECT_TRUE(Window()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Button("Cancel"));
    EXPECT_EQ(app().collection.engine().OpenTable(app().collection.Session(), QLatin1String(kPrintTableName)), 0)
        << "VidPrintTable is dropped";
    EXPECT_NE(app().collection.CollectionTable(), collectionBefore) << "the collection was opened afresh";
    // Comparing the whole vector checks two things: the main view was given a table exactly once,
    // and it was the newly opened one.
    EXPECT_EQ(main.shownTables, std::vector<int>{app().collection.CollectionTable()})
        << "and the main view attached to it";
}

} // namespace
} // namespace kelvra
