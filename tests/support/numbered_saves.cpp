/*
 * Builds score tables that a round number alone determines, so a file can be checked by reading
 * the round from its bytes and making the same file again; saveRounds writes such tables one after
 * another.
 */
#include "numbered_saves.h"

#include "scores/score_file.h"

#include <charconv>

namespace saihan::test {

ScoreTable numberedTable(std::int32_t round)
{
    ScoreTable table;
    for (std::size_t n = 0; n < ScoreTable::kRanked; ++n) {
        table.HighScores(n) = round - static_cast<std::int32_t>(n);
        table.HighPass(n) = round % 2 == 0 ? "abcdef" : "";
    }
    return table;
}

std::string fileOf(const ScoreTable& table)
{
    std::string bytes;
    for (std::size_t n = 0; n < ScoreTable::kRanked; ++n)
        bytes += scoreLine(table.HighScores(n), table.HighPass(n));
    return bytes;
}

std::optional<std::int32_t> wholeRound(std::string_view bytes)
{
    std::int32_t round = 0;
    if (bytes.size() < 2 || bytes[0] != ' ')
        return std::nullopt;
    const auto [end, error] = std::from_chars(bytes.data() + 1, bytes.data() + bytes.size(), round);
    // from_chars stops at the first character that is no digit, so a good start proves little;
    // comparing with the whole rebuilt file rejects mixed rows and stray bytes.
    if (error != std::errc{} || end == bytes.data() + 1 || fileOf(numberedTable(round)) != bytes)
        return std::nullopt;
    return round;
}

std::string_view firstFiveLines(std::string_view bytes)
{
    std::size_t end = 0;
    for (int line = 0; line < 5 && end != std::string_view::npos; ++line) {
        end = bytes.find("\r\n", end);
        // Steps past the line end, so the cut keeps the fifth one; with fewer than five, all bytes
        // come back.
        if (end != std::string_view::npos)
            end += 2;
    }
    return end == std::string_view::npos ? bytes : bytes.substr(0, end);
}

std::string saveRounds(ScoreStorage& storage, std::int32_t first, std::int32_t count,
                       const std::function<void(std::int32_t)>& before, const std::function<void()>& after)
{
    // A first of 10 and a count of 3 save rounds 10, 11 and 12; a count of 0 saves none.
    for (std::int32_t round = first; count < 0 || round < first + count; ++round) {
        if (before)
            before(round);
        const auto saved = Save(numberedTable(round), storage, [] {});
        if (!saved)
            return saved.error();
        if (after)
            after();
    }
    return "";
}

} // namespace saihan::test
