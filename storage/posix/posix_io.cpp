/*
 * Wraps the system calls for reading, writing and links, and splits paths. The read and write
 * loops go on after short transfers and retry calls that a signal interrupted. A failure leaves
 * its reason in errno, which systemError turns into text.
 */
#include "storage/posix/posix_io.h"

#include "storage/grown_text.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace saihan {

StorageError systemError(int error)
{
    return {std::strerror(error)};
}

bool writeAll(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes no bytes sets no errno, so the caller gets ENOSPC to report instead
        // of a stale value.
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

bool readUpTo(int fd, std::size_t limit, std::string& bytes)
{
    // Sized up front as the read buffer; a failure leaves it at this length, so its content counts
    // only on true.
    bytes.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::pread(fd, bytes.data() + got, limit - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

StorageResult<std::string> readLinkAt(int folder, const std::string& name)
{
    const auto target = grownUntilItFits<std::string>([&](std::string& buffer) {
        return static_cast<long long>(::readlinkat(folder, name.c_str(), buffer.data(), buffer.size()));
    });
    if (!target)
        return systemError(errno);
    return *target;
}

PathParts splitPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    // "/a/b" gives "/a" and "b"; "/b" keeps "/" as its folder, which would otherwise be empty.
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace saihan
