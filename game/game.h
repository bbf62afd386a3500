#pragma once

#include "game/game_record.h"

#include <cstdint>

namespace saihan {

class RandomSource;
class ScoreStorage;
class SystemCalls;
class Toolkit;
struct ScoreTable;

// One game at a time in the main window: its record, the reset, the start
// sequence, questions, answers, both ticks and the end of the game, and what
// the window's own events lead to. The window forwards its events to the
// handlers below.
class Game {
public:
    Game(Toolkit& toolkit, SystemCalls& system, RandomSource& random, ScoreTable& table, ScoreStorage& storage);

    // The main window's Load, before it first shows: the reset, then the
    // score file, which ends the program if it cannot be read.
    void Form_Load();
    // The reset: an idle record, and the window's game controls as at start-up.
    void Ini();

    // ゲーム開始: the reset, the countdown 3-2-1, then the first question.
    void mnuFileS_Click(std::int16_t index);
    // HighScore: lists the five best scores, modally.
    void mnuFileH_Click(std::int16_t index);
    // 終了: ends the program at once, saving nothing.
    void mnuFileE_Click(std::int16_t index);
    // The close button or the system menu's close, in any state.
    void Form_Close();
    // An answer: the button of colour index + 1.
    void Command1_Click(std::int16_t index);
    // The question's tick: the bar drops by 1, or an empty bar's question is replaced.
    void Timer1_Timer();
    // The clock's tick: one second less, or the end of the game after 0.
    void Timer2_Timer();

    const GameRecord& record() const { return record_; }

private:
    // Puts the next question: a random word in a random ink, the bar at 5.
    void Pro();
    // The end of a game: play stops, the score is ranked and the table saved.
    void Ending();

    Toolkit& toolkit_;
    SystemCalls& system_;
    RandomSource& random_;
    ScoreTable& table_;
    ScoreStorage& storage_;
    GameRecord record_;
};

} // namespace saihan
