#pragma once

#include <windows.h>

namespace saihan {

// Hands one message on; `form`'s controls get the dialog keys (Tab between
// the buttons, Space to press one).
void dispatch(MSG& message, HWND form);

// Every message that is waiting, then returns.
void runPendingMessages(HWND form);

} // namespace saihan
