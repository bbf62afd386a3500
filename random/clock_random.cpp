#include "random/clock_random.h"

#include <chrono>
#include <utility>

namespace saihan {

std::uint64_t systemClockTicks()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

ClockRandom::ClockRandom(std::function<std::uint64_t()> clock) : clock_(std::move(clock))
{
    reseed();
}

void ClockRandom::reseed()
{
    // Reseeds often fall within one clock tick; mixing the clock into the
    // current state keeps them from replaying the same numbers.
    const std::uint64_t state = engine_();
    const std::uint64_t now = clock_();
    std::seed_seq seq{static_cast<std::uint32_t>(state), static_cast<std::uint32_t>(state >> 32),
                      static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32)};
    engine_.seed(seq);
}

double ClockRandom::next()
{
    return unitInterval(engine_());
}

} // namespace saihan
