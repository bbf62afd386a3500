// The toolkit's contract on the fake that the core's tests use, so that it
// cannot drift from the real toolkits. The fake draws nothing and shows no
// box: the cases skip what only pixels, a bar or a box could show.
#include "support/fake_toolkit.h"
#include "toolkit_contract.h"

#include "support/case_name.h"
#include "support/expected_box.h"
#include "toolkit/form_design.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace saihan::test {

class FakeUnderTest final : public ToolkitUnderTest {
public:
    Toolkit& toolkit() override { return fake; }
    std::string caption(Label label) override { return fake.captions[label]; }
    int points(Label label) override { return fake.fontSizes[label]; }
    Rgb ink(Label label) override { return fake.colours[label]; }
    int left(Label label) override { return fake.places[label].left; }
    int width(Label label) override { return fake.places[label].width; }
    int pixels(int twips) override { return twips / design::kTwipsPerPixelAt96Dpi; }
    std::optional<std::vector<std::uint32_t>> shownPixels(Label) override { return std::nullopt; }
    std::optional<std::vector<std::uint32_t>> freshPixels(Label) override { return std::nullopt; }
    std::string buttonCaption(int index) override { return fake.buttonCaptions.at(static_cast<std::size_t>(index)); }
    bool buttonShown(int index) override { return fake.buttonVisible.at(static_cast<std::size_t>(index)); }
    int focusedButton() override { return fake.active ? fake.focusedButton : -1; }
    bool barShown() override { return fake.barVisible; }
    std::optional<int> barPosition() override { return std::nullopt; }
    std::optional<std::pair<int, int>> barRange() override { return std::nullopt; }
    std::optional<bool> barText() override { return std::nullopt; }
    bool menuEnabled(MenuItem item) override { return fake.menuEnabled[item]; }
    void switchAway() override { fake.active = false; }
    void comeBack() override { fake.active = true; }
    bool windowActive() override { return fake.active; }
    bool elsewhereInFront() override { return !fake.active; }
    void post(std::function<void()> event) override { fake.postOnRun(1, std::move(event)); }
    void watchTicks(std::function<void(Timer)> tick) override { fake.onTick = std::move(tick); }
    void letTimePass(int milliseconds) override
    {
        fake.Sleep(static_cast<std::uint32_t>(milliseconds));
        fake.runPendingEvents();
    }
    // What the core's tests read of a box: its title and text as recorded.
    BoxSeen showBox(std::string_view text, std::string_view title) override
    {
        const ExpectedBox box;
        fake.messageBox(text, title);
        return {fake.messages.back().first, fake.messages.back().second, std::nullopt, std::nullopt};
    }

    FakeToolkit fake;
};

class FakeToolkitContract : public ::testing::TestWithParam<ContractCase> {};

TEST_P(FakeToolkitContract, Holds)
{
    FakeUnderTest t;
    GetParam().check(t);
}

INSTANTIATE_TEST_SUITE_P(Cases, FakeToolkitContract, ::testing::ValuesIn(toolkitContract()), caseName);

// A death test's child reports no failure to its parent: one that met a box
// nobody asked for and then ended by exit ends with a status of its own, and
// its words. (On Windows GoogleTest starts a death test's child by the
// program's path in the ANSI code page, which a folder with Japanese letters
// does not survive; no death test runs there.)
#ifndef _WIN32
TEST(BoxWatch, AChildThatMetAnUnaskedBoxEndsWithItsWords)
{
    EXPECT_EXIT(
        {
            FakeToolkit fake;
            fake.messageBox("planted", "エラー");
            std::exit(0);
        },
        ::testing::ExitedWithCode(kUnexpectedBoxStatus), "\"エラー\": planted");
}
#endif

} // namespace saihan::test
