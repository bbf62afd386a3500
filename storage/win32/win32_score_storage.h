#pragma once

#include "scores/score_storage.h"
#include "storage/win32/win32_folder_lock.h"

#include <memory>
#include <string>

namespace saihan {

// The score file through the wide-character API. A replacement keeps what the
// old file had: its names, its read-only protection and its attributes.
class Win32ScoreStorage : public ScoreStorage {
public:
    StorageResult<std::string> programFolder() override;
    char pathSeparator() const override { return '\\'; }
    StorageResult<FolderClaim> claimFolder(const std::string& folder) override;
    StorageResult<std::string> read(const std::string& path, std::size_t limit) override;
    StorageResult<std::unique_ptr<ScoreFileWriter>> replace(const std::string& path) override;

private:
    Win32FolderLock folderLock_;
};

} // namespace saihan
