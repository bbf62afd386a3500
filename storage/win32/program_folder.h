#pragma once

#include "scores/score_storage.h"
#include "storage/win32/unique_handle.h"
#include "storage/win32/win32_paths.h"

#include <string>
#include <string_view>

namespace saihan {

// A folder held open, so that it cannot go while the program runs, by its
// path and by what it is. A rename is still allowed, and is caught at each
// save by asking what the path names now.
struct HeldFolder {
    std::wstring path;
    UniqueHandle handle;
    FileIdentity identity;
};

// The folder that holds the running program.
StorageResult<HeldFolder> openProgramFolder();

// The folder at `path`, held the same way.
StorageResult<HeldFolder> openFolderAt(const std::wstring& path);

} // namespace saihan
