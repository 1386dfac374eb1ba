// What the Video Input tests share: a main window stand-in backed by the
// engine, and small helpers to reach and drive the form's controls.
#pragma once

#include "support/collectionfixture.h"
#include "support/qtprinting.h"
#include "support/scriptedprompts.h"
#include "support/windowtests.h"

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

namespace kelvra::test {

// Clicks a radio button or check box on its indicator, where a click counts.
inline void ClickOption(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// The highlighted row is whatever record is current in the view's table.
class FakeMain : public MainWindowStandIn {
public:
    explicit FakeMain(Program& app) : app_(app) {}
    bool SyncCurrent() override
    {
        return app_.collection.engine().CurrentPosition(app_.collection.Session(), app_.collection.ViewTable()).valid;
    }

private:
    Program& app_;
};

template <class T = QWidget> T* Ctl(QWidget* window, const QString& name)
{
    return window->findChild<T*>(name);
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

inline VideoRecord StoredCurrent(const Program& app, int table)
{
    VideoRecord r;
    for (int e = 1; e <= kFieldCount; ++e)
        r.SetText(e, app.collection.engine().GetFieldText(app.collection.Session(), table, FieldName(e)));
    r.ListPrice = app.collection.engine().GetFieldNumber(app.collection.Session(), table, QStringLiteral("ListPrice"));
    r.KTABKey = app.collection.engine().GetFieldText(app.collection.Session(), table, QStringLiteral("KTABKey"));
    return r;
}

inline void ExpectSameVideo(const VideoRecord& actual, const VideoRecord& expected)
{
    EXPECT_EQ(actual.KTABKey, expected.KTABKey);
    for (int e = 1; e <= kFieldCount; ++e)
        EXPECT_EQ(actual.Text(e), expected.Text(e)) << FieldName(e).toStdString();
}

} // namespace kelvra::test
