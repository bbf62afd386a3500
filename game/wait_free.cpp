#include "game/wait_free.h"

#include "system/system_calls.h"
#include "toolkit/toolkit.h"

namespace saihan {

void Wait_free(SystemCalls& system, Toolkit& toolkit, std::int16_t waittime)
{
    const std::uint32_t start = system.timeGetTime();
    // The signed difference stays right across a wrap of the 32-bit counter.
    while (static_cast<std::int32_t>(system.timeGetTime() - start) < waittime) {
        system.Sleep(1);
        toolkit.runPendingEvents();
    }
}

} // namespace saihan
