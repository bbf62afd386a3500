/*
 * Scales a draw to a colour number: 0.5 gives floor(2.5) = 2.
 */
#include "game/colours.h"

#include <cmath>

namespace saihan {

int colourFromDraw(double r)
{
    return static_cast<int>(std::floor(r * kColourCount + 1));
}

} // namespace saihan
