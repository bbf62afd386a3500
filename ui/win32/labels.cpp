#include "ui/win32/labels.h"

#include "ui/win32/dpi.h"

namespace saihan {

namespace {

SIZE captionExtent(HWND label)
{
    const std::wstring caption = captionOf(label);
    const HDC dc = ::GetDC(label);
    const HGDIOBJ before = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    extent.cy = metrics.tmHeight;
    ::SelectObject(dc, before);
    ::ReleaseDC(label, dc);
    return extent;
}

RECT placeInParent(HWND control)
{
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

} // namespace

HWND createLabel(HWND parent, const design::LabelDesign& design, std::wstring_view caption)
{
    const DWORD alignment = design.alignment == design::Alignment::Right ? SS_RIGHT : SS_CENTER;
    return ::CreateWindowExW(0, L"STATIC", std::wstring(caption).c_str(),
                             WS_CHILD | WS_VISIBLE | SS_NOPREFIX | alignment, 0, 0, 0, 0, parent, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

void layOutLabel(HWND label, design::Box box, bool autoSize, UINT dpi)
{
    moveTo(label, box, dpi);
    if (autoSize)
        fitToCaption(label);
}

void fitToCaption(HWND label)
{
    const RECT place = placeInParent(label);
    const SIZE extent = captionExtent(label);
    ::MoveWindow(label, place.left, place.top, extent.cx, extent.cy, TRUE);
    // The caption was drawn centred in the old box when it was set; a move
    // repaints only what it uncovers, which would keep part of that drawing.
    ::InvalidateRect(label, nullptr, TRUE);
}

void growLeftToFit(HWND label)
{
    const RECT place = placeInParent(label);
    const SIZE extent = captionExtent(label);
    if (extent.cx <= place.right - place.left)
        return;
    ::MoveWindow(label, place.right - extent.cx, place.top, extent.cx, place.bottom - place.top, TRUE);
}

std::wstring captionOf(HWND window)
{
    std::wstring caption(static_cast<std::size_t>(::GetWindowTextLengthW(window)), L'\0');
    if (!caption.empty())
        caption.resize(
            static_cast<std::size_t>(::GetWindowTextW(window, caption.data(), static_cast<int>(caption.size()) + 1)));
    return caption;
}

} // namespace saihan
