/*
 * Raises the system timer's resolution to 1 ms; held_ pairs each successful timeBeginPeriod with
 * one timeEndPeriod, however often hold is called.
 */
#include "ui/win32/precise_timer_period.h"

#include <windows.h>

#include <timeapi.h>

namespace saihan {

namespace {
constexpr UINT kPeriodMs = 1;
} // namespace

void PreciseTimerPeriod::hold()
{
    if (!held_)
        held_ = ::timeBeginPeriod(kPeriodMs) == TIMERR_NOERROR;
}

void PreciseTimerPeriod::release()
{
    if (held_)
        ::timeEndPeriod(kPeriodMs);
    held_ = false;
}

} // namespace saihan
