#pragma once

#include <cstdint>

namespace saihan {

class SystemCalls;
class Toolkit;

// Waits at least waittime ms on the system's counter, sleeping 1 ms and then
// running pending events between readings. Returns at once for waittime <= 0.
void Wait_free(SystemCalls& system, Toolkit& toolkit, std::int16_t waittime);

} // namespace saihan
