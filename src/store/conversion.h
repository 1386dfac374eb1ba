// The one-time conversion of a previous-version collection (table KTAB of
// database KELDAT) into K2TAB of the working session.
//
// The old collection is opened in a session of its own. When it cannot be
// opened nothing changes and its files stay; the caller tells why. Its
// records are converted all or nothing, and the collection notes which old
// collection it took in the same commit as its videos. Only after that are
// the old files deleted; a start that finds them noted (a run ended between
// the commit and the deletions, or during them) only deletes them, so the
// conversion never runs twice. After a failure nothing converted stays, the
// old files and the key counter stay as they were, and the next start tries
// again.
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
    bool opened = false;   // the old collection could be read
    bool finished = false; // it had been converted before: only its files were deleted
    QString unreadable;    // why it could not be opened, when it could not (its files are kept)
    int records = 0;       // records read from KTAB
    int inserted = 0;      // records converted and kept: all of them, or 0 after a failure
    QString failure;       // why the conversion failed, with the engine's reason; empty when it did not
};

// The assignment list of the current KTAB record of session/table.
QString OldRecordAssignments(const Engine& engine, int session, int table);

// Clears ConversionPending first, then converts (see above).
// settings: WorkDir, where the old files are, and ConversionPending.
ConversionOutcome ConvertOldCollection(Collection& collection, Settings& settings, const ConversionProgress& progress);

// The message after a failed conversion (outcome.failure is not empty).
QString ConversionFailedText(const ConversionOutcome& outcome);
// The message when the old collection could not be opened (outcome.unreadable
// is not empty).
QString OldCollectionUnreadableText(const Settings& settings, const ConversionOutcome& outcome);

// Deletes what is left of an old collection that the collection notes as
// converted (a run that ended while its files were deleted); true when it
// did. Old files of another collection than the one noted stay.
bool FinishConvertedRemoval(Collection& collection, Settings& settings);

} // namespace kelvra
