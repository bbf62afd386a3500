/*
 * Turns the palette entries that the game uses into RGB values, in constant expressions too.
 */
#pragma once

#include <cstdint>

namespace saihan {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// Entries of the fixed 16-colour palette that the game uses.
enum class PaletteEntry : std::uint8_t { Black = 0, LightBlue = 9, LightRed = 12, LightYellow = 14 };

constexpr Rgb paletteColour(PaletteEntry entry)
{
    // Without a default label compilers can warn of an unhandled entry; Black leaves the switch
    // for the final return.
    switch (entry) {
    case PaletteEntry::LightBlue: return {0, 0, 255};
    case PaletteEntry::LightRed: return {255, 0, 0};
    case PaletteEntry::LightYellow: return {255, 255, 0};
    case PaletteEntry::Black: break;
    }
    return {0, 0, 0};
}

} // namespace saihan
