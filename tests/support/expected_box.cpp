#include "expected_box.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace saihan::test {

namespace {

int expected = 0;

// The words of a box that nobody expected, kept until its test ends.
std::string unexpected;

// A death test's child reports no failure to its parent: when it ends by
// exit after such a box, it ends with a status its parent does not expect,
// and says why.
void failTheChild()
{
    if (unexpected.empty())
        return;
    std::fprintf(stderr, "%s\n", unexpected.c_str());
    std::fflush(stderr);
    std::_Exit(kUnexpectedBoxStatus);
}

class ForgetAtTestEnd final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override { unexpected.clear(); }
};

void watchTheEnd()
{
    static const bool watching = [] {
        std::atexit(failTheChild);
        ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetAtTestEnd);
        return true;
    }();
    static_cast<void>(watching);
}

} // namespace

ExpectedBox::ExpectedBox()
{
    ++expected;
}

ExpectedBox::~ExpectedBox()
{
    --expected;
}

bool ExpectedBox::held()
{
    return expected > 0;
}

bool boxShown(std::string_view title, std::string_view text)
{
    if (ExpectedBox::held())
        return false;
    watchTheEnd();
    unexpected = "a box that no test asked for: \"" + std::string(title) + "\": " + std::string(text);
    ADD_FAILURE() << unexpected;
    return true;
}

} // namespace saihan::test
