#pragma once

#include "storage/save_site.h"
#include "storage/win32/unique_handle.h"

#include <string>

namespace saihan {

// A file of a save on its handle.
class Win32File final : public SiteFile {
public:
    Win32File() = default;
    explicit Win32File(UniqueHandle handle) : handle_(std::move(handle)) {}

    explicit operator bool() const { return static_cast<bool>(handle_); }
    HANDLE get() const { return handle_.get(); }
    void close() { handle_.reset(); }

    StorageResult<> writeAt(std::uint64_t offset, std::string_view bytes) override;
    StorageResult<std::string> readHead(std::size_t count) override;
    StorageResult<std::uint64_t> size() override;
    StorageResult<> flush() override;
    StorageResult<> cut(std::uint64_t length) override;

private:
    UniqueHandle handle_;
};

// Why a regular file could not be opened: Windows' error code, or this for a
// file that is there but is not one on a disk.
inline constexpr unsigned long kNotARegularFileError = 0xFFFFFFFF;

// The one way the table is opened, to be read, saved or locked: the file at
// `path` with `access`, shared with every other use. Anything but a file on a
// disk is refused before it is opened so, and again once it is, since
// another file may have taken the name in between. Gives 0, or why not.
unsigned long openRegularFile(const std::wstring& path, unsigned long access, UniqueHandle& opened);

// The error box's text for what openRegularFile gave.
StorageError openFailure(unsigned long error);

} // namespace saihan
