#pragma once

#include "shown_pixels.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace saihan::test {

// Where a control stands within its parent's client area.
inline RECT placeOf(HWND control)
{
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// As the system tells a window that it is now on a monitor of `dpi`.
inline void moveToDpi(HWND window, UINT dpi)
{
    RECT suggested{};
    ::GetWindowRect(window, &suggested);
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// The width of an icon's image; 0 for none.
inline int iconSize(HICON icon)
{
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info))
        return 0;
    BITMAP mask{};
    ::GetObjectW(info.hbmMask, sizeof mask, &mask);
    ::DeleteObject(info.hbmMask);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    return mask.bmWidth;
}

// An icon drawn at its own size on white, row by row.
inline std::vector<std::uint32_t> iconPixels(HICON icon)
{
    const int size = iconSize(icon);
    return drawnPixels(size, size, [&](HDC canvas) {
        const RECT all{0, 0, size, size};
        ::FillRect(canvas, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::DrawIconEx(canvas, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    });
}

} // namespace saihan::test
