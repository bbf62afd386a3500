#pragma once

#include "storage/posix/file_descriptor.h"
#include "storage/posix/file_place.h"
#include "storage/table_claim.h"

#include <optional>
#include <string>

namespace saihan {

// The locks that keep a second copy away, held until the program ends. flock
// binds an open file, not a name: the table's lock is on the table's own open
// file, which every copy that opens it meets through any link, and a save
// hands the lock of its temporary file on to it when that takes the table's
// place.
struct TableLocks {
    FileDescriptor folder;
    FileDescriptor table;
};

// The claim's primitives in `folder`, the program's, for the table that
// `name` leads to.
class PosixClaimSite final : public ClaimSite {
public:
    PosixClaimSite(int folder, std::string name, TableLocks& locks)
        : folder_(folder), name_(std::move(name)), locks_(locks)
    {
    }

    StorageResult<Lock> lockProgramFolder() override;
    StorageResult<Lock> lockTable() override;
    bool tableStillNamed() override;
    void release() override;
    void removeStaleTemporaries() override;

private:
    int folder_;
    std::string name_;
    TableLocks& locks_;
    std::optional<FilePlace> table_; // where the table was found
};

} // namespace saihan
