#pragma once

#include "scores/score_storage.h"
#include "storage/save_site.h"

#include <memory>

namespace saihan {

// Starts replacing the file at `site`, or making it if there is none, by one
// policy on every platform: the table goes to a fresh file that is renamed
// over the old one, or, where a rename would split the file's names, strip
// what it has beside its bytes or is refused, over the old file's own bytes.
StorageResult<std::unique_ptr<ScoreFileWriter>> replaceScoreFile(std::unique_ptr<SaveSite> site);

} // namespace saihan
