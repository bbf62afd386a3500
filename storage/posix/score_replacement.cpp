#include "storage/posix/score_replacement.h"

#include "storage/posix/carried_attributes.h"
#include "storage/posix/file_descriptor.h"
#include "storage/posix/posix_io.h"
#include "storage/temporary_name.h"

#include <cerrno>
#include <cstdlib>
#include <random>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace saihan {

namespace {

// Writes `bytes` over the file's own, so that every name and attribute it has
// stays. The old bytes, the old length included, go back if that does not
// reach the disk.
StorageResult<> writeInPlace(int file, std::string_view bytes)
{
    struct stat status {};
    std::string old;
    if (::fstat(file, &status) != 0 || !readUpTo(file, static_cast<std::size_t>(status.st_size), old))
        return systemError(errno);
    // The new head is on the disk before the old tail is cut, so that the
    // table reads whole at every moment.
    if (writeAll(file, bytes, 0) && ::fsync(file) == 0 && ::ftruncate(file, static_cast<off_t>(bytes.size())) == 0 &&
        ::fsync(file) == 0)
        return Done{};
    const int error = errno;
    if (writeAll(file, old, 0))
        std::ignore = ::ftruncate(file, static_cast<off_t>(old.size()));
    std::ignore = ::fsync(file);
    return systemError(error);
}

// Makes the rename that replaced the file survive a power cut. The new table
// is already in place, so a failure here is not the save's.
void syncFolder(const std::string& folder)
{
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        ::fsync(fd.get());
}

// A rename that the file's place refuses, though its bytes may be written:
// a sticky folder, a file mounted over, another file system.
bool renameRefusedByPlace(int error)
{
    return error == EBUSY || error == EPERM || error == EXDEV;
}

struct Temporary {
    FileDescriptor folder; // where both the temporary file and the target are
    std::string name;
    FileDescriptor file;
};

// The table is kept until commit, which writes it to a fresh file beside the
// target and renames that over it, or, where a rename would split or strip
// the file, writes it over the target's own bytes.
class Replacement final : public ScoreFileWriter {
public:
    Replacement(PathParts target, FileDescriptor oldFile, Temporary temporary)
        : target_(std::move(target)), oldFile_(std::move(oldFile)), temporary_(std::move(temporary))
    {
    }

    ~Replacement() override { dropTemporary(); }

    void write(std::string_view bytes) override { bytes_ += bytes; }

    StorageResult<> commit() override
    {
        if (!temporary_.file)
            return writeInPlace(oldFile_.get(), bytes_);
        if (!writeAll(temporary_.file.get(), bytes_, 0) || ::fsync(temporary_.file.get()) != 0)
            return systemError(errno);
        if (::renameat(temporary_.folder.get(), temporary_.name.c_str(), temporary_.folder.get(),
                       target_.name.c_str()) != 0) {
            const int refused = errno;
            if (!oldFile_ || !renameRefusedByPlace(refused))
                return systemError(refused);
            dropTemporary();
            return writeInPlace(oldFile_.get(), bytes_);
        }
        temporary_ = {};
        syncFolder(target_.folder);
        return Done{};
    }

private:
    void dropTemporary()
    {
        if (temporary_.file)
            ::unlinkat(temporary_.folder.get(), temporary_.name.c_str(), 0);
        temporary_ = {};
    }

    PathParts target_;
    FileDescriptor oldFile_; // open for reading and writing, or not at all
    Temporary temporary_;
    std::string bytes_;
};

std::unique_ptr<ScoreFileWriter> replacement(PathParts target, FileDescriptor oldFile, Temporary temporary)
{
    return std::make_unique<Replacement>(std::move(target), std::move(oldFile), std::move(temporary));
}

// The temporary file, locked so that no clean-up takes it while it is ours.
// Returns 0, or the errno of the failure.
int createTemporary(const PathParts& target, Temporary& temporary)
{
    temporary.folder.reset(::open(target.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!temporary.folder)
        return errno;
    std::mt19937 letters(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary.name = temporaryNameFor(target.name, letters);
        temporary.file.reset(::openat(temporary.folder.get(), temporary.name.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (temporary.file) {
            ::flock(temporary.file.get(), LOCK_EX);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

StorageResult<std::string> resolveLink(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return systemError(errno);
    std::string target = resolved;
    std::free(resolved);
    return target;
}

struct OldFile {
    FileDescriptor fd;
    bool readable = false; // and so writable in place, with its bytes kept for a failure
    struct stat status {};
};

// The old file opened as its user's rights allow: a file they may not write
// is not replaced, as its own open for writing would fail.
StorageResult<OldFile> openOld(const std::string& path)
{
    constexpr int kFlags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    OldFile old{FileDescriptor(::open(path.c_str(), O_RDWR | kFlags)), true, {}};
    if (!old.fd && errno == EACCES)
        old = {FileDescriptor(::open(path.c_str(), O_WRONLY | kFlags)), false, {}};
    if (!old.fd || ::fstat(old.fd.get(), &old.status) != 0)
        return systemError(errno);
    if (!S_ISREG(old.status.st_mode))
        return StorageError{std::string(kNotARegularFile)};
    return old;
}

} // namespace

StorageResult<std::unique_ptr<ScoreFileWriter>> replaceFile(const std::string& path)
{
    const auto target = resolveLink(path);
    if (!target)
        return StorageError{target.error()};
    // Looked at before opening: opening a device or a FIFO can block or act.
    struct stat status {};
    const bool exists = ::stat(target->c_str(), &status) == 0;
    if (!exists && errno != ENOENT)
        return systemError(errno);
    if (exists && S_ISDIR(status.st_mode))
        return systemError(EISDIR);
    if (exists && !S_ISREG(status.st_mode))
        return StorageError{std::string(kNotARegularFile)};
    OldFile old;
    if (exists) {
        auto opened = openOld(*target);
        if (!opened)
            return StorageError{opened.error()};
        old = std::move(*opened);
    }
    PathParts parts = splitPath(*target);
    const auto inPlace = [&]() -> StorageResult<std::unique_ptr<ScoreFileWriter>> {
        if (!old.readable)
            return systemError(EACCES);
        return replacement(std::move(parts), std::move(old.fd), Temporary{});
    };
    // Every name of a hard-linked file must go on naming one file.
    if (exists && old.status.st_nlink > 1)
        return inPlace();
    Temporary temporary;
    if (const int refused = createTemporary(parts, temporary); refused != 0) {
        // A folder that takes no new files, while the file itself may be written.
        if (exists && (refused == EACCES || refused == EPERM))
            return inPlace();
        return systemError(refused);
    }
    if (exists && !carryAttributes(old.fd.get(), old.status, temporary.file.get())) {
        ::unlinkat(temporary.folder.get(), temporary.name.c_str(), 0);
        return inPlace();
    }
    return replacement(std::move(parts), old.readable ? std::move(old.fd) : FileDescriptor{}, std::move(temporary));
}

} // namespace saihan
