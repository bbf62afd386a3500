/*
 * Ends the real Qt program from each state of the game and checks that it stops at once with code
 * 0 and leaves a whole score file. Each ending runs in a death test's child process; the parent
 * makes the score file beforehand and reads it back afterwards. States that exist only while the
 * game is waiting, ranking or saving are reached by counting event runs and queueing the exit at a
 * chosen one. Two further cases stay in one process and choose Start at such moments, where it
 * must be refused.
 */
#include "support/case_name.h"
#include "support/high_score_choice.h"
#include "support/window_fixture.h"

#include "scores/score_file.h"
#include "ui/qt/high_score_window.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace saihan::test {

namespace fs = std::filesystem;

// Death tests run in a fresh child process with a fixture of its own; the
// child finds the parent's score file through this variable.
constexpr const char* kSharedFolder = "SAIHAN_TEST_SHARED_FOLDER";
// One ranked game and four empty places. A 5 scored by the child must land below the 9, which
// tells a newly saved table from this one.
const std::string kOldFile = " 9 hnyeee\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n";

// The event waits until Qt next processes events, even though the caller is on the same thread. It
// therefore runs inside the program's own event run, as a real click would, and Qt drops it if the
// context is destroyed first.
void queue(QObject* context, std::function<void()> event)
{
    QMetaObject::invokeMethod(context, std::move(event), Qt::QueuedConnection);
}

// One way to end the program. The run is a plain function pointer, so its lambdas capture nothing
// and get all they need from the fixture.
struct ExitPath {
    const char* name;
    void (*run)(WindowFixture&); // brings the game to its state and ends the program there
    bool gameSaved;              // whether a finished game was saved before the end
};

// Called where the program must already have ended.
[[noreturn]] void wentOn()
{
    std::fputs("the program went on\n", stderr);
    std::exit(4);
}

// Empty in the parent, where the variable is not set yet, and the parent's folder in the child.
// The fixture's constructor tells the two processes apart by this.
std::string inheritedFolder()
{
    const char* inherited = std::getenv(kSharedFolder);
    return inherited ? inherited : "";
}

// The parent makes the score file that the child, whose program ends, starts
// from and saves to.
class ExitPathTest : public WindowFixture, public ::testing::WithParamInterface<ExitPath> {
public:
    // The base is built before the member `shared`, so the folder it gets can come only from the
    // environment. The parent then writes the old table and sets the variable; the child finds it
    // set and must leave the file as it is.
    ExitPathTest() : WindowFixture(inheritedFolder())
    {
        if (inheritedFolder().empty()) {
            shared.write(kOldFile);
            ::setenv(kSharedFolder, shared.path().c_str(), 1);
        }
    }
    // Without this the next case in the same process would take itself for a child and write no
    // score file.
    ~ExitPathTest() override { ::unsetenv(kSharedFolder); }

    TempFolder shared;
};

TEST_P(ExitPathTest, EndsAtOnceAndLeavesAWholeScoreFile)
{
    // The wait gives an exit that is still pending 200 ms of events to happen in. After that the
    // child leaves with 3, while wentOn() leaves with 4, so the code tells which of the two was
    // reached; both fail the case.
    EXPECT_EXIT(
        {
            GetParam().run(*this);
            QTest::qWait(200);
            std::fputs("the program went on\n", stderr);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string file = shared.read();
    const ScoreTable read = parseScoreFile(file);
    std::string whole;
    // Writing the parsed table again and comparing the bytes catches a file cut short, which the
    // reader alone might still accept.
    for (std::size_t n = 0; n < 5; ++n)
        whole += scoreLine(read.HighScores(n), read.HighPass(n));
    EXPECT_EQ(file, whole) << "a table written whole";
    if (GetParam().gameSaved) {
        // The 5 just played stands second, below the old 9, with a new code of six characters; the
        // third place is still empty.
        EXPECT_TRUE(read.HighScores(0) == 9 && read.HighPass(0) == "hnyeee" && read.HighScores(1) == 5 &&
                    read.HighPass(1).size() == 6 && read.HighScores(2) == 0)
            << "the newly ranked table:\n"
            << file;
    } else {
        EXPECT_EQ(file, kOldFile) << "the old table, untouched";
    }
}

// Answers one question right for 5 points and uses up the 30 ticks that bring the clock to 0. The
// game is still on, and the caller's next Timer2_Timer() ends, ranks and saves it.
void startAndPlayToTheLastTick(WindowFixture& t)
{
    t.random.question(1, 1);
    t.start();
    t.form.Command1[0]->click();
    for (int i = 0; i < 30; ++i)
        t.game.Timer2_Timer();
}

// Counts from the runs already made, so it must be called just before the step it is to interrupt.
// With 40 runs made and run = 2, the exit is queued at run 42. The equality lets it happen once
// only.
void closeAtRun(WindowFixture& t, long run, void (*how)(WindowFixture&))
{
    const long target = t.toolkit.runs + run;
    t.toolkit.beforeRun = [&t, target, how](long now) {
        if (now == target)
            queue(&t.form, [&t, how] { how(t); });
    };
}

void closeWindow(WindowFixture& t)
{
    t.form.close();
}
void chooseExit(WindowFixture& t)
{
    t.form.mnuFileE->trigger();
}

INSTANTIATE_TEST_SUITE_P(States, ExitPathTest,
                         ::testing::Values(ExitPath{"ExitWhenIdle", [](WindowFixture& t) { chooseExit(t); }, false},
                                           ExitPath{"CloseWhenIdle", [](WindowFixture& t) { closeWindow(t); }, false},
                                           ExitPath{"ExitDuringCountdown",
                                                    [](WindowFixture& t) {
                                                        // The countdown runs events once a millisecond, so
                                                        // run 2500 falls in its third second.
                                                        closeAtRun(t, 2500, chooseExit);
                                                        t.start();
                                                        // start() returns only when the countdown is over,
                                                        // so coming back here means that the exit was not
                                                        // obeyed.
                                                        wentOn();
                                                    },
                                                    false},
                                           ExitPath{"CloseDuringPlay",
                                                    [](WindowFixture& t) {
                                                        t.start();
                                                        closeWindow(t);
                                                    },
                                                    false},
                                           ExitPath{"CloseDuringCountdown",
                                                    [](WindowFixture& t) {
                                                        closeAtRun(t, 1500, closeWindow);
                                                        t.start();
                                                        wentOn();
                                                    },
                                                    false},
                                           ExitPath{"ExitDuringPlay",
                                                    [](WindowFixture& t) {
                                                        t.start();
                                                        chooseExit(t);
                                                    },
                                                    false},
                                           ExitPath{"CloseWhileRanking",
                                                    [](WindowFixture& t) {
                                                        startAndPlayToTheLastTick(t);
                                                        // The first five runs of the ending belong to the
                                                        // ranking, so the second comes before anything is
                                                        // saved.
                                                        closeAtRun(t, 2, closeWindow);
                                                        t.game.Timer2_Timer();
                                                        wentOn();
                                                    },
                                                    false},
                                           ExitPath{"ExitWhileSaving",
                                                    [](WindowFixture& t) {
                                                        startAndPlayToTheLastTick(t);
                                                        // Runs 6 to 10 belong to the five records being
                                                        // saved, so this exit comes at the second record.
                                                        // The old file must still be whole, since the new
                                                        // table is not complete yet.
                                                        closeAtRun(t, 7, chooseExit);
                                                        t.game.Timer2_Timer();
                                                        wentOn();
                                                    },
                                                    false},
                                           ExitPath{"CloseWhenOver",
                                                    [](WindowFixture& t) {
                                                        startAndPlayToTheLastTick(t);
                                                        // This tick returns only after the ranking and the
                                                        // save, so the file already holds the 5 when the
                                                        // window closes.
                                                        t.game.Timer2_Timer();
                                                        closeWindow(t);
                                                    },
                                                    true},
                                           ExitPath{"ExitWhenOver",
                                                    [](WindowFixture& t) {
                                                        startAndPlayToTheLastTick(t);
                                                        t.game.Timer2_Timer();
                                                        chooseExit(t);
                                                    },
                                                    true},
                                           ExitPath{"CloseWithHighScoreOpen",
                                                    [](WindowFixture& t) {
                                                        startAndPlayToTheLastTick(t);
                                                        t.game.Timer2_Timer();
                                                        // The close comes from inside the open high score
                                                        // window, so the program has to end without first
                                                        // returning from it.
                                                        chooseHighScore(t.form,
                                                                        [&t](HighScoreForm&) { closeWindow(t); });
                                                        wentOn();
                                                    },
                                                    true}),
                         caseName);

// The trigger at run 500 comes in the first second of the countdown. A disabled QAction emits
// nothing when triggered, so the only start counted is the one that start() itself makes.
TEST_F(WindowFixture, StartCannotBeChosenDuringTheCountdown)
{
    int starts = 0;
    QObject::connect(form.mnuFileS, &QAction::triggered, &form, [&] { ++starts; });
    toolkit.beforeRun = [&](long now) {
        if (now == 500)
            queue(&form, [&] { form.mnuFileS->trigger(); });
    };
    start();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(game.record().GameState, State::Playing);
    EXPECT_EQ(toolkit.clock, 3000u) << "one countdown, not two";
}

// Tries Start twice during the ending: at its second run, while ranking, and at its eighth, while
// saving. The counter is connected after the game's own start, so it must stay at 0.
TEST_F(WindowFixture, StartChosenWhileRankingIsRefused)
{
    random.question(1, 1);
    start();
    form.Command1[0]->click();
    for (int i = 0; i < 30; ++i)
        game.Timer2_Timer();
    int starts = 0;
    QObject::connect(form.mnuFileS, &QAction::triggered, &form, [&] { ++starts; });
    const long ending = toolkit.runs;
    toolkit.beforeRun = [&](long now) {
        if (now == ending + 2 || now == ending + 8)
            queue(&form, [&] { form.mnuFileS->trigger(); });
    };
    game.Timer2_Timer();
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(game.record().GameState, State::Over);
    EXPECT_EQ(table.HighScores(0), 5);
    EXPECT_TRUE(form.mnuFileS->isEnabled());
    EXPECT_TRUE(form.mnuFileH->isEnabled());
}

} // namespace saihan::test
