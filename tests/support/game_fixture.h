#pragma once

#include "expected_box.h"
#include "fake_toolkit.h"
#include "folder_storage.h"
#include "scripted_random.h"
#include "temp_folder.h"

#include "game/game.h"
#include "scores/score_table.h"

#include <gtest/gtest.h>

namespace saihan::test {

// A timer's Timer event comes only while it is on.
inline void tickIfOn(FakeToolkit& toolkit, Game& game, Timer timer)
{
    if (!toolkit.timerOn[timer])
        return;
    if (timer == Timer::Timer1)
        game.Timer1_Timer();
    else
        game.Timer2_Timer();
}

// Choosing a menu item does nothing while the item is disabled.
inline void chooseStartIfEnabled(FakeToolkit& toolkit, Game& game)
{
    if (toolkit.menuEnabled[MenuItem::mnuFileS])
        game.mnuFileS_Click(0);
}

// A game on the fake toolkit, its score file in a fresh folder.
class GameFixture : public ::testing::Test {
public:
    GameFixture() { storage.folder = folder.path().string(); }

    // Runs the whole countdown; the fake clock makes it instant.
    void start() { game.mnuFileS_Click(0); }
    void startWithQuestion(int word, int ink)
    {
        random.question(word, ink);
        start();
    }

    void tick(Timer timer) { tickIfOn(toolkit, game, timer); }
    void tickBoth()
    {
        tick(Timer::Timer1);
        tick(Timer::Timer2);
    }

    void chooseStart() { chooseStartIfEnabled(toolkit, game); }
    void chooseExit() { game.mnuFileE_Click(3); }

    // Plays to the 31st clock tick, which ends the game.
    void playOut()
    {
        for (int i = 0; i < 31 && game.record().GameState == State::Playing; ++i)
            tickBoth();
    }

    TempFolder folder;
    FakeToolkit toolkit;
    ScriptedRandom random;
    ScoreTable table;
    FolderStorage storage;
    Game game{toolkit, toolkit, random, table, storage};
};

} // namespace saihan::test
