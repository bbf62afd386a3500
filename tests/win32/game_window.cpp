// Reaches a running game's main window for the tests that close the real
// program: posts it WM_CLOSE, as a task bar's or a task manager's close
// does, or tells whether it is the active window, which takes the keys. And
// reads the words of the message boxes shown, which wine shows X only as a
// title, for the scripts that fail on a box they did not ask for.
//
// Started once and kept running, so that a close is posted the moment it is
// asked for, not after a start of wine. Each line read is a command and the
// path of a running saihan.exe, whose window titled "彩判" it is for:
//   close PATH   prints "posted"
//   active PATH  prints "active" or "inactive"
// or "no window" for either;
//   boxes        prints each shown box as "TITLE": TEXT, separated by " | ",
//                or "no box".
#include "system/win32/system_text.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kTitle[] = L"彩判";

std::wstring fullPath(const std::wstring& path)
{
    wchar_t full[MAX_PATH];
    const DWORD length = ::GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::wstring(full, length) : path;
}

std::wstring imageOf(DWORD processId)
{
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return {};
    wchar_t image[MAX_PATH];
    DWORD length = MAX_PATH;
    const bool named = ::QueryFullProcessImageNameW(process, 0, image, &length);
    ::CloseHandle(process);
    return named ? std::wstring(image, length) : std::wstring();
}

struct Search {
    std::wstring program;
    HWND found = nullptr;
};

BOOL CALLBACK visit(HWND window, LPARAM searchAddress)
{
    auto& search = *reinterpret_cast<Search*>(searchAddress);
    wchar_t title[16];
    if (::GetWindowTextW(window, title, 16) == 0 || std::wcscmp(title, kTitle) != 0)
        return TRUE;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    const std::wstring image = imageOf(processId);
    if (::CompareStringOrdinal(image.c_str(), -1, search.program.c_str(), -1, TRUE) != CSTR_EQUAL)
        return TRUE;
    search.found = window;
    return FALSE;
}

// A message box's text is its static control of this id.
constexpr int kBoxText = 0xFFFF;

BOOL CALLBACK readBox(HWND window, LPARAM wordsAddress)
{
    wchar_t className[16]{};
    ::GetClassNameW(window, className, 16);
    if (std::wcscmp(className, L"#32770") != 0 || !::IsWindowVisible(window) || !::GetDlgItem(window, kBoxText))
        return TRUE;
    wchar_t title[256]{};
    wchar_t text[1024]{};
    ::GetWindowTextW(window, title, 256);
    ::GetDlgItemTextW(window, kBoxText, text, 1024);
    auto& words = *reinterpret_cast<std::string*>(wordsAddress);
    words += (words.empty() ? "\"" : " | \"") + saihan::narrow(title) + "\": " + saihan::narrow(text);
    return TRUE;
}

// One line, whatever the boxes' texts hold.
std::string boxesShown()
{
    std::string words;
    ::EnumWindows(&readBox, reinterpret_cast<LPARAM>(&words));
    for (char& c : words) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return words.empty() ? "no box" : words;
}

} // namespace

int wmain()
{
    char line[MAX_PATH * 3];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string command(line);
        while (!command.empty() && (command.back() == '\n' || command.back() == '\r'))
            command.pop_back();
        const std::size_t space = command.find(' ');
        const std::string verb = command.substr(0, space);
        if (verb == "boxes") {
            std::printf("%s\n", boxesShown().c_str());
            std::fflush(stdout);
            continue;
        }
        Search search{fullPath(saihan::widen(space == std::string::npos ? std::string() : command.substr(space + 1)))};
        ::EnumWindows(&visit, reinterpret_cast<LPARAM>(&search));
        const char* reply = "no window";
        if (search.found && verb == "close" && ::PostMessageW(search.found, WM_CLOSE, 0, 0))
            reply = "posted";
        else if (search.found && verb == "active")
            reply = ::GetForegroundWindow() == search.found ? "active" : "inactive";
        std::fputs(reply, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    return 0;
}
