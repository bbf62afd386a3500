#pragma once

#include "toolkit/toolkit.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The two windows as designed, shared by both front-ends: places in twips
// within the client area, and the texts the windows show from the start.
namespace saihan::design {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPixelAt96Dpi = 15;

struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    constexpr Box below(int twips) const { return {left, top + twips, width, height}; }
    friend constexpr bool operator==(Box, Box) = default;
};

struct Extent {
    int width = 0;
    int height = 0;
};

enum class Alignment { Centre, Right };

struct LabelDesign {
    Box box;
    std::string_view caption;
    Alignment alignment;
    bool autoSize;  // takes the size of its caption, keeping its top left
    bool growsLeft; // widens to the left when its caption is wider than its box
};

struct ButtonDesign {
    Box box;
    std::string_view caption;
    bool isDefault; // Enter presses it
    bool isCancel;  // Escape presses it
};

namespace main_form {
inline constexpr std::string_view kCaption = "彩判";
inline constexpr Extent kClient{2805, 2565};
inline constexpr LabelDesign Label1{{240, 120, 1575, 1335}, "Label1", Alignment::Centre, false, false};
// Label1's background: the window's face on a default desktop. Fixed, as the
// word's inks and the countdown's black are, so that they stand as drawn on
// a dark or high-contrast desktop too.
inline constexpr Rgb kLabel1BackColour{240, 240, 240};
inline constexpr LabelDesign Label4{{2160, 120, 495, 180}, "スコア", Alignment::Centre, true, false};
inline constexpr LabelDesign Label2{{2040, 360, 615, 255}, "0", Alignment::Right, false, false};
inline constexpr LabelDesign Label5{{2040, 720, 705, 180}, "残り時間", Alignment::Centre, true, false};
inline constexpr LabelDesign Label3{{2490, 960, 195, 180}, "30", Alignment::Centre, true, false};
inline constexpr Box ProgressBar1{480, 1680, 1815, 255};
inline constexpr std::array<Box, 3> Command1{{{120, 2040, 735, 375}, {960, 2040, 735, 375}, {1800, 2040, 735, 375}}};
inline constexpr int kBarMin = 0;
inline constexpr int kBarMax = 10;
// What assistive technology calls the bar, which has no caption on screen.
inline constexpr std::string_view kBarName = "問題の点数";
inline constexpr int kTimerMs = 1000;

inline constexpr std::string_view mnuFile = "ﾌｧｲﾙ(&F)";
inline constexpr std::string_view mnuFileS = "ゲーム開始(&S)";
inline constexpr std::string_view mnuFileH = "HighScore";
inline constexpr std::string_view mnuFileE = "終了(&X)";

// The design of a label that game play drives.
constexpr const LabelDesign& gameLabel(Label label)
{
    switch (label) {
    case Label::Label2: return Label2;
    case Label::Label3: return Label3;
    case Label::Label1: break;
    }
    return Label1;
}
} // namespace main_form

namespace high_score_form {
inline constexpr std::string_view kCaption = "HighScore";
inline constexpr Extent kClient{1995, 2580};
inline constexpr int kRows = 5;
inline constexpr int kRowStep = 360;
// Row 0; row n stands kRowStep × n lower.
inline constexpr LabelDesign Label1{{240, 240, 105, 180}, "1", Alignment::Centre, true, false};
inline constexpr LabelDesign Scorelabel{{480, 240, 1215, 255}, "", Alignment::Right, false, true};
inline constexpr ButtonDesign OKButton{{480, 2160, 975, 375}, "OK", false, false};
inline constexpr std::string_view kPointsSuffix = " 点"; // after a score's decimal text

// A control of row `n`, from its place in row 0.
constexpr Box row(Box box, std::size_t n)
{
    return box.below(static_cast<int>(n) * kRowStep);
}

// What Scorelabel(0) to Scorelabel(4) show, best first: each score's decimal
// text, then " 点".
inline std::array<std::string, kRows> scoreRows(std::span<const std::int32_t, kRows> scores)
{
    std::array<std::string, kRows> rows;
    for (std::size_t n = 0; n < rows.size(); ++n)
        rows[n] = std::to_string(scores[n]) + std::string(kPointsSuffix);
    return rows;
}
} // namespace high_score_form

// Every place is a whole number of pixels at 96 dpi.
constexpr bool wholePixels(Box box)
{
    return box.left % kTwipsPerPixelAt96Dpi == 0 && box.top % kTwipsPerPixelAt96Dpi == 0 &&
           box.width % kTwipsPerPixelAt96Dpi == 0 && box.height % kTwipsPerPixelAt96Dpi == 0;
}

static_assert(wholePixels(main_form::Label1.box) && wholePixels(main_form::Label2.box) &&
              wholePixels(main_form::Label3.box) && wholePixels(main_form::Label4.box) &&
              wholePixels(main_form::Label5.box) && wholePixels(main_form::ProgressBar1) &&
              wholePixels(main_form::Command1[0]) && wholePixels(main_form::Command1[1]) &&
              wholePixels(main_form::Command1[2]) && wholePixels(high_score_form::Label1.box) &&
              wholePixels(high_score_form::Scorelabel.box) && wholePixels(high_score_form::OKButton.box) &&
              wholePixels({0, 0, main_form::kClient.width, main_form::kClient.height}) &&
              wholePixels({0, 0, high_score_form::kClient.width, high_score_form::kClient.height}) &&
              high_score_form::kRowStep % kTwipsPerPixelAt96Dpi == 0);

} // namespace saihan::design
