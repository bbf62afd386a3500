#pragma once

#include "scores/score_storage.h"

#include <string>
#include <string_view>

#include <sys/types.h>

namespace saihan {

// The system's text for errno `error`, as a storage failure.
StorageError systemError(int error);

// Writes all of `bytes` at `offset`; false with errno on a failure.
bool writeAll(int fd, std::string_view bytes, off_t offset);

// Reads up to `limit` bytes from the start; false with errno on a failure.
bool readUpTo(int fd, std::size_t limit, std::string& bytes);

// What the link `name` in `folder` (or AT_FDCWD) names, as the path's own
// bytes, whatever their encoding.
StorageResult<std::string> readLinkAt(int folder, const std::string& name);

struct PathParts {
    std::string folder;
    std::string name;
};

PathParts splitPath(const std::string& path);

} // namespace saihan
