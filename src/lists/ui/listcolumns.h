// The four columns of the List Maintenance window: which list each edits,
// the names of its controls and its messages.
#pragma once

#include "common/picklist.h"

#include <QString>

#include <array>

namespace kelvra {

struct ListColumn {
    PickList PickLists::*list;
    QString label;     // painted above the column
    QString entryName; // MaintainLists_<name>
    QString addName, listName, deleteName;
    QString caption;      // caption of the empty-entry and nothing-to-delete boxes
    QString limitText;    // the limit message, the capacity filled in
    QString emptyText;    // nothing to delete
    QString confirmText;  // confirm delete
    QString saveFailText; // the file could not be written
};

// Left to right: Category, Personal Rating, Rating, Oscar.
const std::array<ListColumn, 4>& ListColumns();
// The order in which OK writes the files: Category, Personal Rating, Oscar, Rating.
constexpr std::array<int, 4> kSaveOrder = {0, 1, 3, 2};

inline const QString kNoEntryText = QStringLiteral("No valid information has been entered.");
inline const QString kLimitCaption = QStringLiteral("Limit Reached");
inline const QString kConfirmCaption = QStringLiteral("Warning");
inline const QString kDiskErrorCaption = QStringLiteral("Disk Error");

} // namespace kelvra
