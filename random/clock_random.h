#pragma once

#include "random/random_source.h"

#include <cstdint>
#include <functional>
#include <random>

namespace saihan {

// Nanoseconds of the system clock; what ClockRandom reseeds from.
std::uint64_t systemClockTicks();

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
