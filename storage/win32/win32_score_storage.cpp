#include "storage/win32/win32_score_storage.h"

#include "storage/score_replacement.h"
#include "storage/win32/win32_file.h"
#include "storage/win32/win32_save_site.h"
#include "system/win32/system_text.h"

namespace saihan {

StorageResult<HeldFolder> Win32ScoreStorage::openFolder()
{
    return openProgramFolder();
}

StorageResult<std::wstring> Win32ScoreStorage::folder()
{
    if (!folder_) {
        auto opened = openFolder();
        if (!opened)
            return opened.failure();
        folder_ = std::move(*opened);
    }
    return folder_->path;
}

StorageResult<TableClaim> Win32ScoreStorage::claimTable(std::string_view name)
{
    if (claim_)
        return *claim_;
    const auto path = folder();
    if (!path)
        return path.failure();
    Win32ClaimSite site(*folder_, widen(name), locks_);
    const auto claimed = saihan::claimTable(site);
    if (claimed && *claimed != TableClaim::HeldByAnother)
        claim_ = *claimed;
    return claimed;
}

StorageResult<std::string> Win32ScoreStorage::read(std::string_view name, std::size_t limit)
{
    const auto path = folder();
    if (!path)
        return path.failure();
    UniqueHandle handle;
    if (const unsigned long error = openRegularFile(inFolder(*path, widen(name)), GENERIC_READ, handle); error != 0)
        return openFailure(error);
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        DWORD n = 0;
        if (!::ReadFile(handle.get(), bytes.data() + got, static_cast<DWORD>(limit - got), &n, nullptr))
            return win32Error(::GetLastError());
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

StorageResult<std::unique_ptr<ScoreFileWriter>> Win32ScoreStorage::replace(std::string_view name)
{
    const auto path = folder();
    if (!path)
        return path.failure();
    // A save goes only where the table was read: a path that now names
    // another folder, as a second stick under the same drive letter would, or
    // none, is refused.
    if (const auto now = identityOf(*path); !now || !(*now == folder_->identity))
        return win32Error(ERROR_PATH_NOT_FOUND);
    const auto target = finalPath(inFolder(*path, widen(name)));
    if (!target)
        return target.failure();
    // A copy that holds the table hands its lock on at each save.
    return replaceScoreFile(std::make_unique<Win32SaveSite>(*target, claim_ ? &locks_.table : nullptr));
}

} // namespace saihan
