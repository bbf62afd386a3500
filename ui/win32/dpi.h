#pragma once

#include "toolkit/form_design.h"

#include <windows.h>

namespace saihan {

// Twips are 1/1440 inch at every DPI; rounding each edge keeps neighbours
// that touch at 96 dpi touching at any scale.
inline int pixelsAt(int twips, UINT dpi)
{
    return ::MulDiv(twips, static_cast<int>(dpi), design::kTwipsPerInch);
}

inline RECT placeAt(design::Box box, UINT dpi)
{
    return {pixelsAt(box.left, dpi), pixelsAt(box.top, dpi), pixelsAt(box.left + box.width, dpi),
            pixelsAt(box.top + box.height, dpi)};
}

inline SIZE sizeAt(design::Extent extent, UINT dpi)
{
    return {pixelsAt(extent.width, dpi), pixelsAt(extent.height, dpi)};
}

// Moves a child window to its design place at `dpi`.
inline void moveTo(HWND control, design::Box box, UINT dpi)
{
    const RECT place = placeAt(box, dpi);
    ::MoveWindow(control, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

// The outer size of a window of these styles whose client area is `client`
// at `dpi`, with a one-line menu bar when it has a menu.
SIZE outerSizeFor(DWORD style, DWORD exStyle, bool hasMenu, design::Extent client, UINT dpi);

// Sizes a top-level window so that its client area is `client` at `dpi`,
// keeping its top left. A menu bar that wraps is measured, not assumed.
void fitClientArea(HWND window, design::Extent client, UINT dpi);

} // namespace saihan
