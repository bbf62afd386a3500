#include "ui/win32/form_window.h"

namespace saihan {

void registerFormClass(const wchar_t* name, WNDPROC windowProc)
{
    WNDCLASSEXW windowClass{};
    if (::GetClassInfoExW(::GetModuleHandleW(nullptr), name, &windowClass))
        return;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    ::RegisterClassExW(&windowClass);
}

bool refusesResizing(UINT message, WPARAM wParam)
{
    const WPARAM command = wParam & 0xFFF0;
    return message == WM_SYSCOMMAND && (command == SC_MAXIMIZE || command == SC_SIZE);
}

UINT moveForNewDpi(HWND window, WPARAM wParam, LPARAM lParam)
{
    const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
    ::SetWindowPos(window, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return HIWORD(wParam);
}

} // namespace saihan
