#pragma once

#include "scores/score_storage.h"

#include <string>

namespace saihan {

// The path of the file that holds the running program, as the system's bytes.
StorageResult<std::string> programFile();

} // namespace saihan
