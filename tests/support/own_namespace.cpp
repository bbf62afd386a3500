/*
 * Unshares the process's mounts, first becoming root in a new user namespace if needed.
 */
#include "own_namespace.h"

#include "temp_folder.h"

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace saihan::test {

std::string ownMountNamespace()
{
    // Read before unshare, after which unmapped ids show as the overflow id.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid != 0) {
        if (::unshare(CLONE_NEWUSER) != 0)
            return std::string("no user namespace: ") + std::strerror(errno);
        // Without privilege, gid_map can be written only once setgroups is denied.
        writeFile("/proc/self/setgroups", "deny");
        writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    // Under shared propagation, new mounts would still spread outside.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("no mount namespace: ") + std::strerror(errno);
    return "";
}

} // namespace saihan::test
