#pragma once

#include "system/system_calls.h"
#include "toolkit/toolkit.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace saihan::test {

// Thrown by FakeToolkit::endProgram so a test can watch the program end.
struct ProgramEnded {};

// The window system and the system calls, faked together so that one log
// holds both in order. Records every operation and keeps what the window
// would show. Time is a counter that only Sleep moves; events wait in a queue
// until a runPendingEvents call finds them due, and so do the ticks of a
// running timer, for a test that watches them. A box shown while the test
// holds no ExpectedBox fails the test.
class FakeToolkit final : public Toolkit, public SystemCalls {
public:
    void setCaption(Label label, std::string_view text) override;
    void setFontSize(Label label, int points) override;
    void setForeColor(Label label, Rgb colour) override;
    void setButtonCaption(int index, std::string_view text) override;
    void setButtonVisible(int index, bool visible) override;
    void setButtonFocus(int index) override;
    void setBarValue(float value) override;
    float barValue() const override { return bar; }
    void setBarVisible(bool visible) override;
    void setTimerInterval(Timer timer, int milliseconds) override;
    void setTimerEnabled(Timer timer, bool on) override;
    void setMenuEnabled(MenuItem item, bool enabled) override;
    void runPendingEvents() override;
    void messageBox(std::string_view text, std::string_view title) override;
    void showHighScoreForm() override;
    [[noreturn]] void endProgram(ExitStatus status) override;
    std::uint32_t timeGetTime() override { return clock; }
    void Sleep(std::uint32_t milliseconds) override;

    // An event that becomes pending once the clock reaches `atClock`.
    void postAt(std::uint32_t atClock, std::function<void()> event);
    // An event that becomes pending at the `nth` runPendingEvents from now (1 = next).
    void postOnRun(long nth, std::function<void()> event);

    struct Place {
        int left = 0;
        int width = 0;
    };

    std::map<Label, std::string> captions;
    // Pixels at 96 dpi, from the design: an auto-size label's width follows
    // its caption and its font, a character a step, from its left edge, as a
    // real label's does; the others keep their box.
    std::map<Label, Place> places = designedPlaces();
    std::map<Label, int> fontSizes;
    std::map<Label, Rgb> colours;
    std::array<std::string, 3> buttonCaptions{};
    std::array<bool, 3> buttonVisible{true, true, true};
    // The button that the window gives the keyboard while it is active, and
    // again when it becomes active; none until a button is given it.
    int focusedButton = -1;
    // The player's: the toolkit never makes its window active.
    bool active = true;
    int highScoreFormsShown = 0;
    float bar = 0;
    bool barVisible = true;
    std::map<Timer, int> intervals;
    std::map<Timer, bool> timerOn;
    // The clock when each timer was last switched on from off: its ticks fall
    // a whole interval apart from there.
    std::map<Timer, std::uint32_t> timerStartedAt;
    // Called with every tick that runPendingEvents finds due; ticks that fell
    // due while nobody ran events come as one, as a real timer's do.
    std::function<void(Timer)> onTick;
    std::map<MenuItem, bool> menuEnabled{{MenuItem::mnuFileS, true}, {MenuItem::mnuFileH, true}};

    // Operations as "Label1.caption=3", "Timer1.on=1", "Command1(0).focus",
    // "events" (one entry for a run of consecutive runPendingEvents calls),
    // "message=TITLE:TEXT", "HighScoreForm", "end" for a normal end and
    // "end=failure" for a failed start.
    std::vector<std::string> log;
    std::vector<std::pair<std::string, std::string>> messages; // title, text

    std::uint32_t clock = 0;
    long eventRuns = 0;
    long sleeps = 0;
    // 's' for every Sleep and 'e' for every runPendingEvents, in order.
    std::string sleepsAndEvents;

private:
    struct Pending {
        std::uint32_t atClock;
        long atRun;
        std::function<void()> event;
    };

    static std::map<Label, Place> designedPlaces();
    void record(std::string entry);
    void fitWidth(Label label);
    void tickWhereDue();

    std::deque<Pending> pending_;
    std::map<Timer, std::uint32_t> periodsTicked_; // since the timer was switched on
};

std::string labelName(Label label);

} // namespace saihan::test
