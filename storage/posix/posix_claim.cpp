#include "storage/posix/posix_claim.h"

#include "storage/posix/posix_io.h"
#include "storage/posix/regular_file.h"
#include "storage/temporary_name.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace saihan {

namespace {

// `lock`, moved into `kept` when it is taken.
StorageResult<Lock> lockOn(FileDescriptor lock, FileDescriptor& kept)
{
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return Lock::HeldByAnother;
        if (errno == ENOLCK || errno == EOPNOTSUPP)
            return Lock::NotKept;
        return systemError(errno);
    }
    kept = std::move(lock);
    return Lock::Taken;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameFile(int a, int b)
{
    struct stat first {};
    struct stat second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && sameFile(first, second);
}

// A folder of saves, by a descriptor of it.
class PosixSaveFolder final : public SaveFolder {
public:
    explicit PosixSaveFolder(int folder) : folder_(folder) {}

    std::vector<std::string> names() override
    {
        std::vector<std::string> names;
        DIR* listing = ::fdopendir(::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!listing)
            return names;
        while (const dirent* entry = ::readdir(listing))
            names.emplace_back(entry->d_name);
        ::closedir(listing);
        return names;
    }

    void removeUnlessHeld(const std::string& name) override
    {
        const FileDescriptor file(
            ::openat(folder_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        struct stat named {};
        // A save in progress holds its file locked until it is renamed.
        if (!file || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            return;
        if (::fstatat(folder_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(named, opened))
            ::unlinkat(folder_, name.c_str(), 0);
    }

private:
    int folder_;
};

} // namespace

// The folder itself where its player may read it; else a lock file of ours
// in it, made 0600, since another user who could open it could hold the
// player's own copies off. Never removed: a lock file that is removed can be
// locked by two copies at once. Where neither can be had, as in a folder that
// its player may only enter, the table's lock serves alone: such a folder
// takes no new file, so its table is only ever written in place.
StorageResult<Lock> PosixClaimSite::lockProgramFolder()
{
    FileDescriptor lock(::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock) {
        if (errno != EACCES)
            return systemError(errno);
        lock.reset(::openat(folder_, lockFileNameFor(name_).c_str(),
                            O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
        if (!lock && (errno == EACCES || errno == EPERM || errno == EROFS))
            return Lock::NotKept;
        if (!lock)
            return systemError(errno);
    }
    return lockOn(std::move(lock), locks_.folder);
}

StorageResult<Lock> PosixClaimSite::lockTable()
{
    auto place = followLinks(folder_, name_);
    if (!place)
        return place.failure();
    RegularFile table;
    if (const int error = openRegularAt(place->folder.get(), place->name, O_RDONLY, table); error != 0)
        return openFailure(error);
    table_ = std::move(*place);
    return lockOn(std::move(table.fd), locks_.table);
}

bool PosixClaimSite::tableStillNamed()
{
    const auto place = followLinks(folder_, name_);
    struct stat named {};
    struct stat locked {};
    return place && ::fstatat(place->folder.get(), place->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(locks_.table.get(), &locked) == 0 && sameFile(named, locked);
}

void PosixClaimSite::release()
{
    locks_.folder.reset();
    locks_.table.reset();
}

// A killed save through a link leaves its file beside the link's target.
void PosixClaimSite::removeStaleTemporaries()
{
    PosixSaveFolder own(folder_);
    saihan::removeStaleTemporaries(own, name_);
    if (table_ && !sameFile(folder_, table_->folder.get())) {
        PosixSaveFolder there(table_->folder.get());
        saihan::removeStaleTemporaries(there, table_->name);
    }
}

} // namespace saihan
