#pragma once

#include "scores/score_storage.h"
#include "storage/win32/unique_handle.h"

#include <string>
#include <string_view>

namespace saihan {

// The folder of a file's full path, as a path to work in: a drive's root
// keeps its backslash ("E:\\saihan.exe" gives "E:\\", never "E:", which names
// the drive's current folder).
std::wstring folderOf(const std::wstring& path);
std::wstring nameOf(const std::wstring& path);

// `name` in `folder`, with one backslash between them: a drive's root
// ("E:\") already ends with its own.
std::wstring inFolder(const std::wstring& folder, std::wstring_view name);

// The file that `path` names, by its full path, through a link if it is
// one: a link named score.dat stays a link, and the file it names is what is
// replaced. A missing file is named by `path` itself.
StorageResult<std::wstring> finalPath(const std::wstring& path);

// A file or folder opened only to be looked at, shared with every other use.
UniqueHandle openToLookAt(const std::wstring& path);

// What a file or folder is, whatever path reaches it: another drive letter, a
// short name, a junction or a share.
struct FileIdentity {
    unsigned long volume = 0;
    unsigned long indexHigh = 0;
    unsigned long indexLow = 0;
    bool folder = false;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

StorageResult<FileIdentity> identityOf(HANDLE file);
StorageResult<FileIdentity> identityOf(const std::wstring& path);

StorageError win32Error(unsigned long code);

} // namespace saihan
