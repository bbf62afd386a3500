/*
 * Plays the window, its timers and the clock for code under test, without opening a window or
 * waiting. Setters store the new state and add a line to the log; a new caption or font also
 * refits the label's width. Sleep moves the clock forward but delivers nothing: queued events and
 * timer ticks wait for runPendingEvents, which compares them with the clock and its own run count.
 * Ending the program is an exception that unwinds to the test.
 */
#include "fake_toolkit.h"

#include "expected_box.h"

#include "toolkit/form_design.h"

#include <algorithm>

namespace saihan::test {

namespace {

std::string timerName(Timer timer)
{
    return timer == Timer::Timer1 ? "Timer1" : "Timer2";
}

std::string menuName(MenuItem item)
{
    return item == MenuItem::mnuFileS ? "mnuFileS" : "mnuFileH";
}

std::string button(int index)
{
    return "Command1(" + std::to_string(index) + ")";
}

std::string flag(bool on)
{
    return on ? "1" : "0";
}

} // namespace

std::string labelName(Label label)
{
    switch (label) {
    case Label::Label1: return "Label1";
    case Label::Label2: return "Label2";
    case Label::Label3: return "Label3";
    }
    return "?";
}

void FakeToolkit::record(std::string entry)
{
    log.push_back(std::move(entry));
}

void FakeToolkit::setCaption(Label label, std::string_view text)
{
    captions[label] = std::string(text);
    // Comes after the caption is stored, because the width is worked out from the stored text.
    fitWidth(label);
    record(labelName(label) + ".caption=" + std::string(text));
}

void FakeToolkit::setFontSize(Label label, int points)
{
    fontSizes[label] = points;
    fitWidth(label);
    record(labelName(label) + ".font=" + std::to_string(points));
}

std::map<Label, FakeToolkit::Place> FakeToolkit::designedPlaces()
{
    std::map<Label, Place> places;
    for (Label label : {Label::Label1, Label::Label2, Label::Label3}) {
        const design::Box& box = design::main_form::gameLabel(label).box;
        // The design measures in twips; whole-number division drops any part of a pixel.
        places[label] = {box.left / design::kTwipsPerPixelAt96Dpi, box.width / design::kTwipsPerPixelAt96Dpi};
    }
    return places;
}

// A character is as wide as 7 pixels at 9 points, the system's size.
void FakeToolkit::fitWidth(Label label)
{
    if (!design::main_form::gameLabel(label).autoSize)
        return;
    const std::string& text = captions[label];
    // Counts UTF-8 characters rather than bytes by skipping continuation bytes, whose top two bits
    // are 10. "5 点" is five bytes but three characters.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    const int points = fontSizes.contains(label) ? fontSizes[label] : 9;
    // Multiplies before dividing, so that sizes between multiples of 9 still count: four
    // characters at 10 points give 280 / 9 = 31 pixels, where 10 / 9 first would give 28.
    places[label].width = static_cast<int>(characters) * 7 * points / 9;
}

void FakeToolkit::setForeColor(Label label, Rgb colour)
{
    colours[label] = colour;
    record(labelName(label) + ".colour=" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
           std::to_string(colour.blue));
}

void FakeToolkit::setButtonCaption(int index, std::string_view text)
{
    // at() throws for an index outside 0 to 2; a negative one turns into a huge unsigned number
    // and is refused too.
    buttonCaptions.at(static_cast<std::size_t>(index)) = std::string(text);
    record(button(index) + ".caption=" + std::string(text));
}

void FakeToolkit::setButtonVisible(int index, bool visible)
{
    buttonVisible.at(static_cast<std::size_t>(index)) = visible;
    record(button(index) + ".visible=" + flag(visible));
}

void FakeToolkit::setButtonFocus(int index)
{
    focusedButton = index;
    record(button(index) + ".focus");
}

void FakeToolkit::setBarValue(float value)
{
    bar = value;
    // The log drops the fraction, so 2.7 is logged as 2; bar keeps the exact value.
    record("bar.value=" + std::to_string(static_cast<int>(value)));
}

void FakeToolkit::setBarVisible(bool visible)
{
    barVisible = visible;
    record("bar.visible=" + flag(visible));
}

void FakeToolkit::setTimerInterval(Timer timer, int milliseconds)
{
    intervals[timer] = milliseconds;
    record(timerName(timer) + ".interval=" + std::to_string(milliseconds));
}

void FakeToolkit::setTimerEnabled(Timer timer, bool on)
{
    // Only a switch from off to on restarts the count. Enabling a running timer again leaves its
    // ticks where they were.
    if (on && !timerOn[timer]) {
        timerStartedAt[timer] = clock;
        periodsTicked_[timer] = 0;
    }
    timerOn[timer] = on;
    record(timerName(timer) + ".on=" + flag(on));
}

void FakeToolkit::setMenuEnabled(MenuItem item, bool enabled)
{
    menuEnabled[item] = enabled;
    record(menuName(item) + ".enabled=" + flag(enabled));
}

void FakeToolkit::runPendingEvents()
{
    // Counted before the queue is searched, so an event posted for run 1 from now is found by the
    // very next call.
    ++eventRuns;
    sleepsAndEvents += 'e';
    if (log.empty() || log.back() != "events")
        record("events");
    // Due events leave the queue before any of them runs. A handler may then post more, which wait
    // for a later call, or run events itself without meeting the same ones twice.
    std::vector<std::function<void()>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->atClock <= clock && it->atRun <= eventRuns) {
            due.push_back(std::move(it->event));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    tickWhereDue();
    for (auto& event : due)
        event();
}

void FakeToolkit::tickWhereDue()
{
    for (Timer timer : {Timer::Timer1, Timer::Timer2}) {
        // The state is read afresh for each timer, so a Timer1 handler that switches Timer2 off
        // also stops a tick due in this call. An interval of 0, or one never set, gives no ticks
        // and must not reach the division below.
        if (!onTick || !timerOn[timer] || intervals[timer] <= 0)
            continue;
        // Whole intervals since the start: begun at 50 with an interval of 100, a clock of 380
        // gives 3. If 1 was ticked before, onTick is called once and the count jumps to 3.
        const std::uint32_t periods = (clock - timerStartedAt[timer]) / static_cast<std::uint32_t>(intervals[timer]);
        if (periods > periodsTicked_[timer]) {
            // Noted before the call, so a handler that runs events itself doesn't get this tick
            // again.
            periodsTicked_[timer] = periods;
            onTick(timer);
        }
    }
}

void FakeToolkit::messageBox(std::string_view text, std::string_view title)
{
    // Fails the test if the box was not expected, but carries on: the message is kept either way
    // and the caller goes on at once, as if the box had been closed.
    boxShown(title, text);
    messages.emplace_back(std::string(title), std::string(text));
    record("message=" + std::string(title) + ":" + std::string(text));
}

void FakeToolkit::showHighScoreForm()
{
    ++highScoreFormsShown;
    record("HighScoreForm");
}

void FakeToolkit::endProgram(ExitStatus status)
{
    record(status == ExitStatus::Success ? "end" : "end=failure");
    // The caller relies on this never returning; the log line is written first so that the test
    // can still read how the program ended.
    throw ProgramEnded{};
}

void FakeToolkit::Sleep(std::uint32_t milliseconds)
{
    ++sleeps;
    sleepsAndEvents += 's';
    clock += milliseconds;
}

void FakeToolkit::postAt(std::uint32_t atClock, std::function<void()> event)
{
    // A run number of 0 has always been reached, so the clock alone decides; postOnRun does the
    // reverse with a clock of 0.
    pending_.push_back({atClock, 0, std::move(event)});
}

void FakeToolkit::postOnRun(long nth, std::function<void()> event)
{
    // After four runs, nth = 1 stores run 5. Posted from an event inside run 5, it means run 6.
    pending_.push_back({0, eventRuns + nth, std::move(event)});
}

} // namespace saihan::test
