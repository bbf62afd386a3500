/*
 * Checks the high score dialog in two ways. The first tests build it straight on a ScoreTable and
 * read its labels and geometry. The later ones go through WindowFixture, whose main window opens
 * it by chooseHighScore with a callback that works on the live dialog and then closes it. What
 * must be judged after closing is copied into locals captured by reference. The shared subject is
 * the score table: slots 0 to 4 become five rows, each a place number and a right-aligned score.
 */
#include "support/case_name.h"
#include "support/high_score_choice.h"
#include "support/window_fixture.h"

#include "ui/qt/high_score_window.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <limits>

namespace saihan::test {

struct RowsCase {
    const char* name;
    std::array<std::int32_t, 5> scores;
    // Expected row texts in UTF-8, hence the fromUtf8 when they are compared with the labels.
    std::array<const char*, 5> shown;
};

class HighScoreRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(HighScoreRowsTest, ListsSlotsZeroToFourWithPoints)
{
    ScoreTable table;
    for (std::size_t n = 0; n < 5; ++n)
        table.HighScores(n) = GetParam().scores[n];
    // Slot 5 holds a marker that no expected text contains. A form that read slots 1 to 5 instead
    // of 0 to 4 would show 424242 in its last row and fail.
    table.HighScores(5) = 424242;
    HighScoreForm form(table);
    for (std::size_t n = 0; n < 5; ++n) {
        EXPECT_EQ(form.Scorelabel[n]->text(), QString::fromUtf8(GetParam().shown[n])) << "row " << n;
        // Places count from 1 while slots count from 0, so slot 0 is labelled 1 and slot 4 is
        // labelled 5.
        EXPECT_EQ(form.Label1[n]->text(), QString::number(n + 1));
    }
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// The longest score text an int32 can give, eleven characters with its sign, which is why the
// layout test also uses it.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Tables, HighScoreRowsTest,
    ::testing::Values(RowsCase{"Zeros", {0, 0, 0, 0, 0}, {"0 点", "0 点", "0 点", "0 点", "0 点"}},
                      RowsCase{"Negatives", {120, 0, -5, -15, -300}, {"120 点", "0 点", "-5 点", "-15 点", "-300 点"}},
                      RowsCase{"Extremes",
                               {kMax, 1000000, 0, -1, kMin},
                               {"2147483647 点", "1000000 点", "0 点", "-1 点", "-2147483648 点"}}),
    caseName);

TEST(HighScoreForm, LaysOutFiveRowsAndAnOkButtonWithTheFocus)
{
    ScoreTable table;
    // Puts the widest possible score in the top row, so one form shows both the widened box of row
    // 0 and the ordinary boxes of rows 1 to 4.
    table.HighScores(0) = kMin;
    HighScoreForm form(table);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("HighScore"));
    EXPECT_EQ(form.size(), QSize(133, 172));
    form.resize(300, 300);
    EXPECT_EQ(form.size(), QSize(133, 172)) << "not resizable";
    form.showMaximized();
    // Maximizing is a request to the window system and may take effect later, so the size is
    // polled rather than read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.size() == QSize(133, 172); })) << "nor maximized";
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    // grab() returns a picture in device pixels, so the fixed size is multiplied by the scale in
    // force: a factor of 2 gives 266 by 344, and an unset variable counts as 1.
    EXPECT_EQ(form.grab().size(), QSize(133, 172) * (scale.isEmpty() ? 1.0 : scale.toDouble()))
        << "drawn in the screen's device pixels";
    for (std::size_t n = 0; n < 5; ++n) {
        // Rows are 24 pixels apart, giving tops of 16, 40, 64, 88 and 112.
        const int top = 16 + 24 * static_cast<int>(n);
        EXPECT_EQ(form.Label1[n]->pos(), QPoint(16, top));
        const QRect box = form.Scorelabel[n]->geometry();
        if (n == 0) {
            // Row 0 may grow to the left to fit its text, so its width and left edge are tested as
            // bounds and not as exact numbers.
            EXPECT_GE(box.width(), form.Scorelabel[n]->sizeHint().width()) << "every digit of the smallest score shows";
            EXPECT_GT(box.left(), form.Label1[n]->geometry().right()) << "clear of the place number";
        } else {
            EXPECT_EQ(box, QRect(32, top, 81, 17));
        }
        // QRect::right() is left + width - 1, so an ordinary box gives 32 + 81 - 1 = 112. The
        // widened box must keep that same edge.
        EXPECT_EQ(box.right(), 112) << "scores end at one right edge";
        EXPECT_EQ(box.height(), 17);
        EXPECT_TRUE(form.Scorelabel[n]->alignment() & Qt::AlignRight);
    }
    EXPECT_EQ(form.OKButton->geometry(), QRect(32, 144, 65, 25));
    EXPECT_EQ(form.OKButton->text(), QStringLiteral("OK"));
    // Qt turns autoDefault on by itself for push buttons inside a QDialog, so both flags have to
    // be off for Enter not to press OK.
    EXPECT_FALSE(form.OKButton->isDefault());
    EXPECT_FALSE(form.OKButton->autoDefault());
    form.activateWindow();
    // QApplication::focusWidget() reports the focus of the active window, so reading it before
    // activation could give null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), form.OKButton);
}

struct CloseCase {
    const char* name;
    // A plain function pointer, so a case can only be given a lambda that captures nothing.
    void (*close)(HighScoreForm&);
};

// Takes WithParamInterface and not TestWithParam because WindowFixture already brings in the gtest
// Test base, and a second one would be ambiguous.
class HighScoreCloseTest : public WindowFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(HighScoreCloseTest, OpensModallyAndLeavesTheMainWindowAsItWas)
{
    start();
    playOut();
    // Taken before the dialog opens, as the picture the main window must match once the dialog is
    // gone.
    const QImage before = form.grab().toImage();
    bool modal = false;
    QString topScore;
    chooseHighScore(form, [&](HighScoreForm& dialog) {
        modal = QApplication::activeModalWidget() == &dialog && dialog.windowModality() == Qt::ApplicationModal;
        topScore = dialog.Scorelabel[0]->text();
        // Return is the main key and Enter the keypad one. The dialog has to survive all three
        // keys, and it is then closed in the way the case names.
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(dialog.OKButton, key);
            EXPECT_TRUE(dialog.isVisible()) << "OK is neither the cancel nor the default button: " << key;
        }
        GetParam().close(dialog);
    });
    EXPECT_TRUE(modal);
    EXPECT_EQ(topScore, QStringLiteral("0 点"));
    EXPECT_EQ(openHighScoreForm(), nullptr) << "discarded on close";
    // As a window manager gives it back, which Qt's offscreen screen does not.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Compared only after the window is active again, since an inactive window may be drawn
    // differently.
    EXPECT_EQ(form.grab().toImage(), before);
    EXPECT_TRUE(form.mnuFileS->isEnabled());
    EXPECT_TRUE(form.mnuFileH->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Ways, HighScoreCloseTest,
                         ::testing::Values(CloseCase{"OK", [](HighScoreForm& f) { f.OKButton->click(); }},
                                           CloseCase{"CloseButton", [](HighScoreForm& f) { f.close(); }}),
                         caseName);

TEST_F(WindowFixture, HighScoreShowsTheTableAsItIsWhenOpened)
{
    random.question(1, 1);
    start();
    // The main window exists before this click scores. The 5 points can therefore only appear if
    // the dialog takes its rows from the table when it is opened.
    game.Command1_Click(0);
    playOut();
    QString shown;
    chooseHighScore(form, [&](HighScoreForm& dialog) {
        // Joins two rows into one string so a single comparison checks both the new score and the
        // untouched row below it.
        shown = dialog.Scorelabel[0]->text() + "|" + dialog.Scorelabel[1]->text();
        dialog.close();
    });
    EXPECT_EQ(shown, QStringLiteral("5 点|0 点"));
}

// The choice is handled after the event that made it; a game started in
// between has disabled the item, and HighScore never opens over a game.
TEST_F(WindowFixture, HighScoreChosenJustBeforeAStartStaysClosed)
{
    bool opened = false;
    QString word;
    QTimer watch;
    // If the dialog does open, its modal loop still fires this timer, which records the fact and
    // closes the dialog. Without it the test could wait there for good.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (HighScoreForm* dialog = openHighScoreForm()) {
            opened = true;
            // Kept for the failure message, to show what the main window displayed at the moment
            // the dialog was found.
            word = form.Label1->text();
            dialog->close();
        }
    });
    watch.start(0);
    // The order matters: the item is triggered while still enabled, the game starts before events
    // run, and processEvents() then delivers the pending choice.
    form.mnuFileH->trigger();
    start();
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened) << "HighScore opened over the game, the word box showing " << word.toStdString();
    EXPECT_EQ(game.record().GameState, State::Playing);
}

TEST_F(WindowFixture, HighScoreIsTheMainWindowsDialogAndComesBackWhenTheMainWindowIsClicked)
{
    bool back = false;
    chooseHighScore(form, [&](HighScoreForm& dialog) {
        // The transient parent is what tells the window system that the dialog belongs to the main
        // window.
        EXPECT_EQ(dialog.windowHandle()->transientParent(), form.windowHandle()) << "not the main window's dialog";
        dialog.showMinimized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isMinimized(); }));
        // Under X a click on a window of Qt's asks for it to be activated.
        form.activateWindow();
        // Both conditions are needed, since a dialog that is restored but not active would still
        // not take the keyboard.
        back = QTest::qWaitFor([&] { return !dialog.isMinimized() && dialog.isActiveWindow(); });
        dialog.close();
    });
    EXPECT_TRUE(back) << "the main window was left taking no input, HighScore down";
}

// Each size as drawn, none scaled from another: a 16-pixel title bar scaled
// down from 32 is speckled.
TEST_F(WindowFixture, HighScoreCarriesTheProgramsIcon)
{
    QIcon shown;
    chooseHighScore(form, [&](HighScoreForm& dialog) {
        // QIcon is a value class, so this copy stays usable after the dialog has closed.
        shown = dialog.windowIcon();
        dialog.close();
    });
    // Asks for a device pixel ratio of 1 so that size means real pixels under any screen scale,
    // and brings both sides to one format so the comparison is about pixels.
    const auto image = [](const QIcon& icon, int size) {
        return icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    for (const int size : {16, 22, 32, 48, 64, 128, 256}) {
        // Both %1 marks take the same number, so 16 gives :/hicolor/16x16/apps/saihan.png.
        const QImage drawn = QImage(QStringLiteral(":/hicolor/%1x%1/apps/saihan.png").arg(size))
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A missing resource loads as a null image, so this stops the test before an empty picture
        // is compared.
        ASSERT_FALSE(drawn.isNull()) << "no icon drawn at " << size;
        EXPECT_EQ(image(shown, size), drawn) << "HighScore's icon at " << size;
        EXPECT_EQ(image(form.windowIcon(), size), drawn) << "the main window's icon at " << size;
    }
}

} // namespace saihan::test
