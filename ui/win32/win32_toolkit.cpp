/*
 * Turns requests about the game's labels, buttons, bar, timers and menu into Win32 calls on one
 * main form. Label1 has its own object, which keeps its state and skips repeats, while the other
 * labels are plain windows found through plainLabel. The bar's exact value and the timers'
 * intervals and on flags are remembered here. The two timers share one timer period, held when
 * either starts and released once neither runs.
 */
#include "ui/win32/win32_toolkit.h"

#include "system/win32/system_text.h"
#include "toolkit/form_design.h"
#include "ui/win32/labels.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_box.h"
#include "ui/win32/message_pump.h"

#include <commctrl.h>

#include <cmath>

namespace saihan {

namespace {

UINT_PTR timerId(Timer timer)
{
    return timer == Timer::Timer1 ? MainForm::kTimer1 : MainForm::kTimer2;
}

} // namespace

Win32Toolkit::Win32Toolkit(MainForm& form, PreciseTimerPeriod& period) : form_(form), period_(period) {}

void Win32Toolkit::setCaption(Label label, std::string_view text)
{
    if (label == Label::Label1) {
        form_.Label1.setCaption(widen(text));
        return;
    }
    const HWND target = plainLabel(label);
    const std::wstring caption = widen(text);
    if (caption == captionOf(target))
        return; // the label already shows it, at the size that fits it
    if (design::main_form::gameLabel(label).autoSize)
        setFittedCaption(target, caption);
    else
        ::SetWindowTextW(target, caption.c_str());
}

void Win32Toolkit::setFontSize(Label label, int points)
{
    if (label == Label::Label1) {
        form_.Label1.setPoints(points);
        return;
    }
    const HWND target = plainLabel(label);
    form_.setLabelPoints(target, points);
    if (design::main_form::gameLabel(label).autoSize)
        fitToCaption(target);
}

void Win32Toolkit::setForeColor(Label label, Rgb colour)
{
    const COLORREF ink = colorRefOf(colour);
    if (label == Label::Label1)
        form_.Label1.setInk(ink);
    else
        form_.setLabelInk(plainLabel(label), ink);
}

// Gives Label3 for anything but Label2, so callers have to deal with Label1 first.
HWND Win32Toolkit::plainLabel(Label label) const
{
    return label == Label::Label2 ? form_.Label2 : form_.Label3;
}

void Win32Toolkit::setButtonCaption(int index, std::string_view text)
{
    ::SetWindowTextW(form_.Command1.at(static_cast<std::size_t>(index)), widen(text).c_str());
}

// SW_SHOWNA shows the button without activating it; moving the keyboard is left to setButtonFocus.
void Win32Toolkit::setButtonVisible(int index, bool visible)
{
    ::ShowWindow(form_.Command1.at(static_cast<std::size_t>(index)), visible ? SW_SHOWNA : SW_HIDE);
}

void Win32Toolkit::setButtonFocus(int index)
{
    form_.focus(form_.Command1.at(static_cast<std::size_t>(index)));
}

void Win32Toolkit::setBarValue(float value)
{
    // The control takes whole numbers only, so 12.5 is shown as 13 while barValue still returns
    // 12.5.
    barValue_ = value;
    const auto shown = static_cast<int>(std::lround(value));
    // With kBarMax above 11, a rise from 3 to 10 is sent as 11 and then 10, which makes the last
    // move a drop. A rise to kBarMax is sent once, with no step past it.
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
    // Kept even while the timer is off, because setTimerEnabled starts it with this value.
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
        // Starting both timers calls hold twice, but release comes once, after the second one
        // stops, so the pair has to work as a flag and not as a count.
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
    // Without an owner to disable, MB_TASKMODAL blocks the thread's other top-level windows while
    // the box is up.
    messageBoxWithProgramIcon(owner, widen(text), widen(title), MB_OK | (owner ? 0 : MB_TASKMODAL));
}

void Win32Toolkit::showHighScoreForm()
{
    form_.showHighScoreForm();
}

} // namespace saihan
