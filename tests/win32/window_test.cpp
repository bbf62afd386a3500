// The Win32 windows on real controls, under wine in a private X server:
// layout at every common DPI, the frames, the word's ink, the system timer's
// precision and the high-score window's modality. What the toolkit does with
// the controls is its contract's (win32_contract_test.cpp).
#include "game/program.h"
#include "scores/score_table.h"
#include "support/folder_storage.h"
#include "support/temp_folder.h"
#include "system/win32/system_text.h"
#include "system/win32/win32_system.h"
#include "toolkit/form_design.h"
#include "ui/win32/dpi.h"
#include "ui/win32/high_score_window.h"
#include "ui/win32/labels.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/win32_toolkit.h"

#include "window_probes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// RECT lives in the global namespace, where GoogleTest looks for these.
inline bool operator==(const RECT& a, const RECT& b)
{
    return ::EqualRect(&a, &b) != FALSE;
}

// Lets failed comparisons show a rectangle as its corners; the trace of the word's ink below
// prints through it too.
inline void PrintTo(const RECT& r, std::ostream* out)
{
    *out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

namespace saihan {
namespace {

using test::drawnPixels;
using test::iconSize;
using test::moveToDpi;
using test::placeOf;

namespace main_design = design::main_form;
namespace list_design = design::high_score_form;

constexpr std::array<UINT, 4> kDpis{96, 120, 144, 192}; // 100 %, 125 %, 150 %, 200 %

// A client rectangle starts at (0, 0), so its right and bottom are its width and height.
SIZE clientSize(HWND window)
{
    RECT client{};
    ::GetClientRect(window, &client);
    return {client.right, client.bottom};
}

std::string narrowForTrace(const wchar_t* text)
{
    return narrow(text);
}

void pump()
{
    runPendingMessages(nullptr);
}

// The width of the label's caption in the font it draws it in.
LONG captionWidth(HWND label)
{
    const std::wstring caption = captionOf(label);
    const HDC dc = ::GetDC(label);
    // A fresh DC holds the system's default font, so the label's own has to be selected or the
    // width would be that of other glyphs.
    const HGDIOBJ before = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    ::SelectObject(dc, before);
    ::ReleaseDC(label, dc);
    return extent.cx;
}

class WindowsAtDpi : public ::testing::TestWithParam<UINT> {};

// Takes what it expects from the design through pixelsAt and placeAt, so it shows that the form
// follows the design; whether the rounding itself is right is for kPixelPlaces to show.
void expectMainFormLayout(const MainForm& form, UINT dpi)
{
    const SIZE client = clientSize(form.hwnd());
    EXPECT_EQ(client.cx, pixelsAt(main_design::kClient.width, dpi));
    EXPECT_EQ(client.cy, pixelsAt(main_design::kClient.height, dpi));
    EXPECT_EQ(placeOf(form.Label1.hwnd()), placeAt(main_design::Label1.box, dpi));
    EXPECT_EQ(placeOf(form.Label2), placeAt(main_design::Label2.box, dpi));
    EXPECT_EQ(placeOf(form.ProgressBar1), placeAt(main_design::ProgressBar1, dpi));
    for (std::size_t i = 0; i < form.Command1.size(); ++i)
        EXPECT_EQ(placeOf(form.Command1[i]), placeAt(main_design::Command1[i], dpi)) << "Command1(" << i << ")";
    // Auto-size labels start at their design corner and hold their caption.
    for (const auto& [label, designed] :
         {std::pair{form.Label3, main_design::Label3}, std::pair{form.Label4, main_design::Label4},
          std::pair{form.Label5, main_design::Label5}}) {
        // The design fixes only the corner of these labels. Their width comes from the caption, so
        // it is merely held to be more than nothing and to end inside the window.
        const RECT place = placeOf(label);
        const RECT box = placeAt(designed.box, dpi);
        EXPECT_EQ(place.left, box.left) << designed.caption;
        EXPECT_EQ(place.top, box.top) << designed.caption;
        EXPECT_GT(place.right - place.left, 0) << designed.caption;
        EXPECT_LE(place.right, client.cx) << designed.caption;
    }
}

TEST_P(WindowsAtDpi, MainFormKeepsItsTwipsLayout)
{
    const UINT dpi = GetParam();
    MainForm form;
    {
        // The trace has a block of its own so that it does not label failures from after the move.
        SCOPED_TRACE("as made, at the system's DPI");
        EXPECT_EQ(form.dpi(), ::GetDpiForSystem());
        expectMainFormLayout(form, form.dpi());
    }
    // Also run when `dpi` is the system's own, where the move must leave the layout as it was.
    moveToDpi(form.hwnd(), dpi);
    expectMainFormLayout(form, dpi);
}

// Every place as its twips round at each scale, worked out by hand: at 120
// and 144 dpi most edges fall between pixels (Command1(0)'s right edge, 855
// twips, is 85.5 pixels at 144 dpi) and round to the nearer one, halves up.
struct PixelPlaces {
    UINT dpi;
    SIZE mainClient;
    RECT label1, label2, bar;
    std::array<RECT, 3> command1;
    POINT label3, label4, label5; // top left; their size is their caption's
    SIZE listClient;
    RECT okButton;
    // One right edge serves all rows; the left edges are not listed because they depend on how
    // wide a score is.
    LONG scoreRight;
    std::array<LONG, list_design::kRows> rowTops;
};

// A pixel place is twips * dpi / 1440, rounded. The 855 twips of Command1(0)'s right edge give 57
// at 96 dpi, 71.25 and so 71 at 120, 85.5 and so 86 at 144, and 114 at 192.
constexpr std::array<PixelPlaces, 4> kPixelPlaces{{
    {.dpi = 96,
     .mainClient = {187, 171},
     .label1 = {16, 8, 121, 97},
     .label2 = {136, 24, 177, 41},
     .bar = {32, 112, 153, 129},
     .command1 = {{{8, 136, 57, 161}, {64, 136, 113, 161}, {120, 136, 169, 161}}},
     .label3 = {166, 64},
     .label4 = {144, 8},
     .label5 = {136, 48},
     .listClient = {133, 172},
     .okButton = {32, 144, 97, 169},
     .scoreRight = 113,
     .rowTops = {16, 40, 64, 88, 112}},
    {.dpi = 120,
     .mainClient = {234, 214},
     .label1 = {20, 10, 151, 121},
     .label2 = {170, 30, 221, 51},
     .bar = {40, 140, 191, 161},
     .command1 = {{{10, 170, 71, 201}, {80, 170, 141, 201}, {150, 170, 211, 201}}},
     .label3 = {208, 80},
     .label4 = {180, 10},
     .label5 = {170, 60},
     .listClient = {166, 215},
     .okButton = {40, 180, 121, 211},
     .scoreRight = 141,
     .rowTops = {20, 50, 80, 110, 140}},
    {.dpi = 144,
     .mainClient = {281, 257},
     .label1 = {24, 12, 182, 146},
     .label2 = {204, 36, 266, 62},
     .bar = {48, 168, 230, 194},
     .command1 = {{{12, 204, 86, 242}, {96, 204, 170, 242}, {180, 204, 254, 242}}},
     .label3 = {249, 96},
     .label4 = {216, 12},
     .label5 = {204, 72},
     .listClient = {200, 258},
     .okButton = {48, 216, 146, 254},
     .scoreRight = 170,
     .rowTops = {24, 60, 96, 132, 168}},
    {.dpi = 192,
     .mainClient = {374, 342},
     .label1 = {32, 16, 242, 194},
     .label2 = {272, 48, 354, 82},
     .bar = {64, 224, 306, 258},
     .command1 = {{{16, 272, 114, 322}, {128, 272, 226, 322}, {240, 272, 338, 322}}},
     .label3 = {332, 128},
     .label4 = {288, 16},
     .label5 = {272, 96},
     .listClient = {266, 344},
     .okButton = {64, 288, 194, 338},
     .scoreRight = 226,
     .rowTops = {32, 80, 128, 176, 224}},
}};

POINT topLeftOf(HWND control)
{
    const RECT place = placeOf(control);
    return {place.left, place.top};
}

TEST(Windows, StandOnThePixelsTheirTwipsRoundTo)
{
    for (const PixelPlaces& expected : kPixelPlaces) {
        SCOPED_TRACE(std::to_string(expected.dpi) + " dpi");
        // A new form for each scale, so that the places are reached from the form's first layout
        // and carry no rounding over from the scale before.
        MainForm form;
        moveToDpi(form.hwnd(), expected.dpi);
        const SIZE client = clientSize(form.hwnd());
        // SIZE has no comparison here as RECT has, hence the pairs; the same goes for POINT below.
        EXPECT_EQ(std::pair(client.cx, client.cy), std::pair(expected.mainClient.cx, expected.mainClient.cy));
        EXPECT_EQ(placeOf(form.Label1.hwnd()), expected.label1);
        EXPECT_EQ(placeOf(form.Label2), expected.label2);
        EXPECT_EQ(placeOf(form.ProgressBar1), expected.bar);
        for (std::size_t i = 0; i < form.Command1.size(); ++i)
            EXPECT_EQ(placeOf(form.Command1[i]), expected.command1[i]) << "Command1(" << i << ")";
        for (const auto& [label, corner] :
             {std::pair{form.Label3, expected.label3}, std::pair{form.Label4, expected.label4},
              std::pair{form.Label5, expected.label5}}) {
            const POINT shown = topLeftOf(label);
            EXPECT_EQ(std::pair(shown.x, shown.y), std::pair(corner.x, corner.y)) << narrow(captionOf(label));
        }

        ScoreTable table;
        HighScoreForm list(table);
        // The window has to be open before it can be moved to another DPI.
        list.open(nullptr);
        moveToDpi(list.hwnd(), expected.dpi);
        const SIZE listClient = clientSize(list.hwnd());
        EXPECT_EQ(std::pair(listClient.cx, listClient.cy), std::pair(expected.listClient.cx, expected.listClient.cy));
        EXPECT_EQ(placeOf(list.OKButton), expected.okButton);
        for (std::size_t n = 0; n < list.Scorelabel.size(); ++n) {
            // Rows are checked by right edge and top alone, since a wide score may push its
            // label's left edge outwards.
            EXPECT_EQ(placeOf(list.Scorelabel[n]).right, expected.scoreRight) << "row " << n;
            EXPECT_EQ(placeOf(list.Scorelabel[n]).top, expected.rowTops[n]) << "row " << n;
            EXPECT_EQ(placeOf(list.Label1[n]).top, expected.rowTops[n]) << "row " << n;
        }
    }
}

// The window's icons: the class's at the system's DPI as made, its own at a
// new DPI.
TEST_P(WindowsAtDpi, MainFormShowsTheProgramsIconAtItsSize)
{
    const UINT dpi = GetParam();
    MainForm form;
    const UINT made = ::GetDpiForSystem();
    // The class's icons are read before the move, while the form still relies on them.
    EXPECT_EQ(iconSize(reinterpret_cast<HICON>(::GetClassLongPtrW(form.hwnd(), GCLP_HICON))),
              ::GetSystemMetricsForDpi(SM_CXICON, made));
    EXPECT_EQ(iconSize(reinterpret_cast<HICON>(::GetClassLongPtrW(form.hwnd(), GCLP_HICONSM))),
              ::GetSystemMetricsForDpi(SM_CXSMICON, made));
    moveToDpi(form.hwnd(), dpi);
    // WM_GETICON asks for the window's own icon. iconSize gives 0 when there is none, so an icon
    // that was never set fails here as well.
    EXPECT_EQ(iconSize(reinterpret_cast<HICON>(::SendMessageW(form.hwnd(), WM_GETICON, ICON_BIG, 0))),
              ::GetSystemMetricsForDpi(SM_CXICON, dpi));
    EXPECT_EQ(iconSize(reinterpret_cast<HICON>(::SendMessageW(form.hwnd(), WM_GETICON, ICON_SMALL, 0))),
              ::GetSystemMetricsForDpi(SM_CXSMICON, dpi));
}

TEST_P(WindowsAtDpi, HighScoreFormKeepsItsTwipsLayout)
{
    const UINT dpi = GetParam();
    ScoreTable table;
    // The longest score widens the label of row 0, whose right edge must still stand where the
    // design puts it.
    table.HighScores(0) = INT_MIN;
    HighScoreForm list(table);
    list.open(nullptr);
    moveToDpi(list.hwnd(), dpi);

    const SIZE client = clientSize(list.hwnd());
    EXPECT_EQ(client.cx, pixelsAt(list_design::kClient.width, dpi));
    EXPECT_EQ(client.cy, pixelsAt(list_design::kClient.height, dpi));
    EXPECT_EQ(placeOf(list.OKButton), placeAt(list_design::OKButton.box, dpi));
    // Left and width are added in twips and rounded once. Rounded apart they could miss by a
    // pixel: at 144 dpi 15 twips are 1.5 pixels, so two of them would give 2 + 2 = 4 instead of 3.
    const int rightEdge = pixelsAt(list_design::Scorelabel.box.left + list_design::Scorelabel.box.width, dpi);
    for (std::size_t n = 0; n < list.Scorelabel.size(); ++n) {
        // The row's offset is added in twips for the same reason, so that rounding does not build
        // up from row to row.
        const int top = pixelsAt(list_design::Scorelabel.box.top + static_cast<int>(n) * list_design::kRowStep, dpi);
        EXPECT_EQ(placeOf(list.Scorelabel[n]).right, rightEdge) << "row " << n;
        EXPECT_EQ(placeOf(list.Scorelabel[n]).top, top) << "row " << n;
        EXPECT_EQ(placeOf(list.Label1[n]).top,
                  pixelsAt(list_design::Label1.box.top + static_cast<int>(n) * list_design::kRowStep, dpi));
    }
}

// The longest scores show whole in every row and stop short of their place
// numbers, so that "5" and "-2147483648 点" never touch.
TEST_P(WindowsAtDpi, HighScoreRowsShowEveryScoreWholeBesideItsPlace)
{
    const UINT dpi = GetParam();
    ScoreTable table;
    // Even rows get INT_MIN, eleven characters with its sign, and odd rows INT_MAX with ten, so
    // both extremes stand beside a place number.
    for (std::size_t n = 0; n < list_design::kRows; ++n)
        table.HighScores(static_cast<int>(n)) = n % 2 ? INT_MAX : INT_MIN;
    HighScoreForm list(table);
    list.open(nullptr);
    moveToDpi(list.hwnd(), dpi);
    for (std::size_t n = 0; n < list.Scorelabel.size(); ++n) {
        const RECT place = placeOf(list.Scorelabel[n]);
        // A right edge is the first pixel past the label, so "greater than" leaves at least one
        // pixel free between the two.
        EXPECT_GT(place.left, placeOf(list.Label1[n]).right) << "row " << n << " runs into its place number";
        // captionWidth measures in the font the label has now, so this also holds where the list
        // chose a smaller one to make the score fit.
        EXPECT_LE(captionWidth(list.Scorelabel[n]), place.right - place.left) << "row " << n << " is cut";
    }
}

// The word is centred by its ink, so that no stroke of a 72-point character
// is cut by a box shorter than the font's line.
TEST_P(WindowsAtDpi, WordLabelShowsEveryStrokeInItsInk)
{
    const UINT dpi = GetParam();
    MainForm form;
    moveToDpi(form.hwnd(), dpi);
    // Set after the move, so that the 72 points are turned into pixels at the DPI under test.
    form.Label1.setPoints(72);
    const RECT box = placeAt(main_design::Label1.box, dpi);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;

    // Drawn onto a canvas larger than the label, so that ink outside the
    // label's box, which the screen would cut, shows.
    const int margin = height;
    // The margin is one label height on all four sides, room enough to catch strokes well outside
    // the box.
    const int canvasWidth = width + 2 * margin;
    const int canvasHeight = height + 2 * margin;
    for (const wchar_t* word : {L"青", L"黄", L"赤", L"3", L"2", L"1"}) {
        SCOPED_TRACE(narrowForTrace(word) + " at " + std::to_string(dpi) + " dpi");
        form.Label1.setCaption(word);
        // The colour only has to differ from the label's background, because any pixel unlike the
        // background counts as ink below.
        form.Label1.setInk(RGB(0, 0, 255));
        // The canvas is filled with the label's own background colour first; otherwise the area
        // that the label paints behind its word would count as ink.
        const auto pixels = drawnPixels(canvasWidth, canvasHeight, [&](HDC canvas) {
            const RECT all{0, 0, canvasWidth, canvasHeight};
            const HBRUSH face = ::CreateSolidBrush(colorRefOf(main_design::kLabel1BackColour));
            ::FillRect(canvas, &all, face);
            ::DeleteObject(face);
            // Filled in by hand as the system does for an owner-drawn static control, with the
            // label's box set one margin in from the canvas's corner.
            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_STATIC;
            item.hwndItem = form.Label1.hwnd();
            item.hDC = canvas;
            item.rcItem = {margin, margin, margin + width, margin + height};
            form.Label1.draw(item);
        });

        // The canvas's corner lies a full margin away from the label. The mask drops the top byte
        // of the pixel, which holds no colour.
        const std::uint32_t background = pixels[0] & 0xFFFFFF;
        std::optional<RECT> ink;
        for (int y = 0; y < canvasHeight; ++y) {
            for (int x = 0; x < canvasWidth; ++x) {
                if ((pixels[y * canvasWidth + x] & 0xFFFFFF) == background)
                    continue;
                // Grows the smallest rectangle around the ink. Right and bottom are exclusive,
                // hence the + 1: a single pixel at (5, 7) gives (5, 7)-(6, 8).
                ink = ink ? RECT{std::min<LONG>(ink->left, x), std::min<LONG>(ink->top, y),
                                 std::max<LONG>(ink->right, x + 1), std::max<LONG>(ink->bottom, y + 1)}
                          : RECT{x, y, x + 1, y + 1};
            }
        }
        // Stops the test here, since the lines below read the rectangle.
        ASSERT_TRUE(ink) << "nothing drawn";
        ::OffsetRect(&*ink, -margin, -margin);
        SCOPED_TRACE("ink " + ::testing::PrintToString(*ink) + " in " + std::to_string(width) + " x " +
                     std::to_string(height));
        // After the shift by the margin, (0, 0) is the label's own corner, so a negative top or
        // left is ink that the screen would cut.
        EXPECT_GE(ink->top, 0) << "cut at the top";
        EXPECT_LE(ink->bottom, height) << "cut at the bottom";
        EXPECT_GE(ink->left, 0) << "cut at the left";
        EXPECT_LE(ink->right, width) << "cut at the right";
        // Ink is centred when top + bottom equals the height, and shifting it by one pixel changes
        // that sum by 2. In a box 89 high, ink from 10 to 79 is exact and from 11 to 80 just
        // passes.
        EXPECT_LE(std::abs((ink->top + ink->bottom) - height), 2) << "not centred";
        EXPECT_LE(std::abs((ink->left + ink->right) - width), 2) << "not centred";
        // Without this a word drawn far too small would pass all the checks above.
        EXPECT_GT(ink->bottom - ink->top, height / 2) << "not drawn at 72 points";
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, WindowsAtDpi, ::testing::ValuesIn(kDpis),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

TEST(MainForm, HasAFixedFrameThatCannotBeMaximized)
{
    MainForm form;
    form.show(SW_SHOWNORMAL);
    pump();
    const auto style = ::GetWindowLongPtrW(form.hwnd(), GWL_STYLE);
    // The style bits are checked first; the messages below then show that the window really
    // refuses, whether asked by command or by a double click on its caption.
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);

    RECT before{};
    ::GetWindowRect(form.hwnd(), &before);
    ::SendMessageW(form.hwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ::SendMessageW(form.hwnd(), WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    pump();
    RECT after{};
    ::GetWindowRect(form.hwnd(), &after);
    EXPECT_FALSE(::IsZoomed(form.hwnd()));
    // IsZoomed alone would miss a window that was resized without being marked as maximized.
    EXPECT_EQ(after, before);
}

TEST(MainForm, MenuHoldsTheFourItemsWithTheirTexts)
{
    MainForm form;
    const HMENU file = ::GetSubMenu(form.menu, 0);
    ASSERT_NE(file, nullptr);
    const auto text = [](HMENU menu, UINT position) {
        wchar_t buffer[64]{};
        ::GetMenuStringW(menu, position, buffer, 64, MF_BYPOSITION);
        return std::wstring(buffer);
    };
    EXPECT_EQ(text(form.menu, 0), L"ﾌｧｲﾙ(&F)");
    ASSERT_EQ(::GetMenuItemCount(file), 4);
    EXPECT_EQ(text(file, 0), L"ゲーム開始(&S)");
    EXPECT_EQ(text(file, 1), L"HighScore");
    // The separator takes up a position of its own, so it is one of the four counted and the last
    // item is at 3.
    EXPECT_TRUE(::GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(text(file, 3), L"終了(&X)");
}

TEST(MainForm, OnlyTheButtonsTakeTheKeyboardInTheirOrder)
{
    MainForm form;
    form.show(SW_SHOWNORMAL);
    // GetNextDlgTabItem passes over hidden controls, so the buttons must be visible to be found.
    for (const HWND button : form.Command1) // as a game shows them
        ::ShowWindow(button, SW_SHOWNA);
    pump();
    std::vector<HWND> order;
    // A null start gives the first control that takes the Tab key.
    HWND control = ::GetNextDlgTabItem(form.hwnd(), nullptr, FALSE);
    // One step more than there are buttons: the fourth has to come back to the first, which shows
    // that no other control is in the round.
    for (int i = 0; i < 4 && control; ++i) {
        order.push_back(control);
        control = ::GetNextDlgTabItem(form.hwnd(), control, FALSE);
    }
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], form.Command1[0]);
    EXPECT_EQ(order[1], form.Command1[1]);
    EXPECT_EQ(order[2], form.Command1[2]);
    EXPECT_EQ(order[3], form.Command1[0]) << "and round again, past nothing else";
}

// The system timer runs at 1 ms from the countdown's first wait until both
// timers are off again.
TEST(Win32Toolkit, HoldsThePreciseTimerOnlyWhileAGameNeedsIt)
{
    MainForm form;
    PreciseTimerPeriod period;
    // The toolkit and the system share one period: Sleep takes hold of it, and switching the
    // second timer off lets it go.
    Win32Toolkit toolkit(form, period);
    Win32System system(period);
    // Both timers get an interval and are off at the start, so whatever holds the period later
    // comes from the steps below.
    for (Timer timer : {Timer::Timer1, Timer::Timer2}) {
        toolkit.setTimerInterval(timer, 1000);
        toolkit.setTimerEnabled(timer, false);
    }
    EXPECT_FALSE(period.held());
    system.Sleep(1);
    EXPECT_TRUE(period.held());
    // The timers overlap on purpose: with both running, stopping Timer1 must not release the
    // period; only stopping Timer2 as well may.
    toolkit.setTimerEnabled(Timer::Timer2, true);
    toolkit.setTimerEnabled(Timer::Timer1, true);
    toolkit.setTimerEnabled(Timer::Timer1, false);
    EXPECT_TRUE(period.held()) << "released while Timer2 still runs";
    toolkit.setTimerEnabled(Timer::Timer2, false);
    EXPECT_FALSE(period.held());
}

// How often a label was moved or sized, from its own window procedure.
WNDPROC labelProcedure = nullptr;
int labelMoves = 0;

LRESULT CALLBACK countMoves(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows sends this message before a move or a resize, even when the new place equals the old
    // one, so needless calls are counted too.
    if (message == WM_WINDOWPOSCHANGING)
        ++labelMoves;
    return ::CallWindowProcW(labelProcedure, window, message, wParam, lParam);
}

// A new caption of the same size, as most of the clock's seconds are, only
// draws; under wine a move is several round trips to its server.
TEST(Win32Toolkit, MovesAnAutoSizeLabelOnlyWhenItsCaptionChangesSize)
{
    MainForm form;
    PreciseTimerPeriod period;
    Win32Toolkit toolkit(form, period);
    // Set before the procedure is replaced, so that fitting this first caption is not counted.
    toolkit.setCaption(Label::Label3, "28");
    labelProcedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(form.Label3, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countMoves)));
    labelMoves = 0;
    toolkit.setCaption(Label::Label3, "82"); // the same glyphs: the same width in any font
    EXPECT_EQ(labelMoves, 0) << "moved for a caption of the same size";
    EXPECT_EQ(captionOf(form.Label3), L"82");
    toolkit.setCaption(Label::Label3, "8");
    EXPECT_EQ(labelMoves, 1) << "sized for a narrower caption";
    // The label has shrunk to exactly the new caption, not merely become narrower.
    EXPECT_EQ(placeOf(form.Label3).right - placeOf(form.Label3).left, captionWidth(form.Label3));
    ::SetWindowLongPtrW(form.Label3, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(labelProcedure));
}

// System calls whose clock the countdown's sleeps move, so that it runs the
// real message loop without waiting.
class SteppedSystem final : public StandardSystem {
public:
    std::uint32_t timeGetTime() override { return clock; }
    // The time asked for passes at once on the clock that timeGetTime reports, so the countdown
    // ends without a real wait.
    void Sleep(std::uint32_t milliseconds) override { clock += milliseconds; }
    std::uint32_t clock = 0;
};

// The windows wired to a real game as the program wires them: the menu, the
// buttons and the timers reach the game through the window's messages.
TEST(Win32Program, RoutesTheMenuTheButtonsAndTheTimersToTheGame)
{
    test::TempFolder folder;
    // Gives the score file a first entry of 9 for the game to read and later to rank its own score
    // against.
    folder.write(" 9 hnyeee\r\n");
    MainForm form;
    PreciseTimerPeriod period;
    Win32Toolkit toolkit(form, period);
    SteppedSystem system;
    test::FolderStorage storage;
    storage.folder = narrow(folder.path().wstring());
    Program program(toolkit, system, storage);
    // Done before Form_Load and before any message is sent, so that the form already has a game to
    // pass its events to.
    form.connectTo(program.game(), program.table());
    program.game().Form_Load();
    form.show(SW_SHOWNORMAL);
    pump();
    EXPECT_EQ(program.table().HighScores(0), 9) << "the score file read at the window's Load";
    EXPECT_FALSE(::IsWindowVisible(form.Command1[0]));

    ::SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(MainForm::mnuFileS, 0), 0);
    // The message was sent, not posted, so the whole countdown has run by now. The rest of the
    // test needs a running game, hence ASSERT.
    ASSERT_EQ(program.game().record().GameState, State::Playing);
    EXPECT_EQ(system.clock, 3000u) << "the countdown's three waits";
    EXPECT_TRUE(::IsWindowVisible(form.Command1[2]));
    // AnswerInk counts from 1 and the buttons from 0: an answer of 1 is Command1[0].
    const int right = program.game().record().AnswerInk - 1;
    ::SendMessageW(form.Command1[right], BM_CLICK, 0, 0);
    EXPECT_EQ(captionOf(form.Label2), L"5") << "a right answer while the bar shows 5";

    ::SendMessageW(form.hwnd(), WM_TIMER, MainForm::kTimer1, 0);
    // The ticks are sent by hand instead of waited for, so the result is exact: one tick of Timer1
    // takes the bar from 5 to 4.
    EXPECT_EQ(toolkit.barValue(), 4.0f);
    ::SendMessageW(form.hwnd(), WM_TIMER, MainForm::kTimer2, 0);
    EXPECT_EQ(captionOf(form.Label3), L"29");
    // The clock shows 29, so thirty more ticks are enough to bring the game to its end.
    for (int tick = 0; tick < 30; ++tick)
        ::SendMessageW(form.hwnd(), WM_TIMER, MainForm::kTimer2, 0);
    EXPECT_EQ(program.game().record().GameState, State::Over);
    // The earlier 9 must keep its place at the head of the file, with its name after it.
    EXPECT_EQ(folder.read().substr(0, 4), " 9 h") << "the 5 ranked below the 9 and saved";
    EXPECT_EQ(program.table().HighScores(1), 5);
}

TEST(HighScoreForm, ListsTheScoresWithTheirSign)
{
    ScoreTable table;
    table.HighScores(0) = INT_MAX;
    table.HighScores(1) = -15;
    table.HighScores(5) = 99; // the spare slot is never shown
    HighScoreForm list(table);
    list.open(nullptr);
    EXPECT_EQ(captionOf(list.Scorelabel[0]), L"2147483647 点");
    EXPECT_EQ(captionOf(list.Scorelabel[1]), L"-15 点");
    // A place that was never set is listed as 0, not left blank.
    EXPECT_EQ(captionOf(list.Scorelabel[4]), L"0 点");
    for (std::size_t n = 0; n < list.Label1.size(); ++n)
        EXPECT_EQ(captionOf(list.Label1[n]), std::to_wstring(n + 1));
    EXPECT_EQ(::GetFocus(), list.OKButton);
    EXPECT_FALSE(::GetWindowLongPtrW(list.hwnd(), GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
}

// A score wider than its box widens it to the left: every digit shows, and
// the right edge stays where all rows end.
TEST(Labels, GrowLeftToShowAWholeCaption)
{
    MainForm form;
    // Borrows the form's font, so that the caption is measured in a font the program really uses.
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(form.Label2, WM_GETFONT, 0, 0));
    const HWND label = createLabel(form.hwnd(), list_design::Scorelabel, L"-2147483648 点", font, form.dpi());
    ::MoveWindow(label, 100, 10, 20, 17, FALSE);
    fitToCaption(label);
    // The caption's full width, taken from a label fitted to it, is the yardstick for both cases
    // below.
    const LONG whole = placeOf(label).right - placeOf(label).left;
    ::MoveWindow(label, 100, 10, 20, 17, FALSE);
    // An empty result means the label kept its font. The label begins at 100 with width 20, so its
    // right edge is 120 and its left edge must move to 120 - whole.
    EXPECT_FALSE(growLeftToFit(label, 0)) << "a smaller font where there was room";
    EXPECT_EQ(placeOf(label), (RECT{120 - whole, 10, 120, 27}));
    ::MoveWindow(label, 10, 10, whole + 5, 17, FALSE);
    EXPECT_FALSE(growLeftToFit(label, 0));
    // Five pixels wider than needed: the right edge is 10 + whole + 5, and the spare room has to
    // stay.
    EXPECT_EQ(placeOf(label), (RECT{10, 10, whole + 15, 27})) << "a caption that fits moved its label";
}

// Grown as far as what stands to its left, a caption still too wide takes a
// smaller font, in which it shows whole.
TEST(Labels, GrowLeftStopsAtItsLeftmostAndShrinksTheCaptionToFit)
{
    MainForm form;
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(form.Label2, WM_GETFONT, 0, 0));
    const HWND label = createLabel(form.hwnd(), list_design::Scorelabel, L"-2147483648 点", font, form.dpi());
    const LONG whole = captionWidth(label);
    ::MoveWindow(label, 100, 10, 20, 17, FALSE);
    // Leaves whole - 10 pixels up to the right edge at 120, ten too few: a caption 100 wide gets a
    // leftmost of 30 and so only 90.
    const LONG leftmost = 120 - whole + 10;
    // Kept in a variable because the label goes on drawing with this font; a control does not take
    // ownership of a font it is given.
    const Font smaller = growLeftToFit(label, leftmost);
    ASSERT_TRUE(smaller) << "the caption kept a font too wide for its room";
    const RECT place = placeOf(label);
    EXPECT_GE(place.left, leftmost);
    EXPECT_EQ(place.right, 120);
    EXPECT_EQ(std::pair(place.top, place.bottom), std::pair(10L, 27L));
    // The label must really be using the font that was returned, since the width below is measured
    // in whatever font it holds.
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)), smaller.get());
    EXPECT_LE(captionWidth(label), place.right - place.left) << "cut short";
    LOGFONTW before{}, after{};
    ::GetObjectW(font, sizeof before, &before);
    ::GetObjectW(smaller.get(), sizeof after, &after);
    EXPECT_EQ(std::wstring(after.lfFaceName), std::wstring(before.lfFaceName));
    // Compared without sign, because a height given in character units is negative.
    EXPECT_LT(std::abs(after.lfHeight), std::abs(before.lfHeight));
}

TEST(HighScoreForm, ClosesByOKOrTheCloseBoxButNotByEscape)
{
    ScoreTable table;
    // The unary + turns both lambdas into plain function pointers; as lambdas they would have
    // different types and could not share one list.
    for (const auto close : {+[](HighScoreForm& list) { ::SendMessageW(list.OKButton, BM_CLICK, 0, 0); },
                             +[](HighScoreForm& list) { ::SendMessageW(list.hwnd(), WM_CLOSE, 0, 0); }}) {
        // A new list for each way of closing, as the first way leaves no window behind.
        HighScoreForm list(table);
        list.open(nullptr);
        // Aimed at the OK button, which has the focus when the list opens, and given to dispatch
        // directly with the list as its window.
        MSG escape{list.OKButton, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
        dispatch(escape, list.hwnd());
        pump();
        // The pump above also lets a close that was only posted take effect before this check. The
        // list must still be open for `close` to have something to act on.
        ASSERT_NE(list.hwnd(), nullptr) << "Escape closed the list";
        close(list);
        pump();
        EXPECT_EQ(list.hwnd(), nullptr);
    }
}

// While the list is open the main window takes no input; it takes it again
// once the list is closed.
TEST(HighScoreForm, IsModalOverTheMainWindow)
{
    MainForm form;
    form.show(SW_SHOWNORMAL);
    pump();
    ScoreTable table;
    HighScoreForm list(table);
    // Static because the timer's callback has to be a plain function, so its lambda can capture
    // nothing and reaches only variables like these.
    static bool ownerWasDisabled;
    static HWND owner;
    // Set anew on each run, since statics keep their values when the test is repeated in one
    // process.
    ownerWasDisabled = false;
    owner = form.hwnd();
    ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        // Read while showModal is still running, the only time at which the main window should be
        // disabled.
        ownerWasDisabled = !::IsWindowEnabled(owner);
        if (const HWND shown = ::FindWindowW(L"saihan.HighScoreForm", nullptr))
            ::PostMessageW(shown, WM_CLOSE, 0, 0);
    });
    // Returns only once the list has closed, so the timer that looks at the owner and closes the
    // list had to be set before it.
    list.showModal(form.hwnd());
    EXPECT_TRUE(ownerWasDisabled);
    EXPECT_TRUE(::IsWindowEnabled(form.hwnd()));
    EXPECT_EQ(list.hwnd(), nullptr);
}

} // namespace
} // namespace saihan
