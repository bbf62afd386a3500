/*
 * Finds the running program's folder and holds a folder open together with its identity.
 * openProgramFolder passes its path to openFolderAt, which refuses anything but a folder.
 */
#include "storage/win32/program_folder.h"

#include "storage/grown_text.h"

namespace saihan {

StorageResult<HeldFolder> openProgramFolder()
{
    const auto program = grownUntilItFits<std::wstring>(
        [](std::wstring& buffer) {
            // GetModuleFileNameW returns the buffer's size when the path was cut short, and 0 on
            // failure.
            const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
            return length == 0 ? -1LL : static_cast<long long>(length);
        },
        MAX_PATH);
    if (!program)
        return win32Error(::GetLastError());
    return openFolderAt(folderOf(*program));
}

StorageResult<HeldFolder> openFolderAt(const std::wstring& path)
{
    UniqueHandle held = openToLookAt(path);
    if (!held) {
        // A missing folder is a path not found, as Windows says of a file in it.
        const DWORD error = ::GetLastError();
        return win32Error(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
    }
    // Asked of the handle, so it describes the folder held even if the path changes meanwhile.
    const auto identity = identityOf(held.get());
    if (!identity)
        return identity.failure();
    if (!identity->folder)
        return win32Error(ERROR_PATH_NOT_FOUND);
    return HeldFolder{path, std::move(held), *identity};
}

} // namespace saihan
