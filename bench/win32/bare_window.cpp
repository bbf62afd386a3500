// The floor for saihan.exe's start-up: a bare Win32 program with the same
// window, menu and controls, and nothing else.
#include <windows.h>

#include <commctrl.h>

#include <initializer_list>

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing here posts WM_QUIT, so closing the window ends the process directly instead of
    // through the message loop.
    if (message == WM_CLOSE)
        ::ExitProcess(0);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND child(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, int x, int y, int w, int h)
{
    return ::CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    // Registers the progress bar's window class; creating a PROGRESS_CLASSW child relies on it.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    // A system colour given as a class brush must be its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"bare";
    ::RegisterClassExW(&windowClass);

    // The items only have to be there: windowProc does not handle WM_COMMAND, so choosing one does
    // nothing.
    const HMENU file = ::CreatePopupMenu();
    ::AppendMenuW(file, MF_STRING, 100, L"ゲーム開始(&S)");
    ::AppendMenuW(file, MF_STRING, 101, L"HighScore");
    ::AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(file, MF_STRING, 103, L"終了(&X)");
    const HMENU bar = ::CreateMenu();
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"ﾌｧｲﾙ(&F)");

    // The client area wanted, 187 by 171 pixels. AdjustWindowRectEx grows it by the frame, the
    // caption and one menu row (the TRUE), moving left and top below zero, so the window's size is
    // taken as right - left and bottom - top.
    RECT outer{0, 0, 187, 171};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    ::AdjustWindowRectEx(&outer, style, TRUE, 0);
    const HWND window =
        ::CreateWindowExW(0, L"bare", L"bare", style, CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                          outer.bottom - outer.top, nullptr, bar, instance, nullptr);
    NONCLIENTMETRICSW metrics{};
    // The call checks this size, so it must be set first.
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    const HFONT font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    LOGFONTW big = metrics.lfMessageFont;
    // A negative height asks for characters 96 pixels high, not counting the internal leading that
    // a positive cell height would include.
    big.lfHeight = -96;
    const HFONT word = ::CreateFontIndirectW(&big);

    ::SendMessageW(child(window, L"STATIC", L"", SS_CENTER, 16, 8, 105, 89), WM_SETFONT, reinterpret_cast<WPARAM>(word),
                   FALSE);
    for (const HWND label : {child(window, L"STATIC", L"スコア", SS_CENTER, 144, 8, 33, 12),
                             child(window, L"STATIC", L"0", SS_RIGHT, 136, 24, 41, 17),
                             child(window, L"STATIC", L"残り時間", SS_CENTER, 136, 48, 47, 12),
                             child(window, L"STATIC", L"30", SS_CENTER, 166, 64, 13, 12)})
        ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // child() makes every control visible, so the bar and the buttons are hidden again afterwards:
    // they are created but take no part in the first paint.
    const HWND progress = child(window, PROGRESS_CLASSW, nullptr, 0, 32, 112, 121, 17);
    ::SendMessageW(progress, PBM_SETRANGE32, 0, 10);
    ::ShowWindow(progress, SW_HIDE);
    // Left edges fall at 8, 64 and 120. With a width of 49 that leaves gaps of 7 pixels, and the
    // last button ends at 169, inside the 187 of the client area.
    for (int i = 0; i < 3; ++i) {
        const HWND button = child(window, L"BUTTON", L"", WS_TABSTOP | BS_PUSHBUTTON, 8 + 56 * i, 136, 49, 25);
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        ::ShowWindow(button, SW_HIDE);
    }
    ::ShowWindow(window, show);
    ::UpdateWindow(window);
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
