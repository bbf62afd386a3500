#include "toolkit_contract.h"

#include "toolkit/form_design.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>

namespace saihan::test {

namespace {

namespace form = design::main_form;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

constexpr int kStepMs = 10;
// Longer than any test runs: such a timer never ticks in one.
constexpr int kHourMs = 60 * 60 * 1000;

// Lets time pass in steps until `done`, or the limit. Every step lasts at
// least its length, so a loaded machine only waits longer.
bool waitFor(ToolkitUnderTest& t, const std::function<bool()>& done, int limitMs)
{
    for (int waited = 0; !done() && waited < limitMs; waited += kStepMs)
        t.letTimePass(kStepMs);
    return done();
}

// The Timer events that the window gets, for as long as this lives.
class Ticks {
public:
    explicit Ticks(ToolkitUnderTest& t) : t_(t)
    {
        t_.watchTicks([this](Timer timer) {
            ++counts_[timer == Timer::Timer1 ? 0 : 1];
            onThisThread_ = onThisThread_ && std::this_thread::get_id() == thread_;
        });
    }
    ~Ticks() { t_.watchTicks({}); }
    Ticks(const Ticks&) = delete;
    Ticks& operator=(const Ticks&) = delete;

    int of(Timer timer) const { return counts_[timer == Timer::Timer1 ? 0 : 1]; }
    bool onThisThread() const { return onThisThread_; }

private:
    ToolkitUnderTest& t_;
    std::array<int, 2> counts_{};
    std::thread::id thread_ = std::this_thread::get_id();
    bool onThisThread_ = true;
};

void showAllButtons(ToolkitUnderTest& t)
{
    for (int i = 0; i < 3; ++i)
        t.toolkit().setButtonVisible(i, true);
}

void captions(ToolkitUnderTest& t)
{
    t.toolkit().setCaption(Label::Label1, "青");
    t.toolkit().setCaption(Label::Label2, "-15");
    EXPECT_EQ(t.caption(Label::Label2), "-15");
    t.toolkit().setCaption(Label::Label2, "-2147483648");
    t.toolkit().setCaption(Label::Label3, "30");
    t.toolkit().setButtonCaption(1, "黄");
    EXPECT_EQ(t.caption(Label::Label1), "青");
    EXPECT_EQ(t.caption(Label::Label2), "-2147483648");
    EXPECT_EQ(t.caption(Label::Label3), "30");
    EXPECT_EQ(t.buttonCaption(1), "黄");
    t.toolkit().setCaption(Label::Label1, "");
    EXPECT_EQ(t.caption(Label::Label1), "");
}

void fontsAndInks(ToolkitUnderTest& t)
{
    for (Label label : {Label::Label1, Label::Label2, Label::Label3}) {
        t.toolkit().setCaption(label, "1");
        t.toolkit().setFontSize(label, 20);
        t.toolkit().setForeColor(label, kRed);
        EXPECT_EQ(t.points(label), 20) << int(label);
        EXPECT_EQ(t.ink(label), kRed) << int(label);
        t.toolkit().setForeColor(label, kBlue);
        EXPECT_EQ(t.ink(label), kBlue) << int(label);
    }
}

void visibility(ToolkitUnderTest& t)
{
    for (int i = 0; i < 3; ++i)
        t.toolkit().setButtonVisible(i, false);
    t.toolkit().setBarVisible(false);
    EXPECT_FALSE(t.buttonShown(0) || t.buttonShown(1) || t.buttonShown(2));
    EXPECT_FALSE(t.barShown());
    t.toolkit().setButtonVisible(2, true);
    t.toolkit().setBarVisible(true);
    EXPECT_FALSE(t.buttonShown(0) || t.buttonShown(1));
    EXPECT_TRUE(t.buttonShown(2));
    EXPECT_TRUE(t.barShown());
}

// The game reads back the value it set to score an answer; the player sees it
// rounded.
void barKeepsItsExactValue(ToolkitUnderTest& t)
{
    if (const auto range = t.barRange()) {
        EXPECT_EQ(*range, std::pair(form::kBarMin, form::kBarMax));
    }
    if (const auto text = t.barText()) {
        EXPECT_FALSE(*text) << "the bar shows a text";
    }
    for (const auto& [value, shown] :
         {std::pair{4.5f, 5}, std::pair{3.25f, 3}, std::pair{0.0f, 0}, std::pair{10.0f, 10}, std::pair{5.0f, 5},
          std::pair{4.0f, 4}, std::pair{2.5f, 3}}) {
        t.toolkit().setBarValue(value);
        EXPECT_EQ(t.toolkit().barValue(), value);
        if (const auto position = t.barPosition()) {
            EXPECT_EQ(*position, shown) << value;
        }
    }
}

// A timer ticks on the window's own thread while on, and never when off;
// the other, never switched on, never ticks.
void ticksComeWhileATimerIsOn(ToolkitUnderTest& t)
{
    const Ticks ticks(t);
    t.toolkit().setTimerInterval(Timer::Timer1, 20);
    t.toolkit().setTimerEnabled(Timer::Timer1, true);
    ASSERT_TRUE(waitFor(
        t, [&] { return ticks.of(Timer::Timer1) >= 2; }, 10'000))
        << "Timer1 does not tick";
    t.toolkit().setTimerEnabled(Timer::Timer1, false);
    const int whileOn = ticks.of(Timer::Timer1);
    t.letTimePass(200);
    EXPECT_EQ(ticks.of(Timer::Timer1), whileOn) << "Timer1 ticked while off";
    EXPECT_EQ(ticks.of(Timer::Timer2), 0) << "Timer2 ticked, never switched on";
    EXPECT_TRUE(ticks.onThisThread());
}

// A fast timer ticks again and again before a slow one ticks at all, each
// way round: so each timer takes its own interval. Only a machine stalled
// for an hour could fail this.
void eachTimerTicksAtItsOwnInterval(ToolkitUnderTest& t)
{
    for (const auto& [fast, slow] :
         {std::pair{Timer::Timer1, Timer::Timer2}, std::pair{Timer::Timer2, Timer::Timer1}}) {
        SCOPED_TRACE(fast == Timer::Timer1 ? "Timer1 fast" : "Timer2 fast");
        const Ticks ticks(t);
        t.toolkit().setTimerInterval(fast, 20);
        t.toolkit().setTimerInterval(slow, kHourMs);
        t.toolkit().setTimerEnabled(fast, true);
        t.toolkit().setTimerEnabled(slow, true);
        EXPECT_TRUE(waitFor(
            t, [&] { return ticks.of(fast) >= 3; }, 10'000))
            << "the fast timer does not tick";
        EXPECT_EQ(ticks.of(slow), 0) << "the slow timer ticked";
        t.toolkit().setTimerEnabled(fast, false);
        t.toolkit().setTimerEnabled(slow, false);
    }
}

// Switched on again every 100 ms, a 1000 ms timer that keeps its period
// ticks, twice; one that starts a new period at every switch never does.
void timerSwitchedOnAgainKeepsItsPeriod(ToolkitUnderTest& t)
{
    const Ticks ticks(t);
    t.toolkit().setTimerInterval(Timer::Timer1, 1000);
    t.toolkit().setTimerEnabled(Timer::Timer1, true);
    for (int waited = 0; ticks.of(Timer::Timer1) < 2 && waited < 5000; waited += 100) {
        t.letTimePass(100);
        t.toolkit().setTimerEnabled(Timer::Timer1, true);
    }
    EXPECT_GE(ticks.of(Timer::Timer1), 2) << "switched on while running, it started a new period";
    t.toolkit().setTimerEnabled(Timer::Timer1, false);
}

// The countdown and the end of a game rely on this: a click or a menu
// choice waiting in the queue runs inside the wait, and the wait goes on.
void pendingEventsRunInsideTheCall(ToolkitUnderTest& t)
{
    std::vector<std::string> ran;
    bool inside = false;
    t.post([&] { ran.push_back(inside ? "first inside" : "first outside"); });
    t.post([&] { ran.push_back(inside ? "second inside" : "second outside"); });
    EXPECT_TRUE(ran.empty()) << "an event ran before events were run";
    inside = true;
    t.toolkit().runPendingEvents();
    inside = false;
    EXPECT_EQ(ran, (std::vector<std::string>{"first inside", "second inside"}));
    t.toolkit().runPendingEvents();
    EXPECT_EQ(ran.size(), 2u) << "an event ran twice";
}

void menuStates(ToolkitUnderTest& t)
{
    t.toolkit().setMenuEnabled(MenuItem::mnuFileH, false);
    EXPECT_FALSE(t.menuEnabled(MenuItem::mnuFileH));
    EXPECT_TRUE(t.menuEnabled(MenuItem::mnuFileS));
    t.toolkit().setMenuEnabled(MenuItem::mnuFileS, false);
    t.toolkit().setMenuEnabled(MenuItem::mnuFileH, true);
    EXPECT_FALSE(t.menuEnabled(MenuItem::mnuFileS));
    EXPECT_TRUE(t.menuEnabled(MenuItem::mnuFileH));
    t.toolkit().setMenuEnabled(MenuItem::mnuFileS, true);
    EXPECT_TRUE(t.menuEnabled(MenuItem::mnuFileS));
}

void focus(ToolkitUnderTest& t)
{
    showAllButtons(t);
    ASSERT_TRUE(t.windowActive()) << "the window must be active for the focus to move";
    t.toolkit().setButtonFocus(0);
    EXPECT_EQ(t.focusedButton(), 0);
    t.toolkit().setButtonFocus(2);
    EXPECT_EQ(t.focusedButton(), 2);
}

// A player who switched to another program during the countdown keeps
// typing there when the buttons come, and finds the first one focused on
// coming back, not the one of the last game.
void focusInAWindowThatIsNotActiveWaitsForThePlayer(ToolkitUnderTest& t)
{
    showAllButtons(t);
    t.toolkit().setButtonFocus(2);
    ASSERT_EQ(t.focusedButton(), 2);
    t.switchAway();
    ASSERT_TRUE(t.elsewhereInFront()) << "the other window did not take over";
    for (int i = 0; i < 3; ++i)
        t.toolkit().setButtonVisible(i, false);
    showAllButtons(t);
    t.toolkit().setButtonFocus(0);
    t.letTimePass(100); // for what the window system answers
    EXPECT_FALSE(t.windowActive()) << "the game's window took over";
    EXPECT_TRUE(t.elsewhereInFront()) << "the game's window came forward";
    EXPECT_EQ(t.focusedButton(), -1) << "a button took the keyboard from the other window";
    t.comeBack();
    EXPECT_EQ(t.focusedButton(), 0);
}

void focusedButtonKeepsTheKeyboardAcrossASwitch(ToolkitUnderTest& t)
{
    showAllButtons(t);
    t.toolkit().setButtonFocus(1);
    ASSERT_EQ(t.focusedButton(), 1);
    t.switchAway();
    EXPECT_EQ(t.focusedButton(), -1) << "the keyboard stayed with the game";
    t.comeBack();
    EXPECT_EQ(t.focusedButton(), 1);
}

// Label3 takes the size of its caption from its left edge; Label2 keeps its box.
void autoSize(ToolkitUnderTest& t)
{
    const int left = t.pixels(form::Label3.box.left);
    t.toolkit().setCaption(Label::Label3, "30");
    const int wide = t.width(Label::Label3);
    EXPECT_EQ(t.left(Label::Label3), left);
    t.toolkit().setCaption(Label::Label3, "0");
    EXPECT_LT(t.width(Label::Label3), wide) << "Label3 does not take its caption's size";
    EXPECT_EQ(t.left(Label::Label3), left);
    t.toolkit().setCaption(Label::Label2, "0");
    const int box = t.width(Label::Label2);
    t.toolkit().setCaption(Label::Label2, "-150");
    EXPECT_EQ(t.width(Label::Label2), box);
    EXPECT_EQ(t.left(Label::Label2), t.pixels(form::Label2.box.left));

    // A new font refits it too, with or without a new caption after it.
    t.toolkit().setCaption(Label::Label3, "30");
    t.toolkit().setFontSize(Label::Label3, 24);
    const int big = t.width(Label::Label3);
    EXPECT_GT(big, wide) << "Label3 kept its size in a bigger font";
    t.toolkit().setCaption(Label::Label3, "30");
    EXPECT_EQ(t.width(Label::Label3), big);
    EXPECT_EQ(t.left(Label::Label3), left);
}

// From "9" to "30" the label widens; what it shows then must be what a fresh
// painting of "30" shows, with nothing of the narrow painting left.
void growingLabelIsRepaintedWhole(ToolkitUnderTest& t)
{
    t.toolkit().setCaption(Label::Label3, "9");
    const auto narrow = t.shownPixels(Label::Label3);
    if (!narrow)
        GTEST_SKIP() << "this toolkit draws nothing";
    t.toolkit().setCaption(Label::Label3, "30");
    const auto grown = t.shownPixels(Label::Label3);
    const auto fresh = t.freshPixels(Label::Label3);
    ASSERT_TRUE(grown && fresh && !fresh->empty());
    EXPECT_NE(std::count(fresh->begin(), fresh->end(), fresh->front()), static_cast<long>(fresh->size()))
        << "\"30\" is drawn at all";
    EXPECT_NE(*grown, *narrow);
    EXPECT_EQ(*grown, *fresh) << "stale pixels of the narrow label";
}

void messageBox(ToolkitUnderTest& t)
{
    const BoxSeen seen = t.showBox("No such file or directory", "エラー");
    EXPECT_EQ(seen.title, "エラー");
    EXPECT_EQ(seen.text, "No such file or directory");
    if (seen.buttons) {
        EXPECT_EQ(*seen.buttons, 1) << "OK alone";
    }
    if (seen.icon) {
        EXPECT_FALSE(*seen.icon);
    }
}

// The tests' own watch: a box that a test did not ask for fails it with its
// words and is closed at once, so that no test waits for a click.
void anUnaskedBoxFailsItsTestAndCloses(ToolkitUnderTest& t)
{
    EXPECT_NONFATAL_FAILURE(t.toolkit().messageBox("planted", "エラー"), "\"エラー\": planted");
}

} // namespace

const std::vector<ContractCase>& toolkitContract()
{
    static const std::vector<ContractCase> cases = {
        {"Captions", captions},
        {"FontsAndInks", fontsAndInks, true},
        {"Visibility", visibility},
        {"BarKeepsItsExactValue", barKeepsItsExactValue},
        {"TicksComeWhileATimerIsOn", ticksComeWhileATimerIsOn},
        {"EachTimerTicksAtItsOwnInterval", eachTimerTicksAtItsOwnInterval},
        {"TimerSwitchedOnAgainKeepsItsPeriod", timerSwitchedOnAgainKeepsItsPeriod},
        {"PendingEventsRunInsideTheCall", pendingEventsRunInsideTheCall},
        {"MenuStates", menuStates},
        {"Focus", focus},
        {"FocusInAWindowThatIsNotActiveWaitsForThePlayer", focusInAWindowThatIsNotActiveWaitsForThePlayer},
        {"FocusedButtonKeepsTheKeyboardAcrossASwitch", focusedButtonKeepsTheKeyboardAcrossASwitch},
        {"AutoSize", autoSize, true},
        {"GrowingLabelIsRepaintedWhole", growingLabelIsRepaintedWhole, true},
        {"MessageBox", messageBox},
        {"AnUnaskedBoxFailsItsTestAndCloses", anUnaskedBoxFailsItsTestAndCloses},
    };
    return cases;
}

} // namespace saihan::test
