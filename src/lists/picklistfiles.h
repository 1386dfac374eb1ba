// Reading and writing the four pick-list files of the working directory.
//
// Files are text with CR LF line ends, written as UTF-8; a file that is not
// valid UTF-8 is read as Windows-1252 (lists written by older programs).
#pragma once

#include "common/picklist.h"

#include <QString>
#include <QStringList>

namespace kelvra {

// Reads one list's file: each line's first `width` characters become an
// entry; an absent or unreadable file leaves the list empty.
void LoadPickList(const QString& workDir, PickList& list);
// All four, in the order CATEGORY.LST, PERSRATE.LST, OSCAR.LST, RATING.LST.
void LoadPickLists(const QString& workDir, PickLists& lists);
// Writes entries, one per line, through a new file that replaces the old one
// only when complete. False when it could not be written; the old file then
// stays whole.
[[nodiscard]] bool WritePickList(const QString& workDir, const PickList& list, const QStringList& entries);

} // namespace kelvra
