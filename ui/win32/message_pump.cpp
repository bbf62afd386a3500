/*
 * Takes waiting messages off the thread's queue and hands them to the form's dialog keys or to
 * their windows.
 */
#include "ui/win32/message_pump.h"

namespace saihan {

void dispatch(MSG& message, HWND form)
{
    // A message used as a dialog key must not be dispatched again.
    if (form && ::IsDialogMessageW(form, &message))
        return;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

void runPendingMessages(HWND form)
{
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) { // for an outer loop to see
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        dispatch(message, form);
    }
}

} // namespace saihan
