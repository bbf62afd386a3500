// libFuzzer target for the score file reader: whatever the bytes, the reader
// returns a table of at most six records, slots 0 to 4 best first, and what
// the writer makes of that table fits within what a load reads and reads back
// the same.
#include "scores/score_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using saihan::ScoreTable;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int records = 0;
    const ScoreTable table = saihan::parseScoreFile(bytes, [&] { ++records; });
    if (records > static_cast<int>(ScoreTable::kSlots))
        std::abort();
    for (std::size_t n = 1; n < ScoreTable::kRanked; ++n) {
        if (table.HighScores(n - 1) < table.HighScores(n))
            std::abort();
    }

    std::string written;
    for (std::size_t n = 0; n < ScoreTable::kRanked; ++n)
        written += saihan::scoreLine(table.HighScores(n), table.HighPass(n));
    if (written.size() > saihan::kScoreFileReadLimit)
        std::abort();
    const ScoreTable reread = saihan::parseScoreFile(written);
    for (std::size_t n = 0; n < ScoreTable::kRanked; ++n) {
        if (reread.HighScores(n) != table.HighScores(n) || reread.HighPass(n) != table.HighPass(n))
            std::abort();
    }
    if (reread.HighScores(5) != 0 || !reread.HighPass(5).empty())
        std::abort();
    return 0;
}
