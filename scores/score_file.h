#pragma once

#include "scores/score_table.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace saihan {

class ScoreStorage;
class SystemCalls;
class Toolkit;

inline constexpr std::string_view kScoreFileName = "score.dat";
inline constexpr std::string_view kErrorTitle = "エラー";

// Six records need far less; a larger file is read no further.
inline constexpr std::size_t kScoreFileReadLimit = 64 * 1024;

std::string scoreFilePath(std::string_view folder, char separator);

// One line as the file stores it: " 120 " or "-15 ", the code, CR LF.
std::string scoreLine(std::int32_t score, std::string_view code);

// Reads up to six records into a fresh table; a record that cannot be read
// uses up its slot with score 0 and an empty code. Lines end at CR LF, LF or
// a lone CR, and a leading UTF-8 byte-order mark is skipped. Slots 0 to 4 come
// out sorted best first, keeping the file's order among equal scores.
ScoreTable parseScoreFile(std::string_view bytes, const std::function<void()>& afterRecord = {});

// Reads "score.dat" beside the program; if it cannot be read, or another copy
// of the program runs from the same folder, shows the error box and ends the
// program with a failure status.
void Load(ScoreTable& table, ScoreStorage& storage, Toolkit& toolkit, SystemCalls& system);

// Replaces "score.dat" whole with slots 0 to 4; on failure shows the error box,
// keeps the old file and returns.
void Save(const ScoreTable& table, ScoreStorage& storage, Toolkit& toolkit);

} // namespace saihan
