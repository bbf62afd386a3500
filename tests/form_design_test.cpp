// The two windows as their designer laid them out. Both front-ends place
// their controls from these boxes and their window tests compare with them,
// so a box moved here moves on every toolkit at once: only the designer's own
// figures, in pixels at 96 dpi, tell.
#include "toolkit/form_design.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>
#include <vector>

namespace saihan::test {

namespace main_form = design::main_form;
namespace high_score_form = design::high_score_form;

// A place in whole pixels at 96 dpi, kept apart from design::Box so that the two units cannot be
// mixed up in a comparison.
struct Pixels {
    int left;
    int top;
    int width;
    int height;
    friend bool operator==(const Pixels&, const Pixels&) = default;
};

void PrintTo(const Pixels& p, std::ostream* os)
{
    *os << p.left << ", " << p.top << "; " << p.width << " × " << p.height;
}

// A twip is 1/1440 inch, so at 96 dpi a pixel is 15 twips and a left of 240 becomes 16. The
// division drops any remainder: 240 to 254 twips all give 16.
Pixels atNinetySixDpi(design::Box box)
{
    constexpr int kTwips = design::kTwipsPerPixelAt96Dpi;
    return {box.left / kTwips, box.top / kTwips, box.width / kTwips, box.height / kTwips};
}

// Gives a client area the form of a box at 0, 0, so that it can stand in the same table as the
// controls.
design::Box client(design::Extent extent)
{
    return {0, 0, extent.width, extent.height};
}

// The expected pixels are written out as figures and not computed from the design, as otherwise a
// moved box would move its own expectation.
struct PlaceCase {
    const char* name;
    design::Box box;
    Pixels pixels;
};

class DesignedPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(DesignedPlaceTest, IsTheDesignersPixelsAt96Dpi)
{
    EXPECT_EQ(atNinetySixDpi(GetParam().box), GetParam().pixels);
}

// Rows are checked at both ends: from row 0 to row 4 the top goes from 16 to 112, which is 24
// pixels a row, while left, width and height stay the same.
INSTANTIATE_TEST_SUITE_P(
    Controls, DesignedPlaceTest,
    ::testing::Values(
        PlaceCase{"MainClientArea", client(main_form::kClient), {0, 0, 187, 171}},
        PlaceCase{"Label1", main_form::Label1.box, {16, 8, 105, 89}},
        PlaceCase{"Label4", main_form::Label4.box, {144, 8, 33, 12}},
        PlaceCase{"Label2", main_form::Label2.box, {136, 24, 41, 17}},
        PlaceCase{"Label5", main_form::Label5.box, {136, 48, 47, 12}},
        PlaceCase{"Label3", main_form::Label3.box, {166, 64, 13, 12}},
        PlaceCase{"ProgressBar1", main_form::ProgressBar1, {32, 112, 121, 17}},
        PlaceCase{"Command1_0", main_form::Command1[0], {8, 136, 49, 25}},
        PlaceCase{"Command1_1", main_form::Command1[1], {64, 136, 49, 25}},
        PlaceCase{"Command1_2", main_form::Command1[2], {120, 136, 49, 25}},
        PlaceCase{"HighScoreClientArea", client(high_score_form::kClient), {0, 0, 133, 172}},
        PlaceCase{"HighScoreLabel1_0", high_score_form::row(high_score_form::Label1.box, 0), {16, 16, 7, 12}},
        PlaceCase{"HighScoreLabel1_4", high_score_form::row(high_score_form::Label1.box, 4), {16, 112, 7, 12}},
        PlaceCase{"Scorelabel_0", high_score_form::row(high_score_form::Scorelabel.box, 0), {32, 16, 81, 17}},
        PlaceCase{"Scorelabel_4", high_score_form::row(high_score_form::Scorelabel.box, 4), {32, 112, 81, 17}},
        PlaceCase{"OKButton", high_score_form::OKButton.box, {32, 144, 65, 25}}),
    caseName);

// Holds the design by reference, so a case must name an object that lives as long as the tests do,
// as the designs at namespace scope do.
struct LabelCase {
    const char* name;
    const design::LabelDesign& label;
    std::string_view caption;
    design::Alignment alignment;
    bool autoSize;
};

class DesignedLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(DesignedLabelTest, HasTheDesignersCaptionAlignmentAndSizing)
{
    const LabelCase& c = GetParam();
    EXPECT_EQ(c.label.caption, c.caption);
    // Compared inside EXPECT_TRUE so that the message can name the alignment in words instead of
    // printing an enum value.
    EXPECT_TRUE(c.label.alignment == c.alignment)
        << "designed " << (c.alignment == design::Alignment::Right ? "right-aligned" : "centred");
    EXPECT_EQ(c.label.autoSize, c.autoSize) << "takes the size of its caption";
}

using enum design::Alignment;

INSTANTIATE_TEST_SUITE_P(Labels, DesignedLabelTest,
                         ::testing::Values(LabelCase{"Label1", main_form::Label1, "Label1", Centre, false},
                                           LabelCase{"Label4", main_form::Label4, "スコア", Centre, true},
                                           LabelCase{"Label2", main_form::Label2, "0", Right, false},
                                           LabelCase{"Label5", main_form::Label5, "残り時間", Centre, true},
                                           LabelCase{"Label3", main_form::Label3, "30", Centre, true},
                                           LabelCase{"HighScoreLabel1", high_score_form::Label1, "1", Centre, true},
                                           LabelCase{"Scorelabel", high_score_form::Scorelabel, "", Right, false}),
                         caseName);

// Two boxes overlap when they share some area both across and down. The comparisons are strict, so
// boxes that only touch do not: one from 0 to 10 and one that starts at 10 pass.
bool overlap(design::Box a, design::Box b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// A box may end exactly on the area's edge. In pixels, the third answer button ends at 120 + 49 =
// 169 of 187 across and at 136 + 25 = 161 of 171 down.
bool inside(design::Box box, design::Extent area)
{
    return box.left >= 0 && box.top >= 0 && box.left + box.width <= area.width && box.top + box.height <= area.height;
}

// The controls are known only by their place in the list, and a failure names that index, so their
// order here is what it is read against.
struct WindowCase {
    const char* name;
    design::Extent client;
    std::vector<design::Box> controls;
};

class DesignedWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(DesignedWindowTest, NoTwoControlsOverlapAndEachLiesInside)
{
    const auto& controls = GetParam().controls;
    for (std::size_t a = 0; a < controls.size(); ++a) {
        EXPECT_TRUE(inside(controls[a], GetParam().client)) << "control " << a;
        // Starting after `a` tests each pair once and never a box against itself; the main
        // window's nine controls make 36 pairs.
        for (std::size_t b = a + 1; b < controls.size(); ++b)
            EXPECT_FALSE(overlap(controls[a], controls[b])) << "controls " << a << " and " << b;
    }
}

// OK is control 0, then row n adds its number as 2n + 1 and its score as 2n + 2. A failure at
// control 3 is therefore the number of row 1.
std::vector<design::Box> highScoreControls()
{
    std::vector<design::Box> controls{high_score_form::OKButton.box};
    for (std::size_t n = 0; n < high_score_form::kRows; ++n) {
        controls.push_back(high_score_form::row(high_score_form::Label1.box, n));
        controls.push_back(high_score_form::row(high_score_form::Scorelabel.box, n));
    }
    return controls;
}

// The boxes stay in twips here, so an overlap smaller than a pixel is found as well.
INSTANTIATE_TEST_SUITE_P(
    Windows, DesignedWindowTest,
    ::testing::Values(WindowCase{"MainForm",
                                 main_form::kClient,
                                 {main_form::Label1.box, main_form::Label2.box, main_form::Label3.box,
                                  main_form::Label4.box, main_form::Label5.box, main_form::ProgressBar1,
                                  main_form::Command1[0], main_form::Command1[1], main_form::Command1[2]}},
                      WindowCase{"HighScoreForm", high_score_form::kClient, highScoreControls()}),
    caseName);

} // namespace saihan::test
