#pragma once

#include "scores/score_table.h"

#include <string>

namespace saihan::test {

// A table on the disk before a save, and the one the save writes over it.
inline const std::string kOldTable = " 9 hnyeee\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n";
inline const std::string kNewTable = " 12 abcdbm\r\n 9 hnyeee\r\n 0 \r\n 0 \r\n 0 \r\n";

inline ScoreTable newTable()
{
    ScoreTable table;
    table.HighScores(0) = 12;
    table.HighPass(0) = "abcdbm";
    table.HighScores(1) = 9;
    table.HighPass(1) = "hnyeee";
    return table;
}

} // namespace saihan::test
