// The export window "Ascii Delimited Database Export" (DoExport).
#pragma once

namespace kelvra {

struct AppState;
class MainWindowLink;
class Prompts;

// Opens the window owned by the main window, which stays enabled; while it
// is open a second call only brings it to the front. What is exported
// follows the search mode.
void OpenExport(AppState& app, Prompts& prompts, MainWindowLink& main);

} // namespace kelvra
