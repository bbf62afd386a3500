#pragma once

#include "scores/score_storage.h"
#include "storage/posix/folder_lock.h"

#include <string>

namespace saihan {

// The score file on a POSIX file system, by the paths' own bytes. Only a
// regular file is read or replaced, and a replacement keeps what the old
// file had: its names, owner, group, mode, ACL and extended attributes.
class PosixScoreStorage : public ScoreStorage {
public:
    StorageResult<std::string> programFolder() override;
    char pathSeparator() const override { return '/'; }
    StorageResult<FolderClaim> claimFolder(const std::string& folder) override;
    StorageResult<std::string> read(const std::string& path, std::size_t limit) override;
    StorageResult<std::unique_ptr<ScoreFileWriter>> replace(const std::string& path) override;

private:
    FolderLock folderLock_;
};

} // namespace saihan
