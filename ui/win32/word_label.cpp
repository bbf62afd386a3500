/*
 * Draws a word centred by the pixels its strokes cover. Changes to caption, size, colour or DPI
 * are stored and the window is invalidated; draw later paints from the stored state. The ink
 * bounds are measured on the first draw that needs them, by rendering the text off screen, and
 * then cached. They depend on caption and font, so a change of either clears them, while a change
 * of colour keeps them.
 */
#include "ui/win32/word_label.h"

#include "toolkit/form_design.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace saihan {

namespace {

constexpr COLORREF kBlankPixel = 0x00FFFFFF;

// Where a text's pixels fall when it is drawn at (0, 0): found by drawing it,
// so that linked fallback fonts are measured as the screen shows them.
RECT measureInk(HDC reference, HFONT font, const std::wstring& text)
{
    const HGDIOBJ referenceBefore = ::SelectObject(reference, font);
    SIZE extent{};
    ::GetTextExtentPoint32W(reference, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(reference, &metrics);
    ::SelectObject(reference, referenceBefore);

    const int margin = metrics.tmHeight; // room for overhangs on every side
    const int width = extent.cx + 2 * margin;
    const int height = metrics.tmHeight + 2 * margin;
    BITMAPINFO info{};
    // The negative height stores the rows from the top down, so y * width + x finds pixel (x, y);
    // at 32 bits a pixel, rows need no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const Bitmap bitmap(::CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const MemoryDc canvas(::CreateCompatibleDC(reference));
    RECT ink{0, 0, 0, 0};
    if (!bitmap || !canvas)
        return ink;
    const HGDIOBJ bitmapBefore = ::SelectObject(canvas.get(), bitmap.get());
    const HGDIOBJ fontBefore = ::SelectObject(canvas.get(), font);
    const RECT all{0, 0, width, height};
    ::FillRect(canvas.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetBkMode(canvas.get(), TRANSPARENT);
    ::SetTextColor(canvas.get(), RGB(0, 0, 0));
    ::TextOutW(canvas.get(), margin, margin, text.c_str(), static_cast<int>(text.size()));
    ::GdiFlush();

    // GDI may batch its drawing, so the bits can be read directly only after the flush above.
    const std::span pixels(static_cast<const std::uint32_t*>(bits), static_cast<std::size_t>(width * height));
    bool found = false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The top byte is no part of the colour and is masked off. Anything short of pure
            // white counts as ink, so the pale edges of smoothed strokes fall inside the bounds.
            if ((pixels[static_cast<std::size_t>(y * width + x)] & 0x00FFFFFF) == kBlankPixel)
                continue;
            if (!found) {
                // Right and bottom lie one past the ink: a lone pixel at (40, 50) gives {40, 50,
                // 41, 51}, which a margin of 30 turns into {10, 20, 11, 21} at the end.
                ink = {x, y, x + 1, y + 1};
                found = true;
            }
            ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                   std::max<LONG>(ink.bottom, y + 1)};
        }
    }
    ::SelectObject(canvas.get(), fontBefore);
    ::SelectObject(canvas.get(), bitmapBefore);
    ::OffsetRect(&ink, -margin, -margin);
    return ink;
}

} // namespace

void WordLabel::create(HWND parent, std::wstring_view caption, RECT place, UINT dpi)
{
    caption_ = caption;
    dpi_ = dpi;
    font_ = messageFont(dpi_);
    // SS_OWNERDRAW makes the parent receive WM_DRAWITEM, and it has to pass that on to draw for
    // the word to appear.
    hwnd_ = ::CreateWindowExW(0, L"STATIC", caption_.c_str(), WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, place.left,
                              place.top, place.right - place.left, place.bottom - place.top, parent, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
}

void WordLabel::setCaption(std::wstring_view caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    inkBounds_.reset();
    ::SetWindowTextW(hwnd_, caption_.c_str()); // for screen readers; the label is drawn from caption_
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void WordLabel::setPoints(int points)
{
    // Without a font the same size is not a repeat, and one is still made.
    if (points == points_ && font_)
        return;
    points_ = points;
    remakeFont();
}

void WordLabel::setInk(COLORREF ink)
{
    if (ink == ink_)
        return;
    ink_ = ink;
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void WordLabel::useDpi(UINT dpi)
{
    dpi_ = dpi;
    remakeFont();
}

void WordLabel::remakeFont()
{
    // A size of 0, the initial value, means the message font's own size. The assignment frees the
    // old font, which draw and measureInk never leave selected in a DC.
    font_ = points_ > 0 ? messageFontAt(points_, dpi_) : messageFont(dpi_);
    inkBounds_.reset();
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

RECT WordLabel::inkBounds(HDC reference)
{
    if (!inkBounds_)
        inkBounds_ = measureInk(reference, font_.get(), caption_);
    return *inkBounds_;
}

void WordLabel::draw(const DRAWITEMSTRUCT& item)
{
    // Filled before the check for an empty caption, so that clearing the caption also wipes the
    // old word.
    const RECT box = item.rcItem;
    ::SetDCBrushColor(item.hDC, colorRefOf(design::main_form::kLabel1BackColour));
    ::FillRect(item.hDC, &box, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
    if (caption_.empty() || !font_)
        return;
    const RECT ink = inkBounds(item.hDC);
    // Puts the middle of the ink on the middle of the box. For a box from 0 to 100 and ink from 10
    // to 50, x is (100 - 60) / 2 = 20, so the ink runs from 30 to 70.
    const int x = (box.left + box.right - ink.left - ink.right) / 2;
    const int y = (box.top + box.bottom - ink.top - ink.bottom) / 2;
    const HGDIOBJ before = ::SelectObject(item.hDC, font_.get());
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, ink_);
    ::TextOutW(item.hDC, x, y, caption_.c_str(), static_cast<int>(caption_.size()));
    ::SelectObject(item.hDC, before);
}

} // namespace saihan
