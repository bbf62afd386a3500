#pragma once

#include "ui/win32/handles.h"

#include <windows.h>

namespace saihan {

// The system's message font, the one its dialogs use, for a window at `dpi`:
// at its own size, or at `points`.
Font messageFont(UINT dpi);
Font messageFontAt(int points, UINT dpi);

} // namespace saihan
