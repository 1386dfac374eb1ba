/*
 * Sets the entry mode, loads the highlighted video unless adding, and opens the form on the
 * result. Loading comes before the window is created, so a failure needs only the warning and has
 * no window to dispose of.
 */
#include "openvideoinput.h"

#include "entry/recordexchange.h"
#include "formcontrols.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/windowlayer.h"
#include "videoinputwindow.h"

namespace kelvra {

void OpenVideoInput(AppState& app, Prompts& prompts, MainWindowLink& main, EntryMode mode)
{
    app.entryMode = mode;
    // Add goes on with this cleared form and empty key.
    LoadedVideo loaded{ClearedForm(), QString()};
    if (mode != EntryMode::Add) {
        if (!main.SyncCurrent() || LoadVideoIntoForm(app, loaded) != ExchangeResult::Done) {
            prompts.Warn(main.Window(), kVideoGoneText, kVideoGoneCaption);
            GiveBackTo(main.Window());
            return;
        }
    }
    auto* window = new VideoInputWindow(app, prompts, main, loaded.form, loaded.key);
    ShowOwnedWindow(main.Window(), window, true);
    window->activateWindow();
    window->Control(QStringLiteral("Title"))->setFocus();
}

} // namespace kelvra
