#include "storage/posix/posix_score_storage.h"

#include "storage/posix/file_descriptor.h"
#include "storage/posix/posix_io.h"
#include "storage/posix/program_file.h"
#include "storage/posix/score_replacement.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace saihan {

StorageResult<std::string> PosixScoreStorage::programFolder()
{
    const auto program = programFile();
    if (!program)
        return program;
    if (program->empty() || program->front() != '/')
        return systemError(ENOENT);
    return splitPath(*program).folder;
}

StorageResult<FolderClaim> PosixScoreStorage::claimFolder(const std::string& folder)
{
    return folderLock_.claim(folder);
}

StorageResult<std::string> PosixScoreStorage::read(const std::string& path, std::size_t limit)
{
    // Looked at before opening: opening a device or a FIFO can block or act.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return systemError(errno);
    if (S_ISDIR(status.st_mode))
        return systemError(EISDIR);
    if (!S_ISREG(status.st_mode))
        return StorageError{std::string(kNotARegularFile)};
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &status) != 0)
        return systemError(errno);
    if (!S_ISREG(status.st_mode))
        return StorageError{std::string(kNotARegularFile)};
    std::string bytes;
    if (!readUpTo(fd.get(), limit, bytes))
        return systemError(errno);
    return bytes;
}

StorageResult<std::unique_ptr<ScoreFileWriter>> PosixScoreStorage::replace(const std::string& path)
{
    return replaceFile(path);
}

} // namespace saihan
