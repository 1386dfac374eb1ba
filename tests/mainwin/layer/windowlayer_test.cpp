/*
 * Drives the helpers that windows are built from, using real widgets and simulated keys. The first
 * tests put controls into a Window, which joins a focus order and a key filter, and check how Tab,
 * Alt letters and Enter move through them. Later ones cover owned windows, the wait cursor, help
 * and the fatal error box, and then the list and text helpers. Focus and frame sizes depend on the
 * window system, so tests show and activate a window, or wait until it is exposed, before they
 * rely on them.
 */
#include "mainwin/layer/controlservices.h"
#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/pushbutton.h"
#include "mainwin/layer/windowlayer.h"
#include "store/configrecord.h"

#include "support/scriptedprompts.h"
#include "support/showplacement.h"
#include "support/tempworkdir.h"
#include "support/windowtests.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace kelvra {
namespace {

// The members are initialised in the order they are declared. The window must stay first, because
// the other two are made from it.
struct Window {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    FocusOrder* order = AttachFocusOrder(window.get());
    KeyFilter* keys = new KeyFilter(window.get());

    template <class W> W* Add(const QString& name, int position)
    {
        // The new control is a child of the window, which deletes it. The returned pointer is good
        // only as long as the Window lives.
        auto* w = new W(window.get());
        SetControlName(w, name);
        order->SetFocusOrder(w, position);
        SubclassControl(w, keys);
        return w;
    }
};

TEST(FocusOrderTest, TabWalksPositionsSkippingDisabledAndHiddenAndWraps)
{
    Window w;
    // Created out of position order on purpose: the positions decide.
    auto* c = w.Add<QLineEdit>("C", 3);
    auto* a = w.Add<QLineEdit>("A", 1);
    auto* d = w.Add<QPushButton>("D", 4);
    auto* b = w.Add<QComboBox>("B", 2);
    auto* e = w.Add<QLineEdit>("E", 5);
    // Making the combo box editable gives it an inner line edit, and that is what takes the focus.
    // The filter and the position are therefore set a second time; the first calls in Add came
    // before the inner edit existed.
    b->setEditable(true);
    SubclassControl(b, w.keys);
    w.order->SetFocusOrder(b, 2); // again after the inner edit exists
    d->setEnabled(false);
    e->hide();
    w.window->show();
    // A widget has the focus only while its window is the active one, so the hasFocus checks
    // depend on this.
    QApplication::setActiveWindow(w.window.get());

    a->setFocus();
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_TRUE(b->hasFocus() || b->lineEdit()->hasFocus());
    // The key goes to whichever part holds the focus, the combo box or its inner edit, as a real
    // key would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(c->hasFocus());
    QTest::keyClick(c, Qt::Key_Tab); // D disabled, E hidden: wraps to A
    EXPECT_TRUE(a->hasFocus());
    // Going backwards from the first position wraps to the end and passes over E and D again, so
    // it lands on C.
    QTest::keyClick(a, Qt::Key_Backtab);
    EXPECT_TRUE(c->hasFocus());

    // Looking up a position finds the disabled D, although Tab passes over it.
    EXPECT_EQ(w.order->ControlAt(4), d);
    EXPECT_EQ(FocusOrderOf(w.window.get()), w.order);
    DetachFocusOrder(w.window.get());
    EXPECT_EQ(FocusOrderOf(w.window.get()), nullptr);
}

TEST(KeyFilterTest, AltLettersEnterAndDisabledButtons)
{
    Window w;
    auto* edit = w.Add<QLineEdit>("Edit", 1);
    auto* copy = w.Add<QPushButton>("Copy", 2);
    auto* help = w.Add<QPushButton>("Help", 3);
    copy->setText("&Copy");
    help->setText("&Help");
    // One letter is registered in lower case and one in upper case, and the second is pressed with
    // Shift held. Case must not matter for either.
    w.keys->AddAltKey('c', copy, true);
    w.keys->AddAltKey('H', help, false);
    QSignalSpy copyClicks(copy, &QPushButton::clicked);
    QSignalSpy helpClicks(help, &QPushButton::clicked);
    w.window->show();
    QApplication::setActiveWindow(w.window.get());
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_C, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_H, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(copyClicks.count(), 1);
    EXPECT_EQ(helpClicks.count(), 1);

    // With both buttons disabled, Alt+C must still be eaten: the click count stays at 1 and no
    // character lands in the edit.
    copy->setEnabled(false);
    help->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(copyClicks.count(), 1);
    EXPECT_TRUE(edit->text().isEmpty()) << "a swallowed Alt key must not reach the edit";

    help->setEnabled(true);
    help->setFocus();
    // Return and the keypad's Enter are separate key codes. Both click the focused button, which
    // takes the count from 1 to 3.
    QTest::keyClick(help, Qt::Key_Return);
    QTest::keyClick(help, Qt::Key_Enter);
    EXPECT_EQ(helpClicks.count(), 3);
    // Enter in an edit is not a click of anything.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(helpClicks.count(), 3);
}

TEST(KeyFilterTest, PushButtonsAreNamedPlacedAndClickedByEnterOnly)
{
    Window w;
    auto* edit = w.Add<QLineEdit>("Edit", 1);
    QPushButton* ok =
        AddPushButton(w.window.get(), "Window_Ok", "&Ok", {10, 20, 60, 25}, MakeFont(13), w.order, 2, w.keys);
    // Position 0 means that the button gets no place in the focus order.
    QPushButton* unplaced =
        AddPushButton(w.window.get(), "Window_Later", "Later", {80, 20, 60, 25}, MakeFont(11), w.order, 0, w.keys);
    EXPECT_EQ(ok->objectName(), "Window_Ok");
    // The control's name is kept twice, as object name and as accessible description.
    EXPECT_EQ(ok->accessibleDescription(), "Window_Ok");
    EXPECT_EQ(ok->geometry(), QRect(10, 20, 60, 25));
    EXPECT_EQ(ok->font().pixelSize(), 13);
    // In a dialog, a button with autoDefault on can take Enter from an edit. It is off so that
    // only a focused button answers Enter.
    EXPECT_FALSE(ok->autoDefault());
    EXPECT_EQ(w.order->ControlAt(2), ok);
    EXPECT_EQ(w.order->ControlAt(3), nullptr) << unplaced->objectName().toStdString() << " is the caller's to place";

    QSignalSpy clicks(ok, &QPushButton::clicked);
    w.window->show();
    QApplication::setActiveWindow(w.window.get());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 0) << "no default button takes Enter from an edit";
    QTest::keyClick(edit, Qt::Key_Tab);
    // The next key is sent straight to the button, so the test stops here if Tab did not really
    // bring the focus to it.
    ASSERT_TRUE(ok->hasFocus());
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(KeyFilterTest, ExtraHandlerRunsFirst)
{
    Window w;
    auto* edit = w.Add<QLineEdit>("Edit", 1);
    int seen = 0;
    // Returning true uses up the key, so "x" never reaches the edit. Returning false lets "a" and
    // "b" go on to it.
    w.keys->SetExtraHandler([&](QWidget* control, QKeyEvent* key) {
        if (control == edit && key->key() == Qt::Key_X) {
            ++seen;
            return true;
        }
        return false;
    });
    QTest::keyClicks(edit, "axb");
    // A count of one also shows that the handler does not get the same key twice, for instance on
    // its release.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(edit->text(), "ab");
}

TEST(WindowLayerTest, NamesLabelsColoursAndFonts)
{
    QLineEdit edit;
    SetControlName(&edit, "EditATitle_Year");
    // The accessible name drops the mnemonic mark and the colon, as a screen reader should say
    // "Year" only.
    SetFieldLabel(&edit, "&Year:");
    EXPECT_EQ(edit.objectName(), "EditATitle_Year");
    EXPECT_EQ(edit.accessibleDescription(), "EditATitle_Year");
    EXPECT_EQ(edit.accessibleName(), "Year");

    // Colour numbers hold red in the lowest byte: 0x00336699 is red 0x99, green 0x66 and blue
    // 0x33. Reading it as RGB would swap red and blue.
    EXPECT_EQ(ToQColor(0x00336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(FromQColor(QColor(0x99, 0x66, 0x33)), 0x00336699u);

    const QFont f = MakeFont(13);
    EXPECT_EQ(f.pixelSize(), 13);
    EXPECT_TRUE(f.bold());
}

TEST(WindowLayerTest, ColourSetGivesDisabledFieldsTheirOwnLook)
{
    QWidget window;
    ColourSet set = DefaultConfig().ColourSets[0];
    set[Colour::EditBackground] = 0x00FFFFFF;
    // By the same byte order this is a dark red, not a dark blue.
    set[Colour::EditText] = 0x00000080;
    ApplyColourSet(&window, set);
    const QPalette p = window.palette();
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Text), QColor(0x80, 0, 0));
    // A disabled field takes the window's background and the darker 3D colour, so the two edit
    // colours set above must not show in the disabled group.
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Base), ToQColor(set[Colour::Background]));
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), ToQColor(set[Colour::Dark3D]));
}

TEST(WindowLayerTest, OwnedWindowDisablesOwnerUntilItCloses)
{
    auto owner = std::make_unique<QWidget>();
    owner->show();
    // The child is made without a parent and never deleted here; ending the window has to delete
    // it.
    auto* child = new QWidget;
    ShowOwnedWindow(owner.get(), child, true);
    EXPECT_FALSE(owner->isEnabled());
    EXPECT_TRUE(child->isEnabled());
    // A QPointer turns null when its widget is deleted. The plain pointer would go on holding the
    // old address.
    QPointer<QWidget> guard(child);
    EndWindow(child);
    QApplication::processEvents();
    // processEvents does not carry out deferred deletions, so they are sent by hand; without this
    // the child would still exist at the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(owner->isEnabled());
}

TEST(WindowLayerTest, WindowsArePlacedAndSizedByTheirFrame)
{
    // The spy has to exist before the window shows, since it records the place at that moment. It
    // finds the window by its object name.
    test::ShowPlacementSpy spy;
    QWidget owner;
    owner.show();
    auto* placed = new QWidget(nullptr, Qt::Dialog);
    placed->setObjectName("Placed");
    placed->setFixedSize(200, 100);
    ShowOwnedWindow(&owner, placed, false, QPoint(30, 40));
    // The frame is known only once the window system has shown the window, so the frame's corner
    // is read after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(placed));
    EXPECT_EQ(spy.ShownAt("Placed"), QPoint(30, 40)) << "placed before it shows";
    EXPECT_EQ(placed->frameGeometry().topLeft(), QPoint(30, 40));
    // The position counts for the frame, but the size is that of the content, so the fixed 200 by
    // 100 is kept.
    EXPECT_EQ(placed->size(), QSize(200, 100));

    QMainWindow sized;
    sized.menuBar()->addMenu("&File");
    sized.setCentralWidget(new QWidget);
    // The size is asked for before the window shows, when its frame is not yet known. The fitting
    // can end a little after the window is exposed, which is why the check below waits for it.
    SetFrameSize(&sized, QSize(300, 200));
    sized.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sized));
    EXPECT_TRUE(QTest::qWaitFor([&sized] { return sized.frameGeometry().size() == QSize(300, 200); }));
    EXPECT_NE(sized.size(), QSize(300, 200)) << "the frame takes its part";
    // A fitting repeated on every resize would pull this back to a 300 by 200 frame.
    sized.resize(400, 300);
    EXPECT_EQ(sized.size(), QSize(400, 300)) << "fitted once; the user may size it later";
}

TEST(WindowLayerTest, AnOpenWindowIsRaisedInsteadOfOpenedTwice)
{
    QWidget owner;
    owner.show();
    EXPECT_FALSE(RaiseOwnedWindow(&owner, "Owned"));
    // With no owner there is nothing to search, and the answer is a plain false.
    EXPECT_FALSE(RaiseOwnedWindow(nullptr, "Owned"));

    auto* closed = new QWidget;
    closed->setObjectName("Owned");
    ShowOwnedWindow(&owner, closed, false);
    // Hiding leaves the widget in existence with its name, so a search by name alone would find it
    // and no new window would be opened.
    closed->hide();
    EXPECT_FALSE(RaiseOwnedWindow(&owner, "Owned")) << "a closed window waiting for its deletion is not open";

    auto* open = new QWidget;
    open->setObjectName("Owned");
    ShowOwnedWindow(&owner, open, false);
    // Raising must also bring back a minimised window; one that stays minimised would look to the
    // user as if nothing had happened.
    open->showMinimized();
    EXPECT_TRUE(RaiseOwnedWindow(&owner, "Owned"));
    EXPECT_FALSE(open->isMinimized());
    EXPECT_TRUE(test::WaitUntilActive(open));
    EXPECT_FALSE(RaiseOwnedWindow(&owner, "Other"));
}

TEST(WindowLayerTest, WaitCursorNests)
{
    BeginWait();
    // Two begins need two ends: after the first end the override cursor is still set, after the
    // second it is gone.
    BeginWait();
    EndWait();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EndWait();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EndWait(); // unbalanced: harmless
}

TEST(WindowLayerTest, HelpOpensAtKeyWordOrContents)
{
    test::TempWorkDir dir;
    QFile file(dir.file("Kelvra2.Hlp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray html = "<html><body><a name=\"Contents\"></a><h1>Contents</h1>";
    // The filler before the section pushes it below the first screen, so a scroll position above 0
    // shows that the jump happened. The filler after it leaves room to scroll.
    for (int i = 0; i < 200; ++i)
        html += "<p>filler line</p>";
    html += "<a name=\"Report Browser\"></a><h2>Report Browser</h2><p>text</p>";
    for (int i = 0; i < 200; ++i)
        html += "<p>filler line</p>";
    html += "</body></html>";
    file.write(html);
    // Closing writes the buffered text to disk, so that ShowHelp can read the whole file.
    file.close();

    ShowHelp(nullptr, dir.file("Kelvra2.Hlp"), "Report Browser");
    QWidget* viewer = nullptr;
    // Only a visible viewer counts; a closed one may still be among the top-level widgets until it
    // is deleted.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "HelpViewer" && w->isVisible())
            viewer = w;
    ASSERT_NE(viewer, nullptr);
    auto* browser = viewer->findChild<QTextBrowser*>("HelpViewer_Text");
    ASSERT_NE(browser, nullptr);
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);

    // An empty key word goes back to the top. The same browser is checked, so the open window must
    // have been reused.
    ShowHelp(nullptr, dir.file("Kelvra2.Hlp"), QString());
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
    int viewers = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        viewers += w->objectName() == "HelpViewer";
    EXPECT_EQ(viewers, 1) << "one help window is reused";

    // A file that cannot be read is reported inside the help window, not by a message box.
    ShowHelp(nullptr, dir.file("Missing.Hlp"), "Viewer");
    EXPECT_TRUE(browser->toPlainText().contains("could not be opened"));
    viewer->close();
}

// Help is read beside a window that disables the main window (Video Input):
// it must stay usable whether it was opened before that window or from it.
TEST(WindowLayerTest, HelpStaysUsableWhileTheMainWindowIsDisabled)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // help windows of earlier tests
    test::TempWorkDir dir;
    auto main = std::make_unique<QWidget>();
    main->show();
    // No help file is written in this test; only whether the viewer's window can be used matters.
    ShowHelp(main.get(), dir.file("Kelvra2.Hlp"), QString());
    // The viewer is a child of the main window, and Qt disables children along with their parent,
    // so the viewer must be kept enabled when the main window is blocked.
    QWidget* viewer = main->findChild<QWidget*>("HelpViewer");
    ASSERT_NE(viewer, nullptr);
    auto* owned = new QWidget;
    ShowOwnedWindow(main.get(), owned, true);
    EXPECT_TRUE(viewer->isEnabled());
    // Help is asked for again from the blocking window, and the viewer that is already open must
    // stay usable.
    ShowHelp(owned, dir.file("Kelvra2.Hlp"), "Viewer");
    EXPECT_TRUE(viewer->isEnabled());
    EXPECT_TRUE(viewer->findChild<QTextBrowser*>("HelpViewer_Text")->isEnabled());
    EndWindow(owned);
    EXPECT_TRUE(main->isEnabled());
}

TEST(WindowLayerTest, FatalErrorShowsSystemErrorBoxAndEnds)
{
    test::ScriptedPrompts prompts;
    prompts.Expect("Error creating window \"MainWindow_Add\"", PromptAnswer::Ok, "System Error");
    {
        // The hook takes the place of ending the process. It throws, so FatalError is left at the
        // point where the program would have ended and the exception can be caught.
        FatalExitHookForTests hook([](int code) { throw std::runtime_error("exit " + std::to_string(code)); });
        EXPECT_THROW(FatalError(prompts, "Error creating window \"MainWindow_Add\""), std::runtime_error);
    }
    // The box must have been shown once, before the exit, with the stop icon and a beep.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Stop);
    EXPECT_EQ(prompts.messages[0].beep, Beep::Default);
}

TEST(ControlServicesTest, ListsAndTexts)
{
    QListWidget list;
    list.setSortingEnabled(true);
    EXPECT_EQ(AddItem(&list, "Drama"), 0);
    // AddItem returns the row where the item lands. In a sorted list "Action" goes before "Drama",
    // so both calls return 0 and "Drama" moves to row 1.
    EXPECT_EQ(AddItem(&list, "Action"), 0);
    EXPECT_EQ(GetItemCount(&list), 2);
    EXPECT_EQ(GetSelectedIndex(&list), -1);
    // The search ignores case but wants the whole text: "drama" finds row 1, while "Dram" finds
    // nothing and gives -1.
    EXPECT_EQ(SelectItemText(&list, "drama"), 1);
    EXPECT_EQ(GetSelectedIndex(&list), 1);
    EXPECT_EQ(SelectItemText(&list, "Dram"), -1);
    EXPECT_EQ(GetItemText(&list, 0), "Action");
    DeleteItem(&list, 0);
    // Row 7 does not exist, and the call is ignored; only the item deleted before it is gone.
    DeleteItem(&list, 7);
    EXPECT_EQ(GetItemCount(&list), 1);
    ClearItems(&list);
    EXPECT_EQ(GetItemCount(&list), 0);

    QComboBox combo;
    AddItem(&combo, "VHS");
    AddItem(&combo, "Beta");
    // This combo box is not sorted, so index 1 is the item added second.
    SetSelectedIndex(&combo, 1);
    EXPECT_EQ(GetControlText(&combo), "Beta");

    QLineEdit edit;
    // Texts are limited to 255 characters, and the rest of the 300 is dropped without an error.
    SetControlText(&edit, QString(300, QChar('x')));
    EXPECT_EQ(GetControlText(&edit).size(), 255);
    // An end of -1 selects up to the end of the text.
    SelectText(&edit, 0, -1);
    EXPECT_EQ(edit.selectedText().size(), 255);
}

} // namespace
} // namespace kelvra

namespace kelvra {
namespace {

TEST(HelpFileTest, EveryWindowKeyWordHasItsSection)
{
    // This reads the help file in the data folder, found relative to the test data, not one made
    // for the test.
    QFile file(QDir::cleanPath(QStringLiteral(KELVRA_TEST_DATA "/../../data/Kelvra2.Hlp")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    // The key words must match the anchors letter for letter, including case and spaces. A renamed
    // section shows up here by its key word.
    for (const char* key : {"Contents", "Viewer", "Video Input Window", "Search Window", "Report Window",
                            "Report Browser", "User Definable Reports", "List Maintenance", "Export", "Import"})
        EXPECT_TRUE(html.contains(QStringLiteral("<a name=\"%1\">").arg(QString::fromLatin1(key)))) << key;

    ShowHelp(nullptr, file.fileName(), QStringLiteral("Import"));
    QTextBrowser* browser = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "HelpViewer")
            browser = w->findChild<QTextBrowser*>("HelpViewer_Text");
    ASSERT_NE(browser, nullptr);
    // A position above 0 shows that the jump to the section worked in the real file.
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);
    browser->window()->close();
}

} // namespace
} // namespace kelvra
