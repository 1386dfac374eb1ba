// The one-time conversion of a previous-version collection (table KTAB of
// database KELDAT) into K2TAB of the working session.
//
// The old collection is opened in a session of its own. When it cannot be
// opened nothing changes and its files stay; once it was read, its files are
// deleted, so the conversion never runs twice.
#pragma once

#include <QString>

#include <functional>

namespace kelvra {

struct AppState;
class Engine;

// What the window shows while the records are copied.
struct ConversionProgress {
    std::function<void()> started;         // the first record is about to be copied
    std::function<void(int count)> record; // count records copied so far (from 1)
    std::function<void()> finished;        // after the last record
};

struct ConversionOutcome {
    bool opened = false; // the old collection could be read
    int records = 0;     // records read from KTAB
    int inserted = 0;    // records the collection accepted
};

// The assignment list of the current KTAB record of session/table.
QString OldRecordAssignments(const Engine& engine, int session, int table);

// Clears ConversionPending first, then converts (see above).
ConversionOutcome ConvertOldCollection(AppState& app, const ConversionProgress& progress);

} // namespace kelvra
