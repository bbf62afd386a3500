#include "random/clock_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace saihan::test {

TEST(ClockRandom, ReseedsWithinOneClockTickDoNotReplayTheirNumbers)
{
    ClockRandom random([] { return std::uint64_t{1'766'000'000'000'000'000}; });
    std::set<double> firstDraws;
    for (int i = 0; i < 1000; ++i) {
        random.reseed();
        firstDraws.insert(random.next());
    }
    EXPECT_EQ(firstDraws.size(), 1000u);
}

// Two copies of the program, or two games, reseeded at different moments
// draw different questions and pass codes, however close the moments are
// and however far apart.
TEST(ClockRandom, ReseedsFollowTheClock)
{
    constexpr std::uint64_t kNow = 1'766'000'000'000'000'000;
    for (const std::uint64_t later : {kNow + 1, kNow + (std::uint64_t{1} << 32)}) {
        ClockRandom first([] { return kNow; });
        ClockRandom second([later] { return later; });
        first.reseed();
        second.reseed();
        EXPECT_NE(first.next(), second.next()) << "clocks " << later - kNow << " ns apart";
    }
}

TEST(ClockRandom, DrawsStayInTheUnitIntervalAndSpreadOverIt)
{
    ClockRandom random;
    int thirds[3] = {};
    for (int i = 0; i < 30000; ++i) {
        if (i % 2 == 0)
            random.reseed();
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        // Fatal, since an r of 1.0 would index thirds[3], past the end.
        ASSERT_LT(r, 1.0);
        ++thirds[static_cast<int>(r * 3)];
    }
    // An even spread gives about 10000 each.
    for (int count : thirds)
        EXPECT_GT(count, 9000) << "each third of [0, 1) gets its share";
}

} // namespace saihan::test
