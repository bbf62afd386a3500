#pragma once

#include "toolkit/toolkit.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace saihan::test {

// What a message box showed while it was open; the buttons and the icon only
// where the toolkit shows a box at all.
struct BoxSeen {
    std::string title;
    std::string text;
    std::optional<int> buttons;
    std::optional<bool> icon;
};

// A toolkit on its window, with what the window shows read back from it.
// A reading that a toolkit cannot give is none: a case checks the rest, and
// is skipped, saying why, when nothing is left to check.
class ToolkitUnderTest {
public:
    virtual ~ToolkitUnderTest() = default;

    virtual Toolkit& toolkit() = 0;

    virtual std::string caption(Label label) = 0;
    virtual int points(Label label) = 0;
    virtual Rgb ink(Label label) = 0;
    // The label's box in the client area, in the window's pixels.
    virtual int left(Label label) = 0;
    virtual int width(Label label) = 0;
    // A length of the design in the window's pixels, at the window's scale.
    virtual int pixels(int twips) = 0;
    // The label's pixels as shown now, and as a fresh painting shows them;
    // none where nothing is drawn.
    virtual std::optional<std::vector<std::uint32_t>> shownPixels(Label label) = 0;
    virtual std::optional<std::vector<std::uint32_t>> freshPixels(Label label) = 0;

    virtual std::string buttonCaption(int index) = 0;
    virtual bool buttonShown(int index) = 0;
    // The button that has the keyboard, or -1.
    virtual int focusedButton() = 0;

    virtual bool barShown() = 0;
    // The whole number that the bar shows, its scale and whether it shows a
    // text; none where no bar is drawn or it can show no text.
    virtual std::optional<int> barPosition() = 0;
    virtual std::optional<std::pair<int, int>> barRange() = 0;
    virtual std::optional<bool> barText() = 0;

    virtual bool menuEnabled(MenuItem item) = 0;

    // The player switches to another window of the test, and comes back.
    virtual void switchAway() = 0;
    virtual void comeBack() = 0;
    virtual bool windowActive() = 0;
    // The window switched to is still the active one, in front.
    virtual bool elsewhereInFront() = 0;

    // An event that waits in the window system's queue until events run.
    virtual void post(std::function<void()> event) = 0;
    // Called with every Timer event that the window gets.
    virtual void watchTicks(std::function<void(Timer)> tick) = 0;
    // At least this long, running the window's events as its loop would.
    virtual void letTimePass(int milliseconds) = 0;

    // Shows a box through the toolkit and closes it by its OK once it is up.
    virtual BoxSeen showBox(std::string_view text, std::string_view title) = 0;
};

struct ContractCase {
    const char* name;
    void (*check)(ToolkitUnderTest&);
    // What it checks is measured or drawn, so it depends on the window's
    // scale: the real toolkits run it at every one.
    bool scaled = false;
};

// The cases every toolkit must pass: the fake, Qt's and Win32's.
const std::vector<ContractCase>& toolkitContract();

} // namespace saihan::test
