#pragma once

#include "scores/score_storage.h"

#include <string>

namespace saihan {

// An open file descriptor, closed with its owner.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release();

private:
    int fd_ = -1;
};

// The score file on a POSIX file system, by the paths' own bytes. Only a
// regular file is read or replaced; a replacement is written beside the old
// file, synced and renamed over it.
class PosixScoreStorage : public ScoreStorage {
public:
    std::string programFolder(std::string& error) override;
    char pathSeparator() const override { return '/'; }
    FolderClaim claimFolder(const std::string& folder) override;
    FileRead read(const std::string& path, std::size_t limit) override;
    std::unique_ptr<ScoreFileWriter> replace(const std::string& path, std::string& error) override;

private:
    std::string claimedFolder_;
    FileDescriptor folderLock_;
};

} // namespace saihan
