/*
 * Turns each operation on a save's file into system calls on one descriptor, and a failure's errno
 * into a StorageError, with explicit offsets so that no call depends on an earlier file position.
 */
#include "storage/posix/posix_file.h"

#include "storage/posix/posix_io.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace saihan {

StorageResult<> PosixFile::writeAt(std::uint64_t offset, std::string_view bytes)
{
    if (!writeAll(fd_.get(), bytes, static_cast<off_t>(offset)))
        return systemError(errno);
    return Done{};
}

StorageResult<std::string> PosixFile::readHead(std::size_t count)
{
    // A file shorter than count gives the bytes it has, with no error.
    std::string bytes;
    if (!readUpTo(fd_.get(), count, bytes))
        return systemError(errno);
    return bytes;
}

StorageResult<std::uint64_t> PosixFile::size()
{
    struct stat status {};
    if (::fstat(fd_.get(), &status) != 0)
        return systemError(errno);
    return static_cast<std::uint64_t>(status.st_size);
}

StorageResult<> PosixFile::flush()
{
    if (::fsync(fd_.get()) != 0)
        return systemError(errno);
    return Done{};
}

StorageResult<> PosixFile::cut(std::uint64_t length)
{
    if (::ftruncate(fd_.get(), static_cast<off_t>(length)) != 0)
        return systemError(errno);
    return Done{};
}

} // namespace saihan
