#include "storage/win32/program_folder.h"

namespace saihan {

std::wstring programFolderOf(std::wstring_view program)
{
    std::wstring folder = folderOf(std::wstring(program));
    if (folder.size() == 2 && folder[1] == L':')
        folder += L'\\';
    return folder;
}

StorageResult<HeldFolder> openProgramFolder()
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
    return openFolderAt(programFolderOf(program));
}

StorageResult<HeldFolder> openFolderAt(const std::wstring& path)
{
    UniqueHandle held = openToLookAt(path);
    if (!held) {
        // A missing folder is a path not found, as Windows says of a file in it.
        const DWORD error = ::GetLastError();
        return win32Error(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
    }
    const auto identity = identityOf(held.get());
    if (!identity)
        return identity.failure();
    if (!identity->folder)
        return win32Error(ERROR_PATH_NOT_FOUND);
    return HeldFolder{path, std::move(held), *identity};
}

} // namespace saihan
