/*
 * Starts the Win32 game and dispatches its messages until WM_QUIT, whose wParam becomes the exit
 * code.
 */
#include "app/win32/program.h"
#include "ui/win32/message_pump.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int show)
{
    saihan::Win32Program program;
    program.startUp(show);
    MSG message{};
    // GetMessageW returns -1 on failure, which also ends the loop.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        saihan::dispatch(message, program.form.hwnd());
    return static_cast<int>(message.wParam);
}
