#include "storage/win32/win32_score_storage.h"

#include "storage/score_replacement.h"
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

StorageResult<FolderClaim> Win32ScoreStorage::claimFolder(std::string_view name)
{
    const auto path = folder();
    if (!path)
        return path.failure();
    return lock_.claim(*path, folder_->identity, widen(name));
}

StorageResult<std::string> Win32ScoreStorage::read(std::string_view name, std::size_t limit)
{
    const auto path = folder();
    if (!path)
        return path.failure();
    const std::wstring file = inFolder(*path, widen(name));
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return win32Error(::GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return win32Error(ERROR_ACCESS_DENIED);
    const UniqueHandle handle =
        adopt(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle)
        return win32Error(::GetLastError());
    if (::GetFileType(handle.get()) != FILE_TYPE_DISK)
        return StorageError{std::string(kNotARegularFile)};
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
    return replaceScoreFile(std::make_unique<Win32SaveSite>(*target));
}

} // namespace saihan
