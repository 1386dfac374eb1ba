// The import window "Ascii Delimited Import" (DoImport).
#pragma once

namespace kelvra {

class Collection;
struct Settings;
class MainWindowLink;
class Prompts;

// Opens the window owned by the main window, which stays enabled; while it
// is open a second call only brings it to the front. Records always go into
// the collection table, also in search mode.
void OpenImport(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main);

} // namespace kelvra
