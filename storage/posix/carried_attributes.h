#pragma once

#include <sys/stat.h>

namespace saihan {

// Gives a replacement what the file it replaces had: its owner and group as
// far as the saver may set them (the group at least), its extended
// attributes, the access ACL among them, and its mode. False when any of it
// cannot be carried over; the replacement would then not be the user's file
// as they left it, and might open it to others.
bool carryAttributes(int oldFile, const struct stat& old, int newFile);

} // namespace saihan
