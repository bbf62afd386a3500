/*
 * Shows the ranked scores in a modal window and returns once it is closed. showModal disables the
 * owner, calls open to create, fill and lay out the window, then runs its own message loop while
 * window_ is set. OK and the close box both lead to unload, and destroying the window brings
 * WM_NCDESTROY, which clears window_ and so ends the loop.
 */
#include "ui/win32/high_score_window.h"

#include "scores/score_table.h"
#include "system/win32/system_text.h"
#include "toolkit/form_design.h"
#include "ui/win32/dpi.h"
#include "ui/win32/form_window.h"
#include "ui/win32/labels.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/plain_button.h"

#include <string>

namespace saihan {

namespace {

namespace form = design::high_score_form;

constexpr wchar_t kClassName[] = L"saihan.HighScoreForm";
// A fixed border with no minimize or maximize button.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
// A score that grows left stops this far from its place number, as the
// longest one does at 96 dpi, so that "5" and "-2147483648" never read as one.
constexpr int kPlaceGapTwips = 30;
// Neither IDOK nor IDCANCEL: Enter and Escape reach OK as its design says.
constexpr int kOKButtonId = 100;

// The button's own id, 100, counts whatever the design says; IDOK (1) and IDCANCEL (2) count only
// if the design marks the button as default or cancel.
bool pressesOK(int command)
{
    return command == kOKButtonId || (form::OKButton.isDefault && command == IDOK) ||
           (form::OKButton.isCancel && command == IDCANCEL);
}

} // namespace

HighScoreForm::HighScoreForm(const ScoreTable& table) : table_(table) {}

HighScoreForm::~HighScoreForm()
{
    // Does nothing if the window is closed already; otherwise the window goes here, before the
    // member fonts and icons it uses.
    unload();
}

void HighScoreForm::open(HWND owner)
{
    registerFormClass(kClassName, &formWindowProc<HighScoreForm>);
    owner_ = owner;
    const SIZE outer =
        outerSizeFor(kStyle, kExStyle, false, form::kClient, owner ? ::GetDpiForWindow(owner) : ::GetDpiForSystem());
    ::CreateWindowExW(kExStyle, kClassName, widen(form::kCaption).c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      outer.cx, outer.cy, owner, nullptr, ::GetModuleHandleW(nullptr), this);
    // handle has set window_ during CreateWindowExW, on WM_NCCREATE. The window may have opened on
    // a monitor of another DPI than the size was reckoned for.
    const UINT dpi = ::GetDpiForWindow(window_);
    uiFont_ = messageFont(dpi);
    for (std::size_t n = 0; n < Label1.size(); ++n) {
        Label1[n] = createLabel(window_, form::Label1, std::to_wstring(n + 1), uiFont_.get(), dpi);
        Scorelabel[n] = createLabel(window_, form::Scorelabel, L"", uiFont_.get(), dpi);
    }
    const DWORD kind = form::OKButton.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    OKButton = ::CreateWindowExW(0, L"BUTTON", widen(form::OKButton.caption).c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | kind, 0, 0, 0, 0, window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOKButtonId)),
                                 ::GetModuleHandleW(nullptr), nullptr);
    if (!form::OKButton.isDefault)
        keepPlain(OKButton);
    // The captions must be in before layOut, which measures them to fit the scores.
    Form_Load();
    layOut(dpi);
    ::ShowWindow(window_, SW_SHOW);
    ::SetFocus(OKButton);
}

void HighScoreForm::showModal(HWND owner)
{
    if (owner)
        ::EnableWindow(owner, FALSE);
    open(owner);
    MSG message{};
    while (window_) {
        // Not limited to this window, so the disabled owner still gets its paints and timers.
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) // for the outer loop to see
                ::PostQuitMessage(static_cast<int>(message.wParam));
            unload();
            break;
        }
        dispatch(message, window_);
    }
}

void HighScoreForm::Form_Load()
{
    const auto rows = form::scoreRows(table_.rankedScores());
    for (std::size_t n = 0; n < rows.size(); ++n)
        ::SetWindowTextW(Scorelabel[n], widen(rows[n]).c_str());
}

void HighScoreForm::layOut(UINT dpi)
{
    Font font = messageFont(dpi);
    for (std::size_t n = 0; n < Label1.size(); ++n) {
        for (HWND label : {Label1[n], Scorelabel[n]})
            ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        layOutLabel(Label1[n], form::Label1, form::row(form::Label1.box, n), dpi);
        layOutLabel(Scorelabel[n], form::Scorelabel, form::row(form::Scorelabel.box, n), dpi);
        // Label1[n] must be in place first, as its right edge plus the gap is the score's limit:
        // 30 twips are 2 pixels at 96 dpi, so a place number ending at 20 stops the score at 22.
        if (form::Scorelabel.growsLeft)
            rowFonts_[n] = growLeftToFit(Scorelabel[n], placeInParent(Label1[n]).right + pixelsAt(kPlaceGapTwips, dpi));
    }
    ::SendMessageW(OKButton, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    moveTo(OKButton, form::OKButton.box, dpi);
    // Frees the old font, now that the controls have been given their new ones.
    uiFont_ = std::move(font);
    fitClientArea(window_, form::kClient, dpi);
    icons_.showIn(window_, dpi);
}

void HighScoreForm::unload()
{
    if (!window_)
        return;
    // The owner takes input again before this window goes, so that it, not
    // some other program, becomes the active window.
    if (owner_)
        ::EnableWindow(owner_, TRUE);
    ::DestroyWindow(window_);
}

LRESULT HighScoreForm::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: window_ = window; break;
    case WM_COMMAND:
        // BN_CLICKED is 0, as is the high word of the commands for Enter and Escape, so those pass
        // this test too.
        if (pressesOK(LOWORD(wParam)) && HIWORD(wParam) == BN_CLICKED)
            unload();
        return 0;
    case WM_CLOSE: // the close box does what OK does
        unload();
        return 0;
    case WM_SYSCOMMAND:
        if (refusesResizing(message, wParam))
            return 0;
        break;
    case WM_DPICHANGED: layOut(moveForNewDpi(window, wParam, lParam)); return 0;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // Ends showModal's loop and makes a later unload do nothing.
        window_ = nullptr;
        Label1 = {};
        Scorelabel = {};
        OKButton = nullptr;
        break;
    default: break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace saihan
