#pragma once

#include "scores/score_storage.h"
#include "storage/win32/unique_handle.h"
#include "storage/win32/win32_paths.h"

#include <string>
#include <string_view>
#include <vector>

namespace saihan {

// What keeps a second copy of the program out of its folder, and out of the
// folder of the file that score.dat links to, however the folder is reached
// (another drive letter, a short name, a junction, a share): in each, a lock
// file that nobody else may open while this copy runs, and a mutex named by
// the folder's volume and file number.
class Win32FolderLock {
public:
    StorageResult<FolderClaim> claim(const std::wstring& folder, const FileIdentity& identity, std::wstring_view name);

private:
    std::vector<UniqueHandle> held_;
    bool claimed_ = false;
};

// Removes what killed saves left beside `finalName` in `folder`: only files
// named as the program names its temporary files, never a link, and never
// one that a save in progress still holds open.
void removeStaleTemporaries(const std::wstring& folder, const std::wstring& finalName);

} // namespace saihan
