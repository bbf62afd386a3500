#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace saihan::test {

// Table cases carry a name: gtest prints it and names the instance after it.
template <class Case>
requires requires(const Case& c)
{
    std::string_view(c.name);
}
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace saihan::test
