/*
 * Checks the letter table, the change of one character by ChangeStr and the code that ChangePass
 * makes of a whole score. ScriptedRandom hands out the queued draws in order and logs its calls, r
 * for a reseed and n for a draw, so the tests fix the letters as well as the number and order of
 * draws. One draw more or less for a character would shift the draws of those after it.
 */
#include "support/scripted_random.h"

#include "scores/pass_code.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string_view>

namespace saihan::test {

// One draw from each third of the range: times 3 they are 0.3, 1.5 and 2.7, which cut down to
// slots 0, 1 and 2.
constexpr double kSlot0 = 0.1;
constexpr double kSlot1 = 0.5;
constexpr double kSlot2 = 0.9;

double letterDraw(int index)
{
    // The middle of the letter's twenty-sixth, away from rounding at its edges: index 7 gives 7.5
    // / 26, about 0.288, and times 26 that cuts down to 7, an 'h'.
    return (index + 0.5) / 26.0;
}

TEST(DigitLetters, HasTheFormOfTwentyFiveLettersInNineRows)
{
    std::set<char> letters;
    for (std::size_t row = 0; row < kDigitLetters.size(); ++row) {
        const auto& slots = kDigitLetters[row];
        for (char c : slots)
            EXPECT_TRUE(c >= 'a' && c <= 'z');
        if (row < 7) {
            EXPECT_EQ(std::set<char>(slots.begin(), slots.end()).size(), 3u) << "digit " << row + 1;
        } else {
            EXPECT_NE(slots[0], slots[1]) << "digit " << row + 1;
            EXPECT_EQ(slots[1], slots[2]) << "digit " << row + 1;
        }
        letters.insert(slots.begin(), slots.end());
    }
    // Seven rows of three letters and two rows of two make 21 + 4 = 25, so a letter shared by two
    // rows would lower the count.
    EXPECT_EQ(letters.size(), 25u) << "no letter in two rows, one letter in none";
}

struct CodeCase {
    const char* name;
    std::int32_t score;
    std::deque<double> draws;
    std::string code;
};

class PassCodeTest : public ::testing::TestWithParam<CodeCase> {};

// 5 is padded to "000005": each zero takes a slot draw and a letter draw and gives 'a', then the 5
// takes its third slot, 'u'. A minus sign uses up one draw and stays as it is. Only the first six
// characters change, so 1234567 keeps its 7 and the smallest score its last five digits.
TEST_P(PassCodeTest, MakesTheCodeFromThePaddedScore)
{
    ScriptedRandom random;
    random.draws = GetParam().draws;
    const std::int32_t score = GetParam().score;
    EXPECT_EQ(ChangePass(score, random), GetParam().code);
    EXPECT_EQ(random.reseeds, 6) << "one reseed for each of the six characters";
}

// Draws per character: the slot draw, and for "0" a second draw for the letter.
INSTANTIATE_TEST_SUITE_P(
    Scores, PassCodeTest,
    ::testing::Values(CodeCase{"Zero",
                               0,
                               {kSlot0, letterDraw(0), kSlot0, letterDraw(25), kSlot0, letterDraw(1), kSlot0,
                                letterDraw(2), kSlot0, letterDraw(3), kSlot0, letterDraw(4)},
                               "azbcde"},
                      CodeCase{"Five", 5, {kSlot0, 0, kSlot0, 0, kSlot0, 0, kSlot0, 0, kSlot0, 0, kSlot2}, "aaaaau"},
                      CodeCase{"NineNineNine", 999999, {kSlot0, kSlot1, kSlot2, kSlot0, kSlot1, kSlot2}, "qvvqvv"},
                      CodeCase{"MinusFive", -5, {kSlot0, 0, kSlot0, 0, kSlot0, 0, kSlot0, 0, kSlot0, kSlot1}, "aaaa-l"},
                      CodeCase{
                          "MinusTwelveThousand", -12345, {kSlot0, kSlot0, kSlot1, kSlot2, kSlot0, kSlot1}, "-kmtcl"},
                      // Five characters: one zero goes in front, of the minus sign too.
                      CodeCase{"MinusOneThousandTwoHundredThirtyFour",
                               -1234,
                               {kSlot0, letterDraw(0), kSlot0, kSlot0, kSlot1, kSlot2, kSlot0},
                               "a-kmtc"},
                      CodeCase{"MinusNineThousandNineHundredNinetyNine",
                               -9999,
                               {kSlot0, letterDraw(25), kSlot0, kSlot0, kSlot1, kSlot2, kSlot0},
                               "z-qvvq"},
                      CodeCase{"MinusOneThousand",
                               -1000,
                               {kSlot0, letterDraw(1), kSlot0, kSlot2, kSlot0, letterDraw(2), kSlot0, letterDraw(3),
                                kSlot0, letterDraw(4)},
                               "b-acde"},
                      CodeCase{"TenThousand",
                               10000,
                               {kSlot0, letterDraw(0), kSlot1, kSlot0, letterDraw(1), kSlot0, letterDraw(2), kSlot0,
                                letterDraw(3), kSlot0, letterDraw(4)},
                               "axbcde"},
                      CodeCase{"NinetyNineThousandNineHundredNinetyNine",
                               99999,
                               {kSlot0, letterDraw(25), kSlot0, kSlot1, kSlot2, kSlot0, kSlot1},
                               "zqvvqv"},
                      CodeCase{"SevenDigits", 1234567, {kSlot0, kSlot0, kSlot0, kSlot0, kSlot0, kSlot0}, "kbfcde7"},
                      CodeCase{"Smallest",
                               std::numeric_limits<std::int32_t>::min(),
                               {kSlot0, kSlot2, kSlot1, kSlot0, kSlot0, kSlot2},
                               "-rxchw83648"}),
    caseName);

TEST(ChangeStr, TextsThatAreNotOneDigitGiveNoLetterButStillDraw)
{
    using namespace std::string_view_literals;
    // The empty text cut from a digit's place: nothing in it is a digit.
    const std::string_view emptyBeforeADigit = "7"sv.substr(0, 0);
    // emptyBeforeADigit has length 0 but a '7' at its data pointer, so code that read the first
    // character without looking at the length would take it for a digit.
    for (const std::string_view text : {"-"sv, ""sv, "12"sv, "a"sv, " "sv, emptyBeforeADigit}) {
        ScriptedRandom random;
        EXPECT_EQ(ChangeStr(text, random), std::nullopt) << '"' << text << '"';
        EXPECT_EQ(random.calls, "rn") << '"' << text << '"';
    }
}

TEST(ChangeStr, ZeroDrawsTwiceWithoutReseed)
{
    ScriptedRandom random;
    // The slot draw has no say for a zero: 0.9 is used up and the second draw alone picks 'h'.
    random.draws = {kSlot2, letterDraw(7)};
    EXPECT_EQ(ChangeStr("0", random), 'h');
    EXPECT_EQ(random.calls, "rnn");
}

TEST(ChangeStr, EachSlotOfARowComesFromOneThirdOfTheDraws)
{
    // Three evenly spread draws reach every slot once: rows 1-7 give each letter
    // once, rows 8 and 9 give their second letter twice.
    for (char digit = '1'; digit <= '9'; ++digit) {
        std::map<char, int> seen;
        for (double r : {kSlot0, kSlot1, kSlot2}) {
            ScriptedRandom random;
            random.draws = {r};
            ++seen[*ChangeStr(std::string(1, digit), random)];
        }
        const auto& row = kDigitLetters[static_cast<std::size_t>(digit - '1')];
        if (digit <= '7') {
            EXPECT_EQ(seen, (std::map<char, int>{{row[0], 1}, {row[1], 1}, {row[2], 1}})) << digit;
        } else {
            // 0.5 and 0.9 fall in slots 1 and 2, which hold the same letter in these rows.
            EXPECT_EQ(seen, (std::map<char, int>{{row[0], 1}, {row[1], 2}})) << digit;
        }
    }
}

TEST(ChangeStr, ZeroReachesEveryLetterEvenly)
{
    std::map<char, int> seen;
    for (int i = 0; i < 26; ++i) {
        ScriptedRandom random;
        random.draws = {kSlot0, letterDraw(i)};
        ++seen[*ChangeStr("0", random)];
    }
    // 26 calls and 26 different letters mean that each came exactly once, the one that no row of
    // the table holds included.
    ASSERT_EQ(seen.size(), 26u);
    EXPECT_EQ(seen.begin()->first, 'a');
    EXPECT_EQ(seen.rbegin()->first, 'z');
}

TEST(ChangeStr, DrawsJustBelowOneStayInRange)
{
    // The largest double below 1. Rounded to float it would become 1.0, and 1.0 times 26 is 26,
    // one past 'z' at 25.
    const double top = std::nextafter(1.0, 0.0);
    ScriptedRandom random;
    random.draws = {top, top};
    EXPECT_EQ(ChangeStr("0", random), 'z');
    random.draws = {top};
    EXPECT_EQ(ChangeStr("7", random), kDigitLetters[6][2]);
}

} // namespace saihan::test
