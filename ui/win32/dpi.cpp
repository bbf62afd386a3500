#include "ui/win32/dpi.h"

namespace saihan {

void fitClientArea(HWND window, design::Extent client, UINT dpi)
{
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
    const int width = pixelsAt(client.width, dpi);
    const int height = pixelsAt(client.height, dpi);
    RECT outer{0, 0, width, height};
    ::AdjustWindowRectExForDpi(&outer, style, ::GetMenu(window) != nullptr, exStyle, dpi);
    const UINT keepPlace = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, keepPlace);
    RECT inner{};
    ::GetClientRect(window, &inner);
    const int missing = height - (inner.bottom - inner.top);
    if (missing != 0)
        ::SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + missing, keepPlace);
}

} // namespace saihan
