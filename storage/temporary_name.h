#pragma once

#include <random>
#include <string>
#include <string_view>

namespace saihan {

// A save writes the new table to a hidden file beside the final one, named
// ".score.dat.saihan-Ab3xYz.tmp", then gives it the final name. The marker
// and the suffix make the name one that no person would choose, so the
// clean-up after a killed save can never take a file of the player's.
std::string temporaryNameFor(std::string_view finalName, std::mt19937& letters);
bool isTemporaryOf(std::string_view name, std::string_view finalName);

} // namespace saihan
