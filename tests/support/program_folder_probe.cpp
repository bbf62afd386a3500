// Prints the program folder as the game finds it, "folder:" and its bytes, or
// "error:" and the system's text.
#include "ui/qt/posix_score_storage.h"

#include <cstdio>

int main()
{
    saihan::PosixScoreStorage storage;
    std::string error;
    const std::string folder = storage.programFolder(error);
    const std::string line = folder.empty() ? "error:" + error : "folder:" + folder;
    std::fwrite(line.data(), 1, line.size(), stdout);
    return folder.empty() ? 1 : 0;
}
