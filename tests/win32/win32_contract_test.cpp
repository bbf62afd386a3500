// The toolkit's contract on the real Win32 controls, under wine.
#include "toolkit_contract.h"

#include "support/case_name.h"
#include "ui/win32/labels.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_pump.h"
#include "system/win32/precise_timer_period.h"
#include "ui/win32/win32_toolkit.h"
#include "win32_text/system_text.h"

#include "shown_pixels.h"

#include <commctrl.h>

#include <gtest/gtest.h>

namespace saihan::test {

namespace {

RECT placeOf(HWND control)
{
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

Rgb rgbOf(COLORREF colour)
{
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// The box that a message box of this thread shows, once it is up; closed by OK.
BoxSeen* boxSeen = nullptr;

BOOL CALLBACK inspectBox(HWND window, LPARAM)
{
    wchar_t className[16]{};
    ::GetClassNameW(window, className, 16);
    if (std::wstring_view(className) != L"#32770" || !::IsWindowVisible(window))
        return TRUE;
    wchar_t text[256]{};
    ::GetWindowTextW(window, text, 256);
    boxSeen->title = narrow(text);
    ::GetDlgItemTextW(window, 0xFFFF, text, 256);
    boxSeen->text = narrow(text);
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::GetClassNameW(child, className, 16);
        const LONG style = ::GetWindowLongW(child, GWL_STYLE);
        if (std::wstring_view(className) == L"Button" && (style & WS_VISIBLE))
            ++boxSeen->buttons;
        if (std::wstring_view(className) == L"Static" && (style & SS_TYPEMASK) == SS_ICON && (style & WS_VISIBLE) &&
            ::SendMessageW(child, STM_GETICON, 0, 0) != 0)
            boxSeen->icon = true;
    }
    ::PostMessageW(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK lookForTheBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::EnumThreadWindows(::GetCurrentThreadId(), inspectBox, 0);
    if (!boxSeen->title.empty())
        ::KillTimer(nullptr, timer);
}

} // namespace

class Win32UnderTest final : public ToolkitUnderTest {
public:
    Win32UnderTest()
    {
        form.show(SW_SHOWNORMAL);
        ::SetForegroundWindow(form.hwnd());
        runPendingMessages(nullptr);
    }

    Toolkit& toolkit() override { return win32; }
    std::string caption(Label which) override
    {
        if (which == Label::Label1)
            return narrow(captionOf(form.Label1.hwnd()));
        return narrow(captionOf(plain(which)));
    }
    int points(Label which) override
    {
        if (which == Label::Label1)
            return form.Label1.points();
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(plain(which), WM_GETFONT, 0, 0)), sizeof font, &font);
        return ::MulDiv(-font.lfHeight, 72, static_cast<int>(form.dpi()));
    }
    // The colour the window gives the label to draw its caption in.
    Rgb ink(Label which) override
    {
        if (which == Label::Label1)
            return rgbOf(form.Label1.ink());
        const HDC dc = ::CreateCompatibleDC(nullptr);
        ::SendMessageW(form.hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(plain(which)));
        const COLORREF colour = ::GetTextColor(dc);
        ::DeleteDC(dc);
        return rgbOf(colour);
    }
    int left(Label which) override { return placeOf(hwndOf(which)).left; }
    int width(Label which) override
    {
        const RECT place = placeOf(hwndOf(which));
        return place.right - place.left;
    }
    std::vector<std::uint32_t> shownPixels(Label which) override
    {
        runPendingMessages(nullptr);
        ::UpdateWindow(form.hwnd());
        return shownPixelsOf(hwndOf(which));
    }
    std::vector<std::uint32_t> freshPixels(Label which) override
    {
        ::RedrawWindow(hwndOf(which), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return shownPixelsOf(hwndOf(which));
    }
    std::string buttonCaption(int index) override { return narrow(captionOf(button(index))); }
    bool buttonShown(int index) override { return ::IsWindowVisible(button(index)); }
    int focusedButton() override
    {
        for (int i = 0; i < 3; ++i) {
            if (::GetFocus() == button(i))
                return i;
        }
        return -1;
    }
    bool barShown() override { return ::IsWindowVisible(form.ProgressBar1); }
    int barPosition() override { return static_cast<int>(::SendMessageW(form.ProgressBar1, PBM_GETPOS, 0, 0)); }
    bool menuEnabled(MenuItem item) override
    {
        const UINT id = item == MenuItem::mnuFileS ? MainForm::mnuFileS : MainForm::mnuFileH;
        return !(::GetMenuState(form.menu, id, MF_BYCOMMAND) & MF_GRAYED);
    }
    bool timerOn(Timer timer) override { return win32.timerRunning(timer); }
    std::optional<int> untilTick(Timer) override { return std::nullopt; }
    void letTimePass(int milliseconds) override
    {
        ::Sleep(static_cast<DWORD>(milliseconds));
        runPendingMessages(nullptr);
    }
    BoxSeen showBox(std::string_view text, std::string_view title) override
    {
        BoxSeen seen;
        boxSeen = &seen;
        ::SetTimer(nullptr, 0, 10, lookForTheBox);
        win32.messageBox(text, title);
        boxSeen = nullptr;
        return seen;
    }

private:
    HWND plain(Label which) const { return which == Label::Label2 ? form.Label2 : form.Label3; }
    HWND hwndOf(Label which) const { return which == Label::Label1 ? form.Label1.hwnd() : plain(which); }
    HWND button(int index) const { return form.Command1.at(static_cast<std::size_t>(index)); }

    MainForm form;
    PreciseTimerPeriod period;
    Win32Toolkit win32{form, period};
};

class Win32ToolkitContract : public ::testing::TestWithParam<ContractCase> {};

TEST_P(Win32ToolkitContract, Holds)
{
    Win32UnderTest t;
    GetParam().check(t);
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32ToolkitContract, ::testing::ValuesIn(toolkitContract()), caseName);

} // namespace saihan::test
