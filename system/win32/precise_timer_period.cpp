#include "system/win32/precise_timer_period.h"

#include <windows.h>

#include <timeapi.h>

namespace saihan {

namespace {

constexpr UINT kPeriodMs = 1;

using PeriodCall = PreciseTimerPeriod::PeriodCall;

PeriodCall periodCall(HMODULE winmm, const char* name)
{
    const FARPROC found = ::GetProcAddress(winmm, name);
    return reinterpret_cast<PeriodCall>(reinterpret_cast<void (*)()>(found));
}

// Loaded from the system folder when a game first needs it, not at start-up:
// under wine, winmm brings four more DLLs with it.
const PreciseTimerPeriod::Calls& winmm()
{
    static const PreciseTimerPeriod::Calls functions = [] {
        PreciseTimerPeriod::Calls loaded;
        if (const HMODULE module = ::LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            loaded.beginPeriod = periodCall(module, "timeBeginPeriod");
            loaded.endPeriod = periodCall(module, "timeEndPeriod");
        }
        return loaded;
    }();
    return functions;
}

} // namespace

const PreciseTimerPeriod::Calls& PreciseTimerPeriod::calls() const
{
    return calls_ ? *calls_ : winmm();
}

void PreciseTimerPeriod::hold()
{
    if (!held_ && calls().beginPeriod && calls().endPeriod)
        held_ = calls().beginPeriod(kPeriodMs) == TIMERR_NOERROR;
}

void PreciseTimerPeriod::release()
{
    if (held_)
        calls().endPeriod(kPeriodMs);
    held_ = false;
}

} // namespace saihan
