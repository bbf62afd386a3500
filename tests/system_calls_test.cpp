// The pause between two readings of the countdown's counter: it lasts at
// least what it was asked, or the countdown would keep a core busy. On
// Windows, the system timer held precise for it.
#include "system/system_calls.h"

#ifdef _WIN32
#include "system/win32/precise_timer_period.h"
#include "system/win32/win32_system.h"

#include <windows.h>

#include <timeapi.h>
#endif

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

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

#ifdef _WIN32
// What the system's timer was asked, by stand-ins for timeBeginPeriod and
// timeEndPeriod: each raise must be paired with one lowering, or the whole
// system's timer stays at 1 ms, and its power use with it, after a game.
struct TimerAsked {
    std::vector<std::string> calls;
    unsigned beginAnswer = TIMERR_NOERROR;
};
TimerAsked* timerAsked = nullptr;

unsigned __stdcall beginPeriod(unsigned milliseconds)
{
    timerAsked->calls.push_back("begin " + std::to_string(milliseconds));
    return timerAsked->beginAnswer;
}

unsigned __stdcall endPeriod(unsigned milliseconds)
{
    timerAsked->calls.push_back("end " + std::to_string(milliseconds));
    return TIMERR_NOERROR;
}

constexpr PreciseTimerPeriod::Calls kStandIns{beginPeriod, endPeriod};

class PreciseTimerPeriodTest : public ::testing::Test {
public:
    PreciseTimerPeriodTest() { timerAsked = &asked; }
    ~PreciseTimerPeriodTest() override { timerAsked = nullptr; }
    TimerAsked asked;
};

TEST_F(PreciseTimerPeriodTest, RaisesTheTimerOnceWhileHeldAndLowersItOnce)
{
    {
        PreciseTimerPeriod period(kStandIns);
        period.hold();
        period.hold();
        EXPECT_TRUE(period.held());
        period.release();
        period.release();
        EXPECT_FALSE(period.held());
        period.hold(); // and held when it goes
    }
    EXPECT_EQ(asked.calls, (std::vector<std::string>{"begin 1", "end 1", "begin 1", "end 1"}));
}

TEST_F(PreciseTimerPeriodTest, ARefusedRaiseIsNotHeldAndNeverLowered)
{
    asked.beginAnswer = TIMERR_NOCANDO;
    {
        PreciseTimerPeriod period(kStandIns);
        period.hold();
        EXPECT_FALSE(period.held());
        period.release();
        period.hold(); // asked again
    }
    EXPECT_EQ(asked.calls, (std::vector<std::string>{"begin 1", "begin 1"}));
}
#endif

} // namespace saihan::test
