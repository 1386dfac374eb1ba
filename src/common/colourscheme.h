// Colour schemes: what the colour window SetColors offers and what it stores.
//
// The window edits a working set, a copy of one of the five sets, and on Ok
// writes it to its target: one set, or all five at once. The twelve
// predefined sets and the two 3D choices are fixed tables. Nothing here
// touches a window or a file; the settings record is saved with everything
// else when the program saves it.
#pragma once

#include "colourset.h"

#include <QString>

#include <array>
#include <optional>

namespace kelvra {

// What one entry of the main menu's colour submenu edits.
struct ColourTarget {
    int menuId = 0;
    QString title;           // the colour window's title
    int set = 0;             // ColourSetIndex the working set is copied from and stored to
    bool allWindows = false; // Ok gives the result to all five sets
};

// Menu ids 302..307; nothing for any other id.
std::optional<ColourTarget> ColourTargetFor(int menuId);

struct NamedColourSet {
    QString name;
    ColourSet colours;
};
constexpr int kPredefinedColourSetCount = 12;
// In the order of the colour window's list.
const std::array<NamedColourSet, kPredefinedColourSetCount>& PredefinedColourSets();

struct ThreeDChoice {
    QString name;
    ColourRef light;
    ColourRef dark;
};
// "White & Gray", then "Gray & Black".
const std::array<ThreeDChoice, 2>& ThreeDChoices();
// The choice a set's 3D light shows: "White & Gray" for a white light,
// "Gray & Black" for any other.
int ThreeDChoiceOf(const ColourSet& set);
// Sets the 3D light and dark of a choice (0 or 1); another index does nothing.
void ApplyThreeDChoice(ColourSet& set, int choice);

// The working set a colour window starts from.
ColourSet WorkingSetFor(const ColourTarget& target, const std::array<ColourSet, kColourSetCount>& sets);
// Ok: the working set goes to the target set, or to all five sets.
void StoreWorkingSet(const ColourSet& working, const ColourTarget& target,
                     std::array<ColourSet, kColourSetCount>& sets);

} // namespace kelvra
