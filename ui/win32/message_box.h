#pragma once

#include <windows.h>

#include <string>

namespace saihan {

// MessageBoxW with the program's icon in the box's title bar, where the
// system would show none, or wine its own; the body keeps what `type` asks.
int messageBoxWithProgramIcon(HWND owner, const std::wstring& text, const std::wstring& title, UINT type);

} // namespace saihan
