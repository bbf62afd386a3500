// The toolkit's contract on the real Win32 controls, under wine, at every
// common DPI.
#include "toolkit_contract.h"

#include "support/case_name.h"
#include "support/expected_box.h"
#include "system/win32/precise_timer_period.h"
#include "system/win32/system_text.h"
#include "ui/win32/dpi.h"
#include "ui/win32/labels.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/win32_toolkit.h"

#include "shown_pixels.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <tuple>

namespace saihan::test {

namespace {

constexpr std::array<UINT, 4> kDpis{96, 120, 144, 192}; // 100 %, 125 %, 150 %, 200 %

// GetWindowRect answers in screen coordinates; mapping both corners into the parent's client area
// makes the result independent of where the window manager put the window.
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

// Called for the thread's top-level windows in turn: TRUE goes on to the next one, FALSE ends the
// search once a box has been read and told to close.
BOOL CALLBACK inspectBox(HWND window, LPARAM)
{
    wchar_t className[16]{};
    ::GetClassNameW(window, className, 16);
    // "#32770" is the system's window class for dialogs, message boxes among them. A box that is
    // not visible yet is left for a later tick of the timer.
    if (std::wstring_view(className) != L"#32770" || !::IsWindowVisible(window))
        return TRUE;
    wchar_t text[256]{};
    ::GetWindowTextW(window, text, 256);
    // lookForTheBox takes a non-empty title as the sign that the box was found, so showBox needs a
    // title that is not empty.
    boxSeen->title = narrow(text);
    ::GetDlgItemTextW(window, 0xFFFF, text, 256);
    boxSeen->text = narrow(text);
    // The count needs a value before the loop can increment it through the dereference.
    boxSeen->buttons = 0;
    boxSeen->icon = false;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::GetClassNameW(child, className, 16);
        const LONG style = ::GetWindowLongW(child, GWL_STYLE);
        if (std::wstring_view(className) == L"Button" && (style & WS_VISIBLE))
            ++*boxSeen->buttons;
        // The type of a static control is a number in its low bits, not a set of flags: SS_ICON is
        // 3, which shares bits with SS_CENTER (1) and SS_RIGHT (2). Hence the mask before the
        // comparison.
        if (std::wstring_view(className) == L"Static" && (style & SS_TYPEMASK) == SS_ICON && (style & WS_VISIBLE) &&
            ::SendMessageW(child, STM_GETICON, 0, 0) != 0)
            boxSeen->icon = true;
    }
    ::PostMessageW(window, WM_COMMAND, IDOK, 0);
    // The OK above is posted, not sent, so the box handles it in its own loop after this
    // inspection has returned.
    return FALSE;
}

// Runs from the message loop of the box itself, since messageBox does not return to the test while
// the box is up.
void CALLBACK lookForTheBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::EnumThreadWindows(::GetCurrentThreadId(), inspectBox, 0);
    // The timer stops before showBox sets boxSeen back to null, so that no later tick reads
    // through it.
    if (!boxSeen->title.empty())
        ::KillTimer(nullptr, timer);
}

// The class name serves as the window's title too. On a second call with the same name the first
// registration stands, so `procedure` counts only the first time.
HWND makeWindow(const wchar_t* className, WNDPROC procedure, DWORD style, HWND parent)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    ::RegisterClassW(&windowClass); // fails harmlessly once registered
    return ::CreateWindowExW(0, className, className, style, 0, 0, 200, 100, parent, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

// Events posted to a window of the test's own, each run when its message is
// handled.
std::deque<std::function<void()>> postedEvents;

// post() queues one function for one WM_APP message, so the queue has a front whenever this
// message arrives, and events run in the order they were posted.
LRESULT CALLBACK runPostedEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_APP)
        return ::DefWindowProcW(window, message, wParam, lParam);
    // Taken off the queue before it runs: an event may post another one or run a message loop, and
    // must not meet itself at the front again.
    std::function<void()> event = std::move(postedEvents.front());
    postedEvents.pop_front();
    event();
    return 0;
}

// The main window's own procedure, and the test's watch on its Timer events.
WNDPROC formProcedure = nullptr;
std::function<void(Timer)> tickWatch;

// The watch hears of a tick before the form handles it, and the message then goes on unchanged to
// the form's own procedure.
LRESULT CALLBACK watchFormTicks(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The check of tickWatch matters because calling an empty std::function throws.
    if (message == WM_TIMER && tickWatch && (wParam == MainForm::kTimer1 || wParam == MainForm::kTimer2))
        tickWatch(wParam == MainForm::kTimer1 ? Timer::Timer1 : Timer::Timer2);
    return ::CallWindowProcW(formProcedure, window, message, wParam, lParam);
}

// Offers the window its present rectangle as the suggested one. The message is sent, so the window
// has handled the new DPI when this returns.
void moveToDpi(HWND window, UINT dpi)
{
    RECT suggested{};
    ::GetWindowRect(window, &suggested);
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// Whether `upper` stands above `lower` among the desktop's windows.
bool standsAbove(HWND upper, HWND lower)
{
    // GW_HWNDNEXT walks down the stacking order, so `lower` is met only if it stands below
    // `upper`.
    for (HWND below = ::GetWindow(upper, GW_HWNDNEXT); below; below = ::GetWindow(below, GW_HWNDNEXT)) {
        if (below == lower)
            return true;
    }
    return false;
}

} // namespace

// Answers the contract's questions from the real controls. It works through the globals above
// (formProcedure, tickWatch, postedEvents, boxSeen), so only one may exist at a time.
class Win32UnderTest final : public ToolkitUnderTest {
public:
    explicit Win32UnderTest(UINT dpi)
    {
        // The form must be visible for buttonShown and barShown to mean anything: IsWindowVisible
        // is also false for a child of a hidden window.
        form.show(SW_SHOWNORMAL);
        moveToDpi(form.hwnd(), dpi);
        ::SetForegroundWindow(form.hwnd());
        // The messages from showing and scaling are handled before the watch on the form's
        // procedure is put in.
        runPendingMessages(nullptr);
        formProcedure = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(form.hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watchFormTicks)));
    }
    ~Win32UnderTest() override
    {
        ::SetWindowLongPtrW(form.hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(formProcedure));
        // These globals outlive the object; what they still hold could refer to things of a
        // finished case.
        tickWatch = nullptr;
        postedEvents.clear();
        ::DestroyWindow(elsewhere);
        ::DestroyWindow(events);
    }
    Win32UnderTest(const Win32UnderTest&) = delete;
    Win32UnderTest& operator=(const Win32UnderTest&) = delete;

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
        // lfHeight is negative when it gives the height of the characters: -16 at 96 dpi is 16 *
        // 72 / 96 = 12 points.
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(plain(which), WM_GETFONT, 0, 0)), sizeof font, &font);
        return ::MulDiv(-font.lfHeight, 72, static_cast<int>(form.dpi()));
    }
    // The colour the window gives the label to draw its caption in.
    Rgb ink(Label which) override
    {
        if (which == Label::Label1)
            return rgbOf(form.Label1.ink());
        // Asks the form as a label does before it paints: the form sets the text colour on the
        // given DC, and it is read back from there.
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
    int pixels(int twips) override { return pixelsAt(twips, form.dpi()); }
    std::optional<std::vector<std::uint32_t>> shownPixels(Label which) override
    {
        // Paints only what is already invalid, whereas freshPixels first invalidates the whole
        // control and so shows a complete redraw.
        runPendingMessages(nullptr);
        ::UpdateWindow(form.hwnd());
        return shownPixelsOf(hwndOf(which));
    }
    std::optional<std::vector<std::uint32_t>> freshPixels(Label which) override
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
    std::optional<int> barPosition() override
    {
        return static_cast<int>(::SendMessageW(form.ProgressBar1, PBM_GETPOS, 0, 0));
    }
    std::optional<std::pair<int, int>> barRange() override
    {
        // The message fills in both limits through the pointer, whichever one its return value
        // gives.
        PBRANGE range{};
        ::SendMessageW(form.ProgressBar1, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        return std::pair(range.iLow, range.iHigh);
    }
    // A common-controls bar has no text to show.
    std::optional<bool> barText() override { return std::nullopt; }
    bool menuEnabled(MenuItem item) override
    {
        const UINT id = item == MenuItem::mnuFileS ? MainForm::mnuFileS : MainForm::mnuFileH;
        // For an item that does not exist GetMenuState gives all bits set, so it counts as
        // disabled here.
        return !(::GetMenuState(form.menu, id, MF_BYCOMMAND) & MF_GRAYED);
    }
    void switchAway() override
    {
        // Made at the first switch and used again for later ones.
        if (!elsewhere)
            elsewhere = makeWindow(L"saihan.test.Elsewhere", ::DefWindowProcW, WS_OVERLAPPEDWINDOW, nullptr);
        ::ShowWindow(elsewhere, SW_SHOWNORMAL);
        ::SetForegroundWindow(elsewhere);
        runPendingMessages(nullptr);
    }
    void comeBack() override
    {
        ::SetForegroundWindow(form.hwnd());
        runPendingMessages(nullptr);
    }
    bool windowActive() override { return ::GetActiveWindow() == form.hwnd(); }
    bool elsewhereInFront() override
    {
        return ::GetForegroundWindow() == elsewhere && ::GetActiveWindow() == elsewhere &&
               standsAbove(elsewhere, form.hwnd());
    }
    void post(std::function<void()> event) override
    {
        postedEvents.push_back(std::move(event));
        ::PostMessageW(events, WM_APP, 0, 0);
    }
    void watchTicks(std::function<void(Timer)> tick) override { tickWatch = std::move(tick); }
    void letTimePass(int milliseconds) override
    {
        ::Sleep(static_cast<DWORD>(milliseconds));
        // Timers that fell due during the sleep tick only now. WM_TIMER does not pile up, so a
        // timer gives one tick here even if several of its intervals have passed.
        runPendingMessages(nullptr);
    }
    BoxSeen showBox(std::string_view text, std::string_view title) override
    {
        const ExpectedBox expected;
        BoxSeen seen;
        // Set before the timer can fire, because lookForTheBox and inspectBox write through it
        // while messageBox is waiting.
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

    // The order matters: win32 is built from form and period, so they stand before it and are
    // destroyed after it.
    MainForm form;
    PreciseTimerPeriod period;
    Win32Toolkit win32{form, period};
    HWND elsewhere = nullptr;
    // A message-only window: it is never shown and exists to receive the WM_APP messages of
    // post().
    HWND events = makeWindow(L"saihan.test.Events", runPostedEvent, 0, HWND_MESSAGE);
};

using ScaledCase = std::tuple<ContractCase, UINT>;

// Every case at 96 dpi, and those that depend on the scale at every
// common one.
std::vector<ScaledCase> casesAtTheirDpis()
{
    std::vector<ScaledCase> cases;
    for (const ContractCase& c : toolkitContract()) {
        for (UINT dpi : kDpis) {
            // A scaled case is listed four times, at 96, 120, 144 and 192 dpi; any other once, at
            // 96.
            if (c.scaled || dpi == USER_DEFAULT_SCREEN_DPI)
                cases.emplace_back(c, dpi);
        }
    }
    return cases;
}

class Win32ToolkitContract : public ::testing::TestWithParam<ScaledCase> {};

TEST_P(Win32ToolkitContract, Holds)
{
    Win32UnderTest t(std::get<1>(GetParam()));
    std::get<0>(GetParam()).check(t);
}

// GoogleTest needs unique names, and the DPI at the end tells the runs of one scaled case apart.
INSTANTIATE_TEST_SUITE_P(Cases, Win32ToolkitContract, ::testing::ValuesIn(casesAtTheirDpis()), [](const auto& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param)) + "dpi";
});

} // namespace saihan::test
