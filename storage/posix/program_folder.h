#pragma once

#include "scores/score_storage.h"
#include "storage/posix/file_descriptor.h"

#include <string>

namespace saihan {

// The folder that holds the running program, opened as a place to work in
// (O_PATH), so that what it is cannot change with what its path names later.
StorageResult<FileDescriptor> openProgramFolder();

// The folder at `path`, opened the same way.
StorageResult<FileDescriptor> openFolderAt(const std::string& path);

} // namespace saihan
