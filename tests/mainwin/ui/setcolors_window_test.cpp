#include "mainwin/ui/setcolorswindow.h"
#include "windowfixture.h"

#include "app/program.h"
#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/windowlayer.h"
#include "support/files.h"
#include "support/screenshot.h"
#include "support/tempworkdir.h"
#include "support/windowtests.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

namespace kelvra {
namespace {

using test::ChooserPrompts;
using test::MainWindowStandIn;
using test::PixelsOf;
using test::TempWorkDir;

// The one menu id whose Ok writes all five sets; it opens on set 0, the main window's.
constexpr int kAllWindows = 307;

// One menu entry and what is expected of it. The first element of stored has a second role: it is
// the set the window opens on, and a first element of 0 means that Ok must make the main window
// repaint. The list must therefore not be empty.
struct TargetCase {
    int menuId;
    const char* title;
    std::vector<int> stored; // the sets Ok writes
};
// The indexes do not follow the menu ids: 303 belongs to set 2 and 304 to set 1. A mix-up of the
// two shows up because DistinctSets gives every set its own colours.
const TargetCase kTargets[] = {
    {307, "All Window Colors", {0, 1, 2, 3, 4}},
    {302, "Main Window Colors", {0}},
    {303, "Edit Window Colors", {2}},
    {304, "Search Window Colors", {1}},
    {305, "Report Window Colors", {3}},
    {306, "Maintainence Window Colors", {4}},
};

// Five sets that differ from each other and from every predefined set.
std::array<ColourSet, kColourSetCount> DistinctSets()
{
    // Red tells the sets apart and green the slots. With eight colours to a set, blue runs on
    // without a repeat: set 0 ends at 30 + 0 + 7 = 37 and set 1 begins at 30 + 8 + 0 = 38. A
    // colour stored in the wrong set or slot therefore fails a comparison.
    std::array<ColourSet, kColourSetCount> sets{};
    for (int s = 0; s < kColourSetCount; ++s) {
        for (int c = 0; c < kColoursPerSet; ++c)
            sets[size_t(s)][size_t(c)] = Rgb(10 + s, 20 + c, 30 + s * 8 + c);
    }
    // A white 3D light makes the 3D list open on "White & Gray" for this set, while the computed
    // lights of the other four give "Gray & Black". Both outcomes can then be checked in one loop
    // over the targets.
    sets[3][Colour::Light3D] = Rgb(255, 255, 255);
    return sets;
}

QColor Q(int r, int g, int b)
{
    return QColor(r, g, b);
}

// The fixture builds fresh settings in a temporary work directory for each test, so a test can
// store sets or save the record without affecting the next one.
class SetColors : public ::testing::Test {
protected:
    // Starts from the default record. Tests that must recognise a single set replace its colour
    // sets by DistinctSets() before they open the window, because the window takes its working set
    // when it opens.
    SetColors()
    {
        app.settings.WorkDir = dir.path();
        app.settings.config = DefaultConfig();
    }
    // A test that failed halfway may leave the window open. It is deleted here, while the
    // settings, main window and prompts it was opened with still exist, since members are
    // destroyed after this body. Deleting null does nothing, so the usual closed case needs no
    // test. The check of the prompt script sits here so that it applies to every test.
    ~SetColors() override
    {
        delete Window();
        test::LetClosedWindowsGo();
        EXPECT_TRUE(prompts.Done());
    }

    // Yields null when the menu id opens no window, which the first test relies on for 301.
    // Otherwise the window is active on return, so that the focus checks and key presses that
    // follow reach it.
    SetColorsWindow* Open(int menuId)
    {
        OpenColours(app.settings, prompts, main, menuId);
        return test::OnceActive(Window());
    }
    // Looks the window up by object name on each call instead of keeping a pointer, so the result
    // turns null once a closed window has been destroyed and is right again after the next Open.
    SetColorsWindow* Window() { return main.Window()->findChild<SetColorsWindow*>("SetColors"); }
    // Adds the window's prefix, so that "3D" finds the object named SetColors_3D. The window must
    // be open.
    template <class T> T* Control(const char* name)
    {
        return test::ControlNamed<T>(Window(), QStringLiteral("SetColors_") + QLatin1String(name));
    }
    void Click(const char* name) { QTest::mouseClick(Control<QPushButton>(name), Qt::LeftButton); }
    // As a user picks from a closed drop-down list: each arrow key applies
    // the entry it reaches.
    void Pick(const char* list, int index)
    {
        // Home brings the list to entry 0 from wherever it stands, even from no selection, and
        // each Down moves one on. Pick("Sets", 8) therefore applies entries 0 to 7 on its way, and
        // each must be fully replaced by the next for the final comparison to hold.
        QComboBox* box = Control<QComboBox>(list);
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        // A failed ASSERT leaves this helper but not the calling test, which goes on with the
        // wrong entry selected.
        ASSERT_EQ(box->currentIndex(), index);
    }
    // Lets a pending close finish before looking; without that step the lookup could still find a
    // window that is on its way out. Tests that open the window again call this first, so that
    // Window() cannot return the previous one.
    bool Closed()
    {
        test::LetClosedWindowsGo();
        return Window() == nullptr;
    }
    // The colours the window shows its samples in.
    void ExpectShown(const ColourSet& set, const char* what)
    {
        // Compares palettes, not pixels, which makes the check exact and quick enough to repeat
        // for every set and target. The drawing itself is checked in the screenshot test. The
        // title and 3D colours have no control here that carries them, so they are covered there
        // and by the comparisons of WorkingSet().
        const QPalette p = Window()->palette();
        EXPECT_EQ(p.color(QPalette::Window), ToQColor(set[Colour::Background])) << what;
        const QPalette edit = Control<QLineEdit>("EditBox")->palette();
        EXPECT_EQ(edit.color(QPalette::Base), ToQColor(set[Colour::EditBackground])) << what;
        EXPECT_EQ(edit.color(QPalette::Text), ToQColor(set[Colour::EditText])) << what;
        for (const char* sample : {"SampleRadio", "SampleCheck"}) {
            // The radio and check colour has three users: both samples here and the text of the Ok
            // button below.
            EXPECT_EQ(Control<QAbstractButton>(sample)->palette().color(QPalette::WindowText),
                      ToQColor(set[Colour::RadioCheck]))
                << what << " " << sample;
        }
        EXPECT_EQ(Control<QPushButton>("Ok")->palette().color(QPalette::ButtonText), ToQColor(set[Colour::RadioCheck]))
            << what;
        const QPalette list = Control<QComboBox>("Sets")->palette();
        // The closed list uses the button roles for the edit colours, whereas the edit box uses
        // Base and Text, so a change to one does not carry over to the other.
        EXPECT_EQ(list.color(QPalette::Button), ToQColor(set[Colour::EditBackground])) << what;
        EXPECT_EQ(list.color(QPalette::ButtonText), ToQColor(set[Colour::EditText])) << what;
        // The open list is drawn like a menu, on its window colour.
        const QPalette open = Control<QComboBox>("Sets")->view()->palette();
        EXPECT_EQ(open.color(QPalette::Window), ToQColor(set[Colour::EditBackground])) << what;
        EXPECT_EQ(open.color(QPalette::WindowText), ToQColor(set[Colour::EditText])) << what;
    }

    TempWorkDir dir;
    Program app;
    MainWindowStandIn main;
    ChooserPrompts prompts;
};

// Goes through the six menu entries in one fixture. Each round has to close its window and see the
// main window enabled again before the next can open.
TEST_F(SetColors, OpensOnTheTargetsSetWithItsControls)
{
    app.settings.config.ColourSets = DistinctSets();
    for (const TargetCase& t : kTargets) {
        SCOPED_TRACE(t.menuId);
        SetColorsWindow* w = Open(t.menuId);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), t.title);
        EXPECT_EQ(w->pos(), QPoint(20, 20)) << "screen position, as every window of the program";
        EXPECT_TRUE(test::FramedAs(w, 450, 300));
        EXPECT_FALSE(main.Window()->isEnabled()) << "the main window is disabled while the window is open";
        // stored.front() is the set to open on. For 307 that is set 0, although Ok would write all
        // five.
        EXPECT_EQ(w->WorkingSet(), app.settings.config.ColourSets[size_t(t.stored.front())]);
        ExpectShown(w->WorkingSet(), t.title);
        EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>("Background"));
        // The fourth set's 3D light is white, the others' not.
        EXPECT_EQ(Control<QComboBox>("3D")->currentText(),
                  t.menuId == 305 ? QStringLiteral("White & Gray") : QStringLiteral("Gray & Black"));
        EXPECT_EQ(Control<QComboBox>("Sets")->currentIndex(), -1) << "no predefined set is selected";
        EXPECT_EQ(Control<QLineEdit>("EditBox")->text(), "Sample Text");
        Click("Cancel");
        EXPECT_TRUE(Closed());
        EXPECT_TRUE(main.Window()->isEnabled());
        EXPECT_TRUE(test::WaitUntilActive(main.Window())) << "the main window has the keyboard back";
    }
    // Checked after six rounds of opening and cancelling, so a write in any of them would show
    // here.
    EXPECT_EQ(app.settings.config.ColourSets, DistinctSets());
    EXPECT_EQ(main.settingsChanges, 0);
    EXPECT_EQ(Open(301), nullptr) << "only the six colour entries open the window";
}

// Fixes the Tab order, the captions and the layout relations. The layout is tested by comparing
// edges, not coordinates, so controls may move as long as rows, columns and their order stay the
// same.
TEST_F(SetColors, ControlsInFocusOrderWithTheirCaptionsWhole)
{
    SetColorsWindow* w = Open(302);
    ASSERT_NE(w, nullptr);
    // Listed in focus order, which also makes the first six entries the colour buttons, row by
    // row. The caption check and the row check below index into this array, so its order matters
    // to them too.
    const char* names[] = {"Background", "EditBack", "Major", "EditText", "Minor",
                           "Buttons",    "3D",       "Sets",  "Ok",       "Cancel"};
    FocusOrder* order = FocusOrderOf(w);
    // ControlAt counts from 1, hence i + 1: "Background" is control 1 and "Cancel" control 10.
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(order->ControlAt(i + 1), nullptr) << i + 1;
        EXPECT_EQ(order->ControlAt(i + 1)->objectName(), QStringLiteral("SetColors_") + names[i]);
        EXPECT_EQ(order->ControlAt(i + 1)->accessibleDescription(), QStringLiteral("SetColors_") + names[i]);
    }
    // A single & marks the letter used with Alt, while && stands for a visible ampersand.
    const QStringList captions = {"&Background", "&Edit Background", "&Major Titles",
                                  "Edit &Text",  "Mi&nor Titles",    "&Radio && Check"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Control<QPushButton>(names[i])->text(), captions[i]);
    EXPECT_EQ(Control<QPushButton>("Ok")->text(), "&Ok");
    EXPECT_EQ(Control<QPushButton>("Cancel")->text(), "&Cancel");

    // Three rows of two buttons, the lists below them, the samples at the right.
    for (int row = 0; row < 3; ++row) {
        // Row 1, for example, pairs names[2], "Major", with names[3], "EditText".
        const QRect left = Control<QPushButton>(names[2 * row])->geometry();
        const QRect right = Control<QPushButton>(names[2 * row + 1])->geometry();
        EXPECT_EQ(left.top(), right.top());
        EXPECT_LT(left.right(), right.left());
    }
    EXPECT_GT(Control<QComboBox>("3D")->y(), Control<QPushButton>("Minor")->geometry().bottom());
    EXPECT_GT(Control<QComboBox>("Sets")->y(), Control<QComboBox>("3D")->geometry().bottom());
    for (const char* sample : {"SampleRadio", "SampleCheck", "EditBox"}) {
        QWidget* s = Control<QWidget>(sample);
        EXPECT_GT(s->x(), Control<QPushButton>("EditBack")->geometry().right()) << sample;
        EXPECT_EQ(s->focusPolicy(), Qt::ClickFocus) << sample << " takes no place in the Tab order";
    }
    EXPECT_EQ(Control<QAbstractButton>("SampleRadio")->text(), "Sample Radio Button");
    EXPECT_EQ(Control<QAbstractButton>("SampleCheck")->text(), "Sample Check Button");
    // Every caption shows whole and every control lies inside the window.
    for (QWidget* c : w->findChildren<QWidget*>(QRegularExpression("^SetColors_"), Qt::FindDirectChildrenOnly)) {
        // The search is limited to direct children with the window's prefix, which leaves out the
        // parts Qt creates inside a combo box.
        EXPECT_TRUE(w->rect().contains(c->geometry())) << c->objectName().toStdString();
        if (auto* b = qobject_cast<QPushButton*>(c)) {
            // Turns a caption into the text seen on screen. "&Radio && Check" first has its double
            // ampersand parked as \x01, then loses the remaining &, and ends as "Radio & Check".
            // Removing every & at once would measure the caption too narrow.
            const QString shown = QString(b->text()).replace("&&", "\x01").remove('&').replace('\x01', '&');
            // The 12 pixels leave room for the button's border on top of the bare text width.
            EXPECT_LE(b->fontMetrics().horizontalAdvance(shown) + 12, b->width()) << c->objectName().toStdString();
        } else if (auto* s = qobject_cast<QAbstractButton*>(c)) {
            // For the samples the size hint is used, because they need room for the mark as well
            // as the text.
            EXPECT_LE(s->sizeHint().width(), s->width()) << c->objectName().toStdString();
        }
    }
    // The list must have the same order as PredefinedColourSets(), since the other tests pass an
    // index into that table straight to Pick.
    EXPECT_EQ(Control<QComboBox>("Sets")->count(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Control<QComboBox>("Sets")->itemText(i), PredefinedColourSets()[size_t(i)].name);
    Click("Cancel");
}

// Covers each combination, 6 targets by 12 sets, with one opening of the window for each.
TEST_F(SetColors, EachPredefinedSetIntoEachTarget)
{
    for (const TargetCase& t : kTargets) {
        for (int s = 0; s < kPredefinedColourSetCount; ++s) {
            const NamedColourSet& set = PredefinedColourSets()[size_t(s)];
            SCOPED_TRACE(std::string(t.title) + " / " + set.name.toStdString());
            // The previous round's Ok has overwritten one or more sets, so they are put back
            // before each opening.
            app.settings.config.ColourSets = DistinctSets();
            // The counter runs on through all rounds, so only its increase within this round is
            // compared.
            const int changesBefore = main.settingsChanges;
            ASSERT_NE(Open(t.menuId), nullptr);
            const QString threeDBefore = Control<QComboBox>("3D")->currentText();
            Pick("Sets", s);
            // The working set takes over all eight colours, the 3D pair included, although the 3D
            // list goes on showing its earlier choice.
            EXPECT_EQ(Window()->WorkingSet(), set.colours);
            ExpectShown(set.colours, "at once on the samples");
            EXPECT_EQ(Control<QComboBox>("3D")->currentText(), threeDBefore) << "the 3D list keeps its choice";
            EXPECT_EQ(app.settings.config.ColourSets, DistinctSets()) << "nothing is stored before Ok";
            Click("Ok");
            ASSERT_TRUE(Closed());
            EXPECT_TRUE(main.Window()->isEnabled());
            // Starts from the untouched sets and replaces just the stored ones. For 303 that is
            // set 2 alone, so the comparison also proves that sets 0, 1, 3 and 4 were left as they
            // were.
            auto expected = DistinctSets();
            for (int stored : t.stored)
                expected[size_t(stored)] = set.colours;
            EXPECT_EQ(app.settings.config.ColourSets, expected);
            // Only the main window is repainted at once; the others take
            // their colours when they are next opened.
            const bool mainChanged = t.stored.front() == 0;
            // True for 307 and 302, the two targets whose list begins with set 0.
            EXPECT_EQ(main.settingsChanges - changesBefore, mainChanged ? 1 : 0);
        }
    }
}

TEST_F(SetColors, CancelAndTheCloseCommandLeaveEverySetUnchanged)
{
    app.settings.config.ColourSets = DistinctSets();
    // "Search Window", "Monochrome", then Cancel; Alt+C; the close command.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        ASSERT_NE(Open(304), nullptr);
        // The working set has to differ from the stored one before leaving; otherwise a wrong
        // store on Cancel would go unnoticed.
        Pick("Sets", 0);
        EXPECT_EQ(Window()->WorkingSet(), PredefinedColourSets()[0].colours);
        if (way == 0)
            Click("Cancel");
        else if (way == 1)
            QTest::keyClick(Control<QComboBox>("Sets"), Qt::Key_C, Qt::AltModifier);
        else
            Window()->close();
        ASSERT_TRUE(Closed());
        EXPECT_TRUE(main.Window()->isEnabled());
        EXPECT_EQ(app.settings.config.ColourSets, DistinctSets());
    }
    EXPECT_EQ(main.settingsChanges, 0);
}

// Runs all six buttons in one opening of the window, so that each round also shows that the slots
// chosen earlier kept their colours.
TEST_F(SetColors, EachButtonChoosesItsSlotThroughTheColourChooser)
{
    app.settings.config.ColourSets = DistinctSets();
    // Gives every custom colour a known value: entry 0 becomes 0,0,0 and entry 5 becomes 5,10,15,
    // which the loop looks for.
    for (int i = 0; i < kCustomColourCount; ++i)
        app.settings.config.CustomColours[size_t(i)] = Rgb(i, 2 * i, 3 * i);
    const std::pair<const char*, int> buttons[] = {
        {"Background", Colour::Background}, {"EditBack", Colour::EditBackground}, {"Major", Colour::MajorTitles},
        {"EditText", Colour::EditText},     {"Minor", Colour::MinorTitles},       {"Buttons", Colour::RadioCheck}};
    ASSERT_NE(Open(303), nullptr);
    ColourSet expected = app.settings.config.ColourSets[ColourSetIndex::Edit];
    int n = 0;
    for (const auto& [name, slot] : buttons) {
        SCOPED_TRACE(name);
        // A different colour for each button, within 0 to 255 throughout: 200,0,255 for the first
        // and 200,50,155 for the sixth.
        const QColor chosen = Q(200, 10 * n, 255 - 20 * n);
        prompts.ExpectColour(chosen);
        // The scripted chooser changes just the first custom colour. Entry 5 must still be 5,10,15
        // in each later round, so the others have to survive an accepted chooser.
        prompts.customAfter = {Q(1, 1, n)};
        // Copied before expected is updated below, because the chooser must be offered the colour
        // the slot had until this click.
        const ColourRef before = expected[size_t(slot)];
        Click(name);
        ASSERT_EQ(prompts.calls.size(), size_t(n + 1));
        EXPECT_EQ(prompts.calls.back().initial, ToQColor(before)) << "the slot's colour is preselected";
        ASSERT_EQ(prompts.calls.back().custom.size(), kCustomColourCount);
        // In round 3 this expects 1,1,2, the value left by round 2; round 0 sees the seeded black.
        EXPECT_EQ(prompts.calls.back().custom.at(0), n == 0 ? Q(0, 0, 0) : Q(1, 1, n - 1))
            << "the custom colours of the last chooser are offered again";
        EXPECT_EQ(prompts.calls.back().custom.at(5), Q(5, 10, 15));
        EXPECT_EQ(app.settings.config.CustomColours[0], Rgb(1, 1, n)) << "an accepted chooser keeps its custom colours";
        expected[size_t(slot)] = FromQColor(chosen);
        EXPECT_EQ(Window()->WorkingSet(), expected);
        ExpectShown(expected, name);
        ++n;
    }
    EXPECT_EQ(app.settings.config.ColourSets, DistinctSets()) << "nothing is stored before Ok";
    Click("Ok");
    ASSERT_TRUE(Closed());
    auto stored = DistinctSets();
    stored[ColourSetIndex::Edit] = expected;
    EXPECT_EQ(app.settings.config.ColourSets, stored);
    // The edit window's set is not the main window's, so Ok must not ask for a repaint.
    EXPECT_EQ(main.settingsChanges, 0);
}

// Compares the working set, the palettes and a whole picture of the window, then presses Ok to
// show that the stored sets come out the same as well.
TEST_F(SetColors, ACancelledColourChooserChangesNothing)
{
    app.settings.config.ColourSets = DistinctSets();
    const auto custom = app.settings.config.CustomColours;
    ASSERT_NE(Open(302), nullptr);
    const ColourSet before = Window()->WorkingSet();
    Window()->update();
    const QImage shotBefore = Window()->grab().toImage();
    for (const char* name : {"Background", "EditBack", "Minor"}) {
        // An empty optional scripts a chooser that is cancelled. It still reports altered custom
        // colours, so the test would notice if they were copied regardless of the answer.
        prompts.ExpectColour(std::nullopt);
        prompts.customAfter = {Q(9, 9, 9), Q(8, 8, 8)};
        Click(name);
    }
    // Proves that each click did open a chooser; without this the test would also pass if the
    // buttons did nothing.
    EXPECT_EQ(prompts.calls.size(), 3u);
    EXPECT_EQ(Window()->WorkingSet(), before);
    ExpectShown(before, "the samples as they were");
    EXPECT_EQ(Window()->grab().toImage(), shotBefore);
    EXPECT_EQ(app.settings.config.CustomColours, custom) << "custom colours of a cancelled chooser are not kept";
    Click("Ok");
    ASSERT_TRUE(Closed());
    EXPECT_EQ(app.settings.config.ColourSets, DistinctSets());
}

TEST_F(SetColors, ThreeDChoices)
{
    // The assertion on the name ties the index to the intended set, should the table be reordered.
    const int camouflage = 11;
    ASSERT_EQ(PredefinedColourSets()[camouflage].name, "Camouflage");
    ASSERT_NE(Open(302), nullptr);
    EXPECT_EQ(Control<QComboBox>("3D")->currentText(), "White & Gray") << "the default 3D light is white";
    Pick("Sets", camouflage);
    // Entry 1 overwrites just the two 3D slots, with 192,192,192 as light and black as dark; the
    // other six colours stay Camouflage's.
    Pick("3D", 1);
    ColourSet expected = PredefinedColourSets()[camouflage].colours;
    expected[Colour::Light3D] = Rgb(192, 192, 192);
    expected[Colour::Dark3D] = Rgb(0, 0, 0);
    EXPECT_EQ(Window()->WorkingSet(), expected);
    Pick("3D", 0);
    // Going back to entry 0 gives exactly the predefined set again, because Camouflage's own 3D
    // pair equals "White & Gray".
    EXPECT_EQ(Window()->WorkingSet(), PredefinedColourSets()[camouflage].colours);
    Pick("3D", 1);
    Click("Ok");
    ASSERT_TRUE(Closed());
    EXPECT_EQ(app.settings.config.ColourSets[0], expected);

    // Opened again on that set, the list shows its 3D choice.
    ASSERT_NE(Open(302), nullptr);
    // The choice is not stored as such: the list works it out from the set, whose light is now
    // 192,192,192 and not white.
    EXPECT_EQ(Control<QComboBox>("3D")->currentText(), "Gray & Black");
    Click("Cancel");
}

TEST_F(SetColors, KeyboardLetters)
{
    ASSERT_NE(Open(302), nullptr);
    QPushButton* background = Control<QPushButton>("Background");
    ASSERT_EQ(QApplication::focusWidget(), background);

    prompts.ExpectColour(Q(1, 2, 3));
    QTest::keyClick(background, Qt::Key_Return);
    EXPECT_EQ(Window()->WorkingSet()[Colour::Background], Rgb(1, 2, 3)) << "Enter clicks the focused button";

    // From any other control, in either case.
    struct Letter {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int slot;
    };
    // Shift stands for the capital letter, so M is tried in upper case and B and N in lower case.
    // The keys go to the Sets list, which has the focus, and not to the buttons they trigger.
    const Letter letters[] = {{Qt::Key_B, Qt::AltModifier, Colour::Background},
                              {Qt::Key_M, Qt::AltModifier | Qt::ShiftModifier, Colour::MajorTitles},
                              {Qt::Key_N, Qt::AltModifier, Colour::MinorTitles}};
    QComboBox* sets = Control<QComboBox>("Sets");
    sets->setFocus(Qt::OtherFocusReason);
    int n = 10;
    for (const Letter& l : letters) {
        prompts.ExpectColour(Q(n, n, n));
        QTest::keyClick(sets, l.key, l.modifiers);
        EXPECT_EQ(Window()->WorkingSet()[size_t(l.slot)], Rgb(n, n, n)) << char(l.key);
        n += 10;
    }

    // In the sample edit box the window's letters do nothing (no chooser
    // is expected) and the box stays editable.
    QLineEdit* edit = Control<QLineEdit>("EditBox");
    // The edit box has click focus only, so Tab cannot bring the focus here.
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), edit);
    const ColourSet before = Window()->WorkingSet();
    // Covers three letters that would open a chooser and the two that would close the window.
    for (Qt::Key key : {Qt::Key_B, Qt::Key_M, Qt::Key_N, Qt::Key_O, Qt::Key_C})
        QTest::keyClick(edit, key, Qt::AltModifier);
    ASSERT_NE(Window(), nullptr) << "neither Ok nor Cancel closed the window";
    EXPECT_EQ(Window()->WorkingSet(), before);
    edit->selectAll();
    QTest::keyClicks(edit, "typed");
    EXPECT_EQ(edit->text(), "typed");

    EXPECT_TRUE(test::AnnouncedAsRadioButton(Control<QAbstractButton>("SampleRadio")));
    QTest::mouseClick(Control<QAbstractButton>("SampleRadio"), Qt::LeftButton);
    QTest::mouseClick(Control<QAbstractButton>("SampleCheck"), Qt::LeftButton);
    EXPECT_TRUE(Control<QAbstractButton>("SampleRadio")->isChecked());
    EXPECT_TRUE(Control<QAbstractButton>("SampleCheck")->isChecked());
    // An ordinary exclusive radio button would stay checked on a second click; the sample must go
    // off again.
    QTest::mouseClick(Control<QAbstractButton>("SampleRadio"), Qt::LeftButton);
    EXPECT_FALSE(Control<QAbstractButton>("SampleRadio")->isChecked()) << "a click toggles the sample's mark";

    // The same letter that the edit box held back works from the sample check box, so the
    // exception belongs to the edit box alone. The stored set then holds the colours chosen by the
    // letters.
    QTest::keyClick(Control<QAbstractButton>("SampleCheck"), Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(app.settings.config.ColourSets[0], before);
}

TEST_F(SetColors, ScreenshotWithAPredefinedSet)
{
    const int wine = 8;
    ASSERT_EQ(PredefinedColourSets()[wine].name, "Wine");
    SetColorsWindow* w = Open(kAllWindows);
    ASSERT_NE(w, nullptr);
    Pick("Sets", wine);
    // Pick left the focus on the list. It goes back to the button the window opens on before the
    // picture is taken, and pending events are handled so that the picture shows the final state.
    Control<QPushButton>("Background")->setFocus();
    QApplication::processEvents();
    const QImage shot = w->grab().toImage();
    const QString path = test::ScreenshotPath(dir.path(), "setcolors-wine");
    EXPECT_TRUE(shot.save(path)) << path.toStdString();

    const ColourSet& c = PredefinedColourSets()[wine].colours;
    const QColor background = ToQColor(c[Colour::Background]);
    EXPECT_EQ(shot.pixelColor(4, 290), background);
    EXPECT_EQ(shot.pixelColor(200, 270), background);
    // Headings in the Major Titles colour, captions in the Minor Titles one.
    EXPECT_GT(PixelsOf(shot, QRect(10, 6, 260, 28), ToQColor(c[Colour::MajorTitles])), 100) << "Set Up Colors";
    EXPECT_GT(PixelsOf(shot, QRect(284, 10, 152, 24), ToQColor(c[Colour::MajorTitles])), 60) << "Other Samples";
    EXPECT_GT(PixelsOf(shot, QRect(14, 194, 252, 20), ToQColor(c[Colour::MinorTitles])), 60) << "Predefined Color Sets";
    EXPECT_GT(PixelsOf(shot, QRect(16, 148, 80, 30), ToQColor(c[Colour::MinorTitles])), 30) << "3D Colors";
    EXPECT_GT(PixelsOf(shot, QRect(290, 104, 144, 18), ToQColor(c[Colour::MinorTitles])), 20) << "Edit Box";
    // The 3D frame raised, the sets frame sunken, the samples in black.
    const QColor light = ToQColor(c[Colour::Light3D]), dark = ToQColor(c[Colour::Dark3D]);
    // Light on the top and left edges with dark on the bottom and right makes a frame look raised.
    // The sets frame has dark at the top, y 190, and light at the bottom, y 250, and so looks
    // sunken.
    EXPECT_EQ(shot.pixelColor(140, 144), light);
    EXPECT_EQ(shot.pixelColor(10, 160), light);
    EXPECT_EQ(shot.pixelColor(140, 182), dark);
    EXPECT_EQ(shot.pixelColor(270, 160), dark);
    EXPECT_EQ(shot.pixelColor(140, 190), dark);
    EXPECT_EQ(shot.pixelColor(140, 250), light);
    EXPECT_EQ(shot.pixelColor(280, 100), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(440, 100), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(360, 190), QColor(Qt::black));
    // The sample edit box in the edit colours, the buttons' text in Radio & Check.
    const QRect edit = Control<QLineEdit>("EditBox")->geometry();
    // Taken near the right end, clear of the sample text, where the plain edit background shows.
    EXPECT_EQ(shot.pixelColor(edit.right() - 6, edit.center().y()), ToQColor(c[Colour::EditBackground]));
    EXPECT_GT(PixelsOf(shot, edit, ToQColor(c[Colour::EditText])), 20) << "Sample Text";
    EXPECT_GT(PixelsOf(shot, Control<QPushButton>("Ok")->geometry(), ToQColor(c[Colour::RadioCheck])), 15);
    EXPECT_GT(PixelsOf(shot, Control<QAbstractButton>("SampleCheck")->geometry(), ToQColor(c[Colour::RadioCheck])), 30);
    EXPECT_EQ(Control<QComboBox>("Sets")->currentText(), "Wine");
    Click("Cancel");
}

// Follows one choice from the window through the settings into the bytes of the saved record and
// back through the decoder.
TEST_F(SetColors, OkDoesNotWriteTheFileTheSavedRecordHoldsTheSets)
{
    const QString file = dir.file("Kelvra2.CFG");
    ASSERT_NE(Open(kAllWindows), nullptr);
    Pick("Sets", 8); // Wine
    prompts.ExpectColour(Q(0x12, 0x34, 0x56));
    prompts.customAfter = {Q(0xAB, 0xCD, 0xEF)};
    Click("EditText");
    Click("Ok");
    ASSERT_TRUE(Closed());
    EXPECT_FALSE(QFile::exists(file)) << "the record is written later, with everything else";

    ASSERT_TRUE(SaveConfig(app.settings.WorkDir, app.settings.config));
    const QByteArray bytes = test::ReadAll(file);
    ASSERT_EQ(bytes.size(), 550);
    // Wine with the chosen edit text, five times; 0x00BBGGRR little-endian.
    const QByteArray wine = QByteArray::fromHex("80004000"   // background 128,0,64
                                                "ff000000"   // major titles 255,0,0
                                                "ff00ff00"   // minor titles 255,0,255
                                                "80008000"   // edit background 128,0,128
                                                "12345600"   // edit text, chosen
                                                "ff00ff00"   // radio and check 255,0,255
                                                "ffffff00"   // 3D light
                                                "7f7f7f00"); // 3D dark
    // Five sets of eight four-byte colours take 160 bytes, from offset 6 to 165, so the custom
    // colours start at 166.
    EXPECT_EQ(bytes.mid(6, 160).toHex().toStdString(), wine.repeated(5).toHex().toStdString());
    EXPECT_EQ(bytes.mid(166, 4).toHex().toStdString(), "abcdef00") << "the first custom colour";
    // The chooser replaced one custom colour; the other 15, 60 bytes in all, keep the white of the
    // default record.
    EXPECT_EQ(bytes.mid(170, 60), QByteArray::fromHex("ffffff00").repeated(15)) << "the other custom colours";
    ConfigRecord read;
    ASSERT_TRUE(DecodeConfig(bytes, read));
    EXPECT_EQ(read.ColourSets, app.settings.config.ColourSets);
}

} // namespace
} // namespace kelvra
