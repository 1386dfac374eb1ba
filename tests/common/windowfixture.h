// What the tests of this folder's windows share: a stand-in for the main
// window, a colour chooser that records what it was offered, and pixel
// checks of a screenshot.
#pragma once

#include "support/scriptedprompts.h"

#include "mainwin/layer/mainwindowlink.h"

#include <QApplication>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

namespace kelvra::test {

class FakeMain : public MainWindowLink {
public:
    FakeMain() : window_(std::make_unique<QWidget>())
    {
        window_->setObjectName(QStringLiteral("MainWindow"));
        window_->resize(640, 480);
        window_->show();
    }
    QWidget* Window() override { return window_.get(); }
    void ShowTable(int) override {}
    void ReloadPage() override {}
    void EnableRecordCommands() override {}
    void SearchModeChanged() override {}
    void SettingsChanged() override { ++settingsChanges; }
    bool SyncCurrent() override { return false; }

    int settingsChanges = 0;

private:
    std::unique_ptr<QWidget> window_;
};

// The scripted colour chooser, which also notes the colour it was opened
// with and the custom colours it was offered, and may change those as the
// system's chooser does when the user defines one.
class ChooserPrompts : public ScriptedPrompts {
public:
    struct Call {
        QColor initial;
        QList<QColor> custom;
    };
    std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial, QList<QColor>& custom) override
    {
        calls.push_back({initial, custom});
        if (!customAfter.isEmpty())
            custom = customAfter;
        return ScriptedPrompts::ChooseColour(parent, initial, custom);
    }
    std::vector<Call> calls;
    QList<QColor> customAfter;
};

// Lets the deferred deletion of a closed window happen.
inline void LetClosedWindowsGo()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// How many pixels of rect have exactly this colour.
inline int PixelsOf(const QImage& image, const QRect& rect, const QColor& colour)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                ++n;
        }
    }
    return n;
}

} // namespace kelvra::test
