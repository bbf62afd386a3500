#pragma once

#include "random/random_source.h"

#include <cstdint>
#include <functional>
#include <random>

namespace saihan {

// Nanoseconds of the system clock; what ClockRandom reseeds from.
std::uint64_t systemClockTicks();

// A number in [0, 1) from 64 random bits: the top 53 make an exact double
// below 1, where uniform_real_distribution may round up to 1.0.
constexpr double unitInterval(std::uint64_t bits)
{
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

class ClockRandom final : public RandomSource {
public:
    explicit ClockRandom(std::function<std::uint64_t()> clock = systemClockTicks);
    void reseed() override;
    double next() override;

private:
    std::function<std::uint64_t()> clock_;
    std::mt19937_64 engine_;
};

} // namespace saihan
