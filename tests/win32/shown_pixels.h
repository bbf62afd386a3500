/*
 * Copies what a control's client area shows on the screen into a 32-bit bitmap and returns its
 * pixels, so that a test can compare what is shown at two moments.
 */
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace saihan::test {

// The pixels of a control as its window shows them now, row by row.
inline std::vector<std::uint32_t> shownPixelsOf(HWND control)
{
    RECT client{};
    ::GetClientRect(control, &client);
    const HDC shown = ::GetDC(control);
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so that the first pixel in memory is the top
    // left one.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(shown, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC copy = ::CreateCompatibleDC(shown);
    const HGDIOBJ before = ::SelectObject(copy, bitmap);
    ::BitBlt(copy, 0, 0, client.right, client.bottom, shown, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    // Copied out here because the bits go with the bitmap when it is deleted.
    std::vector<std::uint32_t> pixels(first, first + client.right * client.bottom);
    ::SelectObject(copy, before);
    ::DeleteDC(copy);
    ::DeleteObject(bitmap);
    ::ReleaseDC(control, shown);
    return pixels;
}

} // namespace saihan::test
