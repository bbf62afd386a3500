// The Win32 windows beyond the default desktop and the default player: dark
// and high-contrast colour schemes, the program's icon on every window and
// box, and what a screen reader reads. Under wine, on the prefix's desktop.
#include "system/win32/precise_timer_period.h"
#include "system/win32/system_text.h"
#include "toolkit/form_design.h"
#include "ui/win32/high_score_window.h"
#include "ui/win32/labels.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/resources.h"
#include "ui/win32/win32_toolkit.h"

#include "scores/score_table.h"
#include "support/expected_box.h"
#include "shown_pixels.h"
#include "window_probes.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace saihan::test {
namespace {

constexpr std::array<UINT, 4> kDpis{96, 120, 144, 192}; // 100 %, 125 %, 150 %, 200 %

void pump()
{
    runPendingMessages(nullptr);
}

// A colour as a 32-bit DIB holds it.
std::uint32_t pixelOf(COLORREF colour)
{
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

long countOf(const std::vector<std::uint32_t>& pixels, COLORREF colour)
{
    return std::count_if(pixels.begin(), pixels.end(),
                         [&](std::uint32_t pixel) { return (pixel & 0xFFFFFF) == pixelOf(colour); });
}

// A desktop colour scheme for this process while it lives; the one before
// comes back after.
class ColourScheme {
public:
    ColourScheme(COLORREF face, COLORREF text)
    {
        for (std::size_t i = 0; i < kElements.size(); ++i) {
            const bool isFace = kElements[i] == COLOR_BTNFACE || kElements[i] == COLOR_WINDOW;
            before_[i] = ::GetSysColor(kElements[i]);
            colours_[i] = isFace ? face : text;
        }
        ::SetSysColors(static_cast<int>(kElements.size()), kElements.data(), colours_.data());
    }
    ~ColourScheme() { ::SetSysColors(static_cast<int>(kElements.size()), kElements.data(), before_.data()); }
    ColourScheme(const ColourScheme&) = delete;
    ColourScheme& operator=(const ColourScheme&) = delete;

private:
    static constexpr std::array<int, 4> kElements{COLOR_BTNFACE, COLOR_WINDOW, COLOR_BTNTEXT, COLOR_WINDOWTEXT};
    std::array<COLORREF, 4> colours_{};
    std::array<COLORREF, 4> before_{};
};

struct Scheme {
    const char* name;
    COLORREF face;
    COLORREF text;
};

// The word's box keeps its own light face whatever the desktop's, so that
// the countdown's black and every ink stand as drawn; the window around it
// follows the desktop.
TEST(WordLabel, StandsOnItsOwnFaceUnderADarkOrHighContrastScheme)
{
    const COLORREF wordFace = colorRefOf(design::main_form::kLabel1BackColour);
    for (const Scheme& scheme : {Scheme{"dark", RGB(32, 32, 32), RGB(255, 255, 255)},
                                 Scheme{"black high contrast", RGB(0, 0, 0), RGB(255, 255, 255)}}) {
        SCOPED_TRACE(scheme.name);
        const ColourScheme desktop(scheme.face, scheme.text);
        MainForm form;
        form.show(SW_SHOWNORMAL);
        form.Label1.setPoints(72);
        for (const auto& [word, ink] : {std::pair{L"3", RGB(0, 0, 0)}, std::pair{L"青", RGB(0, 0, 255)},
                                        std::pair{L"黄", RGB(255, 255, 0)}, std::pair{L"赤", RGB(255, 0, 0)}}) {
            SCOPED_TRACE(narrow(word));
            form.Label1.setCaption(word);
            form.Label1.setInk(ink);
            pump();
            ::UpdateWindow(form.hwnd());
            const auto pixels = shownPixelsOf(form.Label1.hwnd());
            ASSERT_FALSE(pixels.empty());
            EXPECT_EQ(pixels.front() & 0xFFFFFF, pixelOf(wordFace)) << "the box's face follows the desktop";
            EXPECT_GT(countOf(pixels, ink), 100) << "the word is not drawn in its ink";
        }
        EXPECT_EQ(shownPixelsOf(form.hwnd()).front() & 0xFFFFFF, pixelOf(scheme.face))
            << "the window no longer follows the desktop";
    }
}

// The program's icon as the system's metrics ask for it at `dpi`.
std::vector<std::uint32_t> programIconPixels(int metric, UINT dpi)
{
    const int size = ::GetSystemMetricsForDpi(metric, dpi);
    const auto icon = static_cast<HICON>(
        ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(SAIHAN_ICON), IMAGE_ICON, size, size, 0));
    auto pixels = iconPixels(icon);
    ::DestroyIcon(icon);
    return pixels;
}

struct IconsSeen {
    HICON big = nullptr;
    HICON small = nullptr;
    int bigSize = 0;
    int smallSize = 0;
    bool bigIsTheProgramsIcon = false;
    bool smallIsTheProgramsIcon = false;
};

IconsSeen iconsOf(HWND window, UINT dpi)
{
    IconsSeen seen;
    seen.big = reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    seen.small = reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
    seen.bigSize = iconSize(seen.big);
    seen.smallSize = iconSize(seen.small);
    seen.bigIsTheProgramsIcon = seen.big && iconPixels(seen.big) == programIconPixels(SM_CXICON, dpi);
    seen.smallIsTheProgramsIcon = seen.small && iconPixels(seen.small) == programIconPixels(SM_CXSMICON, dpi);
    return seen;
}

void expectTheProgramsIcons(const IconsSeen& seen, UINT dpi)
{
    EXPECT_EQ(seen.bigSize, ::GetSystemMetricsForDpi(SM_CXICON, dpi)) << "the icon's size (0: none)";
    EXPECT_EQ(seen.smallSize, ::GetSystemMetricsForDpi(SM_CXSMICON, dpi)) << "the small icon's size (0: none)";
    EXPECT_TRUE(seen.bigIsTheProgramsIcon) << "the icon is not the program's";
    EXPECT_TRUE(seen.smallIsTheProgramsIcon) << "the small icon is not the program's";
}

class AtDpi : public ::testing::TestWithParam<UINT> {};

// A modal frame shows no class icon, and wine's frame shows its own: the
// window carries the program's, at its DPI.
TEST_P(AtDpi, HighScoreFormShowsTheProgramsIcon)
{
    const UINT dpi = GetParam();
    ScoreTable table;
    HighScoreForm list(table);
    list.open(nullptr);
    {
        SCOPED_TRACE("as made, at the system's DPI");
        expectTheProgramsIcons(iconsOf(list.hwnd(), ::GetDpiForWindow(list.hwnd())), ::GetDpiForWindow(list.hwnd()));
    }
    moveToDpi(list.hwnd(), dpi);
    expectTheProgramsIcons(iconsOf(list.hwnd(), dpi), dpi);
}

INSTANTIATE_TEST_SUITE_P(Dpi, AtDpi, ::testing::ValuesIn(kDpis),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

// What the box of this thread carried while it was up; closed by OK.
IconsSeen* boxIcons = nullptr;

BOOL CALLBACK inspectBox(HWND window, LPARAM)
{
    wchar_t className[16]{};
    ::GetClassNameW(window, className, 16);
    if (std::wstring_view(className) != L"#32770" || !::IsWindowVisible(window))
        return TRUE;
    *boxIcons = iconsOf(window, ::GetDpiForWindow(window));
    ::PostMessageW(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK lookForTheBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::EnumThreadWindows(::GetCurrentThreadId(), inspectBox, 0);
    if (boxIcons->big || boxIcons->small)
        ::KillTimer(nullptr, timer);
}

// Over the shown window and before it shows, the box's title bar carries the
// program's icon, which goes with the box.
TEST(ErrorBox, CarriesTheProgramsIconInItsTitleBar)
{
    for (const bool windowShown : {false, true}) {
        SCOPED_TRACE(windowShown ? "over the window" : "before the window shows");
        MainForm form;
        if (windowShown)
            form.show(SW_SHOWNORMAL);
        PreciseTimerPeriod period;
        Win32Toolkit toolkit(form, period);
        IconsSeen seen;
        boxIcons = &seen;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, lookForTheBox);
        const ExpectedBox expected;
        toolkit.messageBox("No such file or directory", "エラー");
        ::KillTimer(nullptr, timer);
        boxIcons = nullptr;
        expectTheProgramsIcons(seen, ::GetDpiForSystem());
        ICONINFO info{};
        EXPECT_FALSE(seen.big && ::GetIconInfo(seen.big, &info)) << "the box's icon outlived it";
        EXPECT_FALSE(seen.small && ::GetIconInfo(seen.small, &info)) << "the box's small icon outlived it";
    }
}

// The name a screen reader gives a control, through the system's
// accessibility interface.
std::wstring accessibleName(HWND control)
{
    IAccessible* accessible = nullptr;
    // __uuidof: mingw-w64's IID_IAccessible links to oleacc's import thunk.
    if (FAILED(::AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&accessible))))
        return L"(no accessible object)";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT got = accessible->get_accName(self, &name);
    accessible->Release();
    std::wstring text = got == S_OK && name ? std::wstring(name) : L"(no name)";
    ::SysFreeString(name);
    return text;
}

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr))); }
    void TearDown() override { ::CoUninitialize(); }
};

TEST_F(Accessibility, TheBarHasAName)
{
    MainForm form;
    EXPECT_EQ(accessibleName(form.ProgressBar1), widen(design::main_form::kBarName));
}

// A screen reader reads a window's controls in Z order: each number right
// after the caption that names it.
TEST_F(Accessibility, EachNumberIsReadAfterItsCaption)
{
    MainForm form;
    std::vector<std::wstring> read;
    for (HWND child = ::GetWindow(form.hwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        read.push_back(accessibleName(child));
    const std::vector<std::wstring> captioned{L"スコア", L"0", L"残り時間", L"30"};
    const bool inOrder = std::search(read.begin(), read.end(), captioned.begin(), captioned.end()) != read.end();
    EXPECT_TRUE(inOrder) << "read: "
                         << narrow(std::accumulate(read.begin(), read.end(), std::wstring(),
                                                   [](std::wstring all, const std::wstring& name) {
                                                       return std::move(all) + L"|" + name;
                                                   }));
    EXPECT_EQ(::GetWindow(form.Label4, GW_HWNDNEXT), form.Label2);
    EXPECT_EQ(::GetWindow(form.Label5, GW_HWNDNEXT), form.Label3);
}

} // namespace
} // namespace saihan::test
