// The main of the tests that show real windows under wine: GoogleTest's, with
// a watch on the thread's message boxes. A box that no test asked for fails
// its test as it shows, with its title and text, and is closed.
#include "support/expected_box.h"
#include "system/win32/system_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

namespace {

// A message box's text is its static control of this id.
constexpr int kBoxText = 0xFFFF;

bool isBox(HWND window)
{
    wchar_t className[16]{};
    ::GetClassNameW(window, className, 16);
    return std::wstring_view(className) == L"#32770" && ::GetDlgItem(window, kBoxText);
}

// Once the box has its words: after its WM_INITDIALOG, before its own loop runs.
LRESULT CALLBACK watchBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_INITDIALOG && isBox(call->hwnd)) {
        wchar_t title[256]{};
        wchar_t text[1024]{};
        ::GetWindowTextW(call->hwnd, title, 256);
        ::GetDlgItemTextW(call->hwnd, kBoxText, text, 1024);
        if (saihan::test::boxShown(saihan::narrow(title), saihan::narrow(text)))
            ::PostMessageW(call->hwnd, WM_COMMAND, IDOK, 0);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const HHOOK watch = ::SetWindowsHookExW(WH_CALLWNDPROCRET, watchBoxes, nullptr, ::GetCurrentThreadId());
    if (!watch) {
        std::fprintf(stderr, "no watch on message boxes: error %lu\n", ::GetLastError());
        return 1;
    }
    const int failed = RUN_ALL_TESTS();
    ::UnhookWindowsHookEx(watch);
    return failed;
}
