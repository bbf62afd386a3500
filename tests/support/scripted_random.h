#pragma once

#include "random/random_source.h"

#include <cmath>
#include <deque>
#include <string>

namespace saihan::test {

// Hands out the queued numbers in order, then numbers that never repeat, so
// that no two pass codes made from the same score are alike. `calls` spells
// the calls made: 'r' for a reseed, 'n' for a draw.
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
        if (draws.empty()) {
            unscripted_ = std::fmod(unscripted_ + kGoldenFraction, 1.0);
            return unscripted_;
        }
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

private:
    // Steps by the golden ratio spread over [0, 1) without ever coming back.
    static constexpr double kGoldenFraction = 0.6180339887498949;
    double unscripted_ = 0;
};

} // namespace saihan::test
