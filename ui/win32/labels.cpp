#include "ui/win32/labels.h"

#include "ui/win32/dpi.h"

#include <algorithm>
#include <cstdlib>

namespace saihan {

namespace {

// The size of `text` in `font`: its width, and the font's line height.
// Measured on a memory DC, which costs no round trip to wine's server as a
// window's DC does.
SIZE textExtent(HFONT font, std::wstring_view text)
{
    const MemoryDc dc(::CreateCompatibleDC(nullptr));
    const HGDIOBJ before = ::SelectObject(dc.get(), font);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc.get(), &metrics);
    extent.cy = metrics.tmHeight;
    ::SelectObject(dc.get(), before);
    return extent;
}

HFONT fontOf(HWND label)
{
    return reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
}

// Gives the label the size of `caption` in its font, keeping its top left;
// a label of that size already is left alone.
void takeSizeOf(HWND label, std::wstring_view caption)
{
    const SIZE extent = textExtent(fontOf(label), caption);
    RECT now{};
    ::GetWindowRect(label, &now);
    if (now.right - now.left == extent.cx && now.bottom - now.top == extent.cy)
        return;
    ::SetWindowPos(label, nullptr, 0, 0, extent.cx, extent.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// MoveWindow places a child in its parent's client coordinates, while GetWindowRect reports screen
// coordinates, so both corners are mapped across.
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
        const SIZE extent = textExtent(font, caption);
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
    takeSizeOf(label, captionOf(label));
    // The caption was drawn in the old box or font; a move repaints only what
    // it uncovers, which would keep part of that drawing.
    ::InvalidateRect(label, nullptr, TRUE);
}

void setFittedCaption(HWND label, const std::wstring& caption)
{
    takeSizeOf(label, caption);
    ::SetWindowTextW(label, caption.c_str()); // which draws it whole, in the new box
}

Font growLeftToFit(HWND label, int leftmost)
{
    const RECT place = placeInParent(label);
    const std::wstring caption = captionOf(label);
    const HFONT font = fontOf(label);
    LONG width = textExtent(font, caption).cx;
    if (width <= place.right - place.left)
        return {};
    const LONG room = place.right - std::min<LONG>(leftmost, place.left);
    Font smaller;
    LOGFONTW face{};
    ::GetObjectW(font, sizeof face, &face);
    while (width > room && std::abs(face.lfHeight) > 1) {
        face.lfHeight += face.lfHeight < 0 ? 1 : -1;
        smaller.reset(::CreateFontIndirectW(&face));
        width = textExtent(smaller.get(), caption).cx;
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
    // The reported length can exceed the text really copied, so the string is cut to the count
    // returned; the extra 1 is room for the terminator.
    if (!caption.empty())
        caption.resize(
            static_cast<std::size_t>(::GetWindowTextW(window, caption.data(), static_cast<int>(caption.size()) + 1)));
    return caption;
}

} // namespace saihan
