// The search window's fields as plain data, and the rules that turn them into
// the remembered criteria and back.
#pragma once

#include "search/searchcriteria.h"

#include <QString>
#include <QStringList>

#include <array>

namespace kelvra {

// The twelve edit boxes, in focus order.
namespace SearchEdit {
enum : int {
    Title,
    Actor1,
    Actor2,
    Producer,
    Director,
    ReleasedBy,
    Year,
    MediaNum,
    KeyWords,
    Summary,
    OscarNom,
    OscarAward,
    Count
};
}
// The four lists, in focus order.
namespace SearchList {
enum : int { Category, Rating, PersRate, Content, Count };
}

struct ListChoice {
    int index = 0;
    QString text;
    bool operator==(const ListChoice&) const = default;
};

struct SearchForm {
    std::array<QString, SearchEdit::Count> edits;
    std::array<ListChoice, SearchList::Count> lists;
};

struct SearchEditInfo {
    const char* control; // control name without the window prefix
    const char* label;   // painted label
    int typeable;        // characters the user can type
    int holds;           // characters SearchCriteria keeps
};
const SearchEditInfo& EditInfo(int edit);
struct SearchListInfo {
    const char* control;
    const char* label;
};
const SearchListInfo& ListInfo(int list);

// Trims the edit texts and cuts them to what the criteria hold; an empty year
// is -1, a year that is not a whole number (or beyond 16 bits) is 0.
SearchCriteria CriteriaFromForm(const SearchForm& form);
// The remembered criteria as the window shows them: the year in plain digits
// or empty for -1.
SearchForm FormFromCriteria(const SearchCriteria& criteria);

// The year field's own check: empty or digits 0-9 only, after trimming.
bool IsValidYearText(const QString& text);

// The items of a search list: an empty first item and the pick list, sorted
// alphabetically without regard to case, as the list control shows them.
QStringList SortedListItems(const QStringList& pickList);

// Where a remembered choice stands in the list as it is now. The position is
// kept when it still holds the remembered text; a pick list edited since then
// may have moved the item, so it is looked up by text; a text no longer
// listed gives the empty first item.
int ListPositionFor(const QStringList& items, const ListChoice& remembered);

} // namespace kelvra
