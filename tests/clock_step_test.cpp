// A step of the wall clock during a countdown, as a time server or the
// player's own settings make one, injected at the system call: this program's
// own clock_gettime stands in front of the C library's and moves
// CLOCK_REALTIME by the step once it is taken. The countdown runs on the real
// system calls; only the window is the fake one.
#include "support/fake_toolkit.h"
#include "support/folder_storage.h"
#include "support/scripted_random.h"

#include "game/game.h"
#include "scores/score_table.h"
#include "system/system_calls.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::atomic<std::int64_t> wallClockStep{0}; // nanoseconds

bool isWallClock(clockid_t clock)
{
    return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE;
}

} // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* time) noexcept
{
    const int result = static_cast<int>(::syscall(SYS_clock_gettime, clock, time));
    if (result != 0 || !isWallClock(clock))
        return result;
    const std::int64_t stepped = time->tv_sec * kNanosecondsPerSecond + time->tv_nsec + wallClockStep.load();
    time->tv_sec = stepped / kNanosecondsPerSecond;
    time->tv_nsec = stepped % kNanosecondsPerSecond;
    return result;
}

namespace saihan::test {

constexpr std::int64_t kOneHour = 3600 * kNanosecondsPerSecond;

std::chrono::nanoseconds monotonicNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

struct CounterWentBack {
    std::uint32_t from;
    std::uint32_t to;
};

// The standard system calls, failing at once when the millisecond counter
// goes back: a countdown on such a counter would wait out the whole step.
class WatchedSystem final : public StandardSystem {
public:
    std::uint32_t timeGetTime() override
    {
        const std::uint32_t now = StandardSystem::timeGetTime();
        if (read_ && static_cast<std::int32_t>(now - last_) < 0)
            throw CounterWentBack{last_, now};
        read_ = true;
        last_ = now;
        return now;
    }

private:
    bool read_ = false;
    std::uint32_t last_ = 0;
};

struct StepCase {
    const char* name;
    std::int64_t step; // nanoseconds
};

class WallClockStepTest : public ::testing::TestWithParam<StepCase> {
public:
    ~WallClockStepTest() override { wallClockStep = 0; }

    FakeToolkit toolkit;
    WatchedSystem system;
    ScriptedRandom random;
    ScoreTable table;
    FolderStorage storage; // no game ends here
    Game game{toolkit, system, random, table, storage};
};

TEST_P(WallClockStepTest, CountdownNeitherStallsNorSkips)
{
    const std::int64_t step = GetParam().step;
    toolkit.postOnRun(1, [step] { wallClockStep = step; });
    const std::chrono::nanoseconds started = monotonicNow();
    try {
        game.mnuFileS_Click(0);
    } catch (const CounterWentBack& back) {
        FAIL() << "the countdown's counter went back with the wall clock, from " << back.from << " to " << back.to
               << " ms, and would have waited out the step";
    }
    const std::chrono::nanoseconds took = monotonicNow() - started;
    ASSERT_NE(wallClockStep.load(), 0) << "the wall clock was never stepped";
    EXPECT_EQ(game.record().GameState, State::Playing);
    // Three waits of 1000 ms on a counter of whole milliseconds, each of
    // which may end up to 1 ms early.
    EXPECT_GE(took, std::chrono::milliseconds(3 * 1000 - 3))
        << "the countdown skipped with the wall clock: it took " << took.count() << " ns";
}

INSTANTIATE_TEST_SUITE_P(Steps, WallClockStepTest,
                         ::testing::Values(StepCase{"AnHourBack", -kOneHour}, StepCase{"AnHourAhead", kOneHour}),
                         caseName);

} // namespace saihan::test
