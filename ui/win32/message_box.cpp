#include "ui/win32/message_box.h"

#include "ui/win32/form_window.h"
#include "ui/win32/resources.h"

#include <cwchar>
#include <memory>

namespace saihan {

namespace {

bool isDialogBox(HWND window)
{
    wchar_t name[8]{};
    return ::GetClassNameW(window, name, 8) > 0 && std::wcscmp(name, L"#32770") == 0;
}

// Seen before the box's own procedure: the box takes the icons as it starts
// and they go with it, so that nothing outlives it whatever closes it.
LRESULT CALLBACK iconsForTheBox(int code, WPARAM wParam, LPARAM lParam)
{
    const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && isDialogBox(call.hwnd)) {
        if (call.message == WM_INITDIALOG) {
            const UINT dpi = ::GetDpiForWindow(call.hwnd);
            for (const auto& [kind, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}})
                ::SendMessageW(call.hwnd, WM_SETICON, kind,
                               reinterpret_cast<LPARAM>(loadIconAt(SAIHAN_ICON, metric, dpi)));
        } else if (call.message == WM_NCDESTROY) {
            for (const WPARAM kind : {ICON_BIG, ICON_SMALL})
                ::DestroyIcon(reinterpret_cast<HICON>(::SendMessageW(call.hwnd, WM_GETICON, kind, 0)));
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

using Hook = std::unique_ptr<std::remove_pointer_t<HHOOK>, HandleDeleter<&::UnhookWindowsHookEx>>;

} // namespace

int messageBoxWithProgramIcon(HWND owner, const std::wstring& text, const std::wstring& title, UINT type)
{
    // Only this thread's windows, and only while this box is up.
    const Hook hook(::SetWindowsHookExW(WH_CALLWNDPROC, iconsForTheBox, nullptr, ::GetCurrentThreadId()));
    return ::MessageBoxW(owner, text.c_str(), title.c_str(), type);
}

} // namespace saihan
