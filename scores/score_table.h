#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace saihan {

class RandomSource;

// The five best scores, best first, each with its pass code. Slot 5 is a spare
// that only the score file reader fills; nothing ranks, shows or saves it.
// Every access is checked against 0 to 5.
struct ScoreTable {
    static constexpr std::size_t kSlots = 6;
    static constexpr std::size_t kRanked = 5;

    std::int32_t& HighScores(std::size_t n) { return scores.at(n); }
    std::int32_t HighScores(std::size_t n) const { return scores.at(n); }
    std::string& HighPass(std::size_t n) { return passes.at(n); }
    const std::string& HighPass(std::size_t n) const { return passes.at(n); }

    // Slots 0 to 4, best first: what is ranked, saved and shown.
    std::span<const std::int32_t, kRanked> rankedScores() const { return std::span(scores).first<kRanked>(); }

    friend bool operator==(const ScoreTable&, const ScoreTable&) = default;

    std::array<std::int32_t, kSlots> scores{};
    std::array<std::string, kSlots> passes{};
};

// Ranks the finished game's score into slots 0 to 4 from the bottom up, with a
// fresh pass code for every slot it enters; lets events run after each step.
void HighScoreChange(ScoreTable& table, std::int32_t score, RandomSource& random,
                     const std::function<void()>& letEventsRun);

} // namespace saihan
