#include "ui/win32/form_window.h"

#include "ui/win32/resources.h"

namespace saihan {

void registerFormClass(const wchar_t* name, WNDPROC windowProc, int iconResource)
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
    // Windows made at the system's DPI show these from the start, which costs
    // less than setting icons of their own before they first show. They last
    // as long as the class, the life of the program.
    if (iconResource != 0) {
        windowClass.hIcon = loadIconAt(iconResource, SM_CXICON, ::GetDpiForSystem());
        windowClass.hIconSm = loadIconAt(iconResource, SM_CXSMICON, ::GetDpiForSystem());
    }
    ::RegisterClassExW(&windowClass);
}

HICON loadIconAt(int resource, int metric, UINT dpi)
{
    const int size = ::GetSystemMetricsForDpi(metric, dpi);
    return static_cast<HICON>(
        ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), IMAGE_ICON, size, size, 0));
}

void ProgramIcons::showIn(HWND window, UINT dpi)
{
    // The window shows the new icons before the old ones go.
    Icon big(loadIconAt(SAIHAN_ICON, SM_CXICON, dpi));
    Icon small(loadIconAt(SAIHAN_ICON, SM_CXSMICON, dpi));
    ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    big_ = std::move(big);
    small_ = std::move(small);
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
