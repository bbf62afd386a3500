#pragma once

#include "system/system_calls.h"
#include "system/win32/precise_timer_period.h"

#include <windows.h>

namespace saihan {

// The standard system calls, but for the pause: kernel32's own Sleep, with
// the system timer held at 1 ms for the countdown's waits, which come before
// the game's timers run. The C++ library's sleep_for goes through a waitable
// timer of its own, which under wine costs the wineserver more each time.
class Win32System final : public StandardSystem {
public:
    explicit Win32System(PreciseTimerPeriod& period) : period_(period) {}

    void Sleep(std::uint32_t milliseconds) override
    {
        period_.hold();
        ::Sleep(milliseconds);
    }

private:
    PreciseTimerPeriod& period_;
};

} // namespace saihan
