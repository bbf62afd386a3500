#pragma once

#include "toolkit/form_design.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace saihan {

// A plain label of a design: a STATIC control with its alignment, in its box
// at `dpi` and in `font`, sized for its caption as the design says.
HWND createLabel(HWND parent, const design::LabelDesign& design, std::wstring_view caption, HFONT font, UINT dpi);

// Puts the label in `box` at `dpi`, its design's own box or a row's, and
// sizes it for its caption as the design says: an auto-size label takes the
// caption's size, one that grows left widens to the left to show it whole.
void layOutLabel(HWND label, const design::LabelDesign& design, design::Box box, UINT dpi);

// Takes the size of the caption in the label's font, keeping the top left.
void fitToCaption(HWND label);

// Widens the label to the left when its caption is wider than its box, so
// that every digit shows and the right edge stays put.
void growLeftToFit(HWND label);

std::wstring captionOf(HWND window);

} // namespace saihan
