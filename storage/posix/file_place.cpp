/*
 * Follows a name link by link, holding the current folder open and looking up one name in it,
 * until that name is missing or no longer a link.
 */
#include "storage/posix/file_place.h"

#include "storage/posix/posix_io.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saihan {

namespace {

// As many links as the system itself follows in one path.
constexpr int kMostLinks = 40;

} // namespace

StorageResult<FilePlace> followLinks(int folder, std::string_view name)
{
    // A duplicate, so that the result owns its folder and the caller keeps its own descriptor.
    FilePlace place{FileDescriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), std::string(name)};
    if (!place.folder)
        return systemError(errno);
    for (int followed = 0;; ++followed) {
        struct stat status {};
        if (::fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                return place;
            return systemError(errno);
        }
        if (!S_ISLNK(status.st_mode))
            return place;
        // Forty links are followed and a forty-first is refused, which also ends a loop of links.
        if (followed == kMostLinks)
            return systemError(ELOOP);
        const auto target = readLinkAt(place.folder.get(), place.name);
        if (!target)
            return target.failure();
        const PathParts parts = splitPath(*target);
        // Such a target names a folder, not a file.
        if (parts.name.empty() || parts.name == "." || parts.name == "..")
            return systemError(EISDIR);
        // A relative target is taken from the link's own folder.
        FileDescriptor next(::openat(place.folder.get(), parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next)
            return systemError(errno);
        // The old folder is given up only now, since the target was opened relative to it.
        place = {std::move(next), parts.name};
    }
}

} // namespace saihan
