#include "storage/win32/win32_replacement.h"

#include "storage/temporary_name.h"
#include "storage/win32/unique_handle.h"
#include "storage/win32/win32_paths.h"
#include "win32_text/system_text.h"

#include <random>

namespace saihan {

namespace {

// What a replacement carries over from the old file.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool writeAll(HANDLE file, std::string_view bytes)
{
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return false;
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            return false;
        if (written == 0) {
            ::SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool cutAt(HANDLE file, std::size_t length)
{
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(length);
    return ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

bool readAll(HANDLE file, std::string& bytes)
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size))
        return false;
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t got = 0;
    while (got < bytes.size()) {
        DWORD n = 0;
        if (!::ReadFile(file, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n, nullptr))
            return false;
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return true;
}

// Writes `bytes` over the file's own, so that every name it has stays. The
// old bytes, the old length included, go back if that does not reach the disk.
StorageResult<> writeInPlace(const std::wstring& path, std::string_view bytes)
{
    const UniqueHandle file = adopt(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string old;
    if (!file || !readAll(file.get(), old))
        return win32Error(::GetLastError());
    // The new head is on the disk before the old tail is cut, so that the
    // table reads whole at every moment.
    if (writeAll(file.get(), bytes) && ::FlushFileBuffers(file.get()) && cutAt(file.get(), bytes.size()) &&
        ::FlushFileBuffers(file.get()))
        return Done{};
    const DWORD error = ::GetLastError();
    if (writeAll(file.get(), old))
        cutAt(file.get(), old.size());
    ::FlushFileBuffers(file.get());
    return win32Error(error);
}

// A move that the file's place refuses, though its bytes may be written: the
// file's own rights forbid its deletion, another program holds it, or it
// stands on another volume.
bool moveRefusedByPlace(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_NOT_SAME_DEVICE;
}

// The table is kept until commit, which writes it to a fresh file beside the
// target and moves that over it, or, where a move would split the file or is
// refused, writes it over the target's own bytes.
class Replacement final : public ScoreFileWriter {
public:
    Replacement(std::wstring target, bool existed, std::wstring temporary, UniqueHandle file)
        : target_(std::move(target)), existed_(existed), temporary_(std::move(temporary)), file_(std::move(file))
    {
    }

    ~Replacement() override { dropTemporary(); }

    void write(std::string_view bytes) override { bytes_ += bytes; }

    StorageResult<> commit() override
    {
        if (!file_)
            return writeInPlace(target_, bytes_);
        if (!writeAll(file_.get(), bytes_) || !::FlushFileBuffers(file_.get()))
            return win32Error(::GetLastError());
        file_.reset();
        // A killed save leaves either the old file or the new one: measured
        // sound where ReplaceFileW sometimes left neither.
        if (!::MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD refused = ::GetLastError();
            if (!existed_ || !moveRefusedByPlace(refused))
                return win32Error(refused);
            dropTemporary();
            return writeInPlace(target_, bytes_);
        }
        temporary_.clear();
        return Done{};
    }

private:
    void dropTemporary()
    {
        file_.reset();
        if (!temporary_.empty())
            ::DeleteFileW(temporary_.c_str());
        temporary_.clear();
    }

    std::wstring target_;
    bool existed_;
    std::wstring temporary_;
    UniqueHandle file_; // the temporary file until it is moved; none when writing in place
    std::string bytes_;
};

std::unique_ptr<ScoreFileWriter> replacement(std::wstring target, bool existed, std::wstring temporary = {},
                                             UniqueHandle file = {})
{
    return std::make_unique<Replacement>(std::move(target), existed, std::move(temporary), std::move(file));
}

struct OldFile {
    bool exists = false;
    DWORD attributes = 0;
    DWORD links = 0;
};

// The old file as its user's rights allow: a file they may not write, by its
// read-only attribute or its ACL, is not replaced.
StorageResult<OldFile> openOld(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return OldFile{};
        return win32Error(error);
    }
    // The open for writing refuses it too, except to a user whom the file
    // system lets past every protection, as wine's root.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        return win32Error(ERROR_ACCESS_DENIED);
    const UniqueHandle file = adopt(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return win32Error(::GetLastError());
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return StorageError{std::string(kNotARegularFile)};
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(file.get(), &information))
        return win32Error(::GetLastError());
    return OldFile{true, information.dwFileAttributes, information.nNumberOfLinks};
}

} // namespace

StorageResult<std::unique_ptr<ScoreFileWriter>> replaceFile(const std::wstring& path)
{
    const auto target = finalPath(path);
    if (!target)
        return StorageError{target.error()};
    const auto old = openOld(*target);
    if (!old)
        return StorageError{old.error()};
    // Every name of a hard-linked file must go on naming one file.
    if (old->exists && old->links > 1)
        return replacement(*target, true);
    const DWORD attributes = old->exists ? (old->attributes & kKeptAttributes) : 0;
    std::mt19937 letters(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring temporary = folderOf(*target) + L"\\" + widen(temporaryNameFor(narrow(nameOf(*target)), letters));
        UniqueHandle file = adopt(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file)
            return replacement(*target, old->exists, std::move(temporary), std::move(file));
        const DWORD error = ::GetLastError();
        // A folder that takes no new files, while the file itself may be written.
        if (error == ERROR_ACCESS_DENIED && old->exists)
            return replacement(*target, true);
        if (error != ERROR_FILE_EXISTS)
            return win32Error(error);
    }
    return win32Error(ERROR_FILE_EXISTS);
}

} // namespace saihan
