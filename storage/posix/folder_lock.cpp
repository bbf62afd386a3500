#include "storage/posix/folder_lock.h"

#include "scores/score_file.h"
#include "storage/posix/posix_io.h"
#include "storage/temporary_name.h"

#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace saihan {

namespace {

// Taken where the folder itself cannot be opened, as in one that its user may
// enter and write but not list. Never removed: a lock file that is removed
// can be locked by two copies at once.
constexpr const char* kLockFileName = ".score.dat.saihan.lock";

bool isRegularFile(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// The first lock that the folder's rights let us open: the folder itself, a
// lock file of our own in it, or, in a folder that takes no new files and so
// sees no renames, score.dat itself.
StorageResult<FileDescriptor> openLock(const std::string& folder)
{
    FileDescriptor lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock)
        return lock;
    const int refused = errno;
    if (refused != EACCES)
        return systemError(refused);
    const FileDescriptor place(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!place)
        return systemError(errno);
    lock.reset(::openat(place.get(), kLockFileName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (lock && isRegularFile(lock.get()))
        return lock;
    struct stat status {};
    const std::string scoreFile(kScoreFileName);
    if (::fstatat(place.get(), scoreFile.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode)) {
        lock.reset(::openat(place.get(), scoreFile.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (lock && isRegularFile(lock.get()))
            return lock;
    }
    return systemError(refused);
}

// A killed save through a link named score.dat leaves its file beside the
// link's target, so that folder is cleared too.
void removeStaleTemporariesBesideTarget(int folder)
{
    const std::string scoreFile(kScoreFileName);
    struct stat status {};
    if (::fstatat(folder, scoreFile.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
        return;
    const FileDescriptor link(::openat(folder, scoreFile.c_str(), O_PATH | O_CLOEXEC));
    if (!link)
        return;
    char* target = ::realpath(("/proc/self/fd/" + std::to_string(link.get())).c_str(), nullptr);
    if (!target)
        return;
    const PathParts parts = splitPath(target);
    std::free(target);
    const FileDescriptor targetFolder(::open(parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (targetFolder)
        removeStaleTemporaries(targetFolder.get(), parts.name);
}

} // namespace

StorageResult<FolderClaim> FolderLock::claim(const std::string& folder)
{
    if (lock_ && folder == folder_)
        return FolderClaim::Claimed;
    auto lock = openLock(folder);
    if (!lock)
        return StorageError{lock.error()};
    if (::flock(lock->get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return FolderClaim::HeldByAnother;
        if (errno == ENOLCK || errno == EOPNOTSUPP)
            return FolderClaim::Unavailable;
        return systemError(errno);
    }
    lock_ = std::move(*lock);
    folder_ = folder;
    const FileDescriptor listing(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing) {
        removeStaleTemporaries(listing.get(), kScoreFileName);
        removeStaleTemporariesBesideTarget(listing.get());
    }
    return FolderClaim::Claimed;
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
