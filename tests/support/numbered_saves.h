#pragma once

#include "scores/score_table.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace saihan {
class ScoreStorage;
}

namespace saihan::test {

// The saves that the killed-save tests of both platforms kill. The table of
// round r holds r, r - 1, ..., r - 4, so its file can be told from every
// other and from a mix of two; odd rounds have no codes, so that tables of
// two lengths follow each other.
ScoreTable numberedTable(std::int32_t round);
std::string fileOf(const ScoreTable& table);

// The round whose whole table `bytes` are; none for a mixed, torn or empty file.
std::optional<std::int32_t> wholeRound(std::string_view bytes);

// The five lines that a reader takes, of a file written over in place that
// may still hold a longer old table's tail after them.
std::string_view firstFiveLines(std::string_view bytes);

// Saves the rounds from `first` on, `count` of them, or for ever when count
// is negative, calling `before` with each round before its save and `after`
// once it is saved. Returns why a save failed, or "".
std::string saveRounds(ScoreStorage& storage, std::int32_t first, std::int32_t count,
                       const std::function<void(std::int32_t)>& before = {}, const std::function<void()>& after = {});

} // namespace saihan::test
