/*
 * Opens the entry form either cleared or filled from the highlighted video, and stops with a
 * warning before the form is created when that video cannot be loaded.
 */
#include "openvideoinput.h"

#include "entry/recordexchange.h"
#include "formcontrols.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/windowlayer.h"
#include "videoinputwindow.h"

namespace kelvra {

void OpenVideoInput(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main, EntryMode mode)
{
    LoadedVideo loaded{ClearedForm(), QString()};
    if (mode != EntryMode::Add) {
        // SyncCurrent has to come first, since loading reads the table's current record; if it
        // fails, nothing is loaded.
        if (!main.SyncCurrent() || LoadVideoIntoForm(collection, loaded) != ExchangeResult::Done) {
            prompts.Warn(main.Window(), kVideoGoneText, kVideoGoneCaption);
            GiveBackTo(main.Window());
            return;
        }
    }
    auto* window = new VideoInputWindow(collection, settings, prompts, main, mode, loaded.form, loaded.key);
    ShowOwnedWindow(main.Window(), window, true);
    window->activateWindow();
    window->Control(QStringLiteral("Title"))->setFocus();
}

} // namespace kelvra
