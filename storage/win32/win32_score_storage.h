#pragma once

#include "scores/score_storage.h"

#include <memory>
#include <string>
#include <string_view>

namespace saihan {

// The score file through the wide-character API. A replacement is written to
// a temporary file beside the old one, flushed and moved over it.
class Win32ScoreStorage : public ScoreStorage {
public:
    Win32ScoreStorage();
    ~Win32ScoreStorage() override;

    std::string programFolder(std::string& error) override;
    char pathSeparator() const override { return '\\'; }
    FolderClaim claimFolder(const std::string& folder) override;
    FileRead read(const std::string& path, std::size_t limit) override;
    std::unique_ptr<ScoreFileWriter> replace(const std::string& path, std::string& error) override;

private:
    std::string claimedFolder_;
    void* folderLock_ = nullptr; // a named mutex while a folder is claimed
};

} // namespace saihan
