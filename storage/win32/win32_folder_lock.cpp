#include "storage/win32/win32_folder_lock.h"

#include "storage/temporary_name.h"
#include "storage/win32/win32_paths.h"
#include "system/win32/system_text.h"

#include <cstdio>

namespace saihan {

namespace {

// Gone again when the copy that holds it ends, however it ends. The same
// name wherever the table lives, so that every copy that shares one table
// takes the same lock.
constexpr std::wstring_view kLockFileName = L".score.dat.saihan.lock";

// The lock file, or none where the folder takes no new files: the mutex
// holds there.
StorageResult<FolderClaim> lockFile(const std::wstring& folder, std::vector<UniqueHandle>& held)
{
    UniqueHandle lock = adopt(::CreateFileW(inFolder(folder, kLockFileName).c_str(), GENERIC_READ | DELETE, 0, nullptr,
                                            OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    const DWORD error = ::GetLastError();
    if (lock) {
        held.push_back(std::move(lock));
        return FolderClaim::Claimed;
    }
    if (error == ERROR_ACCESS_DENIED)
        return FolderClaim::Claimed;
    if (error == ERROR_SHARING_VIOLATION)
        return FolderClaim::HeldByAnother;
    return win32Error(error);
}

StorageResult<FolderClaim> folderMutex(const FileIdentity& folder, std::vector<UniqueHandle>& held)
{
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\saihan-%08lx-%08lx%08lx", folder.volume, folder.indexHigh, folder.indexLow);
    UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, name));
    if (!mutex)
        return win32Error(::GetLastError());
    if (::GetLastError() == ERROR_ALREADY_EXISTS)
        return FolderClaim::HeldByAnother;
    held.push_back(std::move(mutex));
    return FolderClaim::Claimed;
}

StorageResult<FolderClaim> lockFolder(const std::wstring& folder, const FileIdentity& identity,
                                      std::vector<UniqueHandle>& held)
{
    const auto file = lockFile(folder, held);
    if (!file || *file != FolderClaim::Claimed)
        return file;
    return folderMutex(identity, held);
}

} // namespace

StorageResult<FolderClaim> Win32FolderLock::claim(const std::wstring& folder, const FileIdentity& identity,
                                                  std::wstring_view name)
{
    if (claimed_)
        return FolderClaim::Claimed;
    const auto own = lockFolder(folder, identity, held_);
    if (!own || *own != FolderClaim::Claimed) {
        held_.clear();
        return own;
    }
    // Two installs may share one table through a link: each would write over
    // the other's games, so the folder where the table lives is locked too.
    // One that cannot be reached is left to the read to report.
    const auto target = finalPath(inFolder(folder, name));
    const std::wstring targetFolder = target ? folderOf(*target) : folder;
    const auto there = identityOf(targetFolder);
    const bool elsewhere = there && !(*there == identity);
    if (elsewhere) {
        const auto linked = lockFolder(targetFolder, *there, held_);
        if (linked && *linked == FolderClaim::HeldByAnother) {
            held_.clear();
            return FolderClaim::HeldByAnother;
        }
    }
    claimed_ = true;
    // No other copy can be saving here now.
    removeStaleTemporaries(folder, std::wstring(name));
    if (elsewhere)
        removeStaleTemporaries(targetFolder, nameOf(*target));
    return FolderClaim::Claimed;
}

void removeStaleTemporaries(const std::wstring& folder, const std::wstring& finalName)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(inFolder(folder, L"." + finalName + L".saihan-*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // A save in progress holds its file open unshared, so it cannot be deleted.
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
            isTemporaryOf(narrow(found.cFileName), narrow(finalName)))
            ::DeleteFileW(inFolder(folder, found.cFileName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

} // namespace saihan
