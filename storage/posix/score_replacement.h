#pragma once

#include "scores/score_storage.h"

#include <memory>
#include <string>

namespace saihan {

// Starts replacing the regular file at `path`, or making it if it is missing.
// A link named so stays a link, and the file it names is what is replaced.
StorageResult<std::unique_ptr<ScoreFileWriter>> replaceFile(const std::string& path);

} // namespace saihan
