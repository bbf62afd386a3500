#include "app/qt/standard_streams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace saihan {

void openStandardStreams()
{
    // In this order, the lowest free number that open takes is the one missing.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            static_cast<void>(::open("/dev/null", O_RDWR));
    }
}

} // namespace saihan
