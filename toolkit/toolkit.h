#pragma once

#include "toolkit/palette.h"

#include <cstdint>
#include <string_view>

namespace saihan {

// The main window's controls that game play drives, by their design names.
enum class Label : std::uint8_t {
    Label1, // the big word, and the countdown's digits
    Label2, // the score
    Label3, // the seconds left
};
enum class Timer : std::uint8_t {
    Timer1, // the question's tick: drains the bar, replaces an unanswered question
    Timer2, // the game clock: counts the seconds left, ends the game
};
enum class MenuItem : std::uint8_t {
    mnuFileS, // ゲーム開始(&S): starts a game
    mnuFileH, // HighScore: lists the five best scores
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
    // Gives the button the keyboard: now if its window is the active one, or
    // else when the player comes back to it. Never brings the window forward.
    virtual void setButtonFocus(int index) = 0;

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
    // Shows the high-score window modally, filled from the table afresh;
    // returns once it is closed.
    virtual void showHighScoreForm() = 0;
};

} // namespace saihan
