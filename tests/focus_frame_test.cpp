/*
 * Checks that the button with the keyboard is drawn with its focus frame without a key having been
 * pressed. Each case looks first at the state that the style gets to draw from, then compares two
 * pictures of the button, since the state alone does not prove that anything is drawn.
 */
#include "support/high_score_choice.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

namespace saihan::test {

// A keyboard player sees where the keyboard is from the first question on,
// before any key has moved the focus in the window.
TEST_F(WindowFixture, TheFirstAnswerButtonShowsItsFocusFrameAtOnce)
{
    // A widget gets the focus only in an active window, so the case waits for that before it
    // starts.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    start();
    ASSERT_EQ(QApplication::focusWidget(), form.Command1[0]);
    QStyleOptionButton option;
    option.initFrom(form.Command1[0]);
    EXPECT_TRUE(option.state & QStyle::State_HasFocus);
    EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange) << "the style would draw no focus frame";

    const QImage framed = form.Command1[0]->grab().toImage();
    // Only the focus moves between the two pictures, so a difference can come from nothing else.
    form.Command1[1]->setFocus();
    EXPECT_NE(form.Command1[0]->grab().toImage(), framed) << "青 looks the same with the keyboard on it as without";
}

TEST_F(WindowFixture, HighScoresOkShowsItsFocusFrameFromTheMomentTheWindowOpens)
{
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    chooseHighScore(form, [](HighScoreForm& dialog) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dialog.OKButton; }))
            << "OK has not the keyboard; the active window is " << QApplication::activeWindow();
        QStyleOptionButton option;
        option.initFrom(dialog.OKButton);
        EXPECT_TRUE(option.state & QStyle::State_HasFocus);
        EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange) << "the style would draw no focus frame";

        const QImage shown = dialog.OKButton->grab().toImage();
        // Qt takes State_KeyboardFocusChange from this attribute of the window. Clearing it
        // removes the frame alone, while OK keeps the keyboard.
        dialog.setAttribute(Qt::WA_KeyboardFocusChange, false);
        EXPECT_NE(dialog.OKButton->grab().toImage(), shown) << "OK looks as it would with no focus frame";
        dialog.OKButton->click();
    });
}

} // namespace saihan::test
