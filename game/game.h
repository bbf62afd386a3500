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
    void Ini();

    void mnuFileS_Click(std::int16_t index);
    void mnuFileH_Click(std::int16_t index);
    void mnuFileE_Click(std::int16_t index);
    // The close button or the system menu's close, in any state.
    void Form_Close();
    void Command1_Click(std::int16_t index);
    void Timer1_Timer();
    void Timer2_Timer();

    const GameRecord& record() const { return record_; }

private:
    void Pro();
    void Ending();

    Toolkit& toolkit_;
    SystemCalls& system_;
    RandomSource& random_;
    ScoreTable& table_;
    ScoreStorage& storage_;
    GameRecord record_;
};

} // namespace saihan
