#include "storage/win32/win32_folder_lock.h"

#include "scores/score_file.h"
#include "storage/temporary_name.h"
#include "storage/win32/win32_paths.h"
#include "win32_text/system_text.h"

#include <cstdio>

namespace saihan {

namespace {

// Gone again when the copy that holds it ends, however it ends.
constexpr const wchar_t* kLockFileName = L"\\.score.dat.saihan.lock";

struct LockFile {
    UniqueHandle handle; // none where the folder takes no new files; the mutex holds there
    bool heldByAnother = false;
};

StorageResult<LockFile> openLockFile(const std::wstring& folder)
{
    LockFile lock{adopt(::CreateFileW((folder + kLockFileName).c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr))};
    const DWORD error = ::GetLastError();
    if (lock.handle || error == ERROR_ACCESS_DENIED)
        return lock;
    if (error == ERROR_SHARING_VIOLATION)
        return LockFile{{}, true};
    return win32Error(error);
}

StorageResult<UniqueHandle> openFolderMutex(const std::wstring& folder)
{
    const UniqueHandle handle = adopt(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION identity{};
    if (!handle || !::GetFileInformationByHandle(handle.get(), &identity))
        return win32Error(::GetLastError());
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\saihan-%08lx-%08lx%08lx", identity.dwVolumeSerialNumber, identity.nFileIndexHigh,
                  identity.nFileIndexLow);
    UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, name));
    if (!mutex)
        return win32Error(::GetLastError());
    if (::GetLastError() == ERROR_ALREADY_EXISTS)
        return UniqueHandle{};
    return mutex;
}

} // namespace

StorageResult<FolderClaim> Win32FolderLock::claim(const std::string& folder)
{
    if (mutex_ && folder == folder_)
        return FolderClaim::Claimed;
    const std::wstring wide = widen(folder);
    auto lockFile = openLockFile(wide);
    if (!lockFile)
        return StorageError{lockFile.error()};
    if (lockFile->heldByAnother)
        return FolderClaim::HeldByAnother;
    auto mutex = openFolderMutex(wide);
    if (!mutex)
        return StorageError{mutex.error()};
    if (!*mutex)
        return FolderClaim::HeldByAnother;
    mutex_ = std::move(*mutex);
    lockFile_ = std::move(lockFile->handle);
    folder_ = folder;
    // No other copy can be saving here now.
    const std::wstring scoreFile = widen(kScoreFileName);
    removeStaleTemporaries(wide, scoreFile);
    if (const auto target = finalPath(wide + L"\\" + scoreFile); target && nameOf(*target) != scoreFile)
        removeStaleTemporaries(folderOf(*target), nameOf(*target));
    return FolderClaim::Claimed;
}

void removeStaleTemporaries(const std::wstring& folder, const std::wstring& finalName)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder + L"\\." + finalName + L".saihan-*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // A save in progress holds its file open unshared, so it cannot be deleted.
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
            isTemporaryOf(narrow(found.cFileName), narrow(finalName)))
            ::DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

} // namespace saihan
