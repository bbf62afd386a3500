#include "storage/posix/carried_attributes.h"

#include <attr/libattr.h>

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

// The new file may have inherited a default ACL from its folder, or other
// attributes, that the old one never had.
bool removeWhatTheOldLacks(int from, int to)
{
    std::vector<std::string> kept, present;
    if (!attributeNames(from, kept) || !attributeNames(to, present))
        return false;
    return std::all_of(present.begin(), present.end(), [&](const std::string& name) {
        return std::find(kept.begin(), kept.end(), name) != kept.end() || ::fremovexattr(to, name.c_str()) == 0;
    });
}

// Every attribute but those the system's own list says never to copy. The
// access ACL is one, since the mode alone would not carry its named entries.
int copied(const char* name, struct error_context* context)
{
    return attr_copy_action(name, context) != ATTR_ACTION_SKIP;
}

} // namespace

bool carryAttributes(int oldFile, const struct stat& old, int newFile)
{
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(newFile, old.st_uid, old.st_gid) != 0 &&
        ::fchown(newFile, static_cast<uid_t>(-1), old.st_gid) != 0)
        return false;
    return removeWhatTheOldLacks(oldFile, newFile) &&
           attr_copy_fd(nullptr, oldFile, nullptr, newFile, copied, nullptr) == 0 &&
           ::fchmod(newFile, old.st_mode & 07777) == 0;
}

} // namespace saihan
