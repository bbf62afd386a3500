#include "storage/win32/win32_score_storage.h"

#include "scores/score_file.h"
#include "storage/temporary_name.h"
#include "win32_text/system_text.h"

#include <windows.h>

#include <functional>
#include <random>

namespace saihan {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const
    {
        if (handle && handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

UniqueHandle adopt(HANDLE handle)
{
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

std::wstring folderOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring nameOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

void removeStaleTemporaries(const std::wstring& folder)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder + L"\\" + widen(kScoreFileName) + L".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            isTemporaryOf(narrow(found.cFileName), kScoreFileName))
            ::DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

// Checks what stands at `path`: nothing, a regular file or something else.
// Returns false with the error text when it is not a file that may be used.
bool usableFile(const std::wstring& path, bool& exists, std::string& error)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND)
            return true;
        error = systemText(code);
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = systemText(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

class TemporaryFileWriter final : public ScoreFileWriter {
public:
    TemporaryFileWriter(std::wstring target, std::wstring temporary, UniqueHandle file)
        : target_(std::move(target)), temporary_(std::move(temporary)), file_(std::move(file))
    {
    }

    ~TemporaryFileWriter() override
    {
        file_.reset();
        if (!temporary_.empty())
            ::DeleteFileW(temporary_.c_str());
    }

    void write(std::string_view bytes) override
    {
        DWORD written = 0;
        if (error_.empty() &&
            (!::WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
             written != bytes.size()))
            error_ = systemText(::GetLastError());
    }

    std::string commit() override
    {
        if (error_.empty() && !::FlushFileBuffers(file_.get()))
            error_ = systemText(::GetLastError());
        file_.reset();
        // A killed save leaves either the old file or the new one: measured
        // sound where ReplaceFileW sometimes left neither.
        if (error_.empty() &&
            !::MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            error_ = systemText(::GetLastError());
        if (error_.empty())
            temporary_.clear();
        return error_;
    }

private:
    std::wstring target_;
    std::wstring temporary_;
    UniqueHandle file_;
    std::string error_;
};

} // namespace

Win32ScoreStorage::Win32ScoreStorage() = default;

Win32ScoreStorage::~Win32ScoreStorage()
{
    if (folderLock_)
        ::CloseHandle(folderLock_);
}

std::string Win32ScoreStorage::programFolder(std::string& error)
{
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length == 0) {
            error = systemText(::GetLastError());
            return {};
        }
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

FolderClaim Win32ScoreStorage::claimFolder(const std::string& folder)
{
    if (folderLock_ && folder == claimedFolder_)
        return FolderClaim::Claimed;
    // One name for each folder, however its path is cased.
    std::wstring key = widen(folder);
    ::CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
    const std::wstring name = L"Local\\saihan-" + std::to_wstring(std::hash<std::wstring>{}(key));
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex)
        return FolderClaim::Unavailable;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return FolderClaim::HeldByAnother;
    }
    removeStaleTemporaries(widen(folder));
    if (folderLock_)
        ::CloseHandle(folderLock_);
    folderLock_ = mutex;
    claimedFolder_ = folder;
    return FolderClaim::Claimed;
}

FileRead Win32ScoreStorage::read(const std::string& path, std::size_t limit)
{
    const std::wstring wide = widen(path);
    bool exists = false;
    std::string error;
    if (!usableFile(wide, exists, error))
        return {{}, error};
    if (!exists)
        return {{}, systemText(ERROR_FILE_NOT_FOUND)};
    const UniqueHandle file =
        adopt(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return {{}, systemText(::GetLastError())};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return {{}, std::string(kNotARegularFile)};
    FileRead result;
    result.bytes.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        DWORD n = 0;
        if (!::ReadFile(file.get(), result.bytes.data() + got, static_cast<DWORD>(limit - got), &n, nullptr))
            return {{}, systemText(::GetLastError())};
        if (n == 0)
            break;
        got += n;
    }
    result.bytes.resize(got);
    return result;
}

std::unique_ptr<ScoreFileWriter> Win32ScoreStorage::replace(const std::string& path, std::string& error)
{
    const std::wstring target = widen(path);
    bool exists = false;
    if (!usableFile(target, exists, error))
        return nullptr;
    std::mt19937 letters(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring temporary = folderOf(target) + L"\\" + widen(temporaryNameFor(narrow(nameOf(target)), letters));
        UniqueHandle file = adopt(
            ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file)
            return std::make_unique<TemporaryFileWriter>(target, std::move(temporary), std::move(file));
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            error = systemText(::GetLastError());
            return nullptr;
        }
    }
    error = systemText(ERROR_FILE_EXISTS);
    return nullptr;
}

} // namespace saihan
