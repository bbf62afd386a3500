#pragma once

#include "storage/posix/file_place.h"
#include "storage/posix/posix_file.h"
#include "storage/save_site.h"

#include <sys/stat.h>

namespace saihan {

// A save's site on a POSIX file system, every step relative to the folder
// that holds the file.
class PosixSaveSite final : public SaveSite {
public:
    explicit PosixSaveSite(FilePlace place) : place_(std::move(place)) {}

    StorageResult<std::optional<OldFile>> openOld() override;
    Step createTemporary() override;
    SiteFile& temporary() override { return temporary_; }
    bool carryAttributes() override;
    Step renameOver() override;
    void dropTemporary() override;

private:
    FilePlace place_;
    PosixFile old_;
    struct stat oldStatus_ {};
    PosixFile temporary_;
    std::string temporaryName_;
};

} // namespace saihan
