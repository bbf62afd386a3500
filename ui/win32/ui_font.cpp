/*
 * Makes fonts from the system's message font at a given DPI; the caller owns each one.
 */
#include "ui/win32/ui_font.h"

namespace saihan {

namespace {

constexpr int kPointsPerInch = 72;

LOGFONTW messageLogFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, dpi)) {
        LOGFONTW fallback{};
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof fallback, &fallback);
        return fallback;
    }
    return metrics.lfMessageFont;
}

} // namespace

Font messageFont(UINT dpi)
{
    const LOGFONTW font = messageLogFont(dpi);
    return Font(::CreateFontIndirectW(&font));
}

Font messageFontAt(int points, UINT dpi)
{
    LOGFONTW font = messageLogFont(dpi);
    // 12 points at 96 DPI give 12 * 96 / 72 = 16, so the height is -16; the minus sign asks for
    // the characters' height, not the line cell's.
    font.lfHeight = -::MulDiv(points, static_cast<int>(dpi), kPointsPerInch);
    font.lfWidth = 0;
    return Font(::CreateFontIndirectW(&font));
}

} // namespace saihan
