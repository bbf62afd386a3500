#pragma once

#include <string>

namespace saihan::test {

// Gives this process a mount namespace of its own, so that what it mounts
// goes with it; a user without root gets one inside a user namespace of its
// own. Returns why it could not, or "".
std::string ownMountNamespace();

} // namespace saihan::test
