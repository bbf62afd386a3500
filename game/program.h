#pragma once

#include "game/game.h"
#include "random/clock_random.h"
#include "scores/score_table.h"

namespace saihan {

class ScoreStorage;
class SystemCalls;
class Toolkit;

// What both front-ends run: the high-score table, the random source and the
// game, on the window system, the system calls and the files that the
// platform gives. A front-end's window forwards its events to game() and
// lists table() in its high-score window.
class Program {
public:
    Program(Toolkit& toolkit, SystemCalls& system, ScoreStorage& storage);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Game& game() { return game_; }
    const ScoreTable& table() const { return table_; }

private:
    ScoreTable table_;
    ClockRandom random_;
    Game game_;
};

} // namespace saihan
