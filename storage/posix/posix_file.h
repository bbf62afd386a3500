/*
 * Owns the descriptor of one file of a save and does the save's reads and writes on it; an object
 * without a descriptor converts to false.
 */
#pragma once

#include "storage/posix/file_descriptor.h"
#include "storage/save_site.h"

namespace saihan {

// A file of a save on its descriptor.
class PosixFile final : public SiteFile {
public:
    PosixFile() = default;
    explicit PosixFile(FileDescriptor fd) : fd_(std::move(fd)) {}

    int fd() const { return fd_.get(); }
    // A flock belongs to the open file, so it goes along with the descriptor.
    FileDescriptor take() { return std::move(fd_); }
    explicit operator bool() const { return static_cast<bool>(fd_); }

    StorageResult<> writeAt(std::uint64_t offset, std::string_view bytes) override;
    StorageResult<std::string> readHead(std::size_t count) override;
    StorageResult<std::uint64_t> size() override;
    StorageResult<> flush() override;
    StorageResult<> cut(std::uint64_t length) override;

private:
    FileDescriptor fd_;
};

} // namespace saihan
