#pragma once

#include "scores/score_storage.h"
#include "storage/win32/program_folder.h"
#include "storage/win32/unique_handle.h"
#include "storage/win32/win32_claim.h"
#include "storage/win32/win32_paths.h"

#include <memory>
#include <optional>
#include <string>

namespace saihan {

// The score file through the wide-character API. A replacement keeps what the
// old file had: its names, its read-only protection, its attributes, and its
// owner, group and access list.
class Win32ScoreStorage : public ScoreStorage {
public:
    StorageResult<TableClaim> claimTable(std::string_view name) override;
    StorageResult<std::string> read(std::string_view name, std::size_t limit) override;
    StorageResult<std::unique_ptr<ScoreFileWriter>> replace(std::string_view name) override;

protected:
    // The folder to work in: the one that holds the running program.
    virtual StorageResult<HeldFolder> openFolder();

private:
    // The folder's path, held open from the first call on; every save checks
    // that the path still names that folder.
    StorageResult<std::wstring> folder();

    std::optional<HeldFolder> folder_;
    TableLocks locks_;
    std::optional<TableClaim> claim_; // once the locks are held
};

} // namespace saihan
