#include "storage/posix/posix_save_site.h"

#include "storage/posix/carried_attributes.h"
#include "storage/posix/posix_io.h"
#include "storage/posix/regular_file.h"
#include "storage/temporary_name.h"

#include <cerrno>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace saihan {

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
            return refusedOrFailed(systemError(errno), errno == EACCES || errno == EPERM);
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
    // Makes the rename survive a power cut. The new table is already in
    // place, so a failure here is not the save's.
    const FileDescriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing)
        ::fsync(listing.get());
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
