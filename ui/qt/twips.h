#pragma once

#include "toolkit/form_design.h"

#include <QRect>
#include <QSize>

namespace saihan {

// Designs are whole pixels at 96 dpi; Qt's device pixel ratio scales them
// beyond that.
constexpr int twips(int value)
{
    return value / design::kTwipsPerPixelAt96Dpi;
}

constexpr QRect twipsRect(design::Box box)
{
    return QRect(twips(box.left), twips(box.top), twips(box.width), twips(box.height));
}

constexpr QSize twipsSize(design::Extent extent)
{
    return QSize(twips(extent.width), twips(extent.height));
}

} // namespace saihan
