// What the Video Input tests share: a main window stand-in backed by the
// engine, and small helpers to reach and drive the form's controls.
#pragma once

#include "support/collectionfixture.h"
#include "support/scriptedprompts.h"

#include "mainwin/layer/mainwindowlink.h"
#include "store/fieldcatalogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kelvra::test {

// Clicks a radio button or check box on its indicator, where a click counts.
inline void ClickOption(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Answers from the script like ScriptedPrompts, but each message box first
// takes the keyboard as a real one does, and leaves no window active when it
// goes, as on a display without a window manager.
class BoxesTakeTheKeyboard : public ScriptedPrompts {
public:
    PromptAnswer Message(QWidget* parent, const MessageRequest& request) override
    {
        QWidget box;
        box.setObjectName(QStringLiteral("MessageBox"));
        box.show();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&box] { return QApplication::activeWindow() == &box; }));
        box.close();
        return ScriptedPrompts::Message(parent, request);
    }
};

// The highlighted row is whatever record is current in the view's table.
class FakeMain : public MainWindowLink {
public:
    explicit FakeMain(AppState& app) : app_(app)
    {
        window_.setObjectName(QStringLiteral("MainWindow"));
        window_.resize(100, 100);
        window_.show();
    }
    QWidget* Window() override { return &window_; }
    void ShowTable(int) override {}
    void ReloadPage() override { ++reloads; }
    void EnableRecordCommands() override { ++recordCommandsEnabled; }
    void SearchModeChanged() override {}
    void SettingsChanged() override {}
    bool SyncCurrent() override { return app_.engine.CurrentPosition(app_.Session, app_.ViewTable()).valid; }

    int reloads = 0;
    int recordCommandsEnabled = 0;

private:
    AppState& app_;
    QWidget window_;
};

// The one window of that object name shown at present, or nullptr.
inline QWidget* OpenWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

// Makes a window the active one, as the user's click would; returns it.
inline QWidget* Activate(QWidget* window)
{
    if (window) {
        window->activateWindow();
        // The window system reports the window active before the
        // application has made it its active window.
        EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }
    return window;
}

template <class T = QWidget> T* Ctl(QWidget* window, const QString& name)
{
    return window->findChild<T*>(name);
}

inline QString FocusName()
{
    QWidget* w = QApplication::focusWidget();
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// Keys go where the user's keys go: to the control with the focus.
inline void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, mods);
}

inline void Type(const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClicks(target, text);
}

// Settles deferred deletions so closed windows are gone.
inline void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline VideoRecord StoredCurrent(const AppState& app, int table)
{
    VideoRecord r;
    for (int e = 1; e <= kFieldCount; ++e)
        r.SetText(e, app.engine.GetFieldText(app.Session, table, FieldName(e)));
    r.ListPrice = app.engine.GetFieldNumber(app.Session, table, QStringLiteral("ListPrice"));
    r.KTABKey = app.engine.GetFieldText(app.Session, table, QStringLiteral("KTABKey"));
    return r;
}

inline void ExpectSameVideo(const VideoRecord& actual, const VideoRecord& expected)
{
    EXPECT_EQ(actual.KTABKey, expected.KTABKey);
    for (int e = 1; e <= kFieldCount; ++e)
        EXPECT_EQ(actual.Text(e), expected.Text(e)) << FieldName(e).toStdString();
}

} // namespace kelvra::test
