#pragma once

#include "game/game_record.h"

#include <cstdint>

namespace saihan {

class RandomSource;
class ScoreStorage;
class Toolkit;
struct ScoreTable;

// One game at a time in the main window: its record, the reset, the start
// sequence, questions, answers, both ticks and the end of the game. The window
// forwards its events to the handlers below.
class Game {
public:
    Game(Toolkit& toolkit, RandomSource& random, ScoreTable& table, ScoreStorage& storage);

    void Ini();

    void mnuFileS_Click(std::int16_t index);
    void Command1_Click(std::int16_t index);
    void Timer1_Timer();
    void Timer2_Timer();

    const GameRecord& record() const { return record_; }

private:
    void Pro();
    void Ending();

    Toolkit& toolkit_;
    RandomSource& random_;
    ScoreTable& table_;
    ScoreStorage& storage_;
    GameRecord record_;
};

} // namespace saihan
