#include "game/wait_free.h"

#include "ui/toolkit.h"

namespace saihan {

void Wait_free(Toolkit& toolkit, std::int16_t waittime)
{
    const std::uint32_t start = toolkit.timeGetTime();
    // The signed difference stays right across a wrap of the 32-bit counter.
    while (static_cast<std::int32_t>(toolkit.timeGetTime() - start) < waittime) {
        toolkit.Sleep(1);
        toolkit.runPendingEvents();
    }
}

} // namespace saihan
