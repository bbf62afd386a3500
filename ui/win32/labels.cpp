#include "ui/win32/labels.h"

#include "ui/win32/dpi.h"

#include <algorithm>
#include <cstdlib>

namespace saihan {

namespace {

// The size of `text` in `font` as `window` draws it: its width, and the
// font's line height.
SIZE textExtent(HWND window, HFONT font, std::wstring_view text)
{
    const HDC dc = ::GetDC(window);
    const HGDIOBJ before = ::SelectObject(dc, font);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    extent.cy = metrics.tmHeight;
    ::SelectObject(dc, before);
    ::ReleaseDC(window, dc);
    return extent;
}

SIZE captionExtent(HWND label)
{
    return textExtent(label, reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)), captionOf(label));
}

} // namespace

RECT placeInParent(HWND control)
{
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

HWND createLabel(HWND parent, const design::LabelDesign& design, std::wstring_view caption, HFONT font, UINT dpi)
{
    const DWORD alignment = design.alignment == design::Alignment::Right ? SS_RIGHT : SS_CENTER;
    RECT place = placeAt(design.box, dpi);
    if (design.autoSize) {
        const SIZE extent = textExtent(parent, font, caption);
        place.right = place.left + extent.cx;
        place.bottom = place.top + extent.cy;
    }
    const HWND label =
        ::CreateWindowExW(0, L"STATIC", std::wstring(caption).c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX | alignment,
                          place.left, place.top, place.right - place.left, place.bottom - place.top, parent, nullptr,
                          ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return label;
}

void layOutLabel(HWND label, const design::LabelDesign& design, design::Box box, UINT dpi)
{
    moveTo(label, box, dpi);
    if (design.autoSize)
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

Font growLeftToFit(HWND label, int leftmost)
{
    const RECT place = placeInParent(label);
    const std::wstring caption = captionOf(label);
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
    LONG width = textExtent(label, font, caption).cx;
    if (width <= place.right - place.left)
        return {};
    const LONG room = place.right - std::min<LONG>(leftmost, place.left);
    Font smaller;
    LOGFONTW face{};
    ::GetObjectW(font, sizeof face, &face);
    while (width > room && std::abs(face.lfHeight) > 1) {
        face.lfHeight += face.lfHeight < 0 ? 1 : -1;
        smaller.reset(::CreateFontIndirectW(&face));
        width = textExtent(label, smaller.get(), caption).cx;
    }
    if (smaller)
        ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(smaller.get()), FALSE);
    width = std::min(width, room);
    ::MoveWindow(label, place.right - width, place.top, width, place.bottom - place.top, TRUE);
    return smaller;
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
