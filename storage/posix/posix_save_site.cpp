#include "storage/posix/posix_save_site.h"

#include "storage/posix/carried_attributes.h"
#include "storage/posix/posix_io.h"
#include "storage/posix/regular_file.h"
#include "storage/temporary_name.h"

#include <cerrno>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saihan {

namespace {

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
    // A file its user may not write is not replaced, as its own open for
    // writing would fail; one they may write but not read is replaced, but
    // never written over, since its bytes could not be put back.
    std::optional<StorageError> notInPlace;
    RegularFile file;
    int error = openRegularAt(place_.folder.get(), place_.name, O_RDWR, file);
    if (error == ENOENT)
        return std::optional<OldFile>{};
    if (error == EACCES) {
        notInPlace = systemError(EACCES);
        error = openRegularAt(place_.folder.get(), place_.name, O_WRONLY, file);
    }
    if (error != 0)
        return openFailure(error);
    oldStatus_ = file.status;
    old_ = PosixFile(std::move(file.fd));
    return std::optional<OldFile>{OldFile{&old_, static_cast<unsigned>(oldStatus_.st_nlink), notInPlace}};
}

// Locked, so that no other copy's clean-up takes it while it is ours.
Step PosixSaveSite::createTemporary()
{
    if (keepsWhatItTakes(place_.folder.get()))
        return refusedOrFailed(systemError(EPERM), true);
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
        if (const int refused = errno; refused != EEXIST)
            return refusedOrFailed(systemError(refused), refused == EACCES || refused == EPERM);
    }
    return refusedOrFailed(systemError(EEXIST), false);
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
        return refusedOrFailed(systemError(errno), false);
    if (::renameat(folder, temporaryName_.c_str(), folder, place_.name.c_str()) != 0) {
        // A sticky folder, a file mounted over and another file system refuse
        // the rename, though the file itself may take the table.
        const int refused = errno;
        return refusedOrFailed(systemError(refused), refused == EBUSY || refused == EPERM || refused == EXDEV);
    }
    temporaryName_.clear();
    // Its lock, taken when it was made, is the table's now.
    if (tableLock_ && *tableLock_)
        *tableLock_ = temporary_.take();
    temporary_ = PosixFile();
    // Makes the rename survive a power cut. The new table has taken the old
    // one's place, but a disk that fails here may yet lose the rename, and
    // the box says so. A folder that its user may not read cannot be
    // flushed, and one whose file system keeps no flush of folders answers
    // EINVAL.
    const FileDescriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing && ::fsync(listing.get()) != 0 && errno != EINVAL)
        return refusedOrFailed(systemError(errno), false);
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
