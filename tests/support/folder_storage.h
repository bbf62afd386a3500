#pragma once

#ifdef _WIN32
#include "ui/win32/system_text.h"
#include "ui/win32/win32_score_storage.h"
#else
#include "ui/qt/posix_score_storage.h"
#endif

#include <string>

namespace saihan::test {

#ifdef _WIN32
using PlatformStorage = Win32ScoreStorage;
#else
using PlatformStorage = PosixScoreStorage;
#endif

// The platform's real storage, with the program's folder set by the test.
class FolderStorage final : public PlatformStorage {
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
