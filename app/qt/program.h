#pragma once

#include "game/clock_random.h"
#include "game/game.h"
#include "scores/score_table.h"
#include "ui/qt/main_window.h"
#include "storage/posix/posix_score_storage.h"
#include "ui/qt/qt_toolkit.h"

namespace saihan {

// The whole game wired together: the window, its toolkit, the random source,
// the high-score table, the score file's storage and the game. Needs a QApplication.
struct Program {
    Program();

    // The window's Load (reset, then the score file), then the first show.
    void startUp();

    MainForm form;
    QtToolkit toolkit{form};
    ClockRandom random;
    ScoreTable table;
    PosixScoreStorage storage;
    Game game{toolkit, random, table, storage};
};

} // namespace saihan
