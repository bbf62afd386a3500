#include "ui/win32/win32_toolkit.h"

#include "ui/form_design.h"
#include "ui/win32/labels.h"
#include "ui/win32/main_form.h"
#include "ui/win32/message_pump.h"
#include "win32_text/system_text.h"

#include <commctrl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace saihan {

namespace {

UINT_PTR timerId(Timer timer)
{
    return timer == Timer::Timer1 ? MainForm::kTimer1 : MainForm::kTimer2;
}

} // namespace

Win32Toolkit::Win32Toolkit(MainForm& form) : form_(form) {}

void Win32Toolkit::setCaption(Label label, std::string_view text)
{
    switch (label) {
    case Label::Label1: form_.Label1.setCaption(widen(text)); break;
    case Label::Label2: ::SetWindowTextW(form_.Label2, widen(text).c_str()); break;
    case Label::Label3:
        // Label3 sizes itself to its caption; the others keep their boxes.
        ::SetWindowTextW(form_.Label3, widen(text).c_str());
        fitToCaption(form_.Label3);
        break;
    }
}

// The game gives only the word its own size and ink; the score and the time
// keep the system's font and text colour.
void Win32Toolkit::setFontSize(Label label, int points)
{
    if (label == Label::Label1)
        form_.Label1.setPoints(points);
}

void Win32Toolkit::setForeColor(Label label, Rgb colour)
{
    if (label == Label::Label1)
        form_.Label1.setInk(RGB(colour.red, colour.green, colour.blue));
}

void Win32Toolkit::setButtonCaption(int index, std::string_view text)
{
    ::SetWindowTextW(form_.Command1.at(static_cast<std::size_t>(index)), widen(text).c_str());
}

void Win32Toolkit::setButtonVisible(int index, bool visible)
{
    const HWND button = form_.Command1.at(static_cast<std::size_t>(index));
    ::ShowWindow(button, visible ? SW_SHOWNA : SW_HIDE);
    // The buttons are the only controls that take the keyboard; without this
    // a keyboard player would press Tab at the start of every game.
    if (visible && index == 0 && ::GetActiveWindow() == form_.hwnd())
        ::SetFocus(button);
}

void Win32Toolkit::setBarValue(float value)
{
    barValue_ = value;
    const auto shown = static_cast<int>(std::lround(value));
    const auto before = static_cast<int>(::SendMessageW(form_.ProgressBar1, PBM_GETPOS, 0, 0));
    // With visual styles the bar glides up to a higher value over half a
    // second but drops to a lower one at once: going past and back shows a
    // new question's value at once.
    if (shown > before && shown < design::main_form::kBarMax)
        ::SendMessageW(form_.ProgressBar1, PBM_SETPOS, static_cast<WPARAM>(shown + 1), 0);
    ::SendMessageW(form_.ProgressBar1, PBM_SETPOS, static_cast<WPARAM>(shown), 0);
}

float Win32Toolkit::barValue() const
{
    return barValue_;
}

void Win32Toolkit::setBarVisible(bool visible)
{
    ::ShowWindow(form_.ProgressBar1, visible ? SW_SHOWNA : SW_HIDE);
}

void Win32Toolkit::setTimerInterval(Timer timer, int milliseconds)
{
    TimerState& target = state(timer);
    target.interval = static_cast<unsigned>(milliseconds);
    if (target.on) // a new interval starts a new period
        ::SetTimer(form_.hwnd(), timerId(timer), target.interval, nullptr);
}

void Win32Toolkit::setTimerEnabled(Timer timer, bool on)
{
    TimerState& target = state(timer);
    if (on == target.on)
        return; // a running timer keeps its period
    target.on = on;
    if (on) {
        period_.hold();
        ::SetTimer(form_.hwnd(), timerId(timer), target.interval, nullptr);
        return;
    }
    ::KillTimer(form_.hwnd(), timerId(timer));
    if (!timers_[0].on && !timers_[1].on)
        period_.release();
}

void Win32Toolkit::setMenuEnabled(MenuItem item, bool enabled)
{
    const UINT id = item == MenuItem::mnuFileS ? MainForm::mnuFileS : MainForm::mnuFileH;
    ::EnableMenuItem(form_.menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void Win32Toolkit::runPendingEvents()
{
    runPendingMessages(form_.hwnd());
}

void Win32Toolkit::messageBox(std::string_view text, std::string_view title)
{
    // Over the window once it shows; before that, a box of its own in the
    // taskbar.
    const HWND owner = ::IsWindowVisible(form_.hwnd()) ? form_.hwnd() : nullptr;
    ::MessageBoxW(owner, widen(text).c_str(), widen(title).c_str(), MB_OK | (owner ? 0 : MB_TASKMODAL));
}

void Win32Toolkit::endProgram(ExitStatus status)
{
    // Leaves any nested wait or modal loop at once.
    std::exit(static_cast<int>(status));
}

// The millisecond counter of winmm's timeGetTime, from the performance
// counter, which needs no DLL at start-up and is exact to the millisecond
// without a timer period.
std::uint32_t Win32Toolkit::timeGetTime()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Win32Toolkit::Sleep(std::uint32_t milliseconds)
{
    period_.hold(); // the countdown's waits, before the timers run
    ::Sleep(milliseconds);
}

} // namespace saihan
