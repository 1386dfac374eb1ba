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

} // namespace kelvra
