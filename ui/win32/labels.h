#pragma once

#include "toolkit/form_design.h"
#include "ui/win32/handles.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace saihan {

// A plain label of a design: a STATIC control with its alignment, in its box
// at `dpi` and in `font`, the caption's size if it is an auto-size one.
HWND createLabel(HWND parent, const design::LabelDesign& design, std::wstring_view caption, HFONT font, UINT dpi);

// Puts the label in `box` at `dpi`, its design's own box or a row's, at the
// caption's size if it is an auto-size one.
void layOutLabel(HWND label, const design::LabelDesign& design, design::Box box, UINT dpi);

// Takes the size of the caption in the label's font, keeping the top left.
void fitToCaption(HWND label);

// Shows `caption` in an auto-size label: the label takes its size first,
// only if that changes, and then draws it.
void setFittedCaption(HWND label, const std::wstring& caption);

// Widens the label to the left when its caption is wider than its box, so
// that every digit shows and the right edge stays put, but never past
// `leftmost`: a caption too wide for that takes a smaller font, which is
// returned for the caller to keep while the label shows it.
[[nodiscard]] Font growLeftToFit(HWND label, int leftmost);

std::wstring captionOf(HWND window);

// Where a control stands within its parent's client area.
RECT placeInParent(HWND control);

} // namespace saihan
