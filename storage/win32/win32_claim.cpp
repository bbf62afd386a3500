#include "storage/win32/win32_claim.h"

#include "storage/temporary_name.h"
#include "storage/win32/win32_file.h"
#include "system/win32/system_text.h"

#include <cstdint>
#include <cstdio>

namespace saihan {

namespace {

// A folder of saves, by its path.
class Win32SaveFolder final : public SaveFolder {
public:
    explicit Win32SaveFolder(std::wstring folder) : folder_(std::move(folder)) {}

    std::vector<std::string> names() override
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW(inFolder(folder_, L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            names.push_back(narrow(found.cFileName));
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
        return names;
    }

    // A save in progress holds its file open unshared, so it cannot be deleted.
    void removeUnlessHeld(const std::string& name) override
    {
        const std::wstring path = inFolder(folder_, widen(name));
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            ::DeleteFileW(path.c_str());
    }

private:
    std::wstring folder_;
};

StorageResult<Lock> lockByName(const wchar_t* name, UniqueHandle& kept)
{
    UniqueHandle lock(::CreateMutexW(nullptr, FALSE, name));
    if (!lock)
        return win32Error(::GetLastError());
    if (::GetLastError() == ERROR_ALREADY_EXISTS)
        return Lock::HeldByAnother;
    kept = std::move(lock);
    return Lock::Taken;
}

// A name's own letters, as the file system compares them: without case.
std::uint64_t hashOfName(std::wstring name)
{
    ::CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const wchar_t letter : name) {
        hash ^= static_cast<std::uint16_t>(letter);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

StorageResult<Lock> lockByIdentity(const FileIdentity& file, UniqueHandle& kept)
{
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\saihan-%08lx-%08lx%08lx", file.volume, file.indexHigh, file.indexLow);
    return lockByName(name, kept);
}

StorageResult<Lock> lockByPlace(const FileIdentity& folder, const std::wstring& file, UniqueHandle& kept)
{
    wchar_t name[80];
    std::swprintf(name, 80, L"Local\\saihan-%08lx-%08lx%08lx-%016llx", folder.volume, folder.indexHigh, folder.indexLow,
                  static_cast<unsigned long long>(hashOfName(file)));
    return lockByName(name, kept);
}

// Adding files is what only one holder at a time may do, while the folder
// stays open to every other use: listing, new files, a rename. A folder that
// takes no new files refuses it; its lock by identity holds alone there.
StorageResult<Lock> Win32ClaimSite::lockProgramFolder()
{
    UniqueHandle held = adopt(::CreateFileW(folder_.path.c_str(), FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const DWORD error = ::GetLastError();
    if (!held && error == ERROR_SHARING_VIOLATION)
        return Lock::HeldByAnother;
    if (!held && error != ERROR_ACCESS_DENIED)
        return win32Error(error);
    locks_.folder = std::move(held);
    const auto byIdentity = lockByIdentity(folder_.identity, locks_.folderByIdentity);
    // Where the folder could be held, that is the lock: one by its file
    // number alone may be a stale one, kept by a copy whose folder has gone
    // and whose number a new folder took, as wine takes inode numbers again.
    // It is taken all the same, for a copy that may not add files here.
    if (locks_.folder)
        return Lock::Taken;
    return byIdentity;
}

StorageResult<Lock> Win32ClaimSite::lockTable()
{
    const auto target = finalPath(inFolder(folder_.path, name_));
    if (!target)
        return target.failure();
    UniqueHandle file;
    if (const unsigned long error = openRegularFile(*target, GENERIC_READ, file); error != 0)
        return openFailure(error);
    BY_HANDLE_FILE_INFORMATION information{};
    const auto identity = identityOf(file.get());
    if (!identity || !::GetFileInformationByHandle(file.get(), &information))
        return identity ? win32Error(::GetLastError()) : identity.failure();
    const auto folder = identityOf(folderOf(*target));
    if (!folder)
        return folder.failure();
    table_ = *target;
    tableIdentity_ = *identity;
    // By its place, the folder it is in and its name there, every copy that
    // reaches it through a link meets the lock; a copy on another of its
    // names, a hard link, meets the lock by what the file is.
    locks_.tablePlace.reset();
    const auto byPlace = lockByPlace(*folder, nameOf(*target), locks_.tablePlace);
    if (!byPlace || *byPlace != Lock::Taken)
        return byPlace;
    const auto byIdentity = lockByIdentity(*identity, locks_.table);
    // A file of one name is shared through that name alone; a lock by its
    // file number that another holds is then a stale one, of a file gone
    // whose number this one took.
    if (byIdentity && *byIdentity == Lock::HeldByAnother && information.nNumberOfLinks == 1)
        return Lock::Taken;
    return byIdentity;
}

bool Win32ClaimSite::tableStillNamed()
{
    const auto target = finalPath(inFolder(folder_.path, name_));
    if (!target)
        return false;
    const auto identity = identityOf(*target);
    return identity && *identity == tableIdentity_;
}

void Win32ClaimSite::release()
{
    locks_ = {};
}

// A killed save through a link leaves its file beside the link's target.
void Win32ClaimSite::removeStaleTemporaries()
{
    Win32SaveFolder own(folder_.path);
    saihan::removeStaleTemporaries(own, narrow(name_));
    if (table_.empty())
        return;
    const std::wstring there = folderOf(table_);
    if (const auto identity = identityOf(there); identity && !(*identity == folder_.identity)) {
        Win32SaveFolder folder(there);
        saihan::removeStaleTemporaries(folder, narrow(nameOf(table_)));
    }
}

} // namespace saihan
