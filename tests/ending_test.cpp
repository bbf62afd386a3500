/*
 * Plays games through the fake toolkit to their end and checks the clock's last ticks, the
 * ranking, the save and the menu afterwards. The ticks are given by hand, so a case can stop just
 * before the ending tick and look at that one alone. The ranking and the save run events between
 * their steps, and one case uses that to choose Start in the middle of them. Results are read from
 * the fake's log, the score table in memory and the file in the case's own folder.
 */
#include "support/game_fixture.h"

#include "scores/score_file.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace saihan::test {

class EndingTest : public GameFixture {
public:
    EndingTest() { folder.write(""); }

    // A game that answers one question right at the bar's full 5.
    void playScoringFive()
    {
        startWithQuestion(1, 1);
        game.Command1_Click(0);
        playOut();
    }
};

TEST_F(EndingTest, ClockCountsThirtyDownToZeroAndEndsAtTheThirtyFirstTick)
{
    start();
    std::vector<std::string> shown;
    for (int i = 0; i < 30; ++i) {
        tick(Timer::Timer2);
        shown.push_back(toolkit.captions[Label::Label3]);
    }
    // The first tick already lowers the clock, so 30 itself is never among the captions collected:
    // 30 ticks give 29 down to 0.
    EXPECT_EQ(shown.front(), "29");
    EXPECT_EQ(shown.back(), "0");
    EXPECT_EQ(shown.size(), 30u);
    EXPECT_EQ(game.record().GameState, State::Playing) << "0 is shown for a whole tick";

    random.question(1, 1);
    game.Command1_Click(0);
    EXPECT_EQ(game.record().Score, 5) << "answers while 0 is shown still count";

    tick(Timer::Timer2);
    EXPECT_EQ(game.record().GameState, State::Over);
    EXPECT_EQ(toolkit.captions[Label::Label3], "0");
    EXPECT_EQ(toolkit.captions[Label::Label2], "5");
}

TEST_F(EndingTest, EndingStopsPlayThenRanksSavesAndEnablesHighScore)
{
    startWithQuestion(1, 1);
    for (int i = 0; i < 30; ++i)
        tick(Timer::Timer2);
    // Marks the log after the thirtieth tick, so that the slice below holds only what the
    // thirty-first one does.
    const std::size_t before = toolkit.log.size();
    const long eventsBefore = toolkit.eventRuns;
    tick(Timer::Timer2);
    const std::vector<std::string> ending(toolkit.log.begin() + static_cast<long>(before), toolkit.log.end());
    // Ten event runs in a row stand as one "events" entry here, which is why their number is
    // checked apart, by eventRuns. Start is disabled before the first of them and enabled after
    // the last.
    EXPECT_EQ(ending, (std::vector<std::string>{"Timer1.on=0", "Timer2.on=0", "bar.value=0",
                                                "Label1.caption=", "Label1.colour=0,0,0", "mnuFileS.enabled=0",
                                                "events", "mnuFileH.enabled=1", "mnuFileS.enabled=1"}));
    EXPECT_EQ(toolkit.eventRuns - eventsBefore, 5 + 5) << "five ranking steps, five records";
    EXPECT_TRUE(std::all_of(toolkit.buttonVisible.begin(), toolkit.buttonVisible.end(), [](bool v) { return v; }));
    EXPECT_TRUE(toolkit.barVisible);
}

TEST_F(EndingTest, AWholeGameEndsWithTheRankedTableInTheFile)
{
    playScoringFive();
    EXPECT_EQ(table.HighScores(0), 5);
    const std::string file = folder.read();
    // The code is random, so only its shape can be checked: five small letters and then d, l or u.
    // The four unused places are still written, as zero records.
    EXPECT_TRUE(std::regex_match(file, std::regex(" 5 [a-z]{5}[dlu]\r\n( 0 \r\n){4}"))) << file;
    const auto reread = Load(storage, [] {});
    ASSERT_TRUE(reread) << reread.error();
    EXPECT_EQ(*reread, table);
}

TEST_F(EndingTest, TheNextGameRanksAboveEqualScores)
{
    playScoringFive();
    const std::string firstCode = table.HighPass(0);
    playScoringFive();
    EXPECT_EQ(table.HighScores(0), 5);
    EXPECT_EQ(table.HighScores(1), 5);
    EXPECT_EQ(table.HighPass(1), firstCode) << "the older 5 moves down";
    EXPECT_EQ(table.HighScores(2), 0);
}

TEST_F(EndingTest, StartChosenWhileRankingIsRefusedAndTheFinishedScoreIsRanked)
{
    startWithQuestion(1, 1);
    game.Command1_Click(0);
    // Starts as true, so that the case fails if the posted event never runs.
    bool startWasEnabled = true;
    std::size_t logAtRanking = 0;
    for (int i = 0; i < 30; ++i)
        tickBoth();
    // The thirty-first tick ranks first, one event run for each of five steps, so the second run
    // falls inside the ranking.
    toolkit.postOnRun(2, [&] {
        startWasEnabled = toolkit.menuEnabled[MenuItem::mnuFileS];
        logAtRanking = toolkit.log.size();
        chooseStart();
    });
    tickBoth();
    EXPECT_FALSE(startWasEnabled);
    EXPECT_EQ(std::count(toolkit.log.begin() + static_cast<long>(logAtRanking), toolkit.log.end(), "Label1.caption=3"),
              0)
        << "no countdown began";
    EXPECT_EQ(game.record().GameState, State::Over);
    EXPECT_EQ(table.HighScores(0), 5);
    EXPECT_TRUE(toolkit.menuEnabled[MenuItem::mnuFileS]);
    EXPECT_TRUE(toolkit.menuEnabled[MenuItem::mnuFileH]);
}

TEST_F(EndingTest, FailedSaveStillEndsTheGame)
{
    // This folder is never made, so the save at the end of the game has nowhere to write.
    storage.folder = (folder.path() / "gone").string();
    const ExpectedBox box;
    playScoringFive();
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(toolkit.messages[0].first, "エラー");
    EXPECT_EQ(game.record().GameState, State::Over);
    EXPECT_TRUE(toolkit.menuEnabled[MenuItem::mnuFileH]);
    EXPECT_EQ(table.HighScores(0), 5) << "the ranking stays in memory";
}

} // namespace saihan::test
