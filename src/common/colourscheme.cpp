/*
 * Turns a colour menu id into a target, supplies the fixed tables, and copies colour sets out of
 * and into the settings. A colour window's edit begins with ColourTargetFor and the copy from
 * WorkingSetFor; ApplyThreeDChoice can change that copy, and StoreWorkingSet writes it back. Until
 * that last call the stored sets are untouched, so an edit is dropped by not making it. The tables
 * are built on first use and shared by reference.
 */
#include "colourscheme.h"

namespace kelvra {

std::optional<ColourTarget> ColourTargetFor(int menuId)
{
    // The set cannot be computed from the id, since the menu and the sets are ordered differently:
    // 303 is Edit, index 2, while 304 is Search, index 1. Ids 307 and 302 both name the Main set
    // and are told apart by allWindows.
    switch (menuId) {
    case 307:
        return ColourTarget{menuId, QStringLiteral("All Window Colors"), ColourSetIndex::Main, true};
    case 302:
        return ColourTarget{menuId, QStringLiteral("Main Window Colors"), ColourSetIndex::Main, false};
    case 303:
        return ColourTarget{menuId, QStringLiteral("Edit Window Colors"), ColourSetIndex::Edit, false};
    case 304:
        return ColourTarget{menuId, QStringLiteral("Search Window Colors"), ColourSetIndex::Search, false};
    case 305:
        return ColourTarget{menuId, QStringLiteral("Report Window Colors"), ColourSetIndex::Report, false};
    case 306:
        // The title's spelling is the one users have always seen.
        return ColourTarget{menuId, QStringLiteral("Maintainence Window Colors"), ColourSetIndex::Maintenance, false};
    default:
        return std::nullopt;
    }
}

const std::array<NamedColourSet, kPredefinedColourSetCount>& PredefinedColourSets()
{
    // Red sits in the low byte, so Rgb(255, 255, 128) is the number 0x0080FFFF.
    constexpr ColourRef white = Rgb(255, 255, 255), black = Rgb(0, 0, 0), grey = Rgb(127, 127, 127),
                        silver = Rgb(192, 192, 192);
    // Background, major titles, minor titles, edit background, edit text,
    // radio and check, 3D light, 3D dark.
    static const std::array<NamedColourSet, kPredefinedColourSetCount> sets = {{
        {QStringLiteral("Monochrome"), {white, black, black, white, black, black, silver, black}},
        {QStringLiteral("Gray Mist"), {silver, black, black, white, black, black, white, grey}},
        {QStringLiteral("Midnight Black"), {black, silver, white, grey, black, white, white, grey}},
        {QStringLiteral("Desert Sunset"),
         {Rgb(255, 255, 128), black, black, Rgb(255, 255, 0), black, black, white, grey}},
        {QStringLiteral("Easter Pastel"),
         {Rgb(255, 128, 255), Rgb(0, 0, 255), black, Rgb(128, 0, 128), Rgb(0, 255, 255), black, white, grey}},
        {QStringLiteral("Ocean Blue"),
         {Rgb(0, 255, 255), Rgb(255, 0, 0), black, white, Rgb(0, 0, 128), black, white, grey}},
        {QStringLiteral("Fiery Red"),
         {Rgb(255, 0, 0), Rgb(0, 0, 128), black, white, Rgb(255, 0, 0), black, white, grey}},
        {QStringLiteral("Christmas Season"),
         {Rgb(0, 255, 0), white, Rgb(255, 0, 0), Rgb(255, 0, 0), white, Rgb(255, 0, 0), white, grey}},
        {QStringLiteral("Wine"),
         {Rgb(128, 0, 64), Rgb(255, 0, 0), Rgb(255, 0, 255), Rgb(128, 0, 128), Rgb(255, 0, 0), Rgb(255, 0, 255), white,
          grey}},
        {QStringLiteral("More Pastels"),
         {Rgb(0, 255, 128), Rgb(255, 0, 255), Rgb(128, 0, 128), Rgb(0, 255, 255), Rgb(0, 0, 255), Rgb(128, 0, 128),
          white, grey}},
        {QStringLiteral("Green Glow"),
         {black, Rgb(0, 255, 0), Rgb(0, 255, 0), Rgb(0, 255, 0), black, Rgb(0, 255, 0), white, grey}},
        {QStringLiteral("Camouflage"),
         {Rgb(128, 128, 0), Rgb(0, 128, 0), grey, Rgb(0, 128, 128), silver, grey, white, grey}},
    }};
    return sets;
}

const std::array<ThreeDChoice, 2>& ThreeDChoices()
{
    static const std::array<ThreeDChoice, 2> choices = {{
        {QStringLiteral("White & Gray"), Rgb(255, 255, 255), Rgb(127, 127, 127)},
        {QStringLiteral("Gray & Black"), Rgb(192, 192, 192), Rgb(0, 0, 0)},
    }};
    return choices;
}

int ThreeDChoiceOf(const ColourSet& set)
{
    // The dark colour is not consulted. Monochrome has a silver light and gives 1; Gray Mist has a
    // white light and gives 0.
    return set[Colour::Light3D] == Rgb(255, 255, 255) ? 0 : 1;
}

void ApplyThreeDChoice(ColourSet& set, int choice)
{
    // Tested while choice is still signed, because -1 cast to size_t would become a huge index.
    if (choice < 0 || choice >= int(ThreeDChoices().size()))
        return;
    set[Colour::Light3D] = ThreeDChoices()[size_t(choice)].light;
    set[Colour::Dark3D] = ThreeDChoices()[size_t(choice)].dark;
}

ColourSet WorkingSetFor(const ColourTarget& target, const std::array<ColourSet, kColourSetCount>& sets)
{
    // With allWindows the edit starts from the Main set, and the other four are not looked at. The
    // array access is unchecked, so target.set has to lie in 0..4, as it does in the targets
    // ColourTargetFor builds.
    return sets[size_t(target.allWindows ? ColourSetIndex::Main : target.set)];
}

void StoreWorkingSet(const ColourSet& working, const ColourTarget& target, std::array<ColourSet, kColourSetCount>& sets)
{
    // For 307 the four sets that were not shown are overwritten too; for 305 only index 3 changes.
    if (target.allWindows)
        sets.fill(working);
    else
        sets[size_t(target.set)] = working;
}

} // namespace kelvra
