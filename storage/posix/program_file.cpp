#include "storage/posix/program_file.h"

#include "storage/posix/posix_io.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace saihan {

namespace {

// A link's target keeps the path's bytes whatever their encoding.
StorageResult<std::string> readLink(const std::string& link)
{
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
        if (length < 0)
            return systemError(errno);
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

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

StorageResult<std::string> programFile()
{
    // /proc/self/exe names the loader when the program was started through
    // ld.so, so the file is found by the mapping of the program's own code.
    Mapping own;
    if (!findOwnMapping(own))
        return readLink("/proc/self/exe");
    auto mapped = readLink("/proc/self/map_files/" + own.range);
    if (mapped)
        return mapped;
    // Where the mapping's name is closed to us, the executable's link serves
    // when it names the same file.
    struct stat executable {};
    if (::stat("/proc/self/exe", &executable) == 0 && executable.st_dev == own.device && executable.st_ino == own.inode)
        return readLink("/proc/self/exe");
    return mapped;
}

} // namespace saihan
