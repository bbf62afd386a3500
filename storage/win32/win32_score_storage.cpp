#include "storage/win32/win32_score_storage.h"

#include "storage/win32/unique_handle.h"
#include "storage/win32/win32_paths.h"
#include "storage/win32/win32_replacement.h"
#include "win32_text/system_text.h"

namespace saihan {

StorageResult<std::string> Win32ScoreStorage::programFolder()
{
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length == 0)
            return win32Error(::GetLastError());
        if (length < program.size()) {
            program.resize(length);
            break;
        }
        program.resize(program.size() * 2);
    }
    std::wstring folder = folderOf(program);
    // A drive's root keeps its backslash: "C:\".
    if (folder.size() == 2 && folder[1] == L':')
        folder += L'\\';
    return narrow(folder);
}

StorageResult<FolderClaim> Win32ScoreStorage::claimFolder(const std::string& folder)
{
    return folderLock_.claim(folder);
}

StorageResult<std::string> Win32ScoreStorage::read(const std::string& path, std::size_t limit)
{
    const std::wstring wide = widen(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return win32Error(::GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return win32Error(ERROR_ACCESS_DENIED);
    const UniqueHandle file =
        adopt(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return win32Error(::GetLastError());
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return StorageError{std::string(kNotARegularFile)};
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        DWORD n = 0;
        if (!::ReadFile(file.get(), bytes.data() + got, static_cast<DWORD>(limit - got), &n, nullptr))
            return win32Error(::GetLastError());
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

StorageResult<std::unique_ptr<ScoreFileWriter>> Win32ScoreStorage::replace(const std::string& path)
{
    return replaceFile(widen(path));
}

} // namespace saihan
