/*
 * Builds the names of a save's temporary file and of the lock file from one marked stem, and picks
 * leftover temporaries out of a folder's names by the same pattern. The maker and the check share
 * the prefix, letters and suffix length. Changing any of them leaves files under the old pattern
 * unrecognised by the clean-up.
 */
#include "storage/temporary_name.h"

namespace saihan {

namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kMarker = ".saihan";
constexpr std::string_view kExtension = ".tmp";
constexpr std::string_view kLockExtension = ".lock";
constexpr std::size_t kSuffix = 6;

// ".score.dat.saihan"
std::string markedName(std::string_view finalName)
{
    std::string name = ".";
    name += finalName;
    name += kMarker;
    return name;
}

std::string prefixFor(std::string_view finalName)
{
    return markedName(finalName) + "-";
}

} // namespace

std::string temporaryNameFor(std::string_view finalName, std::mt19937& letters)
{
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
    // For "score.dat" the prefix has 18 characters, so only names of 18 + 6 + 4 = 28 pass. The
    // exact length keeps prefix, letters and extension from overlapping.
    if (name.size() != prefix.size() + kSuffix + kExtension.size() || !name.starts_with(prefix) ||
        !name.ends_with(kExtension))
        return false;
    return name.substr(prefix.size(), kSuffix).find_first_not_of(kLetters) == std::string_view::npos;
}

std::string lockFileNameFor(std::string_view finalName)
{
    return markedName(finalName) + std::string(kLockExtension);
}

void removeStaleTemporaries(SaveFolder& folder, std::string_view finalName)
{
    for (const std::string& name : folder.names()) {
        if (isTemporaryOf(name, finalName))
            folder.removeUnlessHeld(name);
    }
}

} // namespace saihan
