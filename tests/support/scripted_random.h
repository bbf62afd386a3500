#pragma once

#include "game/random_source.h"

#include <deque>
#include <string>

namespace saihan::test {

// Hands out the queued numbers in order, then 0. `calls` spells the calls
// made: 'r' for a reseed, 'n' for a draw.
class ScriptedRandom final : public RandomSource {
public:
    void reseed() override
    {
        ++reseeds;
        calls += 'r';
    }

    double next() override
    {
        calls += 'n';
        if (draws.empty())
            return 0.0;
        const double r = draws.front();
        draws.pop_front();
        return r;
    }

    // Queues the two draws that make the next question show `word` in `ink`.
    void question(int word, int ink)
    {
        draws.push_back(drawFor(word));
        draws.push_back(drawFor(ink));
    }

    static double drawFor(int colour) { return (colour - 1 + 0.5) / 3.0; }

    std::deque<double> draws;
    int reseeds = 0;
    std::string calls;
};

} // namespace saihan::test
