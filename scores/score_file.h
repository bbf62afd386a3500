#pragma once

#include "scores/score_storage.h"
#include "scores/score_table.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace saihan {

inline constexpr std::string_view kScoreFileName = "score.dat";
inline constexpr std::string_view kErrorTitle = "エラー";

// Six records need far less; a larger file is read no further.
inline constexpr std::size_t kScoreFileReadLimit = 64 * 1024;

// The most of a code that a record keeps: five lines of the longest score
// text with codes this long still fit within what a load reads, so that every
// table saved reads back whole. The game's own codes have at most 11
// characters; only a hand-made file holds longer ones.
inline constexpr std::size_t kLongestCode =
    kScoreFileReadLimit / ScoreTable::kRanked - std::string_view("-2147483648 \r\n").size();

// One line as the file stores it: " 120 " or "-15 ", the code, CR LF.
std::string scoreLine(std::int32_t score, std::string_view code);

// Reads up to six records into a fresh table; a record that cannot be read
// uses up its slot with score 0 and an empty code, and a code longer than
// kLongestCode is cut there. Lines end at CR LF, LF or
// a lone CR, and a leading UTF-8 byte-order mark is skipped. Slots 0 to 4 come
// out sorted best first, keeping the file's order among equal scores.
ScoreTable parseScoreFile(std::string_view bytes, const std::function<void()>& afterRecord = {});

// The table in "score.dat" beside the program, letting events run after each
// record; or why it cannot be read, the text of the error box. Another copy
// of the program running from the same folder is such a reason.
StorageResult<ScoreTable> Load(ScoreStorage& storage, const std::function<void()>& letEventsRun);

// Replaces "score.dat" whole with slots 0 to 4, letting events run after each
// record; or says why it could not, keeping the old file.
StorageResult<> Save(const ScoreTable& table, ScoreStorage& storage, const std::function<void()>& letEventsRun);

} // namespace saihan
