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
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    start();
    ASSERT_EQ(QApplication::focusWidget(), form.Command1[0]);
    QStyleOptionButton option;
    option.initFrom(form.Command1[0]);
    EXPECT_TRUE(option.state & QStyle::State_HasFocus);
    EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange) << "the style would draw no focus frame";

    const QImage framed = form.Command1[0]->grab().toImage();
    form.Command1[1]->setFocus();
    EXPECT_NE(form.Command1[0]->grab().toImage(), framed) << "青 looks the same with the keyboard on it as without";
}

} // namespace saihan::test
