// What the report editor tests share: a working directory with the report
// file, the settings record, a stand-in for the Reports window, and helpers
// to reach the editors' controls and to keep their pictures.
#pragma once

#include "reports/reportfile.h"
#include "reports/ui/reportswindowlink.h"
#include "support/scriptedprompts.h"
#include "support/tempworkdir.h"

#include "store/appstate.h"
#include "store/configrecord.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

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

// The window's picture, saved into dir; with KELVRA_KEEP_SCREENSHOTS set to a
// folder, a copy goes there to be looked at.
inline QImage SavePicture(QWidget* window, const TempWorkDir& dir, const QString& name)
{
    QApplication::processEvents();
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(image.save(dir.file(name))) << name.toStdString();
    const QString keep = qEnvironmentVariable("KELVRA_KEEP_SCREENSHOTS");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        image.save(keep + QLatin1Char('/') + name);
    }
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

class EditorTest : public ::testing::Test {
protected:
    EditorTest()
    {
        app.WorkDir = dir.path();
        app.config = DefaultConfig();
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

    // Lets the deferred deletion of closed windows happen.
    static void Settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void Activate(QWidget* w)
    {
        w->activateWindow();
        // The window system reports a window active while its owner still
        // is the application's active window; wait for the application.
        EXPECT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
    }
    QByteArray ReportBytes() const
    {
        QFile f(dir.file(kReportFileName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempWorkDir dir;
    AppState app;
    ScriptedPrompts prompts;
    FakeReportsWindow reports;
};

} // namespace kelvra::test
