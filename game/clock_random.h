/*
 * Declares a RandomSource that holds its own 64-bit Mersenne Twister engine per object.
 */
#pragma once

#include "game/random_source.h"

#include <random>

namespace saihan {

class ClockRandom final : public RandomSource {
public:
    ClockRandom();
    void reseed() override;
    double next() override;

private:
    std::mt19937_64 engine_;
};

}  // namespace saihan
