#pragma once

#include "scores/score_table.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace saihan {

class Toolkit;

inline constexpr std::string_view kScoreFileName = "score.dat";
inline constexpr std::string_view kErrorTitle = "エラー";

std::string scoreFilePath(std::string_view folder);

// One line as the file stores it: " 120 " or "-15 ", the code, CR LF.
std::string scoreLine(std::int32_t score, std::string_view code);

// Reads up to six records into a fresh table; a record that cannot be read
// uses up its slot with score 0 and an empty code. Slots 0 to 4 come out
// sorted best first, keeping the file's order among equal scores.
ScoreTable parseScoreFile(std::string_view bytes, const std::function<void()>& afterRecord = {});

// Reads "score.dat" beside the program; if it cannot be read, shows the error
// box and ends the program.
void Load(ScoreTable& table, Toolkit& toolkit);

// Replaces "score.dat" whole with slots 0 to 4; on failure shows the error box,
// keeps the old file and returns.
void Save(const ScoreTable& table, Toolkit& toolkit);

} // namespace saihan
