// A WM_QUIT that comes while the game runs the pending messages itself, in
// the countdown's waits, the end of a game or the start-up's reading of the
// table, under wine: the game's step goes on to its end, and the quit is
// left for the program's own message loop, which ends the program with its
// exit code.
#include "game/program.h"
#include "scores/score_table.h"
#include "support/folder_storage.h"
#include "support/temp_folder.h"
#include "system/win32/system_text.h"
#include "system/win32/win32_system.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/win32_toolkit.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <regex>

namespace saihan::test {

constexpr int kExitCode = 7;

// A clock that only the countdown's sleeps move; at `quitAt` ms a WM_QUIT
// is posted, as another program or the system may post one.
class SteppedSystem final : public StandardSystem {
public:
    std::uint32_t timeGetTime() override { return clock; }
    void Sleep(std::uint32_t milliseconds) override
    {
        clock += milliseconds;
        if (clock == quitAt)
            ::PostQuitMessage(kExitCode);
    }
    std::uint32_t clock = 0;
    std::uint32_t quitAt = std::numeric_limits<std::uint32_t>::max();
};

// The program's pieces as saihan.exe puts them together, on a folder of the
// test's; the window is never shown.
struct GameOnRealWindows {
    GameOnRealWindows()
    {
        storage.folder = narrow(folder.path().wstring());
        form.connectTo(program.game(), program.table());
    }
    void command(UINT item) { ::SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(item, 0), 0); }
    void tick(UINT_PTR timer) { ::SendMessageW(form.hwnd(), WM_TIMER, timer, 0); }

    TempFolder folder;
    MainForm form;
    PreciseTimerPeriod period;
    Win32Toolkit toolkit{form, period};
    SteppedSystem system;
    FolderStorage storage;
    Program program{toolkit, system, storage};
};

struct QuitCase {
    const char* name;
    // Posts a WM_QUIT where the game runs the pending messages, and checks
    // that the game's step went on to its end.
    void (*quitDuring)(GameOnRealWindows&);
};

class QuitTest : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitTest, ReachesTheProgramsOwnLoopWithItsCode)
{
    GameOnRealWindows game;
    GetParam().quitDuring(game);
    MSG quit{};
    ASSERT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the WM_QUIT was swallowed on the way, and the program would run on";
    EXPECT_EQ(quit.wParam, static_cast<WPARAM>(kExitCode)) << "the program would end with another exit code";
}

void quitDuringTheLoad(GameOnRealWindows& game)
{
    game.folder.write(" 9 hnyeee\r\n 4 dddddd\r\n");
    ::PostQuitMessage(kExitCode);
    game.program.game().Form_Load();
    EXPECT_EQ(game.program.table().HighScores(1), 4) << "the table was read whole";
}

void quitDuringTheCountdown(GameOnRealWindows& game)
{
    game.folder.write("");
    game.program.game().Form_Load();
    game.system.quitAt = 1500;
    game.command(MainForm::mnuFileS);
    EXPECT_EQ(game.system.clock, 3000u) << "the countdown ran its three seconds";
    EXPECT_EQ(game.program.game().record().GameState, State::Playing);
}

void quitDuringTheEnding(GameOnRealWindows& game)
{
    game.folder.write("");
    game.program.game().Form_Load();
    game.command(MainForm::mnuFileS);
    for (int i = 0; i < 30; ++i)
        game.tick(MainForm::kTimer2);
    ::PostQuitMessage(kExitCode);
    game.tick(MainForm::kTimer2);
    EXPECT_EQ(game.program.game().record().GameState, State::Over);
    EXPECT_TRUE(std::regex_match(game.folder.read(), std::regex(" 0 [a-z]{6}\r\n( 0 \r\n){4}")))
        << "the ranked table was saved whole: " << game.folder.read();
}

INSTANTIATE_TEST_SUITE_P(Steps, QuitTest,
                         ::testing::Values(QuitCase{"DuringTheLoad", quitDuringTheLoad},
                                           QuitCase{"DuringTheCountdown", quitDuringTheCountdown},
                                           QuitCase{"DuringTheEnding", quitDuringTheEnding}),
                         caseName);

} // namespace saihan::test
