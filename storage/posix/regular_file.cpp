/*
 * Opens a file only if it is a regular one, checking its kind by name first and then on the open
 * descriptor.
 */
#include "storage/posix/regular_file.h"

#include "storage/posix/posix_io.h"

#include <cerrno>

#include <fcntl.h>

namespace saihan {

namespace {

int kindOf(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return S_ISREG(status.st_mode) ? 0 : kNotARegularFileError;
}

} // namespace

int openRegularAt(int folder, const std::string& name, int access, RegularFile& opened)
{
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (const int kind = kindOf(status); kind != 0)
        return kind;
    // Should the name change after the first look, O_NOFOLLOW refuses a link and O_NONBLOCK keeps
    // a FIFO from blocking the open.
    FileDescriptor fd(::openat(folder, name.c_str(), access | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &status) != 0)
        return errno;
    if (const int kind = kindOf(status); kind != 0)
        return kind;
    // This status comes from the descriptor, so it describes the file actually opened.
    opened = {std::move(fd), status};
    return 0;
}

StorageError openFailure(int error)
{
    return error == kNotARegularFileError ? StorageError{std::string(kNotARegularFile)} : systemError(error);
}

} // namespace saihan
