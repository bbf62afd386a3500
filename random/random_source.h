#pragma once

namespace saihan {

// Uniform numbers in [0, 1), reseeded from the clock before every question and
// every pass-code character.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void reseed() = 0;
    virtual double next() = 0;
};

} // namespace saihan
