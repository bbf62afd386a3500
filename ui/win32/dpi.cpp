/*
 * Turns a design's client size into the outer window size that yields it at a given DPI, and
 * resizes an existing window to match. The resizing starts from the computed size, then measures
 * the real client area to correct the height.
 */
#include "ui/win32/dpi.h"

namespace saihan {

SIZE outerSizeFor(DWORD style, DWORD exStyle, bool hasMenu, design::Extent client, UINT dpi)
{
    const SIZE inner = sizeAt(client, dpi);
    RECT outer{0, 0, inner.cx, inner.cy};
    ::AdjustWindowRectExForDpi(&outer, style, hasMenu, exStyle, dpi);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void fitClientArea(HWND window, design::Extent client, UINT dpi)
{
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
    const SIZE wanted = sizeAt(client, dpi);
    const auto clientSize = [window] {
        RECT inner{};
        ::GetClientRect(window, &inner);
        return SIZE{inner.right, inner.bottom};
    };
    if (const SIZE now = clientSize(); now.cx == wanted.cx && now.cy == wanted.cy)
        return;
    const SIZE outer = outerSizeFor(style, exStyle, ::GetMenu(window) != nullptr, client, dpi);
    const UINT keepPlace = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, keepPlace);
    // A wrapped menu bar takes its extra rows from the client area: with 300 pixels wanted and 280
    // measured, 20 more go onto the outer height.
    const int missing = wanted.cy - clientSize().cy;
    if (missing != 0)
        ::SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy + missing, keepPlace);
}

} // namespace saihan
