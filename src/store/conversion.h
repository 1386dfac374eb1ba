// The one-time conversion of a previous-version collection (table KTAB of
// database KELDAT) into K2TAB of the working session.
//
// The old collection is opened in a session of its own. When it cannot be
// opened nothing changes and its files stay, without a word. Its records are
// converted all or nothing: only after every one of them was added and
// committed (or when it holds none) are its files deleted, so the conversion
// never runs twice; after a failure nothing converted stays, the old files
// stay, and the next start tries again.
#pragma once

#include <QString>

#include <functional>

namespace kelvra {

class Collection;
class Engine;
struct Settings;

// What the window shows while the records are copied.
struct ConversionProgress {
    std::function<void()> started;         // the first record is about to be copied
    std::function<void(int count)> record; // count records copied so far (from 1)
    std::function<void()> finished;        // after the last record
};

struct ConversionOutcome {
    bool opened = false; // the old collection could be read
    int records = 0;     // records read from KTAB
    int inserted = 0;    // records converted and kept: all of them, or 0 after a failure
    QString failure;     // why the conversion failed, with the engine's reason; empty when it did not
};

// The assignment list of the current KTAB record of session/table.
QString OldRecordAssignments(const Engine& engine, int session, int table);

// Clears ConversionPending first, then converts (see above).
// settings: WorkDir, where the old files are, and ConversionPending.
ConversionOutcome ConvertOldCollection(Collection& collection, Settings& settings, const ConversionProgress& progress);

// The message after a failed conversion (outcome.failure is not empty).
QString ConversionFailedText(const ConversionOutcome& outcome);

} // namespace kelvra
