// Keeps the wine prefix's desktop up for a whole test run.
//
// The desktop's explorer.exe is started by the first program that needs it
// and lasts only while programs use it. A window test that started it would
// leave it holding CTest's output pipe, and CTest would wait for it to end,
// some 20 s a test. Started by this program, away from CTest's pipes, it
// lasts until the run ends. The file named by the argument is made once the
// desktop is up.
#include <windows.h>

#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/)
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments || count != 2 || !::GetDesktopWindow())
        return 1;
    const HANDLE ready =
        ::CreateFileW(arguments[1], GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE)
        return 1;
    ::CloseHandle(ready);
    ::Sleep(INFINITE);
    return 0;
}
