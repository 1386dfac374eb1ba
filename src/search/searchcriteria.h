// The remembered search criteria of one program run: what the search window
// shows when it opens and what a search narrows the collection by.
#pragma once

#include <QString>

#include <cstdint>

namespace kelvra {

struct SearchCriteria {
    QString Title, Actor1, Actor2, Producer, Director, ReleasedBy, MediaNum, KeyWords, Summary, OscarNom, OscarAward;
    std::int16_t Year = -1;
    std::int16_t CategoryIndex = 0, RatingIndex = 0, PersRateIndex = 0, ContentIndex = 0;
    QString CategoryText, RatingText, PersRateText, ContentText;

    bool operator==(const SearchCriteria&) const = default;
};

} // namespace kelvra
