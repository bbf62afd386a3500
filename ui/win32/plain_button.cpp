#include "ui/win32/plain_button.h"

#include <commctrl.h>

namespace saihan {

namespace {

constexpr UINT_PTR kPlainButton = 1;

// Answers the dialog manager as a button that is no push button, the one
// kind that it never makes the default; everything else stays the button's.
LRESULT CALLBACK plainButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_NCDESTROY)
        ::RemoveWindowSubclass(button, &plainButtonProc, kPlainButton);
    const LRESULT answer = ::DefSubclassProc(button, message, wParam, lParam);
    if (message == WM_GETDLGCODE)
        return answer & ~static_cast<LRESULT>(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    return answer;
}

} // namespace

void keepPlain(HWND button)
{
    ::SetWindowSubclass(button, &plainButtonProc, kPlainButton, 0);
}

} // namespace saihan
