#include "storage/win32/win32_save_site.h"

#include "storage/temporary_name.h"
#include "storage/win32/win32_claim.h"
#include "storage/win32/win32_paths.h"
#include "system/win32/system_text.h"

#include <aclapi.h>
#include <sddl.h>

#include <optional>
#include <random>

namespace saihan {

namespace {

// What a replacement carries over from the old file.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A file's owner, group and access list, and whether that list takes what
// its folder passes on, in the system's own words (SDDL); none where they
// cannot be read.
std::optional<std::wstring> securityOf(HANDLE file)
{
    constexpr SECURITY_INFORMATION kParts =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, kParts, nullptr, nullptr, nullptr, nullptr, &descriptor) !=
        ERROR_SUCCESS)
        return std::nullopt;
    wchar_t* text = nullptr;
    const bool told =
        ::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, kParts, &text, nullptr);
    ::LocalFree(descriptor);
    if (!told)
        return std::nullopt;
    std::wstring security = text;
    ::LocalFree(text);
    return security;
}

} // namespace

// A file its user may not write, by its read-only attribute or its ACL, is
// not replaced.
StorageResult<std::optional<OldFile>> Win32SaveSite::openOld()
{
    const DWORD attributes = ::GetFileAttributesW(target_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES && ::GetLastError() == ERROR_FILE_NOT_FOUND)
        return std::optional<OldFile>{};
    // The open for writing refuses it too, except to a user whom the file
    // system lets past every protection, as wine's root.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return win32Error(ERROR_ACCESS_DENIED);
    UniqueHandle file;
    if (const unsigned long error = openRegularFile(target_, GENERIC_READ | GENERIC_WRITE, file); error != 0)
        return openFailure(error);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(file.get(), &information))
        return win32Error(::GetLastError());
    attributes_ = information.dwFileAttributes & kKeptAttributes;
    old_ = Win32File(std::move(file));
    return std::optional<OldFile>{OldFile{&old_, information.nNumberOfLinks, std::nullopt}};
}

// Made unshared, so that no other copy's clean-up can delete it while it is
// ours, and with the old file's attributes.
Step Win32SaveSite::createTemporary()
{
    std::mt19937 letters(std::random_device{}());
    const std::wstring folder = folderOf(target_);
    const std::string name = narrow(nameOf(target_));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring path = inFolder(folder, widen(temporaryNameFor(name, letters)));
        UniqueHandle file = adopt(::CreateFileW(path.c_str(), GENERIC_WRITE | READ_CONTROL, 0, nullptr, CREATE_NEW,
                                                attributes_ ? attributes_ : FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            temporary_ = Win32File(std::move(file));
            temporaryPath_ = std::move(path);
            return {};
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS)
            return refusedOrFailed(win32Error(error), error == ERROR_ACCESS_DENIED);
    }
    return refusedOrFailed(win32Error(ERROR_FILE_EXISTS), false);
}

// The attributes were given at creation. The owner, group and access list
// are what the folder gives any new file there, so a replacement is made only
// where they are the old file's own; otherwise the table goes over the old
// file's bytes. Windows could give the new file the old one's list, but wine
// then makes a Unix mode of it that the old file never had: 0600 becomes 0770.
bool Win32SaveSite::carryAttributes()
{
    const auto old = securityOf(old_.get());
    return old && old == securityOf(temporary_.get());
}

Step Win32SaveSite::renameOver()
{
    // Taken before the rename, so that a second copy meets a lock whichever
    // file the name gives it.
    UniqueHandle nextTableLock;
    if (tableLock_) {
        if (const auto identity = identityOf(temporary_.get()); identity)
            static_cast<void>(lockByIdentity(*identity, nextTableLock));
    }
    // A file that is open, even by us, cannot be moved over.
    temporary_.close();
    old_.close();
    // A killed save leaves either the old file or the new one: measured
    // sound where ReplaceFileW sometimes left neither.
    if (!::MoveFileExW(temporaryPath_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // The old file's own rights forbid its deletion, another program
        // holds it, or it stands on another volume; its bytes may still be
        // written, through a handle of its own again.
        const DWORD refused = ::GetLastError();
        const bool byPlace =
            refused == ERROR_ACCESS_DENIED || refused == ERROR_SHARING_VIOLATION || refused == ERROR_NOT_SAME_DEVICE;
        if (byPlace) {
            UniqueHandle reopened;
            if (const unsigned long error = openRegularFile(target_, GENERIC_READ | GENERIC_WRITE, reopened);
                error != 0)
                return refusedOrFailed(openFailure(error), false);
            old_ = Win32File(std::move(reopened));
        }
        return refusedOrFailed(win32Error(refused), byPlace);
    }
    temporaryPath_.clear();
    // The old file's lock goes with it, so that no other file that takes its
    // number is held off by it.
    if (tableLock_)
        *tableLock_ = std::move(nextTableLock);
    return {};
}

void Win32SaveSite::dropTemporary()
{
    temporary_.close();
    if (!temporaryPath_.empty())
        ::DeleteFileW(temporaryPath_.c_str());
    temporaryPath_.clear();
}

} // namespace saihan
