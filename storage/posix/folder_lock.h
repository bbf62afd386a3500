#pragma once

#include "scores/score_storage.h"
#include "storage/posix/file_descriptor.h"

#include <string_view>
#include <vector>

namespace saihan {

// The locks that keep a second copy of the program out of its folder, and
// out of the folder of the file that score.dat links to, held until the
// program ends.
class FolderLock {
public:
    StorageResult<FolderClaim> claim(int folder, std::string_view name);

private:
    std::vector<FileDescriptor> locks_;
    bool claimed_ = false;
};

// Removes what killed saves left beside `finalName` in `folder` (a place or
// an open folder): only files
// named as the program names its temporary files, never through a link, and
// never one that a save in progress still holds.
void removeStaleTemporaries(int folder, std::string_view finalName);

} // namespace saihan
