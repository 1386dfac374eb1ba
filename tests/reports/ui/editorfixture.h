// What the report editor tests share: a working directory with the report
// file, the settings record, a stand-in for the Reports window, and helpers
// to reach the editors' controls and to keep their pictures.
#pragma once

#include "reports/reportfile.h"
#include "reports/ui/reportswindowlink.h"
#include "support/screenshot.h"
#include "support/scriptedprompts.h"
#include "support/tempworkdir.h"
#include "support/windowtests.h"

#include "app/program.h"
#include "store/configrecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>

namespace kelvra::test {

// Records what the editor asks of the Reports window.
class FakeReportsWindow : public ReportsWindowLink {
public:
    FakeReportsWindow()
    {
        window.setObjectName(QStringLiteral("DoReports"));
        window.setFixedSize(302, 395);
        window.move(170, 30);
    }
    QWidget* Window() override { return &window; }
    void ShowReportList(const QStringList& names, int selectedPosition) override
    {
        shownNames = names;
        selected = selectedPosition;
        ++rebuilds;
    }

    QWidget window;
    QStringList shownNames;
    int selected = -1;
    int rebuilds = 0;
};

// The window's picture, saved where the test's pictures go (see
// support/screenshot.h).
inline QImage SavePicture(QWidget* window, const TempWorkDir& dir, const QString& name)
{
    QApplication::processEvents();
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(image.save(ScreenshotPath(dir.path(), name))) << name.toStdString();
    return image;
}

// Text drawn in red leaves at least one clearly red pixel in rect, however
// it is smoothed.
inline bool HasRed(const QImage& image, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                return true;
        }
    }
    return false;
}

// Types text into a field as the user does, over what it held, and leaves
// it with Tab.
inline void TypeAndLeave(QLineEdit* box, const QString& text)
{
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// One row of the line editor: the chooser's entry, then the width (0: the
// row keeps what re-balancing gives it) and a label.
struct RowEdit {
    const char* entry;
    int width;
    const char* label = "";
};

// Clicks opener (a Modify Line button of the user report editor), fills the
// line editor's rows from row 1 and clicks Ok.
inline void EditLineWith(QAbstractButton* opener, std::initializer_list<RowEdit> rows)
{
    QWidget* userReports = opener->window();
    QTest::mouseClick(opener, Qt::LeftButton);
    QWidget* editor = userReports->findChild<QWidget*>(QStringLiteral("EditARepLine"));
    ASSERT_NE(editor, nullptr);
    Activate(editor);
    int r = 1;
    for (const RowEdit& row : rows) {
        auto* chooser = editor->findChild<QComboBox*>(QStringLiteral("EditARepLine_Combo[%1]").arg(r));
        auto* width = editor->findChild<QLineEdit*>(QStringLiteral("EditARepLine_Width[%1]").arg(r));
        auto* label = editor->findChild<QLineEdit*>(QStringLiteral("EditARepLine_Lable[%1]").arg(r));
        chooser->setFocus(Qt::TabFocusReason);
        chooser->setCurrentIndex(chooser->findText(QLatin1String(row.entry)));
        if (*row.label)
            TypeAndLeave(label, QLatin1String(row.label));
        if (row.width > 0)
            TypeAndLeave(width, QString::number(row.width));
        ++r;
    }
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("EditARepLine_Ok")), Qt::LeftButton);
    LetClosedWindowsGo();
    EXPECT_EQ(userReports->findChild<QWidget*>(QStringLiteral("EditARepLine")), nullptr);
    EXPECT_TRUE(userReports->isEnabled());
}

class EditorTest : public ::testing::Test {
protected:
    EditorTest()
    {
        app.settings.WorkDir = dir.path();
        app.settings.config = DefaultConfig();
        EXPECT_TRUE(WritePredefinedReports(dir.path()));
        reports.window.show();
    }
    ~EditorTest() override
    {
        for (QWidget* w : reports.window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w->isWindow())
                delete w;
        }
        QApplication::processEvents();
        EXPECT_TRUE(prompts.Done());
    }

    QByteArray ReportBytes() const
    {
        QFile f(dir.file(kReportFileName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempWorkDir dir;
    Program app;
    ScriptedPrompts prompts;
    FakeReportsWindow reports;
};

} // namespace kelvra::test
