// The Win32 program's timing under wine, for bench/win32/run.sh; prints
// lines "NAME value...".
//
// With no argument, one whole game of the real program with no input: the
// CPU its countdown takes beside its floor, a bare loop of the same length
// that sleeps 1 ms and then runs pending messages, as the countdown's wait is
// made to, and beside that loop showing the three digits; how far each Timer1
// and Timer2 tick falls from 1000 ms after the one before; and how late each
// tick comes, and how long its handler runs. Under wine every look at the
// message queue is work for the wineserver, so its CPU counts too, read
// through wine's Z: drive from the /proc entry of the process
// SAIHAN_WINESERVER_PID names.
//
// "--ticks" plays the game alone, without the floors; "--bare-ticks" runs a
// bare window's two 1000 ms timers, switched on together as the game's are,
// whose handlers do nothing: the floor for how late a tick can come.
// "--requests" starts a game and sends its window 12 pairs of ticks, Timer2's
// first as wine delivers them, each step after a line "MARK step" through
// OutputDebugStringA, so that WINEDEBUG=+server,+debugstr shows the requests
// to the wineserver that each step makes.
#include "app/win32/program.h"
#include "ui/win32/message_pump.h"

#include <windows.h>

#include <timeapi.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr int kTicks = 31; // of Timer2, as in a game

double cpuMs()
{
    FILETIME created{}, ended{}, kernel{}, user{};
    ::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user);
    const auto ticks = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10'000.0; // 100 ns units
}

// The wineserver's user and system time, in ms; 0 where it is not known.
double wineserverCpuMs()
{
    const char* pid = std::getenv("SAIHAN_WINESERVER_PID");
    if (!pid)
        return 0;
    std::FILE* stat = std::fopen(("Z:\\proc\\" + std::string(pid) + "\\stat").c_str(), "r");
    if (!stat)
        return 0;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    const char* fields = read ? std::strrchr(line, ')') : nullptr;
    unsigned long long user = 0, system = 0;
    if (!fields ||
        std::sscanf(fields + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return 0;
    return static_cast<double>(user + system) * 10.0; // clock ticks of 10 ms
}

double nowMs()
{
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f{};
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER count{};
    ::QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void printSeries(const char* name, const std::vector<double>& values)
{
    std::printf("%s", name);
    for (double value : values)
        std::printf(" %.3f", value);
    std::printf("\n");
}

// When each tick of the two timers of `window` came and how long its
// handler ran, from the loop that dispatches them, until Timer2's 31st.
struct Ticks {
    std::array<std::vector<double>, 2> arrivals;
    std::array<std::vector<double>, 2> handlers;
};

Ticks runTicks(HWND window)
{
    Ticks ticks;
    MSG message{};
    while (ticks.arrivals[1].size() < kTicks && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        const bool tick =
            message.message == WM_TIMER && message.hwnd == window && (message.wParam == 1 || message.wParam == 2);
        const double arrival = nowMs();
        saihan::dispatch(message, window);
        if (tick) {
            ticks.arrivals[message.wParam - 1].push_back(arrival);
            ticks.handlers[message.wParam - 1].push_back(nowMs() - arrival);
        }
    }
    if (!ticks.handlers[1].empty()) // the last ends the game: the ranking and the save
        ticks.handlers[1].pop_back();
    return ticks;
}

// How late each tick came. Both timers start in the same millisecond and
// keep their schedule, so every tick is due a whole number of seconds after
// the earliest one seen; a Timer1 tick that waits behind Timer2's handler
// counts as late.
void printLateness(const Ticks& ticks)
{
    double phase = HUGE_VAL;
    for (const auto& arrivals : ticks.arrivals) {
        for (std::size_t k = 0; k < arrivals.size(); ++k)
            phase = std::min(phase, arrivals[k] - 1000.0 * static_cast<double>(k));
    }
    for (std::size_t timer = 0; timer < 2; ++timer) {
        std::vector<double> late;
        for (std::size_t k = 0; k < ticks.arrivals[timer].size(); ++k)
            late.push_back(ticks.arrivals[timer][k] - 1000.0 * static_cast<double>(k) - phase);
        printSeries(timer == 0 ? "timer1_late_ms" : "timer2_late_ms", late);
        printSeries(timer == 0 ? "timer1_handler_ms" : "timer2_handler_ms", ticks.handlers[timer]);
    }
    // What Timer1, due with Timer2, waits for Timer2's handler and the
    // messages after it.
    std::vector<double> behind;
    for (std::size_t k = 0; k < std::min(ticks.arrivals[0].size(), ticks.arrivals[1].size()); ++k)
        behind.push_back(ticks.arrivals[0][k] - ticks.arrivals[1][k]);
    printSeries("timer1_behind_ms", behind);
}

void printIntervalErrors(const Ticks& ticks)
{
    for (std::size_t timer = 0; timer < 2; ++timer) {
        std::vector<double> errors;
        const auto& arrivals = ticks.arrivals[timer];
        for (std::size_t k = 1; k < arrivals.size(); ++k)
            errors.push_back(std::abs(arrivals[k] - arrivals[k - 1] - 1000.0));
        printSeries(timer == 0 ? "timer1_error_ms" : "timer2_error_ms", errors);
    }
}

// The floor: as long as the countdown, Sleep(1) at 1 ms resolution and then
// the pending messages, with nothing of the game; then the same loop showing
// the countdown's three digits, once a second.
void measureFloors(saihan::Win32Program& program)
{
    ::timeBeginPeriod(1);
    for (const bool digits : {false, true}) {
        const double start = nowMs();
        const double cpu = cpuMs() + wineserverCpuMs();
        for (int shown = 0; nowMs() - start < 3000;) {
            if (digits && shown < 3 && nowMs() - start >= 1000.0 * shown) {
                program.toolkit.setCaption(saihan::Label::Label1, std::to_string(3 - shown));
                ++shown;
            }
            ::Sleep(1);
            saihan::runPendingMessages(program.form.hwnd());
        }
        const double used = cpuMs() + wineserverCpuMs() - cpu;
        std::printf("%s %.3f\n", digits ? "digits_cpu_percent" : "floor_cpu_percent", 100.0 * used / (nowMs() - start));
    }
    ::timeEndPeriod(1);
}

void playGame(bool withFloors, int show)
{
    saihan::Win32Program program;
    program.startUp(show);
    saihan::runPendingMessages(program.form.hwnd());
    if (withFloors)
        measureFloors(program);

    const double countdownStart = nowMs();
    const double countdownCpu = cpuMs() + wineserverCpuMs();
    program.program.game().mnuFileS_Click(0);
    const double countdownUsed = cpuMs() + wineserverCpuMs() - countdownCpu;
    if (withFloors)
        std::printf("countdown_cpu_percent %.3f\n", 100.0 * countdownUsed / (nowMs() - countdownStart));
    const Ticks ticks = runTicks(program.form.hwnd());
    printIntervalErrors(ticks);
    printLateness(ticks);
}

void runBareTicks(int show)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"bare ticks";
    ::RegisterClassW(&windowClass);
    const HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"bare ticks", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                          200, nullptr, nullptr, windowClass.hInstance, nullptr);
    ::ShowWindow(window, show);
    ::timeBeginPeriod(1); // as the game holds it while its timers run
    ::SetTimer(window, 2, 1000, nullptr);
    ::SetTimer(window, 1, 1000, nullptr);
    printLateness(runTicks(window));
    ::timeEndPeriod(1);
}

} // namespace

void markRequests(int show)
{
    saihan::Win32Program program;
    program.startUp(show);
    program.program.game().mnuFileS_Click(0);
    saihan::runPendingMessages(program.form.hwnd());
    for (int tick = 0; tick < 12; ++tick) {
        ::OutputDebugStringA("MARK timer2");
        ::SendMessageW(program.form.hwnd(), WM_TIMER, saihan::MainForm::kTimer2, 0);
        ::OutputDebugStringA("MARK timer1");
        ::SendMessageW(program.form.hwnd(), WM_TIMER, saihan::MainForm::kTimer1, 0);
        ::OutputDebugStringA("MARK paint");
        saihan::runPendingMessages(program.form.hwnd());
        ::OutputDebugStringA("MARK end");
    }
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int show)
{
    if (std::wcscmp(commandLine, L"--bare-ticks") == 0)
        runBareTicks(show);
    else if (std::wcscmp(commandLine, L"--requests") == 0)
        markRequests(show);
    else
        playGame(std::wcscmp(commandLine, L"--ticks") != 0, show);
    std::fflush(stdout);
    ::ExitProcess(0);
}
