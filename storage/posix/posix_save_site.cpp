#include "storage/posix/posix_save_site.h"

#include "storage/posix/carried_attributes.h"
#include "storage/posix/posix_io.h"
#include "storage/temporary_name.h"

#include <cerrno>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saihan {

namespace {

constexpr int kOpenFlags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;

Step refusedOrFailed(int error, bool refusedByPlace)
{
    return {refusedByPlace ? Step::Outcome::RefusedByPlace : Step::Outcome::Failed, systemError(error)};
}

// A folder that takes new files but lets none go (chattr +a) would refuse the
// rename and then the removal too, and keep every temporary file.
bool keepsWhatItTakes(int folder)
{
    struct statx status {};
    return ::statx(folder, "", AT_EMPTY_PATH, 0, &status) == 0 && (status.stx_attributes & STATX_ATTR_APPEND);
}

} // namespace

StorageResult<std::optional<OldFile>> PosixSaveSite::openOld()
{
    const int folder = place_.folder.get();
    const char* name = place_.name.c_str();
    // Looked at before opening: opening a device or a FIFO can block or act.
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return std::optional<OldFile>{};
        return systemError(errno);
    }
    if (S_ISDIR(status.st_mode))
        return systemError(EISDIR);
    if (!S_ISREG(status.st_mode))
        return StorageError{std::string(kNotARegularFile)};
    // A file its user may not write is not replaced, as its own open for
    // writing would fail; one they may write but not read is replaced, but
    // never written over, since its bytes could not be put back.
    std::optional<StorageError> notInPlace;
    FileDescriptor fd(::openat(folder, name, O_RDWR | kOpenFlags));
    if (!fd && errno == EACCES) {
        notInPlace = systemError(EACCES);
        fd.reset(::openat(folder, name, O_WRONLY | kOpenFlags));
    }
    if (!fd || ::fstat(fd.get(), &oldStatus_) != 0)
        return systemError(errno);
    if (!S_ISREG(oldStatus_.st_mode))
        return StorageError{std::string(kNotARegularFile)};
    old_ = PosixFile(std::move(fd));
    return std::optional<OldFile>{OldFile{&old_, static_cast<unsigned>(oldStatus_.st_nlink), notInPlace}};
}

// Locked, so that no other copy's clean-up takes it while it is ours.
Step PosixSaveSite::createTemporary()
{
    if (keepsWhatItTakes(place_.folder.get()))
        return refusedOrFailed(EPERM, true);
    // A new score.dat is made as any new file is, under the umask and a
    // folder's default ACL; a replacement is closed until it has the old
    // file's rights.
    const mode_t mode = old_ ? 0600 : 0666;
    std::mt19937 letters(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryNameFor(place_.name, letters);
        FileDescriptor fd(
            ::openat(place_.folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (fd) {
            ::flock(fd.get(), LOCK_EX);
            temporary_ = PosixFile(std::move(fd));
            temporaryName_ = std::move(name);
            return {};
        }
        if (errno != EEXIST)
            return refusedOrFailed(errno, errno == EACCES || errno == EPERM);
    }
    return refusedOrFailed(EEXIST, false);
}

bool PosixSaveSite::carryAttributes()
{
    return saihan::carryAttributes(old_.fd(), oldStatus_, temporary_.fd());
}

Step PosixSaveSite::renameOver()
{
    const int folder = place_.folder.get();
    // A write by anyone but root takes the set-user-ID bit away, as it does
    // from every file written, so the old file's mode is given again once
    // the table is in.
    if (old_ && (oldStatus_.st_mode & (S_ISUID | S_ISGID)) &&
        ::fchmod(temporary_.fd(), oldStatus_.st_mode & 07777) != 0)
        return refusedOrFailed(errno, false);
    if (::renameat(folder, temporaryName_.c_str(), folder, place_.name.c_str()) != 0) {
        // A sticky folder, a file mounted over and another file system refuse
        // the rename, though the file itself may take the table.
        const int refused = errno;
        return refusedOrFailed(refused, refused == EBUSY || refused == EPERM || refused == EXDEV);
    }
    temporaryName_.clear();
    temporary_ = PosixFile();
    // Makes the rename survive a power cut. The new table has taken the old
    // one's place, but a disk that fails here may yet lose the rename, and
    // the box says so. A folder that its user may not read cannot be
    // flushed, and one whose file system keeps no flush of folders answers
    // EINVAL.
    const FileDescriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing && ::fsync(listing.get()) != 0 && errno != EINVAL)
        return refusedOrFailed(errno, false);
    return {};
}

void PosixSaveSite::dropTemporary()
{
    if (!temporaryName_.empty())
        ::unlinkat(place_.folder.get(), temporaryName_.c_str(), 0);
    temporaryName_.clear();
    temporary_ = PosixFile();
}

} // namespace saihan
