#pragma once

#include <QRect>

namespace saihan {

inline constexpr int kTwipsPerPixel = 15;

// Window designs are kept in twips; every value is a whole number of pixels at
// 96 dpi, and Qt's device pixel ratio scales them beyond that.
consteval int twips(int value)
{
    if (value % kTwipsPerPixel != 0)
        throw "twips value is not a whole pixel";
    return value / kTwipsPerPixel;
}

consteval QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

} // namespace saihan
