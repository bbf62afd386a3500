#include "storage/posix/posix_score_storage.h"

#include "storage/posix/file_place.h"
#include "storage/posix/posix_io.h"
#include "storage/posix/posix_save_site.h"
#include "storage/posix/program_folder.h"
#include "storage/score_replacement.h"

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace saihan {

PosixScoreStorage::PosixScoreStorage()
{
    // A write past a file-size limit would otherwise end the program in the
    // middle of a save; ignored, it fails as any write may, and the old table
    // is put back.
    std::signal(SIGXFSZ, SIG_IGN);
}

StorageResult<FileDescriptor> PosixScoreStorage::openFolder()
{
    return openProgramFolder();
}

StorageResult<int> PosixScoreStorage::folder()
{
    if (!folder_) {
        auto opened = openFolder();
        if (!opened)
            return opened.failure();
        folder_ = std::move(*opened);
    }
    return folder_.get();
}

StorageResult<FolderClaim> PosixScoreStorage::claimFolder(std::string_view name)
{
    const auto place = folder();
    if (!place)
        return place.failure();
    return lock_.claim(*place, name);
}

StorageResult<std::string> PosixScoreStorage::read(std::string_view name, std::size_t limit)
{
    const auto place = folder();
    if (!place)
        return place.failure();
    const std::string file(name);
    // Looked at before opening: opening a device or a FIFO can block or act.
    struct stat status {};
    if (::fstatat(*place, file.c_str(), &status, 0) != 0)
        return systemError(errno);
    if (S_ISDIR(status.st_mode))
        return systemError(EISDIR);
    if (!S_ISREG(status.st_mode))
        return StorageError{std::string(kNotARegularFile)};
    const FileDescriptor fd(::openat(*place, file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &status) != 0)
        return systemError(errno);
    if (!S_ISREG(status.st_mode))
        return StorageError{std::string(kNotARegularFile)};
    std::string bytes;
    if (!readUpTo(fd.get(), limit, bytes))
        return systemError(errno);
    return bytes;
}

StorageResult<std::unique_ptr<ScoreFileWriter>> PosixScoreStorage::replace(std::string_view name)
{
    const auto place = folder();
    if (!place)
        return place.failure();
    auto target = followLinks(*place, name);
    if (!target)
        return target.failure();
    return replaceScoreFile(std::make_unique<PosixSaveSite>(std::move(*target)));
}

} // namespace saihan
