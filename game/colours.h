#pragma once

#include "toolkit/palette.h"

#include <cstdint>
#include <string_view>

namespace saihan {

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
