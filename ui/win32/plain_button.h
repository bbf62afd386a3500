#pragma once

#include <windows.h>

namespace saihan {

// Keeps a push button from being made the default one. A Tab through the
// dialog manager makes the button it reaches the default, and only the next
// Tab takes that back: once the program gave the keyboard to another button,
// two buttons looked selected, and Enter pressed the one Tab had reached.
void keepPlain(HWND button);

} // namespace saihan
