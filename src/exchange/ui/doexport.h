// The export window "Ascii Delimited Database Export" (DoExport).
#pragma once

namespace kelvra {

class Collection;
struct Settings;
class MainWindowLink;
class Prompts;

// Opens the window owned by the main window, which stays enabled; while it
// is open a second call only brings it to the front. What is exported
// follows the search mode.
void OpenExport(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main);

} // namespace kelvra
