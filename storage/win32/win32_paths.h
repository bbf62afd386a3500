#pragma once

#include "scores/score_storage.h"

#include <string>

namespace saihan {

std::wstring folderOf(const std::wstring& path);
std::wstring nameOf(const std::wstring& path);

// The file that `path` names, through a link if it is one: a link named
// score.dat stays a link, and the file it names is what is replaced.
StorageResult<std::wstring> finalPath(const std::wstring& path);

StorageError win32Error(unsigned long code);

} // namespace saihan
