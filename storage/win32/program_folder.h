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

// The folder of a program file's full path, as a path to work in: a drive's
// root keeps its backslash ("E:\saihan.exe" gives "E:\", never "E:", which
// names the drive's current folder).
std::wstring programFolderOf(std::wstring_view program);

} // namespace saihan
