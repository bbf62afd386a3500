/*
 * Maps the toolkit's labels, buttons, bar, timers and menu items to the window handles of a
 * MainForm. The form keeps the controls, while this class adds the state it cannot read back from
 * them: the bar's exact value, and each timer's interval and whether it runs.
 */
#pragma once

#include "system/win32/precise_timer_period.h"
#include "toolkit/toolkit.h"

#include <windows.h>

#include <array>

namespace saihan {

class MainForm;

// The toolkit on the real controls of a MainForm. The system timer is held
// at 1 ms while a game's timers run.
class Win32Toolkit : public Toolkit {
public:
    Win32Toolkit(MainForm& form, PreciseTimerPeriod& period);

    void setCaption(Label label, std::string_view text) override;
    void setFontSize(Label label, int points) override;
    void setForeColor(Label label, Rgb colour) override;
    void setButtonCaption(int index, std::string_view text) override;
    void setButtonVisible(int index, bool visible) override;
    void setButtonFocus(int index) override;
    void setBarValue(float value) override;
    float barValue() const override;
    void setBarVisible(bool visible) override;
    void setTimerInterval(Timer timer, int milliseconds) override;
    void setTimerEnabled(Timer timer, bool on) override;
    void setMenuEnabled(MenuItem item, bool enabled) override;
    void runPendingEvents() override;
    void messageBox(std::string_view text, std::string_view title) override;
    void showHighScoreForm() override;

private:
    struct TimerState {
        // In milliseconds; noted while the timer is off and used when it is switched on.
        unsigned interval = 0;
        bool on = false;
    };
    TimerState& state(Timer timer) { return timers_[timer == Timer::Timer1 ? 0 : 1]; }
    HWND plainLabel(Label label) const; // Label2 or Label3

    // Not owned, and neither is period_: both must outlive the toolkit.
    MainForm& form_;
    // As last set, before rounding for the bar.
    float barValue_ = 0;
    std::array<TimerState, 2> timers_{};
    PreciseTimerPeriod& period_;
};

} // namespace saihan
