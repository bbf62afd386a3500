// Saves numbered tables into the folder it is given, one after another, until
// it is killed (tests/win32/killed_saves.sh) or has saved COUNT of them
// (tests/win32/player_saves.sh). The table of round r holds r, r - 1, ...,
// r - 4, so a file can be told from any other and from a mix of two.
// Usage: save_loop FOLDER FIRST_ROUND [COUNT]
#include "support/fake_toolkit.h"
#include "support/folder_storage.h"

#include "scores/score_file.h"

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    if (argc < 3)
        return 2;
    saihan::test::FakeToolkit toolkit;
    saihan::test::FolderStorage storage;
    storage.folder = argv[1];
    const std::int32_t first = std::stoi(argv[2]);
    const std::int32_t count = argc > 3 ? std::stoi(argv[3]) : -1;
    for (std::int32_t round = first; count < 0 || round < first + count; ++round) {
        saihan::ScoreTable table;
        for (std::size_t n = 0; n < 5; ++n) {
            table.HighScores(n) = round - static_cast<std::int32_t>(n);
            table.HighPass(n) = "abcdef";
        }
        saihan::Save(table, storage, toolkit);
        if (!toolkit.messages.empty()) {
            std::fprintf(stderr, "%s\n", toolkit.messages[0].second.c_str());
            return 1;
        }
        toolkit.log.clear();
    }
    return 0;
}
