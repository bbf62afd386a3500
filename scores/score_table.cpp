/*
 * Walks the ranked slots from worst to best, moving each score that the new one equals or beats
 * down a slot.
 */
#include "scores/score_table.h"

#include "scores/pass_code.h"

namespace saihan {

void HighScoreChange(ScoreTable& table, std::int32_t score, RandomSource& random,
                     const std::function<void()>& letEventsRun)
{
    // Every step runs; the score lands above all older equal scores.
    for (std::size_t k = 0; k < ScoreTable::kRanked; ++k) {
        const std::size_t s = ScoreTable::kRanked - 1 - k;
        if (score >= table.HighScores(s)) {
            // In a sorted table, slot s + 1 holds the new score from the step before, so only slot
            // 4's old entry is lost.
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

} // namespace saihan
