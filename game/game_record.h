#pragma once

#include <cstdint>

namespace saihan {

enum class State : std::int16_t { Idle = 0, Countdown = 1, Playing = 2, Over = 3 };

struct GameRecord {
    State GameState = State::Idle;
    std::uint8_t AnswerInk = 0; // colour number of the current question's ink
    std::int32_t Score = 0;
    std::uint8_t BarStart = 0;
    std::uint8_t TimeLeft = 0;
};

} // namespace saihan
