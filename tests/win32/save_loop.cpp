// The Windows side of the killed saves (tests/win32/killed_saves.sh): saves
// numbered tables into FOLDER until it is killed, or COUNT of them
// (tests/win32/player_saves.sh); with --check, tells whether FILE is one
// whole table and of which round, and with --check-head whether its first
// five lines are, as for a file written over in place.
// Usage: save_loop FOLDER FIRST_ROUND [COUNT] | save_loop --check[-head] FILE
#include "support/folder_storage.h"
#include "support/numbered_saves.h"
#include "support/temp_folder.h"

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    if (argc == 3 && (std::string(argv[1]) == "--check" || std::string(argv[1]) == "--check-head")) {
        const std::string file = saihan::test::readFile(argv[2]);
        const auto round = saihan::test::wholeRound(std::string(argv[1]) == "--check" ? std::string_view(file)
                                                                                      : saihan::test::firstFiveLines(file));
        if (round)
            std::printf("%d\n", *round);
        return round ? 0 : 1;
    }
    if (argc < 3)
        return 2;
    saihan::test::FolderStorage storage(argv[1]);
    const std::string error = saihan::test::saveRounds(storage, std::stoi(argv[2]), argc > 3 ? std::stoi(argv[3]) : -1);
    if (!error.empty())
        std::fprintf(stderr, "%s\n", error.c_str());
    return error.empty() ? 0 : 1;
}
