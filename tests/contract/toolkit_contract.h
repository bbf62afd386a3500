#pragma once

#include "toolkit/toolkit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace saihan::test {

// What a message box showed while it was open.
struct BoxSeen {
    std::string title;
    std::string text;
    int buttons = 0;
    bool icon = false;
};

// A toolkit on its window, with what the window shows read back from it.
class ToolkitUnderTest {
public:
    virtual ~ToolkitUnderTest() = default;

    virtual Toolkit& toolkit() = 0;

    virtual std::string caption(Label label) = 0;
    virtual int points(Label label) = 0;
    virtual Rgb ink(Label label) = 0;
    // The label's box in the client area, in pixels.
    virtual int left(Label label) = 0;
    virtual int width(Label label) = 0;
    // The label's pixels as shown now, and as a fresh painting shows them.
    virtual std::vector<std::uint32_t> shownPixels(Label label) = 0;
    virtual std::vector<std::uint32_t> freshPixels(Label label) = 0;

    virtual std::string buttonCaption(int index) = 0;
    virtual bool buttonShown(int index) = 0;
    // The button that has the keyboard, or -1.
    virtual int focusedButton() = 0;

    virtual bool barShown() = 0;
    // The whole number that the bar shows.
    virtual int barPosition() = 0;

    virtual bool menuEnabled(MenuItem item) = 0;

    virtual bool timerOn(Timer timer) = 0;
    // Milliseconds to the running timer's next tick; none where the window
    // system keeps that to itself.
    virtual std::optional<int> untilTick(Timer timer) = 0;
    virtual void letTimePass(int milliseconds) = 0;

    // Shows a box through the toolkit and closes it by its OK once it is up.
    virtual BoxSeen showBox(std::string_view text, std::string_view title) = 0;
};

struct ContractCase {
    const char* name;
    void (*check)(ToolkitUnderTest&);
};

// The cases every toolkit must pass: the fake, Qt's and Win32's.
const std::vector<ContractCase>& toolkitContract();

} // namespace saihan::test
