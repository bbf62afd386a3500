/*
 * Splits and joins Windows paths as plain text, and asks the file system what a path really names.
 * Both kinds of question go through a handle from openToLookAt, which follows links, so a link and
 * its target give the same answer. System failures come back as a StorageError made from
 * GetLastError, read before the handle closes.
 */
#include "storage/win32/win32_paths.h"

#include "storage/grown_text.h"
#include "storage/win32/unique_handle.h"
#include "system/win32/system_text.h"

namespace saihan {

std::wstring folderOf(const std::wstring& path)
{
    // Either slash separates: "C:\games/score.dat" gives "C:\games", and a bare name gives ".".
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return L".";
    // A drive's root keeps its backslash: "E:" alone names the drive's
    // current folder.
    if (slash > 0 && path[slash - 1] == L':')
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::wstring nameOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring inFolder(const std::wstring& folder, std::wstring_view name)
{
    std::wstring path = folder;
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    path += name;
    return path;
}

StorageError win32Error(unsigned long code)
{
    return {systemText(code)};
}

UniqueHandle openToLookAt(const std::wstring& path)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened.
    return adopt(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

StorageResult<FileIdentity> identityOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(file, &information))
        return win32Error(::GetLastError());
    // The index is unique only within its volume, so the serial number belongs to the identity.
    return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow,
                        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
}

// A link whose target is gone still has attributes of its own, so it fails at the open and gives
// an error, not its own path.
StorageResult<std::wstring> finalPath(const std::wstring& path)
{
    // Every file that is there is asked, not only a reparse point: wine shows
    // a Unix link as a plain file, and resolves it here.
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return path;
    const UniqueHandle file = openToLookAt(path);
    if (!file)
        return win32Error(::GetLastError());
    const auto target = grownUntilItFits<std::wstring>(
        [&](std::wstring& buffer) {
            // A buffer too small is no failure: the call returns the length needed. Only 0 means
            // failure, passed on as -1.
            const DWORD length = ::GetFinalPathNameByHandleW(file.get(), buffer.data(),
                                                             static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
            return length == 0 ? -1LL : static_cast<long long>(length);
        },
        MAX_PATH);
    if (!target)
        return win32Error(::GetLastError());
    return *target;
}

StorageResult<FileIdentity> identityOf(const std::wstring& path)
{
    const UniqueHandle file = openToLookAt(path);
    if (!file)
        return win32Error(::GetLastError());
    return identityOf(file.get());
}

} // namespace saihan
