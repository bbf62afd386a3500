// One whole game of the real Win32 program with no input: the CPU its
// countdown takes beside its floor, a bare loop of the same length that
// sleeps 1 ms and then runs pending messages, as the countdown's wait is made
// to, and beside that loop showing the three digits; and how far each Timer1
// and Timer2 tick falls from 1000 ms after the one before. Under wine every
// look at the message queue is work for the wineserver, so its CPU counts
// too, read through wine's Z: drive from the /proc entry of the process
// SAIHAN_WINESERVER_PID names. Prints lines "NAME value..." for
// bench/win32/run.sh.
#include "app/win32/program.h"
#include "ui/win32/message_pump.h"

#include <windows.h>

#include <timeapi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    saihan::Win32Program program;
    program.startUp(show);
    saihan::runPendingMessages(program.form.hwnd());

    // The floor: as long as the countdown, Sleep(1) at 1 ms resolution and
    // then the pending messages, with nothing of the game.
    ::timeBeginPeriod(1);
    const double floorStart = nowMs();
    const double floorCpu = cpuMs() + wineserverCpuMs();
    while (nowMs() - floorStart < 3000) {
        ::Sleep(1);
        saihan::runPendingMessages(program.form.hwnd());
    }
    const double floorUsed = cpuMs() + wineserverCpuMs() - floorCpu;
    const double floorWall = nowMs() - floorStart;
    // The same loop showing the countdown's three digits, once a second.
    const double digitsStart = nowMs();
    const double digitsCpu = cpuMs() + wineserverCpuMs();
    for (int shown = 0; nowMs() - digitsStart < 3000;) {
        if (shown < 3 && nowMs() - digitsStart >= 1000.0 * shown) {
            program.toolkit.setCaption(saihan::Label::Label1, std::to_string(3 - shown));
            ++shown;
        }
        ::Sleep(1);
        saihan::runPendingMessages(program.form.hwnd());
    }
    const double digitsUsed = cpuMs() + wineserverCpuMs() - digitsCpu;
    const double digitsWall = nowMs() - digitsStart;
    ::timeEndPeriod(1);

    const double countdownStart = nowMs();
    const double countdownCpu = cpuMs() + wineserverCpuMs();
    program.program.game().mnuFileS_Click(0);
    const double countdownUsed = cpuMs() + wineserverCpuMs() - countdownCpu;
    const double countdownWall = nowMs() - countdownStart;
    std::printf("countdown_cpu_percent %.3f\n", 100.0 * countdownUsed / countdownWall);
    std::printf("floor_cpu_percent %.3f\n", 100.0 * floorUsed / floorWall);
    std::printf("digits_cpu_percent %.3f\n", 100.0 * digitsUsed / digitsWall);

    std::vector<double> last(3, countdownStart), timer1, timer2;
    int timer2Ticks = 0;
    MSG message{};
    while (timer2Ticks < 31 && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == program.form.hwnd() && message.wParam <= 2) {
            const double now = nowMs();
            auto& series = message.wParam == 1 ? timer1 : timer2;
            series.push_back(std::abs(now - last[message.wParam] - 1000.0));
            last[message.wParam] = now;
            timer2Ticks += message.wParam == 2;
        }
        saihan::dispatch(message, program.form.hwnd());
    }
    timer1.erase(timer1.begin()); // measured from the countdown's end, not a tick
    timer2.erase(timer2.begin());
    printSeries("timer1_error_ms", timer1);
    printSeries("timer2_error_ms", timer2);
    std::fflush(stdout);
    ::ExitProcess(0);
}
