#pragma once

namespace saihan {

// The system timer at 1 ms while held: Sleep(1) and SetTimer ticks are then
// precise to about a millisecond instead of the default 15.6.
class PreciseTimerPeriod {
public:
    // winmm's timeBeginPeriod and timeEndPeriod, or a test's stand-ins.
    using PeriodCall = unsigned(__stdcall*)(unsigned);
    struct Calls {
        PeriodCall beginPeriod = nullptr;
        PeriodCall endPeriod = nullptr;
    };

    PreciseTimerPeriod() = default;
    explicit PreciseTimerPeriod(const Calls& calls) : calls_(&calls) {}
    ~PreciseTimerPeriod() { release(); }
    PreciseTimerPeriod(const PreciseTimerPeriod&) = delete;
    PreciseTimerPeriod& operator=(const PreciseTimerPeriod&) = delete;

    void hold();
    void release();
    bool held() const { return held_; }

private:
    const Calls& calls() const;

    const Calls* calls_ = nullptr; // winmm's when none is given
    bool held_ = false;
};

} // namespace saihan
