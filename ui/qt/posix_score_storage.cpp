#include "ui/qt/posix_score_storage.h"

#include "scores/score_file.h"
#include "scores/temporary_name.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saihan {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int FileDescriptor::release()
{
    return std::exchange(fd_, -1);
}

namespace {

std::string systemText(int error)
{
    return std::strerror(error);
}

struct SplitPath {
    std::string folder;
    std::string name;
};

SplitPath split(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

void removeStaleTemporaries(int folder)
{
    DIR* listing = ::fdopendir(::dup(folder));
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        struct stat status {};
        if (isTemporaryOf(entry->d_name, kScoreFileName) &&
            ::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(listing);
}

bool writeAll(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

// Reads up to `limit` bytes from the start; false with errno on a failure.
bool readUpTo(int fd, std::size_t limit, std::string& bytes)
{
    bytes.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::pread(fd, bytes.data() + got, limit - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

// Makes the rename that replaced the file survive a power cut. The new table
// is already in place, so a failure here is not the save's.
void syncFolder(const std::string& folder)
{
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        ::fsync(fd.get());
}

// The new table in a fresh file beside the old one, renamed over it once the
// whole of it is on the disk.
class TemporaryFileWriter final : public ScoreFileWriter {
public:
    TemporaryFileWriter(SplitPath target, FileDescriptor folder, FileDescriptor file, std::string temporaryName)
        : target_(std::move(target)), folder_(std::move(folder)), file_(std::move(file)),
          temporaryName_(std::move(temporaryName))
    {
    }

    ~TemporaryFileWriter() override
    {
        if (!temporaryName_.empty())
            ::unlinkat(folder_.get(), temporaryName_.c_str(), 0);
    }

    void write(std::string_view bytes) override
    {
        if (error_.empty() && !writeAll(file_.get(), bytes, written_))
            error_ = systemText(errno);
        written_ += static_cast<off_t>(bytes.size());
    }

    std::string commit() override
    {
        if (error_.empty() && ::fsync(file_.get()) != 0)
            error_ = systemText(errno);
        if (error_.empty() && ::close(file_.release()) != 0)
            error_ = systemText(errno);
        if (error_.empty() &&
            ::renameat(folder_.get(), temporaryName_.c_str(), folder_.get(), target_.name.c_str()) != 0)
            error_ = systemText(errno);
        if (!error_.empty())
            return error_;
        temporaryName_.clear();
        syncFolder(target_.folder);
        return {};
    }

private:
    SplitPath target_;
    FileDescriptor folder_;
    FileDescriptor file_;
    std::string temporaryName_;
    off_t written_ = 0;
    std::string error_;
};

// For a folder that takes no new files while score.dat itself may be written:
// the table is written over the head of the old file in one write at commit,
// and the old bytes go back if that does not reach the disk. Only then is the
// old tail cut off; until it is, the new table reads whole before it.
class InPlaceWriter final : public ScoreFileWriter {
public:
    explicit InPlaceWriter(FileDescriptor file) : file_(std::move(file)) {}

    void write(std::string_view bytes) override { bytes_ += bytes; }

    std::string commit() override
    {
        std::string oldHead;
        if (!readUpTo(file_.get(), bytes_.size(), oldHead))
            return systemText(errno);
        if (!writeAll(file_.get(), bytes_, 0) || ::fsync(file_.get()) != 0) {
            const std::string error = systemText(errno);
            writeAll(file_.get(), oldHead, 0);
            return error;
        }
        if (::ftruncate(file_.get(), static_cast<off_t>(bytes_.size())) != 0 || ::fsync(file_.get()) != 0)
            return systemText(errno);
        return {};
    }

private:
    FileDescriptor file_;
    std::string bytes_;
};

FileDescriptor createTemporary(int folder, const std::string& name, std::string& temporaryName)
{
    std::mt19937 letters(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = temporaryNameFor(name, letters);
        FileDescriptor fd(
            ::openat(folder, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (fd || errno != EEXIST)
            return fd;
    }
    return FileDescriptor{};
}

// A link named score.dat stays a link; the file it names is what is replaced.
bool resolveLink(std::string& path, std::string& error)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return true;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        error = systemText(errno);
        return false;
    }
    path = resolved;
    std::free(resolved);
    return true;
}

} // namespace

std::string PosixScoreStorage::programFolder(std::string& error)
{
    // The link keeps the folder's bytes whatever their encoding.
    std::string program(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
        if (length < 0) {
            error = systemText(errno);
            return {};
        }
        if (static_cast<std::size_t>(length) < program.size()) {
            program.resize(static_cast<std::size_t>(length));
            break;
        }
        program.resize(program.size() * 2);
    }
    if (program.empty() || program.front() != '/') {
        error = systemText(ENOENT);
        return {};
    }
    return split(program).folder;
}

FolderClaim PosixScoreStorage::claimFolder(const std::string& folder)
{
    if (folderLock_ && folder == claimedFolder_)
        return FolderClaim::Claimed;
    FileDescriptor lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock)
        return FolderClaim::Unavailable;
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? FolderClaim::HeldByAnother : FolderClaim::Unavailable;
    // No other copy can be saving here now, so what lies around is stale.
    removeStaleTemporaries(lock.get());
    folderLock_ = std::move(lock);
    claimedFolder_ = folder;
    return FolderClaim::Claimed;
}

FileRead PosixScoreStorage::read(const std::string& path, std::size_t limit)
{
    // Checked before opening: opening a device or a FIFO can block or act.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {{}, systemText(errno)};
    if (S_ISDIR(status.st_mode))
        return {{}, systemText(EISDIR)};
    if (!S_ISREG(status.st_mode))
        return {{}, std::string(kNotARegularFile)};
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return {{}, systemText(errno)};
    if (::fstat(fd.get(), &status) != 0)
        return {{}, systemText(errno)};
    if (!S_ISREG(status.st_mode))
        return {{}, std::string(kNotARegularFile)};
    FileRead result;
    if (!readUpTo(fd.get(), limit, result.bytes))
        return {{}, systemText(errno)};
    return result;
}

std::unique_ptr<ScoreFileWriter> PosixScoreStorage::replace(const std::string& path, std::string& error)
{
    std::string target = path;
    if (!resolveLink(target, error))
        return nullptr;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        error = systemText(errno);
        return nullptr;
    }
    if (exists && S_ISDIR(old.st_mode)) {
        error = systemText(EISDIR);
        return nullptr;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        error = std::string(kNotARegularFile);
        return nullptr;
    }
    SplitPath parts = split(target);
    FileDescriptor folder(::open(parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) {
        error = systemText(errno);
        return nullptr;
    }
    std::string temporaryName;
    FileDescriptor file = createTemporary(folder.get(), parts.name, temporaryName);
    if (!file) {
        const int refused = errno;
        if (exists && (refused == EACCES || refused == EPERM)) {
            FileDescriptor inPlace(::open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
            if (inPlace)
                return std::make_unique<InPlaceWriter>(std::move(inPlace));
        }
        error = systemText(refused);
        return nullptr;
    }
    // The replacement keeps the old file's mode, and its owner when a
    // privileged user saves into somebody else's folder.
    // Without the privilege the replacement is simply the saver's own.
    if (exists) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            static_cast<void>(::fchown(file.get(), old.st_uid, old.st_gid));
        ::fchmod(file.get(), old.st_mode & 07777);
    }
    return std::make_unique<TemporaryFileWriter>(std::move(parts), std::move(folder), std::move(file),
                                                 std::move(temporaryName));
}

} // namespace saihan
