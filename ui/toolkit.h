#pragma once

#include <cstdint>
#include <string_view>

namespace saihan {

// The main window's controls that game play drives.
enum class Label : std::uint8_t { Label1, Label2, Label3 };
enum class Timer : std::uint8_t { Timer1, Timer2 };
enum class MenuItem : std::uint8_t { mnuFileS, mnuFileH };

enum class ExitStatus : int { Success = 0, Failure = 1 };

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// What game play and the score file ask of the window system.
// Button indices are those of the group Command1, 0 to 2.
class Toolkit {
public:
    virtual ~Toolkit() = default;

    virtual void setCaption(Label label, std::string_view text) = 0;
    virtual void setFontSize(Label label, int points) = 0;
    virtual void setForeColor(Label label, Rgb colour) = 0;

    virtual void setButtonCaption(int index, std::string_view text) = 0;
    virtual void setButtonVisible(int index, bool visible) = 0;

    virtual void setBarValue(float value) = 0;
    virtual float barValue() const = 0;
    virtual void setBarVisible(bool visible) = 0;

    virtual void setTimerInterval(Timer timer, int milliseconds) = 0;
    // Switching on a timer that already runs keeps its period going.
    virtual void setTimerEnabled(Timer timer, bool on) = 0;

    virtual void setMenuEnabled(MenuItem item, bool enabled) = 0;

    // Runs every pending window event to completion, nested inside the caller.
    virtual void runPendingEvents() = 0;
    virtual void messageBox(std::string_view text, std::string_view title) = 0;
    // Ends the program at once, from within any handler.
    [[noreturn]] virtual void endProgram(ExitStatus status) = 0;

    // Milliseconds since some fixed point; wraps around after 2^32.
    virtual std::uint32_t timeGetTime() = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
};

} // namespace saihan
