// The Windows side of the score file's tests that need processes of their
// own under wine.
//   save_loop FOLDER FIRST_ROUND [COUNT]
//     saves numbered tables into FOLDER until it is killed, or COUNT of them
//     (tests/win32/killed_saves.sh, tests/win32/player_saves.sh);
//   save_loop --check FILE | --check-head FILE
//     tells whether FILE, or its first five lines as for a file written over
//     in place, is one whole table, and of which round;
//   save_loop --talk FOLDER ROUND
//     loads as the game does, from FOLDER or, for "-", from its own folder;
//     prints "loaded", waits for a line, saves ROUND's table and prints
//     "saved", then runs on until its input ends; or prints "error:" and the
//     error box's text (tests/win32/held_folders.sh).
#include "support/folder_storage.h"
#include "support/numbered_saves.h"
#include "support/temp_folder.h"

#include "scores/score_file.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

int say(const std::string& line, int status)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return status;
}

int check(const std::string& how, const char* path)
{
    const std::string file = saihan::test::readFile(path);
    const auto round =
        saihan::test::wholeRound(how == "--check" ? std::string_view(file) : saihan::test::firstFiveLines(file));
    if (round)
        std::printf("%d\n", *round);
    return round ? 0 : 1;
}

int talk(const std::string& folder, int round)
{
    const std::unique_ptr<saihan::ScoreStorage> storage =
        folder == "-" ? std::make_unique<saihan::Win32ScoreStorage>()
                      : std::unique_ptr<saihan::ScoreStorage>(std::make_unique<saihan::test::FolderStorage>(folder));
    const auto loaded = saihan::Load(*storage, [] {});
    if (!loaded)
        return say("error:" + loaded.error(), 1);
    say("loaded", 0);
    std::string line;
    std::getline(std::cin, line);
    const auto saved = saihan::Save(saihan::test::numberedTable(round), *storage, [] {});
    if (!saved)
        return say("error:" + saved.error(), 1);
    say("saved", 0);
    std::getline(std::cin, line);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 3 && (first == "--check" || first == "--check-head"))
        return check(first, argv[2]);
    if (argc == 4 && first == "--talk")
        return talk(argv[2], std::stoi(argv[3]));
    if (argc < 3)
        return 2;
    saihan::test::FolderStorage storage(argv[1]);
    const std::string error = saihan::test::saveRounds(storage, std::stoi(argv[2]), argc > 3 ? std::stoi(argv[3]) : -1);
    if (!error.empty())
        std::fprintf(stderr, "%s\n", error.c_str());
    return error.empty() ? 0 : 1;
}
