#pragma once

#include "game/program.h"
#include "storage/win32/win32_score_storage.h"
#include "system/win32/precise_timer_period.h"
#include "system/win32/win32_system.h"
#include "ui/win32/main_window.h"
#include "ui/win32/win32_toolkit.h"

namespace saihan {

// The game on the Win32 windows and the Windows file system.
struct Win32Program {
    Win32Program() { form.connectTo(program.game(), program.table()); }

    // The window's Load (reset, then the score file), then the first show.
    void startUp(int show)
    {
        program.game().Form_Load();
        form.show(show);
    }

    MainForm form;
    PreciseTimerPeriod period;
    Win32Toolkit toolkit{form, period};
    Win32System system{period};
    Win32ScoreStorage storage;
    Program program{toolkit, system, storage};
};

} // namespace saihan
