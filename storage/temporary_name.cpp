/*
 * Makes and recognises the names of a save's temporary files. Both functions build on prefixFor
 * and the same constants, so whatever temporaryNameFor makes, isTemporaryOf accepts for the same
 * final name. The search pattern in removeStaleTemporaries spells out the marker and extension
 * again and must change with them.
 */
#include "storage/temporary_name.h"

namespace saihan {

namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kMarker = ".saihan-";
constexpr std::string_view kExtension = ".tmp";
constexpr std::size_t kSuffix = 6;

std::string prefixFor(std::string_view finalName)
{
    std::string prefix = ".";
    prefix += finalName;
    prefix += kMarker;
    return prefix;
}

} // namespace

std::string temporaryNameFor(std::string_view finalName, std::mt19937& letters)
{
    // Both bounds are inclusive: 62 letters give indexes 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string name = prefixFor(finalName);
    for (std::size_t i = 0; i < kSuffix; ++i)
        name += kLetters[pick(letters)];
    name += kExtension;
    return name;
}

bool isTemporaryOf(std::string_view name, std::string_view finalName)
{
    const std::string prefix = prefixFor(finalName);
    // The exact length leaves just kSuffix characters between prefix and extension, so the two
    // cannot overlap: for "score.dat", 18 + 6 + 4 = 28.
    if (name.size() != prefix.size() + kSuffix + kExtension.size() || !name.starts_with(prefix) ||
        !name.ends_with(kExtension))
        return false;
    return name.substr(prefix.size(), kSuffix).find_first_not_of(kLetters) == std::string_view::npos;
}

} // namespace saihan
