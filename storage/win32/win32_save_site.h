#pragma once

#include "storage/save_site.h"
#include "storage/win32/unique_handle.h"
#include "storage/win32/win32_file.h"

#include <string>

namespace saihan {

// A save's site on a Windows file system, by the target's full path. Where
// `tableLock` holds the table's lock, a rename hands it on to the file that
// takes the table's place.
class Win32SaveSite final : public SaveSite {
public:
    explicit Win32SaveSite(std::wstring target, UniqueHandle* tableLock = nullptr)
        : target_(std::move(target)), tableLock_(tableLock)
    {
    }

    StorageResult<std::optional<OldFile>> openOld() override;
    Step createTemporary() override;
    SiteFile& temporary() override { return temporary_; }
    bool carryAttributes() override;
    Step renameOver() override;
    void dropTemporary() override;

private:
    std::wstring target_;
    UniqueHandle* tableLock_;
    Win32File old_;
    unsigned long attributes_ = 0; // what the replacement carries over
    Win32File temporary_;
    std::wstring temporaryPath_;
};

} // namespace saihan
