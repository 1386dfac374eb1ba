// Opening and closing the collection: the engine session "VIDEO", the
// database Kelvra2 and its table K2TAB in order "Title". Start-up and the
// rebuilding of the indexes open it the same way.
#pragma once

namespace kelvra {

struct AppState;

enum class OpenOutcome { Opened, SessionFailed, CollectionFailed };

// On a failed database or table the session is closed again.
OpenOutcome OpenCollection(AppState& app);
// Closes K2TAB, drops VidSrch when it exists, closes the session.
void CloseCollection(AppState& app);

// A table of the collection's database opened in order "Title"; 0 (nothing
// left open) when it cannot be opened or put in that order, which the engine
// has reported.
int OpenInTitleOrder(AppState& app, const char* tableName);
// K2TAB and VidSrch closed and opened again in order "Title", so that both
// handles see what was written through the other. A handle that could not
// be opened is 0.
void ReopenBothTables(AppState& app);

} // namespace kelvra
