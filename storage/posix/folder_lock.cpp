#include "storage/posix/folder_lock.h"

#include "storage/posix/file_place.h"
#include "storage/posix/posix_io.h"
#include "storage/temporary_name.h"

#include <cerrno>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace saihan {

namespace {

// Taken where the folder itself cannot be opened, as in one that its user may
// enter and write but not list. Never removed: a lock file that is removed
// can be locked by two copies at once. The same name wherever the table
// lives, so that every copy that shares one table takes the same lock.
constexpr const char* kLockFileName = ".score.dat.saihan.lock";

bool isRegularFile(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// The first lock that the folder's rights let us open: the folder itself, a
// lock file of our own in it, or, in a folder that takes no new files and so
// sees no renames, the score file itself.
StorageResult<FileDescriptor> openLock(int folder, std::string_view name)
{
    FileDescriptor lock(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock)
        return lock;
    const int refused = errno;
    if (refused != EACCES)
        return systemError(refused);
    lock.reset(::openat(folder, kLockFileName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (lock && isRegularFile(lock.get()))
        return lock;
    const std::string file(name);
    struct stat status {};
    if (::fstatat(folder, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)) {
        lock.reset(::openat(folder, file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
        if (lock && isRegularFile(lock.get()))
            return lock;
    }
    return systemError(refused);
}

StorageResult<FolderClaim> lockFolder(int folder, std::string_view name, std::vector<FileDescriptor>& locks)
{
    auto lock = openLock(folder, name);
    if (!lock)
        return lock.failure();
    if (::flock(lock->get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return FolderClaim::HeldByAnother;
        if (errno == ENOLCK || errno == EOPNOTSUPP)
            return FolderClaim::Unavailable;
        return systemError(errno);
    }
    locks.push_back(std::move(*lock));
    return FolderClaim::Claimed;
}

bool sameFolder(int a, int b)
{
    struct stat first {};
    struct stat second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace

StorageResult<FolderClaim> FolderLock::claim(int folder, std::string_view name)
{
    if (claimed_)
        return FolderClaim::Claimed;
    const auto own = lockFolder(folder, name, locks_);
    if (!own || *own == FolderClaim::HeldByAnother)
        return own;
    // Two installs may share one table through a link: each would write over
    // the other's games, so the folder where the table lives is locked too.
    // One that cannot be reached is left to the read to report.
    const auto linked = followLinks(folder, name);
    const bool elsewhere = linked && !sameFolder(folder, linked->folder.get());
    if (elsewhere) {
        const auto there = lockFolder(linked->folder.get(), linked->name, locks_);
        if (there && *there == FolderClaim::HeldByAnother) {
            locks_.clear();
            return FolderClaim::HeldByAnother;
        }
    }
    claimed_ = true;
    // No other copy can be saving here now. A killed save through a link
    // leaves its file beside the link's target.
    removeStaleTemporaries(folder, name);
    if (elsewhere)
        removeStaleTemporaries(linked->folder.get(), linked->name);
    return own;
}

void removeStaleTemporaries(int folder, std::string_view finalName)
{
    DIR* listing = ::fdopendir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryOf(entry->d_name, finalName))
            continue;
        const FileDescriptor file(
            ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        struct stat named {};
        // A save in progress holds its file locked until it is renamed.
        if (!file || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino)
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(listing);
}

} // namespace saihan
