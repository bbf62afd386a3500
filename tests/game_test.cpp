/*
 * Drives the game's rules through the fake toolkit and compares what the window shows in each
 * state: idle, countdown, play and over. start() returns only when the countdown is done, so cases
 * look inside it with events posted at a time of the fake's clock, which the countdown's own waits
 * then run. Timer ticks are given by hand, except where a case lets the fake's timers run with its
 * clock. Questions are set beforehand as a word and an ink, and the end of the program arrives as
 * the exception ProgramEnded. The wait and the colour draw are also tested on their own.
 */
#include "support/game_fixture.h"

#include "game/colours.h"
#include "game/wait_free.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace saihan::test {

// All that the window shows at one moment, together with the game's state. Equality compares every
// field, so a case fails on a change that it did not expect as well as on one that is missing. The
// bar can be compared exactly because the expected values are whole numbers.
struct View {
    std::string word;
    Rgb ink;
    int points;
    bool buttons;
    bool barVisible;
    float bar;
    bool timer1;
    bool timer2;
    bool startItem;
    bool highScoreItem;
    std::string score;
    std::string timeLeft;
    State state;
    friend bool operator==(const View&, const View&) = default;
};

// By the fields' own names, so that a failure reads like the table's rows.
void PrintTo(const View& v, std::ostream* os)
{
    *os << std::boolalpha << "{.word = \"" << v.word << "\", .ink = " << int(v.ink.red) << "," << int(v.ink.green)
        << "," << int(v.ink.blue) << ", .points = " << v.points << ", .buttons = " << v.buttons
        << ", .barVisible = " << v.barVisible << ", .bar = " << v.bar << ", .timer1 = " << v.timer1
        << ", .timer2 = " << v.timer2 << ", .startItem = " << v.startItem << ", .highScoreItem = " << v.highScoreItem
        << ", .score = \"" << v.score << "\", .timeLeft = \"" << v.timeLeft << "\", .state = " << int(v.state) << "}";
}

class GameTest : public GameFixture {
public:
    // Reads the fake and changes nothing, so it may be called from an event in the middle of a
    // countdown. The three buttons become one flag, which is true only when all are shown; a
    // mixture is reported as a failure here, since the flag could not express it.
    View view()
    {
        const bool all =
            std::all_of(toolkit.buttonVisible.begin(), toolkit.buttonVisible.end(), [](bool b) { return b; });
        const bool none =
            std::none_of(toolkit.buttonVisible.begin(), toolkit.buttonVisible.end(), [](bool b) { return b; });
        EXPECT_TRUE(all || none) << "buttons shown unevenly";
        return {.word = toolkit.captions[Label::Label1],
                .ink = toolkit.colours[Label::Label1],
                .points = toolkit.fontSizes[Label::Label1],
                .buttons = all,
                .barVisible = toolkit.barVisible,
                .bar = toolkit.bar,
                .timer1 = toolkit.timerOn[Timer::Timer1],
                .timer2 = toolkit.timerOn[Timer::Timer2],
                .startItem = toolkit.menuEnabled[MenuItem::mnuFileS],
                .highScoreItem = toolkit.menuEnabled[MenuItem::mnuFileH],
                .score = toolkit.captions[Label::Label2],
                .timeLeft = toolkit.captions[Label::Label3],
                .state = game.record().GameState};
    }

    // The view half a second into the countdown of a start chosen now.
    View viewDuringCountdown()
    {
        // Stays empty if the event never runs, so that the caller's comparison fails. The event
        // writes into this local, which works because start() runs it before it returns.
        View seen{};
        // Counted from the present clock and not from 0, so it also holds for a second game: 500
        // ms falls in the first wait, while 3 is shown.
        toolkit.postAt(toolkit.clock + 500, [&] { seen = view(); });
        start();
        return seen;
    }
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// The view is returned by the function that reaches the state, since the countdown can be seen
// only from inside start().
struct StateCase {
    const char* name;
    View (*reach)(GameTest&);
    View expected;
};

class StateTableTest : public GameTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateTableTest, WindowShowsWhatTheStateAllows)
{
    EXPECT_EQ(GetParam().reach(*this), GetParam().expected);
}

// Each state as the window shows it once the state is reached.
View idle(GameTest& t)
{
    // Ini() alone brings the window to idle, so this case needs no score file.
    t.game.Ini();
    return t.view();
}
View countdown(GameTest& t)
{
    return t.viewDuringCountdown();
}
View playing(GameTest& t)
{
    t.startWithQuestion(1, 1);
    return t.view();
}
View over(GameTest& t)
{
    // No question is answered, so the score stays 0 and the row shows what the ending alone does.
    t.start();
    t.playOut();
    return t.view();
}

// The rows differ most in the menu: Start is refused only during the countdown, and the high score
// list during both countdown and play. The bar is already full at 5 while it is still hidden, so
// it is right when play shows it.
INSTANTIATE_TEST_SUITE_P(States, StateTableTest,
                         ::testing::Values(StateCase{"Idle",
                                                     idle,
                                                     {.word = "",
                                                      .ink = kBlack,
                                                      .points = 72,
                                                      .buttons = false,
                                                      .barVisible = false,
                                                      .bar = 5,
                                                      .timer1 = false,
                                                      .timer2 = false,
                                                      .startItem = true,
                                                      .highScoreItem = true,
                                                      .score = "0",
                                                      .timeLeft = "30",
                                                      .state = State::Idle}},
                                           StateCase{"Countdown",
                                                     countdown,
                                                     {.word = "3",
                                                      .ink = kBlack,
                                                      .points = 72,
                                                      .buttons = false,
                                                      .barVisible = false,
                                                      .bar = 5,
                                                      .timer1 = false,
                                                      .timer2 = false,
                                                      .startItem = false,
                                                      .highScoreItem = false,
                                                      .score = "0",
                                                      .timeLeft = "30",
                                                      .state = State::Countdown}},
                                           StateCase{"Playing",
                                                     playing,
                                                     {.word = "青",
                                                      .ink = kBlue,
                                                      .points = 72,
                                                      .buttons = true,
                                                      .barVisible = true,
                                                      .bar = 5,
                                                      .timer1 = true,
                                                      .timer2 = true,
                                                      .startItem = true,
                                                      .highScoreItem = false,
                                                      .score = "0",
                                                      .timeLeft = "30",
                                                      .state = State::Playing}},
                                           StateCase{"Over",
                                                     over,
                                                     {.word = "",
                                                      .ink = kBlack,
                                                      .points = 72,
                                                      .buttons = true,
                                                      .barVisible = true,
                                                      .bar = 0,
                                                      .timer1 = false,
                                                      .timer2 = false,
                                                      .startItem = true,
                                                      .highScoreItem = true,
                                                      .score = "0",
                                                      .timeLeft = "0",
                                                      .state = State::Over}}),
                         caseName);

TEST_F(GameTest, CountdownShowsThreeTwoOneASecondEachThenTheFirstQuestionAtOnce)
{
    // The word and the ink differ, so the view at the end can tell them apart: word 2 is 黄, and
    // ink 3 is the palette's light red.
    random.question(2, 3);
    std::vector<std::pair<std::uint32_t, View>> seen;
    // Each moment is the middle of one of the three waits, far from the change of digit on either
    // side. The time is captured by value, since the loop variable is gone when the event runs.
    for (std::uint32_t at : {500u, 1500u, 2500u})
        toolkit.postAt(at, [&, at] { seen.emplace_back(at, view()); });
    start();

    ASSERT_EQ(seen.size(), 3u);
    const char* digits[] = {"3", "2", "1"};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("at " + std::to_string(seen[i].first) + " ms");
        EXPECT_EQ(seen[i].second, (View{.word = digits[i],
                                        .ink = kBlack,
                                        .points = 72,
                                        .buttons = false,
                                        .barVisible = false,
                                        .bar = 5,
                                        .timer1 = false,
                                        .timer2 = false,
                                        .startItem = false,
                                        .highScoreItem = false,
                                        .score = "0",
                                        .timeLeft = "30",
                                        .state = State::Countdown}));
    }
    EXPECT_EQ(toolkit.clock, 3000u) << "three waits of 1000 ms";
    // What the word shows, and where other events may run: only in the three
    // waits, and the first question comes in the event of the last one.
    std::vector<std::string> wordAndEvents;
    // Keeps the order of the word's changes and the event runs and drops the rest. With no
    // "events" after the last caption, nothing can come between the first question and the return
    // from start().
    for (const std::string& entry : toolkit.log) {
        if (entry == "events" || entry.starts_with("Label1.caption="))
            wordAndEvents.push_back(entry);
    }
    EXPECT_EQ(wordAndEvents,
              (std::vector<std::string>{"Label1.caption=", "Label1.caption=3", "events", "Label1.caption=2", "events",
                                        "Label1.caption=1", "events", "Label1.caption=黄"}));
    EXPECT_EQ(view(), (View{.word = "黄",
                            .ink = paletteColour(PaletteEntry::LightRed),
                            .points = 72,
                            .buttons = true,
                            .barVisible = true,
                            .bar = 5,
                            .timer1 = true,
                            .timer2 = true,
                            .startItem = true,
                            .highScoreItem = false,
                            .score = "0",
                            .timeLeft = "30",
                            .state = State::Playing}));
    EXPECT_EQ(toolkit.focusedButton, 0) << "the first answer button takes the keyboard with the buttons";
    // The fake notes each call as a letter, r for a reseed and n for a draw, so the order is
    // checked as well as the number.
    EXPECT_EQ(random.calls, "rnn") << "one reseed, then word and ink";
}

// Where the old game is when Start is chosen: still in play, or already ended and saved.
struct RestartCase {
    const char* name;
    bool finishFirst;
};

class RestartTest : public GameTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartTest, RestartLeavesNoTraceOfTheOldGame)
{
    // Leaves values that a reset must change: the answer makes the score 5, then three ticks lower
    // the bar from 5 to 2 and the clock from 30 to 27.
    startWithQuestion(1, 1);
    game.Command1_Click(0);
    for (int i = 0; i < 3; ++i)
        tickBoth();
    if (GetParam().finishFirst)
        playOut();
    // Taken after the old game has ended, where it does, so that its own ranking and save are not
    // counted against the restart.
    const ScoreTable before = table;
    const std::string fileBefore = folder.read();

    const View during = viewDuringCountdown();
    EXPECT_EQ(during.word, "3");
    EXPECT_EQ(during.score, "0");
    EXPECT_EQ(during.timeLeft, "30");
    EXPECT_FALSE(during.buttons);
    EXPECT_FALSE(during.barVisible);
    EXPECT_FALSE(during.timer1 || during.timer2);

    EXPECT_EQ(game.record().GameState, State::Playing);
    EXPECT_EQ(game.record().Score, 0);
    EXPECT_EQ(game.record().TimeLeft, 30);
    EXPECT_EQ(toolkit.bar, 5);
    EXPECT_EQ(table, before) << "starting again ranks nothing";
    EXPECT_EQ(folder.read(), fileBefore) << "starting again saves nothing";
}

INSTANTIATE_TEST_SUITE_P(From, RestartTest, ::testing::Values(RestartCase{"Play", false}, RestartCase{"Over", true}),
                         caseName);

TEST_F(GameTest, FormLoadResetsTheWindowThenReadsTheTable)
{
    folder.write(" 9 hnyeee\r\n");
    // Puts a caption on the label first, so that the empty word below shows that loading cleared
    // it.
    toolkit.setCaption(Label::Label1, "Label1");
    game.Form_Load();
    EXPECT_EQ(view(), (View{.word = "",
                            .ink = kBlack,
                            .points = 72,
                            .buttons = false,
                            .barVisible = false,
                            .bar = 5,
                            .timer1 = false,
                            .timer2 = false,
                            .startItem = true,
                            .highScoreItem = true,
                            .score = "0",
                            .timeLeft = "30",
                            .state = State::Idle}));
    EXPECT_EQ(table.HighScores(0), 9);
    EXPECT_EQ(table.HighPass(0), "hnyeee");
    EXPECT_TRUE(toolkit.messages.empty());
}

TEST_F(GameTest, FormLoadWithoutAScoreFileShowsTheBoxAndEndsAsFailed)
{
    // The fixture writes no score file by itself, so the folder holds none here and the load must
    // fail.
    const ExpectedBox box;
    EXPECT_THROW(game.Form_Load(), ProgramEnded);
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(toolkit.messages[0].first, "エラー");
    // A failed load is logged as "end=failure" and an ordinary exit as "end", so the two ways of
    // ending can be told apart.
    EXPECT_EQ(toolkit.log.back(), "end=failure");
}

TEST_F(GameTest, HighScoreShowsTheListAndChangesNothingElse)
{
    game.Ini();
    const View before = view();
    const std::size_t logged = toolkit.log.size();
    game.mnuFileH_Click(1);
    EXPECT_EQ(toolkit.highScoreFormsShown, 1);
    // Only the entries since the click are compared, so one further change to the window would
    // fail the case.
    EXPECT_EQ(std::vector<std::string>(toolkit.log.begin() + static_cast<long>(logged), toolkit.log.end()),
              std::vector<std::string>{"HighScoreForm"});
    EXPECT_EQ(view(), before);
}

// Pairs a state with a way to end the program. Both are plain functions, so each way can be tried
// in each state.
struct EndCase {
    const char* name;
    void (*reach)(GameTest&);
    void (*end)(Game&);
};

class EndOfProgramTest : public GameTest, public ::testing::WithParamInterface<EndCase> {};

// 終了 and the close button end the program in every state and save nothing.
TEST_P(EndOfProgramTest, EndsAtOnceAndSavesNothing)
{
    // A record of 9 makes the file differ from an empty one, so a save that replaced it would
    // show.
    folder.write(" 9 hnyeee\r\n");
    game.Form_Load();
    GetParam().reach(*this);
    // Read after the state is reached, because a game played to its end has saved its 5 by then.
    // Only what the exit itself writes may count.
    const std::string file = folder.read();
    EXPECT_THROW(GetParam().end(game), ProgramEnded);
    EXPECT_EQ(toolkit.log.back(), "end");
    EXPECT_EQ(folder.read(), file);
}

void exitItem(Game& game)
{
    game.mnuFileE_Click(3);
}
void closeButton(Game& game)
{
    game.Form_Close();
}
void stayIdle(GameTest&) {}
// Stops in the middle of a game with 5 points, so that there is a score which an exit could
// wrongly save.
void play(GameTest& t)
{
    t.startWithQuestion(1, 1);
    t.game.Command1_Click(0);
}
void playToTheEnd(GameTest& t)
{
    play(t);
    t.playOut();
}

INSTANTIATE_TEST_SUITE_P(States, EndOfProgramTest,
                         ::testing::Values(EndCase{"ExitWhenIdle", stayIdle, exitItem},
                                           EndCase{"CloseWhenIdle", stayIdle, closeButton},
                                           EndCase{"ExitDuringPlay", play, exitItem},
                                           EndCase{"CloseDuringPlay", play, closeButton},
                                           EndCase{"ExitWhenOver", playToTheEnd, exitItem},
                                           EndCase{"CloseWhenOver", playToTheEnd, closeButton}),
                         caseName);

TEST_F(GameTest, ExitDuringCountdownEndsAtOnce)
{
    // 1500 ms is the middle of the second wait. The exception leaves through the wait and start(),
    // so nothing after that point runs: the word stays 2, the buttons never appear and the state
    // stays at countdown.
    toolkit.postAt(1500, [&] { chooseExit(); });
    EXPECT_THROW(start(), ProgramEnded);
    EXPECT_EQ(toolkit.log.back(), "end");
    EXPECT_EQ(toolkit.captions[Label::Label1], "2");
    EXPECT_EQ(std::count(toolkit.log.begin(), toolkit.log.end(), "Command1(0).visible=1"), 0);
    EXPECT_EQ(game.record().GameState, State::Countdown);
}

// The wait is a signed 16-bit number and the clock an unsigned 32-bit one, so the cases have to
// cover negative waits and a clock that passes its end.
struct WaitCase {
    const char* name;
    std::int16_t waittime;
    std::uint32_t startClock;
    std::uint32_t expectedElapsed;
};

class WaitFreeTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitFreeTest, WaitsExactlyAsLongAsAsked)
{
    FakeToolkit toolkit;
    toolkit.clock = GetParam().startClock;
    // The fake is passed twice because it serves as both of the first two arguments.
    Wait_free(toolkit, toolkit, GetParam().waittime);
    // The difference is taken modulo 2^32, so it holds across the wrap. From 0xFFFFFF00 the clock
    // reaches 0 after 256 ms and stands at 744 after 1000 ms, and 744 minus the start is 1000
    // again.
    EXPECT_EQ(toolkit.clock - GetParam().startClock, GetParam().expectedElapsed);
    // One pair for each millisecond waited. A wait of zero or less gives an empty string: it
    // neither sleeps nor runs events.
    std::string sleepThenEvents;
    for (std::uint32_t n = 0; n < GetParam().expectedElapsed; ++n)
        sleepThenEvents += "se";
    EXPECT_EQ(toolkit.sleepsAndEvents, sleepThenEvents) << "a 1 ms sleep, then events, between readings";
}

// Two starts lie 256 ms before an edge, one where the clock returns to 0 and one where its top bit
// becomes set, so that a signed or a plain comparison of times would fail. The longest wait wraps
// after its first 16 ms.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitFreeTest,
    ::testing::Values(WaitCase{"Zero", 0, 1000, 0}, WaitCase{"MinusOne", -1, 1000, 0},
                      WaitCase{"MostNegative", std::numeric_limits<std::int16_t>::min(), 0, 0},
                      WaitCase{"OneSecond", 1000, 0, 1000}, WaitCase{"AcrossTheWrap", 1000, 0xFFFFFF00u, 1000},
                      WaitCase{"AcrossTheSignedMiddle", 1000, 0x7FFFFF00u, 1000},
                      WaitCase{"Longest", std::numeric_limits<std::int16_t>::max(), 0xFFFFFFF0u, 32767}),
    caseName);

// The timers as the window's own loop runs them while time passes, a
// millisecond at a time.
struct Change {
    // Milliseconds since the first question appeared, not the fake's clock, which already stands
    // at 3000 then.
    std::uint32_t atMs;
    float bar;
    std::string timeLeft;
    friend bool operator==(const Change&, const Change&) = default;
};

void PrintTo(const Change& c, std::ostream* os)
{
    *os << "at " << c.atMs << " ms the bar " << c.bar << " and the clock " << c.timeLeft;
}

TEST_F(GameTest, TheBarAndTheClockEachDropOnceASecond)
{
    startWithQuestion(1, 1);
    // Hands the timers' events to the game. Without it the fake's time would pass and neither the
    // bar nor the clock would move.
    toolkit.onTick = [this](Timer timer) { tick(timer); };
    std::vector<Change> changes;
    Change shown{0, toolkit.bar, toolkit.captions[Label::Label3]};
    for (std::uint32_t ms = 1; ms <= 3000; ++ms) {
        // The fake's clock moves only by sleeping, and a tick that is due is delivered when events
        // run, so both calls are needed at each step.
        toolkit.Sleep(1);
        toolkit.runPendingEvents();
        const Change now{ms, toolkit.bar, toolkit.captions[Label::Label3]};
        // Bar and clock that change in the same millisecond count as one change. Were they a
        // millisecond apart, there would be more than three.
        if (now.bar != shown.bar || now.timeLeft != shown.timeLeft)
            changes.push_back(now);
        shown = now;
    }
    ASSERT_EQ(changes.size(), 3u) << "one change a second in 3 s of play";
    for (std::size_t n = 0; n < changes.size(); ++n) {
        const std::uint32_t second = static_cast<std::uint32_t>(n + 1);
        // After second 1 the bar is 4 and the clock 29, after second 3 they are 2 and 27.
        EXPECT_EQ(changes[n], (Change{second * 1000, 5.0f - static_cast<float>(second), std::to_string(30 - second)}));
    }
}

TEST_F(GameTest, UnansweredBarShowsFiveToZeroThenANewQuestionAtTheSixthTick)
{
    startWithQuestion(1, 1);
    // Set after the first question has been drawn, so it is the one that comes when the bar runs
    // out.
    random.question(3, 2);
    std::vector<float> bars;
    for (int i = 0; i < 5; ++i) {
        tick(Timer::Timer1);
        bars.push_back(toolkit.bar);
    }
    // The 0 is shown for a whole tick, like the other values, so an answer can still come while
    // the bar is empty; the new question waits for the sixth tick.
    EXPECT_EQ(bars, (std::vector<float>{4, 3, 2, 1, 0}));
    EXPECT_EQ(random.reseeds, 1);
    tick(Timer::Timer1);
    EXPECT_EQ(random.reseeds, 2) << "new question at the sixth tick";
    EXPECT_EQ(toolkit.bar, 5);
    EXPECT_EQ(toolkit.captions[Label::Label1], "赤");
    // Ink 2 is yellow, while the word 3 is 赤, so word and ink are seen to change separately.
    EXPECT_EQ(toolkit.colours[Label::Label1], (Rgb{255, 255, 0}));
    EXPECT_TRUE(toolkit.timerOn[Timer::Timer1]);
}

TEST_F(GameTest, AnAnsweredQuestionsTickStartsWithItButAnUnansweredOnesKeepsTheGrid)
{
    startWithQuestion(1, 1);
    const std::uint32_t firstQuestion = toolkit.timerStartedAt[Timer::Timer1];
    for (int i = 0; i < 6; ++i) {
        // tick() only delivers the event, so the clock is moved by hand to give a restarted timer
        // a different starting time.
        toolkit.clock += 1000;
        tick(Timer::Timer1);
    }
    EXPECT_EQ(random.reseeds, 2) << "the bar ran out and a new question came";
    // Six ticks include the one that puts a new question. If that restarted the timer, its
    // starting time would have moved on from the first question's.
    EXPECT_EQ(toolkit.timerStartedAt[Timer::Timer1], firstQuestion) << "the tick itself keeps its period";

    toolkit.clock += 400;
    game.Command1_Click(0);
    EXPECT_TRUE(toolkit.timerOn[Timer::Timer1]);
    // The answer comes 400 ms into a period. Without the restart the new question's bar would drop
    // after only 600 ms.
    EXPECT_EQ(toolkit.timerStartedAt[Timer::Timer1], toolkit.clock)
        << "the first lowering comes a whole tick after the answer's question";
    EXPECT_EQ(toolkit.timerStartedAt[Timer::Timer2], 3000u) << "the game clock runs on";
}

// Words and inks count from 1 and buttons from 0, so the right button is the ink less one. A right
// answer earns the bar's value, and a wrong one costs twice that.
struct AnswerCase {
    const char* name;
    int ticksFirst;
    int word;
    int ink;
    std::int16_t button;
    std::int32_t score;
    const char* shown;
};

class AnswerTest : public GameTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, RightEarnsTheBarWrongCostsTwice)
{
    const AnswerCase& c = GetParam();
    startWithQuestion(c.word, c.ink);
    for (int i = 0; i < c.ticksFirst; ++i)
        tick(Timer::Timer1);
    // The next question is set to ink 2 before the click, so that AnswerInk below shows that the
    // answer drew it.
    random.question(2, 2);
    game.Command1_Click(c.button);
    EXPECT_EQ(game.record().Score, c.score);
    EXPECT_EQ(toolkit.captions[Label::Label2], c.shown);
    EXPECT_EQ(random.reseeds, 2) << "every answer puts a new question";
    EXPECT_EQ(toolkit.bar, 5);
    EXPECT_EQ(game.record().AnswerInk, 2);
}

// Two ticks lower the bar to 3, so right gives 3 and wrong -6; after five it is 0 and both give 0.
// In the last case the word is 3 and the ink 1, so button 2, which matches the word, is wrong.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(AnswerCase{"RightAtFive", 0, 1, 1, 0, 5, "5"}, AnswerCase{"WrongAtFive", 0, 1, 1, 1, -10, "-10"},
                      AnswerCase{"RightAtThree", 2, 2, 2, 1, 3, "3"}, AnswerCase{"WrongAtThree", 2, 2, 2, 2, -6, "-6"},
                      AnswerCase{"RightAtZero", 5, 1, 3, 2, 0, "0"}, AnswerCase{"WrongAtZero", 5, 1, 3, 0, 0, "0"},
                      AnswerCase{"RedInRedIsTheRedButton", 0, 3, 3, 2, 5, "5"},
                      AnswerCase{"TheWordIsNotTheAnswer", 0, 3, 1, 2, -10, "-10"}),
    caseName);

TEST_F(GameTest, ScoreRoundsHalvesToEven)
{
    struct Case {
        float bar;
        bool right;
        std::int32_t score;
    };
    // 2.5 goes down to 2 and 3.5 up to 4, which rounding halves always up or always down could not
    // both give. The doubling comes before the rounding: 1.25 wrong is -2.5 and gives -2, and 0.75
    // wrong is -1.5 and gives -2 too.
    for (const Case c : {Case{2.5f, true, 2}, Case{3.5f, true, 4}, Case{1.25f, false, -2}, Case{0.75f, false, -2}}) {
        game.Ini();
        startWithQuestion(1, 1);
        // The bar is set directly because ticks lower it by whole steps and would never leave a
        // half.
        toolkit.bar = c.bar;
        game.Command1_Click(c.right ? 0 : 1);
        EXPECT_EQ(game.record().Score, c.score) << "bar " << c.bar;
    }
}

TEST_F(GameTest, ScoreStaysNegativeAcrossAnswers)
{
    startWithQuestion(1, 1);
    // Makes the second question the same as the first, so button 2 is wrong both times and each
    // click costs 10.
    random.question(1, 1);
    game.Command1_Click(2);
    game.Command1_Click(2);
    EXPECT_EQ(game.record().Score, -20);
    EXPECT_EQ(toolkit.captions[Label::Label2], "-20");
}

struct IdleCase {
    const char* name;
    // Brings the game to its state and runs `there` in it.
    void (*reach)(GameTest&, const std::function<void()>& there);
};

class OutOfPlayTest : public GameTest, public ::testing::WithParamInterface<IdleCase> {
public:
    // Sends each click and tick that play would answer and checks that none has an effect. The
    // log's length shows that no logged call reached the toolkit, and the record shows that the
    // game kept its numbers.
    void clickAndTickEverything()
    {
        const std::size_t logSize = toolkit.log.size();
        const GameRecord before = game.record();
        for (std::int16_t i = 0; i < 3; ++i)
            game.Command1_Click(i);
        game.Timer1_Timer();
        game.Timer2_Timer();
        EXPECT_EQ(toolkit.log.size(), logSize);
        EXPECT_EQ(game.record().Score, before.Score);
        EXPECT_EQ(game.record().TimeLeft, before.TimeLeft);
        EXPECT_EQ(game.record().GameState, before.GameState);
        checked = true;
    }
    // During the countdown the checks run from a posted event. If that event never ran, no
    // expectation would fail, so the case also asks for this flag.
    bool checked = false;
};

TEST_P(OutOfPlayTest, ClicksAndTicksChangeNothing)
{
    GetParam().reach(*this, [this] { clickAndTickEverything(); });
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(States, OutOfPlayTest,
                         ::testing::Values(IdleCase{"Idle",
                                                    [](GameTest& t, const std::function<void()>& there) {
                                                        t.game.Ini();
                                                        there();
                                                    }},
                                           IdleCase{"Countdown",
                                                    [](GameTest& t, const std::function<void()>& there) {
                                                        // Runs the checks at 500 ms, inside the first wait
                                                        // of the countdown, since start() returns only once
                                                        // play has begun.
                                                        t.toolkit.postAt(500, there);
                                                        t.start();
                                                    }},
                                           IdleCase{"Over",
                                                    [](GameTest& t, const std::function<void()>& there) {
                                                        // Ends with a score of 5 and not 0, so that a click
                                                        // scored after the end, right or wrong, has a number
                                                        // to change.
                                                        t.startWithQuestion(1, 1);
                                                        t.game.Command1_Click(0);
                                                        t.playOut();
                                                        there();
                                                    }}),
                         caseName);

// The last game's ink outlives the reset, but no answer can reach it: the
// first question of the next game sets the ink its answers are scored by.
TEST_F(GameTest, AfterARestartAnswersAreScoredByTheNewQuestionsInk)
{
    // The first game leaves ink 3 and the second asks with ink 1. Button 0 is right only for ink
    // 1; scored by the old ink it would show -10.
    startWithQuestion(1, 3);
    startWithQuestion(3, 1);
    game.Command1_Click(0);
    EXPECT_EQ(toolkit.captions[Label::Label2], "5") << "blue, the new ink, is right";
}

// The unit interval is cut into three equal parts, each holding its lower edge but not its upper
// one: 1/3 itself gives 2, and the nearest double below it still gives 1. The largest double below
// 1 must give 3, so that no draw leads to a fourth colour.
TEST(ColourFromDraw, MapsTheEdgesOfTheUnitInterval)
{
    struct Case {
        double r;
        int colour;
    };
    const double third = 1.0 / 3.0;
    const double twoThirds = 2.0 / 3.0;
    for (const Case c :
         {Case{0.0, 1}, Case{std::nextafter(third, 0.0), 1}, Case{third, 2}, Case{std::nextafter(twoThirds, 0.0), 2},
          Case{twoThirds, 3}, Case{std::nextafter(1.0, 0.0), 3}})
        EXPECT_EQ(colourFromDraw(c.r), c.colour) << "r = " << c.r;
}

} // namespace saihan::test
