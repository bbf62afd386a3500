// The pause between two readings of the countdown's counter: it lasts at
// least what it was asked, or the countdown would keep a core busy.
#include "system/system_calls.h"

#ifdef _WIN32
#include "system/win32/win32_system.h"
#endif

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace saihan::test {

struct PauseCase {
    const char* name;
    std::uint32_t milliseconds;
};

class PauseTest : public ::testing::TestWithParam<PauseCase> {
public:
    // The shortest of several pauses, on a clock of the test's own.
    void expectPausesAsLongAsAsked(SystemCalls& system)
    {
        auto shortest = std::chrono::steady_clock::duration::max();
        for (int i = 0; i < 20; ++i) {
            const auto started = std::chrono::steady_clock::now();
            system.Sleep(GetParam().milliseconds);
            shortest = std::min(shortest, std::chrono::steady_clock::now() - started);
        }
        EXPECT_GE(shortest, std::chrono::milliseconds(GetParam().milliseconds))
            << "the shortest pause took " << std::chrono::duration_cast<std::chrono::microseconds>(shortest).count()
            << " µs";
    }
};

TEST_P(PauseTest, StandardSleepLastsAtLeastTheMillisecondsAsked)
{
    StandardSystem system;
    expectPausesAsLongAsAsked(system);
}

#ifdef _WIN32
TEST_P(PauseTest, WindowsSleepLastsAtLeastTheMillisecondsAsked)
{
    PreciseTimerPeriod period;
    Win32System system(period);
    expectPausesAsLongAsAsked(system);
}
#endif

INSTANTIATE_TEST_SUITE_P(Pauses, PauseTest,
                         ::testing::Values(PauseCase{"OneMillisecond", 1}, PauseCase{"TenMilliseconds", 10}), caseName);

} // namespace saihan::test
