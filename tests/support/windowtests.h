// What the window tests share: a stand-in for the main window that records
// what the other windows ask of it, the waits a window test needs on a
// platform that activates and deletes windows only from its event loop,
// where the keyboard is, and message boxes that take it as real ones do.
#pragma once

#include "support/scriptedprompts.h"

#include "mainwin/layer/mainwindowlink.h"
#include "store/collection.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace kelvra::test {

// A window sized as most windows are given: its frame frameWidth wide, its
// client area clientHeight high.
inline ::testing::AssertionResult FramedAs(const QWidget* window, int frameWidth, int clientHeight)
{
    if (window->frameGeometry().width() == frameWidth && window->height() == clientHeight &&
        window->width() < frameWidth)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "frame " << window->frameGeometry().width() << " wide, client "
                                         << window->width() << " x " << window->height();
}

// What assistive technology is told the button is: a radio button of an
// exclusive group (not a check box, as a radio button of no group is).
inline bool AnnouncedAsRadioButton(QAbstractButton* button)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    return face && face->role() == QAccessible::RadioButton && button->autoExclusive();
}

// A shown, empty window named "MainWindow" as the owner of the windows under
// test. A test that needs more of the main window derives and overrides.
class MainWindowStandIn : public MainWindowLink {
public:
    MainWindowStandIn()
    {
        window_.setObjectName(QStringLiteral("MainWindow"));
        window_.resize(640, 480);
        window_.show();
    }
    QWidget* Window() override { return &window_; }
    void ShowTable(int table) override { shownTables.push_back(table); }
    void ReloadPage() override { ++reloads; }
    void EnableRecordCommands() override { ++recordCommandsEnabled; }
    void SearchModeChanged() override { ++searchModeChanges; }
    void SettingsChanged() override { ++settingsChanges; }
    bool SyncCurrent() override { return false; }
    // Attaches the view anew whenever collection replaces its table, as the
    // main window does.
    void Follow(Collection& collection)
    {
        QObject::connect(&collection, &Collection::viewTableReplaced, &window_,
                         [this](int table) { ShowTable(table); });
    }

    std::vector<int> shownTables;
    int reloads = 0;
    int recordCommandsEnabled = 0;
    int searchModeChanges = 0;
    int settingsChanges = 0;

private:
    QWidget window_;
};

// Whether window becomes the application's active window. The window system
// reports a window active before the application has made it its active
// one, so QTest::qWaitForWindowActive is not enough for keys to reach it.
[[nodiscard]] inline bool WaitUntilActive(const QWidget* window)
{
    return window && QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// A window just opened, once the program has made it the active one (the
// test does not activate it); a null window stays null.
template <class W> W* OnceActive(W* window)
{
    if (window) {
        EXPECT_TRUE(WaitUntilActive(window)) << window->objectName().toStdString();
    }
    return window;
}

// Makes window the active one, as the user's click would; returns it (a
// null window stays null).
template <class W> W* Activate(W* window)
{
    if (window) {
        window->activateWindow();
        EXPECT_TRUE(WaitUntilActive(window)) << window->objectName().toStdString();
    }
    return window;
}

// The control of that object name in window; asking for one that is not
// there fails the test, naming it.
template <class T = QWidget> T* ControlNamed(const QWidget* window, const QString& name)
{
    T* control = window ? window->findChild<T*>(name) : nullptr;
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

// Lets the deferred deletion of closed windows happen.
inline void LetClosedWindowsGo()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The one window of that object name shown at present, or nullptr.
inline QWidget* OpenWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

// The object name of the control with the focus (of its nearest named
// parent for a part of a control).
inline QString FocusName()
{
    QWidget* w = QApplication::focusWidget();
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// Answers from the script like ScriptedPrompts, but each message box first
// takes the keyboard as a real one does, and leaves no window active when it
// goes, as on a display without a window manager.
// The push buttons of window whose caption would look the same disabled as
// enabled: a disabled button must look it.
inline QStringList ButtonsThatLookEnabledWhenDisabled(const QWidget* window)
{
    QStringList out;
    for (const QPushButton* b : window->findChildren<QPushButton*>()) {
        const QPalette& p = b->palette();
        if (p.color(QPalette::Disabled, QPalette::ButtonText) == p.color(QPalette::Active, QPalette::ButtonText))
            out << b->objectName();
    }
    return out;
}

class BoxesTakeTheKeyboard : public ScriptedPrompts {
public:
    PromptAnswer Message(QWidget* parent, const MessageRequest& request) override
    {
        QWidget box;
        box.setObjectName(QStringLiteral("MessageBox"));
        box.show();
        box.activateWindow();
        EXPECT_TRUE(WaitUntilActive(&box));
        box.close();
        return ScriptedPrompts::Message(parent, request);
    }
};

} // namespace kelvra::test
