#pragma once

#include "toolkit/form_design.h"

#include <QRect>
#include <QSize>

namespace saihan {

// Qt lays windows out in pixels of 96 dpi and scales them to the screen by
// its device pixel ratio; the designs are whole pixels there.
constexpr int pixelsAt96Dpi(int twips)
{
    return twips / design::kTwipsPerPixelAt96Dpi;
}

constexpr QRect placeAt96Dpi(design::Box box)
{
    return QRect(pixelsAt96Dpi(box.left), pixelsAt96Dpi(box.top), pixelsAt96Dpi(box.width), pixelsAt96Dpi(box.height));
}

constexpr QSize sizeAt96Dpi(design::Extent extent)
{
    return QSize(pixelsAt96Dpi(extent.width), pixelsAt96Dpi(extent.height));
}

} // namespace saihan
