/*
 * Converts between the search window's field texts and the remembered SearchCriteria, with no
 * access to the controls themselves. CriteriaFromForm trims, cuts and parses on the way in, and
 * FormFromCriteria fills a form on the way out. The tables behind EditInfo and ListInfo are read
 * by position, so their rows must keep the order of the SearchEdit and SearchList enums.
 * SortedListItems and ListPositionFor work as a pair: the first puts the empty item at 0, the
 * second falls back to it.
 */
#include "criteriaform.h"

#include "store/fieldcatalogue.h"

#include <algorithm>
#include <limits>

namespace kelvra {

// The index must lie from 0 to Count - 1. The table is static, so the returned reference stays
// valid for the whole run.
const SearchEditInfo& EditInfo(int edit)
{
    static const std::array<SearchEditInfo, SearchEdit::Count> info = {{
        {"Title", "Title", 60, 70},
        {"Actor1", "Actor/Actress", 28, 40},
        {"Actor2", "Actor/Actress", 28, 40},
        {"Producer", "Producer", 28, 40},
        {"Director", "Director", 28, 40},
        {"ReleasedBy", "Released By", 28, 40},
        {"Year", "Year", 4, 4},
        {"MediaNum", "Media Number", 10, 10},
        {"KeyWords", "Key Words", 80, 80},
        {"Summary", "Summary", 110, 110},
        {"OscarNom", "Oscar Nominations", 110, 110},
        {"OscarAward", "Oscar Awards", 110, 110},
    }};
    return info[edit];
}

const SearchListInfo& ListInfo(int list)
{
    static const std::array<SearchListInfo, SearchList::Count> info = {{
        {"Category", "Category"},
        {"Rating", "Rating"},
        {"PersRate", "Personal Rating"},
        {"Content", "Content"},
    }};
    return info[list];
}

namespace {

// " 1994 " gives 1994 and an empty text -1, while "19x4" and "40000" both give 0.
std::int16_t YearFromText(const QString& text)
{
    const QString t = TrimBlanks(text);
    if (t.isEmpty())
        return -1;
    bool ok = false;
    const int value = t.toInt(&ok);
    // The range is checked on the int, before the cast to 16 bits could change the value.
    if (!ok || value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return 0;
    return static_cast<std::int16_t>(value);
}

// Trimming comes first, so leading blanks don't use up the characters the criteria keep.
QString Cut(const QString& text, int edit)
{
    return LeftChars(TrimBlanks(text), EditInfo(edit).holds);
}

} // namespace

SearchCriteria CriteriaFromForm(const SearchForm& f)
{
    SearchCriteria c;
    c.Title = Cut(f.edits[SearchEdit::Title], SearchEdit::Title);
    c.Actor1 = Cut(f.edits[SearchEdit::Actor1], SearchEdit::Actor1);
    c.Actor2 = Cut(f.edits[SearchEdit::Actor2], SearchEdit::Actor2);
    c.Producer = Cut(f.edits[SearchEdit::Producer], SearchEdit::Producer);
    c.Director = Cut(f.edits[SearchEdit::Director], SearchEdit::Director);
    c.ReleasedBy = Cut(f.edits[SearchEdit::ReleasedBy], SearchEdit::ReleasedBy);
    c.Year = YearFromText(f.edits[SearchEdit::Year]);
    c.MediaNum = Cut(f.edits[SearchEdit::MediaNum], SearchEdit::MediaNum);
    c.KeyWords = Cut(f.edits[SearchEdit::KeyWords], SearchEdit::KeyWords);
    c.Summary = Cut(f.edits[SearchEdit::Summary], SearchEdit::Summary);
    c.OscarNom = Cut(f.edits[SearchEdit::OscarNom], SearchEdit::OscarNom);
    c.OscarAward = Cut(f.edits[SearchEdit::OscarAward], SearchEdit::OscarAward);
    constexpr int kListText = 20;
    c.CategoryIndex = static_cast<std::int16_t>(f.lists[SearchList::Category].index);
    c.CategoryText = LeftChars(f.lists[SearchList::Category].text, kListText);
    c.RatingIndex = static_cast<std::int16_t>(f.lists[SearchList::Rating].index);
    c.RatingText = LeftChars(f.lists[SearchList::Rating].text, kListText);
    c.PersRateIndex = static_cast<std::int16_t>(f.lists[SearchList::PersRate].index);
    c.PersRateText = LeftChars(f.lists[SearchList::PersRate].text, kListText);
    c.ContentIndex = static_cast<std::int16_t>(f.lists[SearchList::Content].index);
    c.ContentText = LeftChars(f.lists[SearchList::Content].text, kListText);
    return c;
}

SearchForm FormFromCriteria(const SearchCriteria& c)
{
    SearchForm f;
    // Filled by position: the twelve values must follow the SearchEdit order, and the lists below
    // the SearchList order.
    f.edits = {c.Title,
               c.Actor1,
               c.Actor2,
               c.Producer,
               c.Director,
               c.ReleasedBy,
               c.Year == -1 ? QString() : QString::number(c.Year),
               c.MediaNum,
               c.KeyWords,
               c.Summary,
               c.OscarNom,
               c.OscarAward};
    f.lists = {ListChoice{c.CategoryIndex, c.CategoryText}, ListChoice{c.RatingIndex, c.RatingText},
               ListChoice{c.PersRateIndex, c.PersRateText}, ListChoice{c.ContentIndex, c.ContentText}};
    return f;
}

bool IsValidYearText(const QString& text)
{
    const QString t = TrimBlanks(text);
    // all_of is true for an empty range, which lets an empty year pass. Signs are refused here,
    // although toInt in YearFromText would accept "-5".
    return std::all_of(t.begin(), t.end(), [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); });
}

QStringList SortedListItems(const QStringList& pickList)
{
    QStringList items = pickList;
    items.prepend(QString());
    // An empty text compares below every other, so the prepended item ends up at position 0. The
    // stable sort keeps entries that differ only in case in their pick list order.
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return items;
}

// With the items "", "Comedy", "Drama", a remembered {1, "Drama"} no longer matches at 1 and is
// found by text at 2. A remembered "Western" is not found, indexOf gives -1, and the result is 0.
int ListPositionFor(const QStringList& items, const ListChoice& remembered)
{
    if (remembered.index >= 0 && remembered.index < items.size() && items[remembered.index] == remembered.text)
        return remembered.index;
    const int byText = static_cast<int>(items.indexOf(remembered.text));
    return byText >= 0 ? byText : 0;
}

} // namespace kelvra
