#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace saihan {

struct FontDeleter {
    void operator()(HFONT font) const { ::DeleteObject(font); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The system's message font, the one its dialogs use, for a window at `dpi`:
// at its own size, or at `points`.
Font messageFont(UINT dpi);
Font messageFontAt(int points, UINT dpi);

} // namespace saihan
