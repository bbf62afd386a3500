#pragma once

#include "toolkit/form_design.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace saihan {

// A plain label of a design: a STATIC control with its alignment, in its box
// at `dpi` and in `font`. An auto-size label takes the size of its caption.
HWND createLabel(HWND parent, const design::LabelDesign& design, std::wstring_view caption, HFONT font, UINT dpi);

// Puts the label in its box at `dpi`; an auto-size label then takes the size
// of its caption.
void layOutLabel(HWND label, design::Box box, bool autoSize, UINT dpi);

// Takes the size of the caption in the label's font, keeping the top left.
void fitToCaption(HWND label);

// Widens the label to the left when its caption is wider than its box, so
// that every digit shows and the right edge stays put.
void growLeftToFit(HWND label);

std::wstring captionOf(HWND window);

} // namespace saihan
