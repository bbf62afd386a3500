#pragma once

#include "scores/score_storage.h"
#include "storage/posix/file_descriptor.h"
#include "storage/posix/posix_claim.h"

#include <optional>

namespace saihan {

// The score file on a POSIX file system, by the names' own bytes. Only a
// regular file is read or replaced, and a replacement keeps what the old
// file had: its names, owner, group, mode, ACL and extended attributes.
class PosixScoreStorage : public ScoreStorage {
public:
    PosixScoreStorage();

    StorageResult<TableClaim> claimTable(std::string_view name) override;
    StorageResult<std::string> read(std::string_view name, std::size_t limit) override;
    StorageResult<std::unique_ptr<ScoreFileWriter>> replace(std::string_view name) override;

protected:
    // The folder to work in: the one that holds the running program.
    virtual StorageResult<FileDescriptor> openFolder();

private:
    // The folder, opened at the first call that needs it and kept.
    StorageResult<int> folder();

    FileDescriptor folder_;
    TableLocks locks_;
    std::optional<TableClaim> claim_; // once the locks are held
};

} // namespace saihan
