#include "toolkit_contract.h"

#include <gtest/gtest.h>

namespace saihan::test {

namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

void captions(ToolkitUnderTest& t)
{
    t.toolkit().setCaption(Label::Label1, "青");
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

void barKeepsItsExactValue(ToolkitUnderTest& t)
{
    for (const auto& [value, shown] :
         {std::pair{4.5f, 5}, std::pair{3.25f, 3}, std::pair{0.0f, 0}, std::pair{10.0f, 10}, std::pair{5.0f, 5}}) {
        t.toolkit().setBarValue(value);
        EXPECT_EQ(t.toolkit().barValue(), value);
        EXPECT_EQ(t.barPosition(), shown) << value;
    }
}

void timerSwitchedOnAgainKeepsItsPeriod(ToolkitUnderTest& t)
{
    t.toolkit().setTimerInterval(Timer::Timer1, 1000);
    t.toolkit().setTimerEnabled(Timer::Timer1, false);
    EXPECT_FALSE(t.timerOn(Timer::Timer1));
    t.toolkit().setTimerEnabled(Timer::Timer1, true);
    EXPECT_TRUE(t.timerOn(Timer::Timer1));
    t.letTimePass(100);
    const std::optional<int> before = t.untilTick(Timer::Timer1);
    t.toolkit().setTimerEnabled(Timer::Timer1, true);
    EXPECT_TRUE(t.timerOn(Timer::Timer1));
    const std::optional<int> after = t.untilTick(Timer::Timer1);
    if (before && after) {
        EXPECT_LE(*after, *before) << "switched on while running, it started a new period";
    }
    t.toolkit().setTimerEnabled(Timer::Timer1, false);
    EXPECT_FALSE(t.timerOn(Timer::Timer1));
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
    for (int i = 0; i < 3; ++i)
        t.toolkit().setButtonVisible(i, true);
    t.toolkit().setButtonFocus(0);
    EXPECT_EQ(t.focusedButton(), 0);
    t.toolkit().setButtonFocus(2);
    EXPECT_EQ(t.focusedButton(), 2);
}

// Label3 takes the size of its caption from its left edge; Label2 keeps its box.
void autoSize(ToolkitUnderTest& t)
{
    t.toolkit().setCaption(Label::Label3, "30");
    const int wide = t.width(Label::Label3);
    const int left = t.left(Label::Label3);
    t.toolkit().setCaption(Label::Label3, "0");
    EXPECT_LT(t.width(Label::Label3), wide);
    EXPECT_EQ(t.left(Label::Label3), left);
    t.toolkit().setCaption(Label::Label2, "0");
    const int box = t.width(Label::Label2);
    t.toolkit().setCaption(Label::Label2, "-150");
    EXPECT_EQ(t.width(Label::Label2), box);

    // A new font refits it too, with or without a new caption after it.
    t.toolkit().setCaption(Label::Label3, "30");
    t.toolkit().setFontSize(Label::Label3, 24);
    const int big = t.width(Label::Label3);
    EXPECT_GT(big, wide) << "Label3 kept its size in a bigger font";
    t.toolkit().setCaption(Label::Label3, "30");
    EXPECT_EQ(t.width(Label::Label3), big);
    EXPECT_EQ(t.left(Label::Label3), left);
}

void growingLabelIsRepaintedWhole(ToolkitUnderTest& t)
{
    t.toolkit().setCaption(Label::Label3, "9");
    const std::vector<std::uint32_t> narrow = t.shownPixels(Label::Label3);
    t.toolkit().setCaption(Label::Label3, "30");
    const std::vector<std::uint32_t> grown = t.shownPixels(Label::Label3);
    EXPECT_NE(grown, narrow);
    EXPECT_EQ(grown, t.freshPixels(Label::Label3)) << "stale pixels of the narrow label";
}

void messageBox(ToolkitUnderTest& t)
{
    const BoxSeen seen = t.showBox("No such file or directory", "エラー");
    EXPECT_EQ(seen.title, "エラー");
    EXPECT_EQ(seen.text, "No such file or directory");
    EXPECT_EQ(seen.buttons, 1) << "OK alone";
    EXPECT_FALSE(seen.icon);
}

} // namespace

const std::vector<ContractCase>& toolkitContract()
{
    static const std::vector<ContractCase> cases = {
        {"Captions", captions},
        {"FontsAndInks", fontsAndInks},
        {"Visibility", visibility},
        {"BarKeepsItsExactValue", barKeepsItsExactValue},
        {"TimerSwitchedOnAgainKeepsItsPeriod", timerSwitchedOnAgainKeepsItsPeriod},
        {"MenuStates", menuStates},
        {"Focus", focus},
        {"AutoSize", autoSize},
        {"GrowingLabelIsRepaintedWhole", growingLabelIsRepaintedWhole},
        {"MessageBox", messageBox},
    };
    return cases;
}

} // namespace saihan::test
