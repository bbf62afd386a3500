#pragma once

#include "scores/score_storage.h"

#include <memory>
#include <string>

namespace saihan {

// Starts replacing the file at `path`, or making it if it is missing.
StorageResult<std::unique_ptr<ScoreFileWriter>> replaceFile(const std::wstring& path);

} // namespace saihan
