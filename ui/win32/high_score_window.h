#pragma once

#include "toolkit/form_design.h"
#include "ui/win32/form_window.h"
#include "ui/win32/ui_font.h"

#include <windows.h>

#include <array>

namespace saihan {

struct ScoreTable;

// The list of the five best scores, shown modally over the main window.
// Made afresh for every showing.
class HighScoreForm {
public:
    explicit HighScoreForm(const ScoreTable& table);
    ~HighScoreForm();
    HighScoreForm(const HighScoreForm&) = delete;
    HighScoreForm& operator=(const HighScoreForm&) = delete;

    // Makes the window over `owner`, fills it and shows it.
    void open(HWND owner);
    // Opens it and returns once it is closed; `owner` takes no input
    // meanwhile.
    void showModal(HWND owner);

    HWND hwnd() const { return window_; }

    std::array<HWND, design::high_score_form::kRows> Label1{};
    std::array<HWND, design::high_score_form::kRows> Scorelabel{};
    HWND OKButton = nullptr;

private:
    template <class Form>
    friend LRESULT CALLBACK formWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Form_Load();
    void layOut(UINT dpi);
    void unload();

    const ScoreTable& table_;
    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    Font uiFont_;
    std::array<Font, design::high_score_form::kRows> rowFonts_; // of scores too wide for the message font
    ProgramIcons icons_;
};

} // namespace saihan
