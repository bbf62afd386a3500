#pragma once

#include "ui/toolkit.h"

#include <cstdint>
#include <string_view>

namespace saihan {

// Entries of the fixed 16-colour palette that the game uses.
enum class PaletteEntry : std::uint8_t { Black = 0, LightBlue = 9, LightRed = 12, LightYellow = 14 };

constexpr Rgb paletteColour(PaletteEntry entry)
{
    switch (entry) {
    case PaletteEntry::LightBlue: return {0, 0, 255};
    case PaletteEntry::LightRed: return {255, 0, 0};
    case PaletteEntry::LightYellow: return {255, 255, 0};
    case PaletteEntry::Black: break;
    }
    return {0, 0, 0};
}

// Colour numbers: 1 blue, 2 yellow, 3 red. Button Command1(n - 1) names colour n.
constexpr int kColourCount = 3;

constexpr std::string_view colourWord(int colour)
{
    switch (colour) {
    case 1: return "青";
    case 2: return "黄";
    default: return "赤";
    }
}

constexpr PaletteEntry colourInk(int colour)
{
    switch (colour) {
    case 1: return PaletteEntry::LightBlue;
    case 2: return PaletteEntry::LightYellow;
    default: return PaletteEntry::LightRed;
    }
}

// Int(r * 3 + 1) for r in [0, 1): 1, 2 or 3.
int colourFromDraw(double r);

} // namespace saihan
