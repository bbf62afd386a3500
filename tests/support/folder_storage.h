#pragma once

#ifdef _WIN32
#include "storage/win32/program_folder.h"
#include "storage/win32/win32_score_storage.h"
#include "system/win32/system_text.h"
#else
#include "storage/posix/posix_score_storage.h"
#include "storage/posix/program_folder.h"
#endif

#include <string>

namespace saihan::test {

#ifdef _WIN32
using PlatformStorage = Win32ScoreStorage;
#else
using PlatformStorage = PosixScoreStorage;
#endif

// The platform's real storage, with the program's folder set by the test
// before the storage's first call, which opens it for good.
class FolderStorage final : public PlatformStorage {
public:
    FolderStorage() = default;
    explicit FolderStorage(std::string path) : folder(std::move(path)) {}

    std::string folder;

protected:
#ifdef _WIN32
    StorageResult<HeldFolder> openFolder() override
#else
    StorageResult<FileDescriptor> openFolder() override
#endif
    {
        if (folder.empty())
            return StorageError{"no folder"};
#ifdef _WIN32
        return openFolderAt(widen(folder));
#else
        return openFolderAt(folder);
#endif
    }
};

// "claimed", "held by another", "unavailable", or the error's text.
inline std::string claimOf(const StorageResult<TableClaim>& claim)
{
    if (!claim)
        return claim.error();
    switch (*claim) {
    case TableClaim::Claimed: return "claimed";
    case TableClaim::HeldByAnother: return "held by another";
    case TableClaim::Unavailable: return "unavailable";
    }
    return "?";
}

} // namespace saihan::test
