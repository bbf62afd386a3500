/*
 * Makes the random names that saves write under, and recognises them again by shape alone, so both
 * functions must agree on suffix length and letters.
 */
#include "scores/temporary_name.h"

namespace saihan {

namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffix = 6;

} // namespace

std::string temporaryNameFor(std::string_view finalName, std::mt19937& letters)
{
    // Both bounds are inclusive, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string name(finalName);
    name += '.';
    for (std::size_t i = 0; i < kSuffix; ++i)
        name += kLetters[pick(letters)];
    return name;
}

bool isTemporaryOf(std::string_view name, std::string_view finalName)
{
    // The length test comes first and keeps the index of the dot within the name.
    if (name.size() != finalName.size() + 1 + kSuffix || !name.starts_with(finalName) || name[finalName.size()] != '.')
        return false;
    return name.substr(finalName.size() + 1).find_first_not_of(kLetters) == std::string_view::npos;
}

} // namespace saihan
