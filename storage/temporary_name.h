#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace saihan {

// The program's own files beside the table, each named as no person would
// name a file, so that the clean-up after a killed save can never take a
// file of the player's.

// A save writes the new table to a hidden file beside the final one, named
// ".score.dat.saihan-Ab3xYz.tmp", then gives it the final name.
std::string temporaryNameFor(std::string_view finalName, std::mt19937& letters);
bool isTemporaryOf(std::string_view name, std::string_view finalName);

// Where a folder cannot be locked itself, as one that its player may enter
// and write but not list: ".score.dat.saihan.lock".
std::string lockFileNameFor(std::string_view finalName);

// A folder where saves make their temporary files, as the clean-up sees it.
class SaveFolder {
public:
    virtual ~SaveFolder() = default;
    // Every name in it; none when it cannot be listed.
    virtual std::vector<std::string> names() = 0;
    // Removes the regular file `name`, never through a link, unless a save
    // in progress holds it.
    virtual void removeUnlessHeld(const std::string& name) = 0;
};

// Removes what killed saves left beside `finalName`: only files named as the
// program names its temporary files.
void removeStaleTemporaries(SaveFolder& folder, std::string_view finalName);

} // namespace saihan
