#pragma once

#include <string_view>

namespace saihan::test {

// A message box that the running test did not ask for fails that test at
// once, with the box's title and text, and is closed: no test waits for a
// click that never comes. A test that means to show one holds an
// ExpectedBox while it does. Each toolkit's watch calls boxShown.
class ExpectedBox {
public:
    ExpectedBox();
    ~ExpectedBox();
    ExpectedBox(const ExpectedBox&) = delete;
    ExpectedBox& operator=(const ExpectedBox&) = delete;

    static bool held();
};

// Whether the box is one that no test asked for, which the watch then closes.
bool boxShown(std::string_view title, std::string_view text);

// The status of a death test's child that met such a box and then ended by
// exit: its parent sees that, not the status it expected.
inline constexpr int kUnexpectedBoxStatus = 70;

} // namespace saihan::test
