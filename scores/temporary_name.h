#pragma once

#include <random>
#include <string>
#include <string_view>

namespace saihan {

// A save writes the new table to a file named after the final one, a dot and
// six letters or digits, then gives it the final name. Either platform's
// storage makes these names and clears away the ones a killed save left.
std::string temporaryNameFor(std::string_view finalName, std::mt19937& letters);
bool isTemporaryOf(std::string_view name, std::string_view finalName);

} // namespace saihan
