// The toolkit's contract on the fake that the core's tests use, so that it
// cannot drift from the real toolkits.
#include "support/fake_toolkit.h"
#include "toolkit_contract.h"

#include "support/case_name.h"
#include "toolkit/form_design.h"

#include <gtest/gtest.h>

#include <cmath>

namespace saihan::test {

class FakeUnderTest final : public ToolkitUnderTest {
public:
    Toolkit& toolkit() override { return fake; }
    std::string caption(Label label) override { return fake.captions[label]; }
    int points(Label label) override { return fake.fontSizes[label]; }
    Rgb ink(Label label) override { return fake.colours[label]; }
    int left(Label label) override
    {
        return design::main_form::gameLabel(label).box.left / design::kTwipsPerPixelAt96Dpi;
    }
    int width(Label label) override { return fake.widths[label]; }
    // Nothing is left of an earlier caption: the pixels are the caption.
    std::vector<std::uint32_t> shownPixels(Label label) override
    {
        const std::string& text = fake.captions[label];
        return {text.begin(), text.end()};
    }
    std::vector<std::uint32_t> freshPixels(Label label) override { return shownPixels(label); }
    std::string buttonCaption(int index) override { return fake.buttonCaptions.at(static_cast<std::size_t>(index)); }
    bool buttonShown(int index) override { return fake.buttonVisible.at(static_cast<std::size_t>(index)); }
    int focusedButton() override { return fake.focusedButton; }
    bool barShown() override { return fake.barVisible; }
    int barPosition() override { return static_cast<int>(std::lround(fake.bar)); }
    bool menuEnabled(MenuItem item) override { return fake.menuEnabled[item]; }
    bool timerOn(Timer timer) override { return fake.timerOn[timer]; }
    std::optional<int> untilTick(Timer timer) override
    {
        const int interval = fake.intervals[timer];
        return interval - static_cast<int>(fake.clock - fake.timerStartedAt[timer]) % interval;
    }
    void letTimePass(int milliseconds) override { fake.Sleep(static_cast<std::uint32_t>(milliseconds)); }
    BoxSeen showBox(std::string_view text, std::string_view title) override
    {
        fake.messageBox(text, title);
        return {fake.messages.back().first, fake.messages.back().second, 1, false};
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

} // namespace saihan::test
