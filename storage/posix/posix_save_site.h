#pragma once

#include "storage/posix/file_place.h"
#include "storage/posix/posix_file.h"
#include "storage/save_site.h"

#include <sys/stat.h>

namespace saihan {

// A save's site on a POSIX file system, every step relative to the folder
// that holds the file. Where `tableLock` holds the table's lock, a rename
// hands it on to the file that takes the table's place.
class PosixSaveSite final : public SaveSite {
public:
    explicit PosixSaveSite(FilePlace place, FileDescriptor* tableLock = nullptr)
        : place_(std::move(place)), tableLock_(tableLock)
    {
    }

    StorageResult<std::optional<OldFile>> openOld() override;
    Step createTemporary() override;
    SiteFile& temporary() override { return temporary_; }
    bool carryAttributes() override;
    Step renameOver() override;
    void dropTemporary() override;

private:
    FilePlace place_;
    FileDescriptor* tableLock_;
    PosixFile old_;
    struct stat oldStatus_ {};
    PosixFile temporary_;
    std::string temporaryName_;
};

} // namespace saihan
