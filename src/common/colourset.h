// A window colour set: eight colours that one group of windows draws with.
// The settings record keeps five of them; the colour window edits them.
#pragma once

#include <array>
#include <cstdint>

namespace kelvra {

constexpr int kColourSetCount = 5;
constexpr int kColoursPerSet = 8;

// Colour index within a set.
namespace Colour {
enum : int { Background = 0, MajorTitles, MinorTitles, EditBackground, EditText, RadioCheck, Light3D, Dark3D };
}

// The five sets of the settings record, by the windows that use them.
namespace ColourSetIndex {
enum : int { Main = 0, Search, Edit, Report, Maintenance };
}

// 0x00BBGGRR: red in the low byte.
using ColourRef = std::uint32_t;
using ColourSet = std::array<ColourRef, kColoursPerSet>;

constexpr ColourRef Rgb(int red, int green, int blue)
{
    return ColourRef(red & 0xFF) | (ColourRef(green & 0xFF) << 8) | (ColourRef(blue & 0xFF) << 16);
}

} // namespace kelvra
