#pragma once

#include "scores/score_storage.h"
#include "storage/posix/file_descriptor.h"

#include <string>

#include <sys/stat.h>

namespace saihan {

struct RegularFile {
    FileDescriptor fd;
    struct stat status {};
};

// Why a regular file could not be opened: errno, or this for a file that is
// there but is not a regular one.
inline constexpr int kNotARegularFileError = -1;

// The one way the table is opened, to be read, saved or locked: the regular
// file `name` in `folder`, never through a link, with `access` (O_RDONLY,
// O_WRONLY or O_RDWR). It is looked at before it is opened, since opening a
// device or a FIFO can block or act, and again once it is open, since another
// file may have taken the name in between. Gives 0, or why not.
int openRegularAt(int folder, const std::string& name, int access, RegularFile& opened);

// The error box's text for what openRegularAt gave.
StorageError openFailure(int error);

} // namespace saihan
