#pragma once

namespace saihan {

// The system timer at 1 ms while held: Sleep(1) and SetTimer ticks are then
// precise to about a millisecond instead of the default 15.6.
class PreciseTimerPeriod {
public:
    PreciseTimerPeriod() = default;
    ~PreciseTimerPeriod() { release(); }
    PreciseTimerPeriod(const PreciseTimerPeriod&) = delete;
    PreciseTimerPeriod& operator=(const PreciseTimerPeriod&) = delete;

    void hold();
    void release();
    bool held() const { return held_; }

private:
    bool held_ = false;
};

} // namespace saihan
