#pragma once

#include "toolkit/palette.h"
#include "ui/win32/ui_font.h"

#include <windows.h>

#include <optional>
#include <string>

namespace saihan {

constexpr COLORREF colorRefOf(Rgb colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

// The big word: an owner-drawn STATIC whose caption is centred by its ink,
// not by the font's line box, so that a 72-point character in a box shorter
// than the font's line keeps every stroke.
class WordLabel {
public:
    // At `place`, in the system's font at `dpi` until given a size.
    void create(HWND parent, std::wstring_view caption, RECT place, UINT dpi);
    HWND hwnd() const { return hwnd_; }

    void setCaption(std::wstring_view caption);
    void setPoints(int points);
    void setInk(COLORREF ink);
    void useDpi(UINT dpi);

    // WM_DRAWITEM for this label.
    void draw(const DRAWITEMSTRUCT& item);

    int points() const { return points_; }
    COLORREF ink() const { return ink_; }

private:
    void remakeFont();
    RECT inkBounds(HDC reference);

    HWND hwnd_ = nullptr;
    std::wstring caption_;
    int points_ = 0;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    COLORREF ink_ = RGB(0, 0, 0);
    Font font_;
    std::optional<RECT> inkBounds_; // of caption_ in font_, from the text origin
};

} // namespace saihan
