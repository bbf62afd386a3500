/*
 * Opens regular files after a first look at them, and does a save's reads, writes, flushes and
 * cuts on a handle. Reads, writes and cuts each set the handle's one shared file pointer first, so
 * they don't depend on where the last call left it, but must not overlap on one handle.
 */
#include "storage/win32/win32_file.h"

#include "storage/win32/win32_paths.h"

namespace saihan {

namespace {

StorageError lastError()
{
    return win32Error(::GetLastError());
}

bool moveTo(HANDLE file, std::uint64_t offset)
{
    LARGE_INTEGER place{};
    place.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(file, place, nullptr, FILE_BEGIN);
}

} // namespace

// Returns 0 on success; on failure `opened` stays as it was, and openFailure can turn the code
// into a StorageError.
unsigned long openRegularFile(const std::wstring& path, unsigned long access, UniqueHandle& opened)
{
    // Wine shows a Unix FIFO or device as a file whose attributes cannot be
    // read; opened only to be looked at, it tells what it is.
    const UniqueHandle look = openToLookAt(path);
    if (!look)
        return ::GetLastError();
    if (::GetFileType(look.get()) != FILE_TYPE_DISK)
        return kNotARegularFileError;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(look.get(), &information))
        return ::GetLastError();
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return ERROR_ACCESS_DENIED;
    UniqueHandle file =
        adopt(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return ::GetLastError();
    // The path may name something else since the look, so the handle that will be used is asked
    // too.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return kNotARegularFileError;
    opened = std::move(file);
    return 0;
}

StorageError openFailure(unsigned long error)
{
    return error == kNotARegularFileError ? StorageError{std::string(kNotARegularFile)} : win32Error(error);
}

StorageResult<> Win32File::writeAt(std::uint64_t offset, std::string_view bytes)
{
    if (!moveTo(handle_.get(), offset))
        return lastError();
    // WriteFile may take only part: if 60 of 100 bytes go, the next round offers the last 40.
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(handle_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            return lastError();
        // A success that wrote nothing would otherwise repeat for ever.
        if (written == 0)
            return win32Error(ERROR_DISK_FULL);
        bytes.remove_prefix(written);
    }
    return Done{};
}

StorageResult<std::string> Win32File::readHead(std::size_t count)
{
    if (!moveTo(handle_.get(), 0))
        return lastError();
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        DWORD n = 0;
        if (!::ReadFile(handle_.get(), bytes.data() + got, static_cast<DWORD>(count - got), &n, nullptr))
            return lastError();
        // End of file: asking 100 bytes of a 30-byte file gives 30, without an error.
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

StorageResult<std::uint64_t> Win32File::size()
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_.get(), &size))
        return lastError();
    return static_cast<std::uint64_t>(size.QuadPart);
}

StorageResult<> Win32File::flush()
{
    if (!::FlushFileBuffers(handle_.get()))
        return lastError();
    return Done{};
}

StorageResult<> Win32File::cut(std::uint64_t length)
{
    // SetEndOfFile ends the file at the pointer, so a length past the end grows it, which
    // writeInPlace can need when restoring the old length.
    if (!moveTo(handle_.get(), length) || !::SetEndOfFile(handle_.get()))
        return lastError();
    return Done{};
}

} // namespace saihan
