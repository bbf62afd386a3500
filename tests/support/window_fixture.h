#pragma once

#include "folder_storage.h"
#include "scripted_random.h"
#include "temp_folder.h"

#include "game/game.h"
#include "scores/score_table.h"
#include "system/system_calls.h"
#include "ui/qt/main_window.h"
#include "ui/qt/qt_toolkit.h"

#include <gtest/gtest.h>

#include <functional>

namespace saihan::test {

// The real toolkit, with system calls whose clock Sleep moves, so a countdown
// runs the real event loop without waiting; the end of the program is real.
class TestQtToolkit final : public QtToolkit, public StandardSystem {
public:
    using QtToolkit::QtToolkit;
    std::uint32_t timeGetTime() override { return clock; }
    void Sleep(std::uint32_t milliseconds) override { clock += milliseconds; }
    // Lets a test queue an event just before the nth run of pending events.
    void runPendingEvents() override
    {
        ++runs;
        if (beforeRun)
            beforeRun(runs);
        QtToolkit::runPendingEvents();
    }

    std::uint32_t clock = 0;
    long runs = 0;
    std::function<void(long)> beforeRun;
};

// A shown main window wired to a game, as start-up leaves it.
class WindowFixture : public ::testing::Test {
public:
    WindowFixture() : WindowFixture(std::string{}) {}

    void start() { form.mnuFileS->trigger(); }
    // Plays the clock out; the 31st tick ends the game.
    void playOut();

protected:
    // Works in `scoreFolder`, or in a folder of its own with an empty score
    // file when none is given.
    explicit WindowFixture(std::string scoreFolder);

public:
    TempFolder folder;
    MainForm form;
    TestQtToolkit toolkit{form};
    ScriptedRandom random;
    ScoreTable table;
    FolderStorage storage;
    Game game{toolkit, toolkit, random, table, storage};
};

} // namespace saihan::test
