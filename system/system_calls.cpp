#include "system/system_calls.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace saihan {

// A steady counter, as winmm's timeGetTime is: the wall clock may be set back.
std::uint32_t StandardSystem::timeGetTime()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void StandardSystem::Sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void StandardSystem::endProgram(ExitStatus status)
{
    // Leaves any nested wait or modal loop at once; a toolkit's own exit
    // would only stop its outermost loop.
    std::exit(static_cast<int>(status));
}

} // namespace saihan
