#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace saihan::test {

// What `draw` puts on a fresh 32-bit canvas of `width` × `height`, row by
// row; `draw` gets the canvas's DC.
template <typename Draw> std::vector<std::uint32_t> drawnPixels(int width, int height, Draw draw)
{
    const HDC screen = ::GetDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC canvas = ::CreateCompatibleDC(screen);
    const HGDIOBJ before = ::SelectObject(canvas, bitmap);
    draw(canvas);
    ::GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(first, first + width * height);
    ::SelectObject(canvas, before);
    ::DeleteDC(canvas);
    ::DeleteObject(bitmap);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// The pixels of a control as its window shows them now, row by row.
inline std::vector<std::uint32_t> shownPixelsOf(HWND control)
{
    RECT client{};
    ::GetClientRect(control, &client);
    const HDC shown = ::GetDC(control);
    auto pixels = drawnPixels(client.right, client.bottom, [&](HDC canvas) {
        ::BitBlt(canvas, 0, 0, client.right, client.bottom, shown, 0, 0, SRCCOPY);
    });
    ::ReleaseDC(control, shown);
    return pixels;
}

} // namespace saihan::test
