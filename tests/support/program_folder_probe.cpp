// Prints the program folder as the game finds it, "folder:" and its bytes, or
// "error:" and the system's text.
#include "storage/posix/posix_score_storage.h"

#include <cstdio>

int main()
{
    saihan::PosixScoreStorage storage;
    const auto folder = storage.programFolder();
    const std::string line = folder ? "folder:" + *folder : "error:" + folder.error();
    std::fwrite(line.data(), 1, line.size(), stdout);
    return folder ? 0 : 1;
}
