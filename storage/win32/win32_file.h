/*
 * Implements the save's file operations over one owned Win32 handle, which closes with the object
 * or earlier through close().
 */
#pragma once

#include "storage/save_site.h"
#include "storage/win32/unique_handle.h"

namespace saihan {

// A file of a save on its handle.
class Win32File final : public SiteFile {
public:
    Win32File() = default;
    explicit Win32File(UniqueHandle handle) : handle_(std::move(handle)) {}

    // False when made without a handle, after an open that failed, and once closed; the file
    // operations need it true.
    explicit operator bool() const { return static_cast<bool>(handle_); }
    HANDLE handle() const { return handle_.get(); }
    void close() { handle_.reset(); }

    StorageResult<> writeAt(std::uint64_t offset, std::string_view bytes) override;
    StorageResult<std::string> readHead(std::size_t count) override;
    StorageResult<std::uint64_t> size() override;
    StorageResult<> flush() override;
    StorageResult<> cut(std::uint64_t length) override;

private:
    UniqueHandle handle_;
};

} // namespace saihan
