#pragma once

#include "game/clock_random.h"
#include "game/game.h"
#include "scores/score_table.h"
#include "ui/win32/main_form.h"
#include "storage/win32/win32_score_storage.h"
#include "ui/win32/win32_toolkit.h"

namespace saihan {

// The whole game wired together: the window, its toolkit, the random source,
// the high-score table, the score file's storage and the game.
struct Program {
    Program() { form.connectTo(game, table, storage, toolkit); }

    // The window's Load (reset, then the score file), then the first show.
    void startUp(int show)
    {
        form.Form_Load();
        form.show(show);
    }

    MainForm form;
    Win32Toolkit toolkit{form};
    ClockRandom random;
    ScoreTable table;
    Win32ScoreStorage storage;
    Game game{toolkit, random, table, storage};
};

} // namespace saihan
