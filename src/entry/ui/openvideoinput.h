// Opening the Video Input window from the main window.
#pragma once

#include "common/entrymode.h"
#include "store/collection.h"
#include "store/settings.h"

namespace kelvra {

class MainWindowLink;
class Prompts;

// Sets the entry mode and opens the form over the main window, which stays
// disabled until the form closes. Edit and Copy load the video highlighted in
// the table view; when that video is no longer in the collection a message
// says so and no form opens.
void OpenVideoInput(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main, EntryMode mode);

} // namespace kelvra
