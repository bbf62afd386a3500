#include "storage/win32/win32_score_storage.h"

#include "storage/score_replacement.h"
#include "storage/win32/win32_save_site.h"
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
    // A drive's root keeps its backslash: "E:\".
    if (folder.size() == 2 && folder[1] == L':')
        folder += L'\\';
    return narrow(folder);
}

StorageResult<std::wstring> Win32ScoreStorage::folder()
{
    if (held_)
        return path_;
    const auto path = programFolder();
    if (!path)
        return StorageError{path.error()};
    const std::wstring wide = widen(*path);
    // Held so that it cannot go while the program runs; a rename is still
    // allowed, and is caught at each save.
    UniqueHandle held = openToLookAt(wide);
    if (!held) {
        // A missing folder is a path not found, as Windows says of a file in it.
        const DWORD error = ::GetLastError();
        return win32Error(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
    }
    const auto identity = identityOf(held.get());
    if (!identity)
        return StorageError{identity.error()};
    if (!identity->folder)
        return win32Error(ERROR_PATH_NOT_FOUND);
    path_ = wide;
    held_ = std::move(held);
    identity_ = *identity;
    return path_;
}

StorageResult<FolderClaim> Win32ScoreStorage::claimFolder(std::string_view name)
{
    const auto path = folder();
    if (!path)
        return StorageError{path.error()};
    return lock_.claim(*path, identity_, widen(name));
}

StorageResult<std::string> Win32ScoreStorage::read(std::string_view name, std::size_t limit)
{
    const auto path = folder();
    if (!path)
        return StorageError{path.error()};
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
        return StorageError{path.error()};
    // A save goes only where the table was read: a path that now names
    // another folder, as a second stick under the same drive letter would, or
    // none, is refused.
    if (const auto now = identityOf(*path); !now || !(*now == identity_))
        return win32Error(ERROR_PATH_NOT_FOUND);
    const auto target = finalPath(inFolder(*path, widen(name)));
    if (!target)
        return StorageError{target.error()};
    return replaceScoreFile(std::make_unique<Win32SaveSite>(*target));
}

} // namespace saihan
