/*
 * Checks that a new score lands in the right ranked slot with the right code, and that a table
 * guards its slot range, survives a trip through file text and lists as display rows. The ranking
 * and row checks are table-driven: a struct holds the scores and the expected result, and a
 * parameterised test fills a ScoreTable from it. Slots 0 to 4 are ranked, while slot 5 is a spare
 * that ranking and rows must leave out. Scripted random numbers make the codes repeatable, so the
 * test can work out which code belongs in the table.
 */
#include "support/scripted_random.h"

#include "scores/pass_code.h"
#include "scores/score_file.h"
#include "scores/score_table.h"
#include "toolkit/form_design.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace saihan::test {

// A case can't spell out the new code, which depends on the scripted numbers, so it puts this
// marker in the slot and the test works out the real code.
constexpr const char* kNew = "NEW";

struct RankCase {
    const char* name;
    std::array<std::int32_t, 5> scores;
    std::int32_t score;
    std::array<std::int32_t, 5> rankedScores;
    std::array<const char*, 5> rankedCodes; // old codes by name, kNew for the new score's code
    // Also how many slots the score climbs, 0 to 5, as every step up makes a fresh code. A case
    // that expects kNew needs at least 1 here, or made.back() would read an empty vector.
    int changePassCalls;
};

class RankingTest : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankingTest, RanksTheScoreFromTheBottomUp)
{
    const RankCase& c = GetParam();
    ScoreTable table;
    const std::array<const char*, 5> oldCodes = {"A", "B", "C", "D", "E"};
    for (std::size_t n = 0; n < 5; ++n) {
        table.HighScores(n) = c.scores[n];
        table.HighPass(n) = oldCodes[n];
    }
    // Values found in no case, so a ranking that touched the spare slot would show in the last
    // checks.
    table.HighScores(5) = 123;
    table.HighPass(5) = "spare";
    ScriptedRandom random;
    int eventRuns = 0;

    HighScoreChange(table, c.score, random, [&] { ++eventRuns; });

    // The same numbers again give the codes that each step made, in order.
    ScriptedRandom replay;
    std::vector<std::string> made;
    for (int call = 0; call < c.changePassCalls; ++call)
        made.push_back(ChangePass(c.score, replay));
    // Were two steps to give the same code, the check against made.back() could pass with an
    // earlier step's code in the table.
    for (std::size_t a = 0; a < made.size(); ++a) {
        for (std::size_t b = a + 1; b < made.size(); ++b)
            ASSERT_NE(made[a], made[b]) << "every step's code can be told apart";
    }
    for (std::size_t n = 0; n < 5; ++n) {
        EXPECT_EQ(table.HighScores(n), c.rankedScores[n]) << "slot " << n;
        // Turned into a string so that the text is compared, not the two pointers.
        if (std::string(c.rankedCodes[n]) == kNew) {
            EXPECT_EQ(table.HighPass(n), made.back()) << "slot " << n << ": the code of the last step that placed it";
        } else {
            EXPECT_EQ(table.HighPass(n), c.rankedCodes[n]) << "slot " << n;
        }
    }
    EXPECT_EQ(random.reseeds, 6 * c.changePassCalls) << "six characters per ChangePass";
    EXPECT_EQ(table.HighScores(5), 123);
    EXPECT_EQ(table.HighPass(5), "spare");
    // Five in every case, even where the score is too low to change the table.
    EXPECT_EQ(eventRuns, 5) << "events after every step";
}

// In WorkedExample, 60 beats 20 in slot 4 and 40 in slot 3, ties with the 60 in slot 2, and stops
// below 80. C and D each move down one, E drops out, and of the three codes made the third stays.
// A tie goes to the newer score, which is why a 0 climbs over five zeros. Extremes puts both ends
// of the 32-bit range in one table, where comparing by subtraction would overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, RankingTest,
    ::testing::Values(
        RankCase{"WorkedExample", {100, 80, 60, 40, 20}, 60, {100, 80, 60, 60, 40}, {"A", "B", kNew, "C", "D"}, 3},
        RankCase{
            "NewBestMovesAllDown", {100, 80, 60, 40, 20}, 101, {101, 100, 80, 60, 40}, {kNew, "A", "B", "C", "D"}, 5},
        RankCase{"EqualToTheLastReplacesIt",
                 {100, 80, 60, 40, 20},
                 20,
                 {100, 80, 60, 40, 20},
                 {"A", "B", "C", "D", kNew},
                 1},
        RankCase{"BelowTheLastChangesNothing",
                 {100, 80, 60, 40, 20},
                 19,
                 {100, 80, 60, 40, 20},
                 {"A", "B", "C", "D", "E"},
                 0},
        RankCase{"FirstOnZeros", {0, 0, 0, 0, 0}, 120, {120, 0, 0, 0, 0}, {kNew, "A", "B", "C", "D"}, 5},
        RankCase{
            "ZeroOnZerosStandsAboveOlderZeros", {0, 0, 0, 0, 0}, 0, {0, 0, 0, 0, 0}, {kNew, "A", "B", "C", "D"}, 5},
        RankCase{"NegativeOnZerosChangesNothing", {0, 0, 0, 0, 0}, -5, {0, 0, 0, 0, 0}, {"A", "B", "C", "D", "E"}, 0},
        RankCase{"NegativeAboveLowerNegatives",
                 {10, 0, -3, -20, -30},
                 -5,
                 {10, 0, -3, -5, -20},
                 {"A", "B", "C", kNew, "D"},
                 2},
        RankCase{"Extremes",
                 {std::numeric_limits<std::int32_t>::max(), 0, 0, 0, std::numeric_limits<std::int32_t>::min()},
                 std::numeric_limits<std::int32_t>::min(),
                 {std::numeric_limits<std::int32_t>::max(), 0, 0, 0, std::numeric_limits<std::int32_t>::min()},
                 {"A", "B", "C", "D", kNew},
                 1}),
    caseName);

TEST(ScoreTable, RefusesSlotsOutsideZeroToFive)
{
    ScoreTable table;
    EXPECT_NO_THROW(table.HighScores(5));
    EXPECT_THROW(table.HighScores(6), std::out_of_range);
    EXPECT_THROW(table.HighPass(6), std::out_of_range);
}

TEST(ScoreTable, AFreshTableIsWrittenAsFiveZerosWithNoCodes)
{
    const ScoreTable table;
    std::string file;
    for (std::size_t n = 0; n < ScoreTable::kRanked; ++n)
        file += scoreLine(table.HighScores(n), table.HighPass(n));
    // Each line is a space, the score, another space, the code and a CR LF pair; with no code,
    // nothing stands between the second space and the line end.
    EXPECT_EQ(file, " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
    EXPECT_EQ(parseScoreFile(file), table) << "and reads back as the same fresh table";
}

struct RowsCase {
    const char* name;
    std::array<std::int32_t, 5> scores;
    std::array<const char*, 5> rows;
};

class HighScoreRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(HighScoreRowsTest, ListSlotsZeroToFourAsPoints)
{
    ScoreTable table;
    for (std::size_t n = 0; n < 5; ++n) {
        table.HighScores(n) = GetParam().scores[n];
        // Every slot gets a code, so a row that printed it would differ from the expected text,
        // which has points alone.
        table.HighPass(n) = "abcdef";
    }
    table.HighScores(5) = 424242; // the spare slot is never shown
    const auto rows = design::high_score_form::scoreRows(table.rankedScores());
    for (std::size_t n = 0; n < 5; ++n)
        EXPECT_EQ(rows[n], GetParam().rows[n]) << "row " << n;
}

// The rows keep the minus sign and group no digits: 1000000 stays "1000000 点".
INSTANTIATE_TEST_SUITE_P(
    Tables, HighScoreRowsTest,
    ::testing::Values(RowsCase{"Zeros", {0, 0, 0, 0, 0}, {"0 点", "0 点", "0 点", "0 点", "0 点"}},
                      RowsCase{"Negatives", {120, 0, -5, -15, -300}, {"120 点", "0 点", "-5 点", "-15 点", "-300 点"}},
                      RowsCase{"Extremes",
                               {std::numeric_limits<std::int32_t>::max(), 1000000, 0, -1,
                                std::numeric_limits<std::int32_t>::min()},
                               {"2147483647 点", "1000000 点", "0 点", "-1 点", "-2147483648 点"}}),
    caseName);

} // namespace saihan::test
