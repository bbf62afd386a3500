// The score file as the game keeps it, from the folder of this program as the
// game finds its own: loads, prints "loaded", waits for a line on its standard
// input, saves ROUND's numbered table and prints "saved"; or prints "error:"
// and the error box's text.
// Usage: save_probe ROUND
#include "support/numbered_saves.h"

#include "scores/score_file.h"
#include "storage/posix/posix_score_storage.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

int say(const std::string& line, int status)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    saihan::PosixScoreStorage storage;
    const auto loaded = saihan::Load(storage, [] {});
    if (!loaded)
        return say("error:" + loaded.error(), 1);
    say("loaded", 0);
    std::string line;
    std::getline(std::cin, line);
    const auto saved = saihan::Save(saihan::test::numberedTable(std::stoi(argv[1])), storage, [] {});
    return saved ? say("saved", 0) : say("error:" + saved.error(), 1);
}
