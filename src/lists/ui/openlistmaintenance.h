// Opening the List Maintenance window, from the main window (Edit Lists) or
// from the Video Input window (Add/Modify).
#pragma once

#include "store/settings.h"

#include <functional>

class QWidget;

namespace kelvra {

class Prompts;

// Opens the window over owner, which stays disabled until it closes. OK
// writes the four list files, reloads settings.lists from them and then calls
// afterOk (the Video Input window refills its drop lists there). Closing
// clears settings.ListsFromMain.
void OpenListMaintenance(Settings& settings, Prompts& prompts, QWidget* owner, std::function<void()> afterOk);

} // namespace kelvra
