#pragma once

#include "storage/table_claim.h"
#include "storage/win32/program_folder.h"
#include "storage/win32/unique_handle.h"
#include "storage/win32/win32_paths.h"

#include <string>

namespace saihan {

// The locks that keep a second copy away, held until the program ends: the
// program's folder held open for adding files, which no other copy may then
// do, by any user; and locks named by what the folder and the table are
// (their volume and file number), however they are reached: another drive
// letter, a short name, a junction, a share, or a hard link to the table. A
// save hands the table's lock on to the file that takes the table's place.
struct TableLocks {
    UniqueHandle folder;
    UniqueHandle folderByIdentity;
    UniqueHandle tablePlace;
    UniqueHandle table;
};

// A lock named by what a file is, kept in `kept` when it is taken.
StorageResult<Lock> lockByIdentity(const FileIdentity& file, UniqueHandle& kept);
// A lock named by where a file is: its folder, and its name there.
StorageResult<Lock> lockByPlace(const FileIdentity& folder, const std::wstring& file, UniqueHandle& kept);

// The claim's primitives in the program's folder, for the table that `name`
// leads to.
class Win32ClaimSite final : public ClaimSite {
public:
    Win32ClaimSite(const HeldFolder& folder, std::wstring name, TableLocks& locks)
        : folder_(folder), name_(std::move(name)), locks_(locks)
    {
    }

    StorageResult<Lock> lockProgramFolder() override;
    StorageResult<Lock> lockTable() override;
    bool tableStillNamed() override;
    void release() override;
    void removeStaleTemporaries() override;

private:
    const HeldFolder& folder_;
    std::wstring name_;
    TableLocks& locks_;
    std::wstring table_; // the table's full path, once found
    FileIdentity tableIdentity_;
};

} // namespace saihan
