#pragma once

#include "ui/win32/handles.h"

#include <windows.h>

namespace saihan {

// Registers a form's window class once, with the dialog face as background
// and, if given, the program's icon resource at the system's DPI.
void registerFormClass(const wchar_t* name, WNDPROC windowProc, int iconResource = 0);

// An icon resource at the size of a system metric (SM_CXICON, SM_CXSMICON)
// at `dpi`; the caller destroys it.
HICON loadIconAt(int resource, int metric, UINT dpi);

// The program's icon on a window of its own, in the title bar and the task
// switcher, at the sizes the system metrics ask at `dpi`. Set on the window
// itself, as dialogs take theirs: a modal frame shows no default icon.
class ProgramIcons {
public:
    void showIn(HWND window, UINT dpi);

private:
    Icon big_;
    Icon small_;
};

// The window procedure of a form's class: the form, passed to CreateWindowExW,
// is kept in the window's user data and handles every message from
// WM_NCCREATE on.
template <class Form> LRESULT CALLBACK formWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return form ? form->handle(window, message, wParam, lParam) : ::DefWindowProcW(window, message, wParam, lParam);
}

// What a fixed-size form refuses: Maximize and Size, which the system menu
// does not offer without a maximize box or a sizing border, but a program or
// a shell gesture may still send.
bool refusesResizing(UINT message, WPARAM wParam);

// The DPI of WM_DPICHANGED, once the window is at its suggested place.
UINT moveForNewDpi(HWND window, WPARAM wParam, LPARAM lParam);

} // namespace saihan
