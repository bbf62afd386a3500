/*
 * Passes the game's requests on to the widgets, timers and menu actions of one MainForm. It stores
 * nothing but a reference to that form, so the form must outlive it, and the bar's value is read
 * back from the bar itself.
 */
#pragma once

#include "toolkit/toolkit.h"

class QLabel;

namespace saihan {

class MainForm;

// The toolkit on the real widgets of a MainForm.
class QtToolkit : public Toolkit {
public:
    explicit QtToolkit(MainForm& form);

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
    // A value outside the enumeration falls back to Label1.
    QLabel* label(Label which) const;

    MainForm& form_;
};

} // namespace saihan
