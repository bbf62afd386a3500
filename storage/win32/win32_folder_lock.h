#pragma once

#include "scores/score_storage.h"
#include "storage/win32/unique_handle.h"

#include <string>

namespace saihan {

// What keeps a second copy of the program out of a folder, however the folder
// is reached (another drive letter, a short name, a junction, a share): a
// lock file in it that nobody else may open while this copy runs, and a
// mutex named by the folder's volume and file number.
class Win32FolderLock {
public:
    StorageResult<FolderClaim> claim(const std::string& folder);

private:
    std::string folder_;
    UniqueHandle lockFile_;
    UniqueHandle mutex_;
};

// Removes what killed saves left beside `finalName` in `folder`: only files
// named as the program names its temporary files, never a link, and never
// one that a save in progress still holds open.
void removeStaleTemporaries(const std::wstring& folder, const std::wstring& finalName);

} // namespace saihan
