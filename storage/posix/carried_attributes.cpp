#include "storage/posix/carried_attributes.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <sys/xattr.h>
#include <unistd.h>

namespace saihan {

namespace {

// The names of a file's extended attributes; false when they cannot be read.
bool attributeNames(int file, std::vector<std::string>& names)
{
    names.clear();
    const ssize_t size = ::flistxattr(file, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP; // a file system that keeps none
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::flistxattr(file, list.data(), list.size());
    if (got < 0)
        return false;
    list.resize(static_cast<std::size_t>(got));
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = list.find('\0', start);
        names.push_back(list.substr(start, end - start));
        start = end == std::string::npos ? list.size() : end + 1;
    }
    return true;
}

bool copyAttribute(int from, int to, const std::string& name)
{
    const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
    if (size < 0)
        return false;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
    return got >= 0 && ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) == 0;
}

// Exactly the old file's attributes: the new file may have inherited a
// default ACL from its folder that the old one never had.
bool copyAttributes(int from, int to)
{
    std::vector<std::string> wanted, present;
    if (!attributeNames(from, wanted) || !attributeNames(to, present))
        return false;
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    }
    return std::all_of(wanted.begin(), wanted.end(),
                       [&](const std::string& name) { return copyAttribute(from, to, name); });
}

} // namespace

bool carryAttributes(int oldFile, const struct stat& old, int newFile)
{
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(newFile, old.st_uid, old.st_gid) != 0 &&
        ::fchown(newFile, static_cast<uid_t>(-1), old.st_gid) != 0)
        return false;
    return copyAttributes(oldFile, newFile) && ::fchmod(newFile, old.st_mode & 07777) == 0;
}

} // namespace saihan
