#pragma once

#include <cstdint>

namespace saihan {

enum class ExitStatus : int { Success = 0, Failure = 1 };

// What the game needs of the system beside windows and files: the
// millisecond counter, a pause, and the end of the program.
class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    // Milliseconds since some fixed point; wraps around after 2^32.
    virtual std::uint32_t timeGetTime() = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    // Ends the program at once, from within any handler or nested loop.
    [[noreturn]] virtual void endProgram(ExitStatus status) = 0;
};

// The same calls on every platform, from the standard library.
class StandardSystem : public SystemCalls {
public:
    std::uint32_t timeGetTime() override;
    void Sleep(std::uint32_t milliseconds) override;
    [[noreturn]] void endProgram(ExitStatus status) override;
};

} // namespace saihan
