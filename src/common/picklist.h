// A pick list: a fixed-capacity list of short texts that the user picks from.
#pragma once

#include <QString>
#include <QStringList>

namespace kelvra {

struct PickList {
    QString fileName; // as written in the working directory
    int capacity = 0;
    int width = 0; // characters per entry
    QStringList entries;
};

struct PickLists {
    PickList Categories{QStringLiteral("CATEGORY.LST"), 600, 20, {}};
    PickList PersonalRatings{QStringLiteral("PERSRATE.LST"), 300, 15, {}};
    PickList Oscars{QStringLiteral("OSCAR.LST"), 300, 30, {}};
    PickList Ratings{QStringLiteral("RATING.LST"), 300, 15, {}};
};

} // namespace kelvra
