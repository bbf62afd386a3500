#include "storage/posix/program_folder.h"

#include "storage/posix/posix_io.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace saihan {

namespace {

struct Mapping {
    std::string range; // "start-end", as /proc names the mapping's file
    dev_t device = 0;
    ino_t inode = 0;
};

// The mapping of the program's own code.
bool findOwnMapping(Mapping& found)
{
    const auto here = reinterpret_cast<std::uintptr_t>(&findOwnMapping);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::uintmax_t start = 0, end = 0, inode = 0;
        unsigned major = 0, minor = 0;
        if (std::sscanf(line.c_str(), "%" SCNxMAX "-%" SCNxMAX " %*s %*s %x:%x %" SCNuMAX, &start, &end, &major, &minor,
                        &inode) != 5 ||
            here < start || here >= end)
            continue;
        found = {line.substr(0, line.find(' ')), makedev(major, minor), static_cast<ino_t>(inode)};
        return true;
    }
    return false;
}

} // namespace

StorageResult<FileDescriptor> openFolderAt(const std::string& path)
{
    FileDescriptor folder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return systemError(errno);
    return folder;
}

StorageResult<FileDescriptor> openProgramFolder()
{
    // /proc/self/exe names the loader when the program was started through
    // ld.so, so the program is the file mapped for its own code; where the
    // mapping's name is closed to us, the executable's link may still serve.
    Mapping own;
    if (!findOwnMapping(own))
        return systemError(ENOENT);
    auto path = readLinkAt(AT_FDCWD, "/proc/self/map_files/" + own.range);
    if (!path)
        path = readLinkAt(AT_FDCWD, "/proc/self/exe");
    if (!path)
        return path.failure();
    if (path->empty() || path->front() != '/')
        return systemError(ENOENT);
    const PathParts parts = splitPath(*path);
    auto folder = openFolderAt(parts.folder);
    if (!folder)
        return folder;
    // Only the folder that holds this very program will do, never another
    // that a path named.
    struct stat program {};
    if (::fstatat(folder->get(), parts.name.c_str(), &program, AT_SYMLINK_NOFOLLOW) != 0 ||
        program.st_dev != own.device || program.st_ino != own.inode)
        return systemError(ENOENT);
    return folder;
}

} // namespace saihan
