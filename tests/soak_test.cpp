/*
 * Plays ten thousand random games through the real Game, ScoreTable and file storage, with a fake
 * toolkit in place of timers and menus. Each pass of the inner loop clicks, may restart, and
 * otherwise ticks both timers until the game leaves the Playing state. The finished score then
 * goes into a sorted list of five, and the table, its codes and the file read back must match that
 * list. wellFormedCode judges the codes and has a small test of its own.
 */
#include "support/game_fixture.h"

#include "random/clock_random.h"
#include "scores/pass_code.h"
#include "scores/score_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>

namespace saihan::test {

// A repeatable stand-in for the clock-seeded source, drawing as it does.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    // Does nothing, so the numbers run on from the one seed; going back to a fixed seed here would
    // repeat the same draws.
    void reseed() override {}
    double next() override { return unitInterval(engine_()); }

private:
    std::mt19937_64 engine_;
};

// Pads the score to six characters and checks the code against it place by place. A 0 may be any
// lowercase letter, 1 to 9 need a letter from their own row, and a minus sign or anything from the
// seventh character on must stay as it is. For -5 the text is "0000-5", so "abcd-l" passes: four
// free letters, the sign, and a letter of 5.
bool wellFormedCode(std::int32_t score, const std::string& code)
{
    std::string text = std::to_string(score);
    if (text.size() < 6)
        text.insert(0, 6 - text.size(), '0');
    if (code.size() != text.size())
        return false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char digit = text[i];
        if (i >= 6 || digit == '-') {
            if (code[i] != digit)
                return false;
        } else if (digit == '0') {
            if (code[i] < 'a' || code[i] > 'z')
                return false;
        } else {
            const auto& row = kDigitLetters[static_cast<std::size_t>(digit - '1')];
            if (std::find(row.begin(), row.end(), code[i]) == row.end())
                return false;
        }
    }
    return true;
}

TEST(SoakCodeCheck, TellsWellFormedCodesFromBadOnes)
{
    EXPECT_TRUE(wellFormedCode(5, "azqwed"));
    EXPECT_TRUE(wellFormedCode(-5, "abcd-l"));
    EXPECT_FALSE(wellFormedCode(5, "azqwek")) << "k is not a letter of 5";
    EXPECT_FALSE(wellFormedCode(-5, "abcdel")) << "the minus sign stays";
    EXPECT_FALSE(wellFormedCode(1234567, "kbfcdeh")) << "the seventh character stays a digit";
}

// Thousands of saves: tmpfs, where there is one, keeps them quick. A TMPDIR
// that the caller set comes first, so that whatever the test leaves behind is
// where the caller looks for it.
std::filesystem::path soakFolderParent()
{
    if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm"))
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// Thousands of games with random clicks, restarts and starts tried while a
// game is being ranked; after every finished game the table, its codes and
// the file must agree with a plain model of "the five best scores so far".
class SoakTest : public ::testing::Test {
public:
    SoakTest()
    {
        storage.folder = folder.path().string();
        folder.write("");
    }

    void tick(Timer timer) { tickIfOn(toolkit, game, timer); }
    void chooseStart() { chooseStartIfEnabled(toolkit, game); }

    TempFolder folder{soakFolderParent()};
    FakeToolkit toolkit;
    SeededRandom random{7};
    ScoreTable table;
    FolderStorage storage;
    // Built from the members above, so it must stay last: they exist before it and are destroyed
    // after it.
    Game game{toolkit, toolkit, random, table, storage};
};

TEST_F(SoakTest, TenThousandGamesKeepTheTableSortedWellFormedAndSaved)
{
    // A fixed seed makes a failure repeatable with the same standard library. Every draw comes
    // from this one engine, so adding or moving a draw changes all the games after it.
    std::mt19937 player(20261220);
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(player) < percent; };
    std::vector<std::int32_t> best(5, 0);
    int restarts = 0;
    int refusedStarts = 0;

    for (int played = 0; played < 10000; ++played) {
        chooseStart();
        ASSERT_EQ(game.record().GameState, State::Playing);
        while (game.record().GameState == State::Playing) {
            const int clicks = std::uniform_int_distribution<int>(0, 3)(player);
            for (int c = 0; c < clicks; ++c) {
                // Read again for each click, because the click before may have changed it. Inks
                // count from 1 and buttons from 0, hence the minus one below.
                const int ink = game.record().AnswerInk;
                const int button = chance(60) ? ink - 1 : std::uniform_int_distribution<int>(0, 2)(player);
                game.Command1_Click(static_cast<std::int16_t>(button));
            }
            // A restart drops the running game without ranking it, so neither the model nor the
            // count of played games moves.
            if (chance(1)) {
                ++restarts;
                chooseStart();
                continue;
            }
            const bool clockFirst = chance(50);
            if (game.record().TimeLeft == 0 && chance(10)) {
                toolkit.postOnRun(std::uniform_int_distribution<long>(1, 10)(player), [&] {
                    refusedStarts += toolkit.menuEnabled[MenuItem::mnuFileS] ? 0 : 1;
                    chooseStart();
                });
            }
            tick(clockFirst ? Timer::Timer2 : Timer::Timer1);
            tick(clockFirst ? Timer::Timer1 : Timer::Timer2);
        }
        ASSERT_EQ(game.record().GameState, State::Over) << "game " << played;

        // The model keeps only values: 9, 7, 5, 3, 0 and a new 6 give 9, 7, 6, 5, 3. As it starts
        // with five zeros, a negative score never gets in.
        best.push_back(game.record().Score);
        std::sort(best.begin(), best.end(), std::greater<>());
        best.resize(5);
        for (std::size_t n = 0; n < 5; ++n) {
            ASSERT_EQ(table.HighScores(n), best[n]) << "game " << played << " slot " << n;
            const std::string& code = table.HighPass(n);
            // Only a zero may lack a code, since the table starts with zeros that no game has
            // made.
            ASSERT_TRUE(code.empty() ? table.HighScores(n) == 0 : wellFormedCode(table.HighScores(n), code))
                << "game " << played << " slot " << n << ": " << code;
        }
        const auto reread = Load(storage, [] {});
        ASSERT_TRUE(reread) << reread.error();
        ASSERT_EQ(*reread, table) << "game " << played;
        ASSERT_TRUE(toolkit.messages.empty());
        toolkit.log.clear();
    }
    std::cout << "[ SOAK     ] 10000 games, " << restarts << " restarts in play, " << refusedStarts
              << " starts refused while ranking\n";
    // Without this the run could pass without a start ever having been tried while the menu item
    // was disabled.
    EXPECT_GT(refusedStarts, 0);
}

} // namespace saihan::test
