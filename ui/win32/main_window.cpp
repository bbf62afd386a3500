/*
 * Builds the game's main window and carries events between it and the game. The constructor
 * creates the window, menu and controls, and connectTo then supplies the game and the score table;
 * until that call, commands, timers and closing reach no game code. After it, handle turns window
 * messages into calls on the game, which can change the look of two labels through setLabelPoints
 * and setLabelInk. Those choices are kept in styles_, so that layOut can build the fonts again for
 * a new DPI and repaints can ask for the ink.
 */
#include "ui/win32/main_window.h"

#include "game/game.h"
#include "system/win32/system_text.h"
#include "toolkit/form_design.h"
#include "ui/win32/dpi.h"
#include "ui/win32/form_window.h"
#include "ui/win32/high_score_window.h"
#include "ui/win32/labels.h"
#include "ui/win32/plain_button.h"
#include "ui/win32/resources.h"

#include <commctrl.h>

namespace saihan {

namespace {

namespace form = design::main_form;

constexpr wchar_t kClassName[] = L"saihan.MainForm";
// A fixed single border: no sizing frame and no maximize button.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The popup belongs to the bar once appended, and the bar to the window it is given to, so
// destroying that window frees both.
HMENU createMenu()
{
    const HMENU file = ::CreatePopupMenu();
    ::AppendMenuW(file, MF_STRING, MainForm::mnuFileS, widen(form::mnuFileS).c_str());
    ::AppendMenuW(file, MF_STRING, MainForm::mnuFileH, widen(form::mnuFileH).c_str());
    ::AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(file, MF_STRING, MainForm::mnuFileE, widen(form::mnuFileE).c_str());
    const HMENU bar = ::CreateMenu();
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), widen(form::mnuFile).c_str());
    return bar;
}

// False for a null window, which GetFocus returns when no window of this thread has the keyboard.
// Only direct children count.
bool isChildOf(HWND window, HWND parent)
{
    return window && ::GetParent(window) == parent;
}

} // namespace

MainForm::MainForm()
{
    // Registers the progress bar's window class, without which createControls could not make
    // ProgressBar1.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    registerFormClass(kClassName, &formWindowProc<MainForm>, SAIHAN_ICON);
    menu = createMenu();
    // Made at its size on the main monitor, and its controls in their places,
    // so that nothing moves before it first shows.
    const SIZE outer = outerSizeFor(kStyle, 0, true, form::kClient, ::GetDpiForSystem());
    ::CreateWindowExW(0, kClassName, widen(form::kCaption).c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx,
                      outer.cy, nullptr, menu, ::GetModuleHandleW(nullptr), this);
    // The real DPI, which differs from the system's if the window opened on another monitor.
    // createControls reads dpi_, so it must be set first.
    dpi_ = ::GetDpiForWindow(window_);
    createControls();
    fitClientArea(window_, form::kClient, dpi_);
    // The class icons were loaded at the system's DPI and serve as they are when the window has
    // the same.
    if (dpi_ != ::GetDpiForSystem())
        icons_.showIn(window_, dpi_);
}

MainForm::~MainForm()
{
    // window_ is null here if the user closed the window, since WM_NCDESTROY clears it. Otherwise
    // the window goes now, while the fonts and icons it uses still exist.
    if (window_)
        ::DestroyWindow(window_);
}

void MainForm::createControls()
{
    // The bar and the buttons start hidden, as the game's reset leaves them.
    const auto control = [this](const wchar_t* kind, const std::wstring& text, DWORD style, design::Box box,
                                INT_PTR id) {
        const RECT place = placeAt(box, dpi_);
        const HWND made = ::CreateWindowExW(0, kind, text.c_str(), WS_CHILD | style, place.left, place.top,
                                            place.right - place.left, place.bottom - place.top, window_,
                                            reinterpret_cast<HMENU>(id), ::GetModuleHandleW(nullptr), nullptr);
        ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont_.get()), FALSE);
        return made;
    };
    // Comes before the first control, as each label and button below is given this font when made.
    uiFont_ = messageFont(dpi_);
    Label1.create(window_, widen(form::Label1.caption), placeAt(form::Label1.box, dpi_), dpi_);
    // Each caption just before its number, so that in Z order, which screen
    // readers follow, スコア names the score and 残り時間 the seconds left.
    Label4 = createLabel(window_, form::Label4, widen(form::Label4.caption), uiFont_.get(), dpi_);
    Label2 = createLabel(window_, form::Label2, widen(form::Label2.caption), uiFont_.get(), dpi_);
    Label5 = createLabel(window_, form::Label5, widen(form::Label5.caption), uiFont_.get(), dpi_);
    Label3 = createLabel(window_, form::Label3, widen(form::Label3.caption), uiFont_.get(), dpi_);
    // The bar draws no text: its own is the name a screen reader gives it.
    ProgressBar1 = control(PROGRESS_CLASSW, widen(form::kBarName), 0, form::ProgressBar1, 0);
    ::SendMessageW(ProgressBar1, PBM_SETRANGE32, form::kBarMin, form::kBarMax);
    // Created in tab order, the first one starting the group.
    for (std::size_t i = 0; i < Command1.size(); ++i) {
        // The ids run from kCommand1 in index order, so Command1[2] gets 202 and onCommand can get
        // the index back by subtraction.
        Command1[i] = control(L"BUTTON", L"", WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? WS_GROUP : 0), form::Command1[i],
                              kCommand1 + static_cast<INT_PTR>(i));
        // Keeps the dialog manager from making a button the default one when it takes the focus.
        keepPlain(Command1[i]);
    }
}

void MainForm::layOut(UINT dpi)
{
    // Set before applyPoints, which reads it to size the labels' own fonts.
    dpi_ = dpi;
    Font font = messageFont(dpi);
    for (HWND control : {Label2, Label3, Label4, Label5, Command1[0], Command1[1], Command1[2]})
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    // The old font is freed here, after the controls have switched to the new one.
    uiFont_ = std::move(font);
    // Puts back the sizes set through setLabelPoints, which the loop above replaced with the
    // message font. This must precede layOutLabel, which measures auto-size captions in the
    // label's current font.
    for (HWND label : {Label2, Label3})
        applyPoints(label);

    Label1.useDpi(dpi);
    moveTo(Label1.hwnd(), form::Label1.box, dpi);
    for (const auto& [label, design] : {std::pair{Label2, form::Label2}, std::pair{Label3, form::Label3},
                                        std::pair{Label4, form::Label4}, std::pair{Label5, form::Label5}})
        layOutLabel(label, design, design.box, dpi);
    moveTo(ProgressBar1, form::ProgressBar1, dpi);
    for (std::size_t i = 0; i < Command1.size(); ++i)
        moveTo(Command1[i], form::Command1[i], dpi);
    fitClientArea(window_, form::kClient, dpi);
    icons_.showIn(window_, dpi);
}

void MainForm::connectTo(Game& game, const ScoreTable& table)
{
    // Only the addresses are kept, so both objects must outlive their use by this window.
    game_ = &game;
    table_ = &table;
}

// UpdateWindow paints at once instead of waiting for the message loop to get to it.
void MainForm::show(int how)
{
    ::ShowWindow(window_, how);
    ::UpdateWindow(window_);
}

// `label` must be Label2 or Label3: styleOf takes anything but Label2 for Label3. The size is
// remembered for later DPI changes.
void MainForm::setLabelPoints(HWND label, int points)
{
    styleOf(label).points = points;
    applyPoints(label);
    ::InvalidateRect(label, nullptr, TRUE);
}

void MainForm::applyPoints(HWND label)
{
    LabelStyle& style = styleOf(label);
    // No size of its own was set, so the label stays in the font it has.
    if (style.points == 0)
        return;
    Font font = messageFontAt(style.points, dpi_);
    ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    // Frees the label's former font, which must last until WM_SETFONT has replaced it.
    style.font = std::move(font);
}

void MainForm::setLabelInk(HWND label, COLORREF ink)
{
    // Only stored here; the repaint makes the label ask for its colours, and handle answers
    // WM_CTLCOLORSTATIC with this ink.
    styleOf(label).ink = ink;
    ::InvalidateRect(label, nullptr, TRUE);
}

void MainForm::showHighScoreForm()
{
    // Needs connectTo to have been called, as table_ is not checked. The call returns only when
    // the list is closed.
    HighScoreForm list(*table_);
    list.showModal(window_);
}

void MainForm::focus(HWND control)
{
    // SetFocus into a window that is not active would bring it forward while
    // the player types elsewhere.
    if (::GetActiveWindow() == window_)
        ::SetFocus(control);
    else
        lastFocus_ = control;
}

void MainForm::onCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // Controls send their window handle in lParam; menu items send 0.
    const bool fromButton = lParam != 0;
    if (fromButton) {
        // With three buttons the ids 200 to 202 pass, and 201 becomes Command1_Click(1).
        if (HIWORD(wParam) == BN_CLICKED && id >= kCommand1 && id < kCommand1 + static_cast<int>(Command1.size()))
            game_->Command1_Click(static_cast<std::int16_t>(id - kCommand1));
        return;
    }
    switch (id) {
    // The arguments are the items' positions in the File menu: mnuFileE, id 103, passes 3 because
    // the separator stands at 2.
    case mnuFileS: game_->mnuFileS_Click(0); break;
    case mnuFileH: game_->mnuFileH_Click(1); break;
    case mnuFileE: game_->mnuFileE_Click(3); break;
    default: break; // Enter and Escape name no button here
    }
}

LRESULT MainForm::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: window_ = window; break;
    case WM_COMMAND:
        if (game_)
            onCommand(wParam, lParam);
        return 0;
    case WM_TIMER:
        if (game_ && wParam == kTimer1)
            game_->Timer1_Timer();
        else if (game_ && wParam == kTimer2)
            game_->Timer2_Timer();
        return 0;
    case WM_CTLCOLORSTATIC: {
        const auto label = reinterpret_cast<HWND>(lParam);
        // Labels without an ink of their own break out to the system's colours.
        if ((label != Label2 && label != Label3) || styleOf(label).ink == CLR_INVALID)
            break;
        const auto dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, styleOf(label).ink);
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        // A system brush, which the system owns and nobody here may delete.
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.hwndItem != Label1.hwnd())
            break;
        Label1.draw(item);
        return TRUE;
    }
    case WM_ACTIVATE:
        // Keeps the keyboard on the answer button it was on across a switch
        // to another program, or gives it to the one focused meanwhile.
        if (LOWORD(wParam) == WA_INACTIVE) {
            lastFocus_ = isChildOf(::GetFocus(), window_) ? ::GetFocus() : nullptr;
        } else if (lastFocus_ && ::IsWindowVisible(lastFocus_)) {
            ::SetFocus(lastFocus_);
            // DefWindowProcW would move the focus to the window itself, undoing the line above.
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        if (refusesResizing(message, wParam))
            return 0;
        break;
    case WM_DPICHANGED: layOut(moveForNewDpi(window, wParam, lParam)); return 0;
    case WM_NCDESTROY: window_ = nullptr; break;
    // The game hears of it while the window still exists; DefWindowProcW then destroys the window.
    case WM_CLOSE:
        if (game_)
            game_->Form_Close();
        break;
    default: break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace saihan
