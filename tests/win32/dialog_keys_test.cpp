// The dialog keys as a player presses them, through the program's own message
// pump, under wine: Tab moves the keyboard, Space presses the button it is
// on, and no button ever becomes the default one that Enter would press.
#include "game/program.h"
#include "scores/score_table.h"
#include "support/folder_storage.h"
#include "support/temp_folder.h"
#include "system/win32/system_text.h"
#include "system/win32/win32_system.h"
#include "ui/win32/high_score_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/win32_toolkit.h"

#include <gtest/gtest.h>

#include "shown_pixels.h"

namespace saihan {
namespace {

// A key pressed and let go where the keyboard is, in `form`.
void press(HWND form, WPARAM key)
{
    for (const UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        MSG keyMessage{::GetFocus(), message, key, message == WM_KEYUP ? 0xC0000001 : 1, 0, {}};
        dispatch(keyMessage, form);
        runPendingMessages(nullptr);
    }
}

bool isDefaultButton(HWND button)
{
    return (::GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

class SteppedSystem final : public StandardSystem {
public:
    std::uint32_t timeGetTime() override { return clock; }
    void Sleep(std::uint32_t milliseconds) override { clock += milliseconds; }
    std::uint32_t clock = 0;
};

// The main window wired to a real game, shown and active.
struct PlayedForm {
    PlayedForm()
    {
        folder.write("");
        storage.folder = narrow(folder.path().wstring());
        form.connectTo(program.game(), program.table());
        program.game().Form_Load();
        form.show(SW_SHOWNORMAL);
        runPendingMessages(nullptr);
    }
    void start()
    {
        ::SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(MainForm::mnuFileS, 0), 0);
        runPendingMessages(nullptr);
    }

    test::TempFolder folder;
    MainForm form;
    PreciseTimerPeriod period;
    Win32Toolkit toolkit{form, period};
    SteppedSystem system;
    test::FolderStorage storage;
    Program program{toolkit, system, storage};
};

TEST(MainForm, TabLeavesNoAnswerButtonLookingSelected)
{
    PlayedForm played;
    MainForm& form = played.form;
    played.start();
    ASSERT_EQ(played.program.game().record().GameState, State::Playing);
    ASSERT_EQ(::GetFocus(), form.Command1[0]);
    const auto plain = test::shownPixelsOf(form.Command1[2]);

    press(form.hwnd(), VK_TAB);
    press(form.hwnd(), VK_TAB);
    ASSERT_EQ(::GetFocus(), form.Command1[2]);
    played.start(); // the game gives the keyboard back to 青
    ASSERT_EQ(::GetFocus(), form.Command1[0]);
    for (std::size_t i = 0; i < form.Command1.size(); ++i)
        EXPECT_FALSE(isDefaultButton(form.Command1[i])) << "Command1(" << i << ")";
    EXPECT_TRUE(test::shownPixelsOf(form.Command1[2]) == plain) << "赤 still looks selected";
}

TEST(MainForm, ReturnPressesNoAnswerButtonAndSpaceTheFocusedOne)
{
    PlayedForm played;
    played.start();
    press(played.form.hwnd(), VK_TAB);
    ASSERT_EQ(::GetFocus(), played.form.Command1[1]);
    press(played.form.hwnd(), VK_RETURN);
    EXPECT_EQ(played.program.game().record().Score, 0) << "Return answered with the button that Tab reached";
    press(played.form.hwnd(), VK_SPACE);
    EXPECT_NE(played.program.game().record().Score, 0) << "Space did not answer";
}

TEST(HighScoreForm, ClosesByNeitherReturnNorEscapeAfterATab)
{
    ScoreTable table;
    HighScoreForm list(table);
    list.open(nullptr);
    ASSERT_EQ(::GetFocus(), list.OKButton);
    press(list.hwnd(), VK_TAB);
    ASSERT_EQ(::GetFocus(), list.OKButton) << "OK is the only control that takes the keyboard";
    EXPECT_FALSE(isDefaultButton(list.OKButton));
    for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        press(list.hwnd(), key);
        ASSERT_NE(list.hwnd(), nullptr) << "closed by key " << key;
    }
    press(list.hwnd(), VK_SPACE);
    EXPECT_EQ(list.hwnd(), nullptr) << "Space on OK did not close the list";
}

} // namespace
} // namespace saihan
