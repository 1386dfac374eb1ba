// The collection commands of the main window without the window: deleting
// the highlighted video, the three maintenance commands and re-opening the
// collection around them. Messages and questions are the window's business;
// these functions say what happened.
#pragma once

#include "store/collection.h"

#include <QString>

namespace kelvra {

namespace MaintenanceText {
inline const QString Caption = QStringLiteral("Maintenance");
inline const QString PackQuestion = QStringLiteral(
    "Deleted Videos are not permanently removed from the database until packing occurs.  Packing simply removes "
    "them to free up space.  Continue?");
inline const QString RebuildQuestion = QStringLiteral(
    "It is possible for your index files to become corrupted.  As a result, some videos may not show up in the "
    "viewer or in reports.  This will rebuild your index files correctly.  Continue?");
inline const QString ResetKeyQuestion = QStringLiteral(
    "The program maintains a counter to use as a unique KEY for each new video.  If the count gets out of sequence "
    "with the number of videos, a \"Unique Key\"  error will occur when trying to add a new video.  This will reset "
    "the count correctly.  Continue?");
} // namespace MaintenanceText

enum class DeleteOutcome {
    Deleted, // the video is deleted from the collection
    Gone,    // the search result named a video that is no longer there
    Failed,  // the engine could not delete it and has told why
};
// Delete, after the table view made the highlighted row current in the
// table it shows. In search mode the video is looked up in the collection by
// the key of that row and deleted only when found there; it also leaves the
// search result, so the view no longer offers it.
[[nodiscard]] DeleteOutcome DeleteHighlightedVideo(Collection& collection);
// FirstRecord on the collection finds nothing.
bool CollectionIsEmpty(Collection& collection);

// Rebuild Index: the collection closed, K2TAB001.NDX to K2TAB007.NDX deleted,
// the collection opened again (the engine builds the missing indexes) and
// search mode left.
OpenOutcome RebuildIndex(Collection& collection, const QString& workDir);

// NotPacked: the packing before the reset failed; deleted records could
// still hold keys above the highest one found, so the reset is not done.
// KeyOrderFailed: the records could not be put in key order.
enum class KeyReset { Written, NoRecords, NonNumericKey, CounterFileMissing, WriteFailed, NotPacked, KeyOrderFailed };
// Writes the highest key present over the first four bytes of K2TAB.DBB
// (signed little-endian), leaving the rest of the file as it was. The
// collection's order is "Title" afterwards in every case. On WriteFailed
// *reason (when given) says why.
[[nodiscard]] KeyReset ResetKeyCounter(Collection& collection, const QString& workDir, QString* reason = nullptr);
// The message for every outcome but Written (caption "Error").
QString KeyResetMessage(KeyReset outcome, const QString& reason = {});

} // namespace kelvra
