#pragma once

#include "scores/score_storage.h"
#include "storage/posix/file_descriptor.h"

#include <string>

namespace saihan {

// The lock that keeps a second copy of the program out of a folder, held
// until the program ends.
class FolderLock {
public:
    StorageResult<FolderClaim> claim(const std::string& folder);

private:
    std::string folder_;
    FileDescriptor lock_;
};

// Removes what killed saves left beside `finalName` in `folder`: only files
// named as the program names its temporary files, never through a link, and
// never one that a save in progress still holds.
void removeStaleTemporaries(int folder, std::string_view finalName);

} // namespace saihan
