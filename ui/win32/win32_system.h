#pragma once

#include "system/system_calls.h"
#include "ui/win32/precise_timer_period.h"

namespace saihan {

// The standard system calls, with the system timer held at 1 ms for the
// countdown's waits, which come before the game's timers run.
class Win32System final : public StandardSystem {
public:
    explicit Win32System(PreciseTimerPeriod& period) : period_(period) {}

    void Sleep(std::uint32_t milliseconds) override
    {
        period_.hold();
        StandardSystem::Sleep(milliseconds);
    }

private:
    PreciseTimerPeriod& period_;
};

} // namespace saihan
