#pragma once

#include "ui/win32/form_window.h"
#include "ui/win32/ui_font.h"
#include "ui/win32/word_label.h"

#include <windows.h>

#include <array>
#include <cstdint>

namespace saihan {

class Game;
struct ScoreTable;

// The game's window: the word, score and time labels, the bar, the three
// answer buttons, the File menu and the two timers.
class MainForm {
public:
    // Timer ids are the timers' numbers; menu and button ids carry their
    // index in their group.
    static constexpr UINT_PTR kTimer1 = 1;
    static constexpr UINT_PTR kTimer2 = 2;
    static constexpr UINT mnuFileS = 100;
    static constexpr UINT mnuFileH = 101;
    static constexpr UINT mnuFileE = 103;
    static constexpr int kCommand1 = 200;

    MainForm();
    ~MainForm();
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    // Sends the window's events to the game; the high-score window lists `table`.
    void connectTo(Game& game, const ScoreTable& table);

    void show(int how);

    // The score's or the time's label at a size and in an ink of its own,
    // as the word label takes them.
    void setLabelPoints(HWND label, int points);
    void setLabelInk(HWND label, COLORREF ink);
    // Modal over this window, filled from the table afresh.
    void showHighScoreForm();
    // The control takes the keyboard now if this window is the active one,
    // or else when the player comes back to it.
    void focus(HWND control);

    HWND hwnd() const { return window_; }
    UINT dpi() const { return dpi_; }

    WordLabel Label1;
    HWND Label2 = nullptr;
    HWND Label3 = nullptr;
    HWND Label4 = nullptr;
    HWND Label5 = nullptr;
    HWND ProgressBar1 = nullptr;
    std::array<HWND, 3> Command1{};
    HMENU menu = nullptr;

private:
    template <class Form>
    friend LRESULT CALLBACK formWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(WPARAM wParam, LPARAM lParam);
    void createControls();
    // To a new DPI: fonts, places, size and icons.
    void layOut(UINT dpi);

    HWND window_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    Font uiFont_;
    ProgramIcons icons_;
    HWND lastFocus_ = nullptr;
    struct LabelStyle {
        int points = 0;             // the system's size until set
        COLORREF ink = CLR_INVALID; // the system's text colour until set
        Font font;
    };
    LabelStyle& styleOf(HWND label) { return label == Label2 ? styles_[0] : styles_[1]; }
    void applyPoints(HWND label);
    std::array<LabelStyle, 2> styles_; // Label2, Label3
    Game* game_ = nullptr;
    const ScoreTable* table_ = nullptr;
};

} // namespace saihan
