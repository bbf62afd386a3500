#pragma once

#include "ui/qt/posix_score_storage.h"

#include <string>

namespace saihan::test {

// The real storage, with the program's folder set by the test.
class FolderStorage final : public PosixScoreStorage {
public:
    std::string programFolder(std::string& error) override
    {
        if (folder.empty())
            error = "no folder";
        return folder;
    }

    std::string folder;
};

} // namespace saihan::test
