/*
 * Ranks a new score by letting it climb from the lowest ranked slot, and formats the ranked slots
 * for display. The table must already be sorted best first.
 */
#include "scores/score_table.h"

#include "scores/pass_code.h"
#include "toolkit/form_design.h"

namespace saihan {

void HighScoreChange(ScoreTable& table, std::int32_t score, RandomSource& random,
                     const std::function<void()>& letEventsRun)
{
    // Every step runs; the score lands above all older equal scores.
    for (std::size_t k = 0; k < ScoreTable::kRanked; ++k) {
        const std::size_t s = ScoreTable::kRanked - 1 - k;
        // With 50, 40, 30, 20, 10 and a score of 35, the 10 is overwritten, 20 and 30 move down a
        // slot, and the result is 50, 40, 35, 30, 20.
        if (score >= table.HighScores(s)) {
            if (k > 0) {
                table.HighScores(s + 1) = table.HighScores(s);
                table.HighPass(s + 1) = table.HighPass(s);
            }
            table.HighScores(s) = score;
            table.HighPass(s) = ChangePass(score, random);
        }
        letEventsRun();
    }
}

static_assert(design::high_score_form::kRows == ScoreTable::kRanked, "one row for every ranked slot");

std::array<std::string, ScoreTable::kRanked> highScoreRows(const ScoreTable& table)
{
    std::array<std::string, ScoreTable::kRanked> rows;
    for (std::size_t n = 0; n < rows.size(); ++n)
        rows[n] = std::to_string(table.HighScores(n)) + std::string(design::high_score_form::kPointsSuffix);
    return rows;
}

} // namespace saihan
