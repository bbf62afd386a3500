/*
 * Drives the form of WindowFixture and holds it against the design constants and the rules of
 * play. The parameterised test walks a table of controls at start-up; the others take the window,
 * its pixels, menu, focus and timers in turn. Tests that need a question script it with
 * random.question(word, ink) and then call start(), which runs the event loop through the
 * countdown and returns with the question on screen. What holds only during the countdown is
 * therefore read by a zero timer queued before start().
 */
#include "support/case_name.h"
#include "support/window_fixture.h"

#include "toolkit/form_design.h"
#include "ui/qt/value_bar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace saihan::test {

namespace form = design::main_form;

// Qt's pixels are the design's at 96 dpi; the screen's scale is Qt's.
QRect designedPlace(design::Box box)
{
    // A twip is 1/1440 inch, so a pixel at 96 dpi is 1440 / 96 = 15 of them: a width of 2805 twips
    // gives 187 pixels. The division drops any remainder.
    constexpr int k = design::kTwipsPerPixelAt96Dpi;
    return {box.left / k, box.top / k, box.width / k, box.height / k};
}

Qt::Alignment designedAlignment(design::Alignment alignment)
{
    return alignment == design::Alignment::Right ? Qt::AlignRight : Qt::AlignHCenter;
}

struct ControlCase {
    const char* name;
    // A function rather than a widget, because the table is built before a test's form exists. The
    // captureless lambdas below convert to this pointer.
    QWidget* (*control)(MainForm&);
    design::Box box; // for an auto-size label only the top left counts
    bool autoSize;
    const char* caption; // as start-up leaves it
    bool visibleAtStartUp;
    std::optional<design::Alignment> alignment; // of a label's caption
};

ControlCase labelCase(const char* name, QWidget* (*control)(MainForm&), const design::LabelDesign& label,
                      const char* caption)
{
    return {name, control, label.box, label.autoSize, caption, true, label.alignment};
}

ControlCase hiddenCase(const char* name, QWidget* (*control)(MainForm&), design::Box box, const char* caption)
{
    return {name, control, box, false, caption, false, std::nullopt};
}

// A widget of neither kind gives a null string, which QString compares as equal to "", the caption
// in ProgressBar1's row.
QString textOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QPushButton*>(w))
        return button->text();
    return {};
}

class ControlLayoutTest : public WindowFixture, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlLayoutTest, StandsWhereTheDesignPutsItWithItsStartUpCaption)
{
    const ControlCase& c = GetParam();
    QWidget* control = c.control(form);
    // An auto-size label takes its size from the font, which differs between machines, so only the
    // corner is held exactly and the size just has to fit the caption.
    if (c.autoSize) {
        EXPECT_EQ(control->pos(), designedPlace(c.box).topLeft());
        const QFontMetrics metrics = control->fontMetrics();
        EXPECT_GE(control->width(), metrics.horizontalAdvance(textOf(control))) << "the caption is not cut";
        EXPECT_GE(control->height(), metrics.height());
    } else {
        EXPECT_EQ(control->geometry(), designedPlace(c.box));
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        ASSERT_TRUE(c.alignment);
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, designedAlignment(*c.alignment));
    }
    EXPECT_TRUE(form.centralWidget()->rect().contains(control->geometry())) << "inside the client area";
    EXPECT_EQ(textOf(control), QString::fromUtf8(c.caption));
    EXPECT_EQ(control->isVisible(), c.visibleAtStartUp);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlLayoutTest,
    ::testing::Values(
        labelCase(
            "Label1", [](MainForm& f) -> QWidget* { return f.Label1; }, form::Label1, ""),
        labelCase(
            "Label4", [](MainForm& f) -> QWidget* { return f.Label4; }, form::Label4, "スコア"),
        labelCase(
            "Label2", [](MainForm& f) -> QWidget* { return f.Label2; }, form::Label2, "0"),
        labelCase(
            "Label5", [](MainForm& f) -> QWidget* { return f.Label5; }, form::Label5, "残り時間"),
        labelCase(
            "Label3", [](MainForm& f) -> QWidget* { return f.Label3; }, form::Label3, "30"),
        hiddenCase(
            "ProgressBar1", [](MainForm& f) -> QWidget* { return f.ProgressBar1; }, form::ProgressBar1, ""),
        hiddenCase(
            "Command1_0", [](MainForm& f) -> QWidget* { return f.Command1[0]; }, form::Command1[0], "青"),
        hiddenCase(
            "Command1_1", [](MainForm& f) -> QWidget* { return f.Command1[1]; }, form::Command1[1], "黄"),
        hiddenCase(
            "Command1_2", [](MainForm& f) -> QWidget* { return f.Command1[2]; }, form::Command1[2], "赤")),
    caseName);

// Whether a window manager offers maximizing is checked on its hints under
// X, in the end-to-end tests; some maximize all the same.
TEST_F(WindowFixture, WindowKeepsItsFixedClientAreaWhenAskedToResizeOrMaximize)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("彩判"));
    EXPECT_EQ(form.centralWidget()->size(), QSize(187, 171));
    const QSize designed = form.size();
    // The menu bar's height comes from style and font, so it is asked for and not written as a
    // number.
    EXPECT_EQ(designed.height(), 171 + form.menuBar()->height());
    form.resize(400, 400);
    EXPECT_EQ(form.size(), designed);
    form.showMaximized();
    // The window manager answers a state change later, so both checks poll while events run. The
    // state comes first: a window still maximized may keep the large size.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(form.windowState() & Qt::WindowMaximized); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.size() == designed; })) << "back to its one size";
    EXPECT_EQ(form.centralWidget()->size(), QSize(187, 171));
    EXPECT_EQ(form.windowIcon().pixmap(QSize(32, 32), 1.0).size(), QSize(32, 32));
}

// The ratio the test runs at: 2 in the double-scale runs.
qreal expectedScale()
{
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

TEST_F(WindowFixture, WindowIsDrawnInDevicePixelsAtTheScreensScale)
{
    const QPixmap picture = form.grab();
    EXPECT_EQ(picture.devicePixelRatio(), expectedScale());
    // A pixmap's size() counts device pixels and a widget's size() logical ones, hence the factor:
    // at scale 2 the 41 by 17 label must give an 82 by 34 image.
    EXPECT_EQ(picture.size(), form.size() * expectedScale());
    const QImage score = form.Label2->grab().toImage();
    EXPECT_EQ(score.size(), QSize(41, 17) * expectedScale());
}

TEST_F(WindowFixture, EveryJapaneseTextHasItsGlyphsInTheFontItIsDrawnIn)
{
    const auto allInFont = [](const QFont& font, const QString& text) {
        const QFontMetrics metrics(font);
        for (const char32_t c : text.toUcs4()) {
            if (!metrics.inFontUcs4(c))
                return false;
        }
        return true;
    };
    QMenu* fileMenu = form.menuBar()->actions()[0]->menu();
    for (QAction* item : fileMenu->actions())
        EXPECT_TRUE(allInFont(fileMenu->font(), item->text())) << item->text().toStdString();
    EXPECT_TRUE(allInFont(form.menuBar()->font(), form.menuBar()->actions()[0]->text()));
    EXPECT_TRUE(allInFont(form.Label4->font(), form.Label4->text()));
    EXPECT_TRUE(allInFont(form.Label5->font(), form.Label5->text()));
    for (QPushButton* button : form.Command1)
        EXPECT_TRUE(allInFont(button->font(), button->text())) << button->text().toStdString();
    // With a question up, Label1 has the font the words are drawn in; the other two words are
    // tried in it without being shown.
    random.question(1, 1);
    start();
    for (const char* word : {"青", "黄", "赤"})
        EXPECT_TRUE(allInFont(form.Label1->font(), QString::fromUtf8(word))) << word << " at 72 points";
    EXPECT_TRUE(allInFont(QApplication::font(), QStringLiteral("エラー 点")));
}

// Rows and columns of the label's picture that hold the red ink.
QRect inkBounds(const QImage& image)
{
    // Starts null, and uniting a null rectangle with a pixel gives that pixel, so a picture
    // without red returns an empty one. Red at (3, 2) and (5, 7) gives left 3, top 2, right 5 and
    // bottom 7, as QRect's right and bottom are inclusive.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Edge pixels blended with a light background drop out: half red, half white is 255,
            // 128, 128 and fails on green. The bounds are those of the solid ink.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TEST_F(WindowFixture, WordLabelIsSeventyTwoPointsAndShowsTheWholeWord)
{
    for (int word = 1; word <= 3; ++word) {
        // Ink 3 is the red that inkBounds looks for. From the second pass on, start() is called
        // during play and begins a new game with the next word.
        random.question(word, 3);
        start();
        EXPECT_EQ(form.Label1->font().pointSize(), 72);
        const QImage picture = form.Label1->grab().toImage();
        const QRect ink = inkBounds(picture);
        ASSERT_FALSE(ink.isEmpty()) << "word " << word;
        EXPECT_GT(ink.top(), 0) << "word " << word << " cut at the top";
        // bottom() is the last inked row, so ink in row height - 1 touches the edge and counts as
        // cut.
        EXPECT_LT(ink.bottom(), picture.height() - 1) << "word " << word << " cut at the bottom";
        EXPECT_GT(ink.left(), 0) << "word " << word;
        EXPECT_LT(ink.right(), picture.width() - 1) << "word " << word;
        EXPECT_GT(ink.height(), picture.height() / 2) << "a big word";
    }
}

TEST_F(WindowFixture, MenuHoldsFourItemsWithAccessLettersAndNoShortcuts)
{
    const QList<QAction*> menus = form.menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("ﾌｧｲﾙ(&F)"));
    const QList<QAction*> items = menus[0]->menu()->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], form.mnuFileS);
    EXPECT_EQ(items[1], form.mnuFileH);
    EXPECT_EQ(items[2], form.mnuFileL);
    EXPECT_EQ(items[3], form.mnuFileE);
    EXPECT_EQ(form.mnuFileS->text(), QStringLiteral("ゲーム開始(&S)"));
    EXPECT_EQ(form.mnuFileH->text(), QStringLiteral("HighScore"));
    EXPECT_TRUE(form.mnuFileL->isSeparator());
    EXPECT_EQ(form.mnuFileE->text(), QStringLiteral("終了(&X)"));
    for (QAction* item : items) {
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
        EXPECT_FALSE(item->isCheckable());
    }
}

struct MenuState {
    bool start;
    bool highScore;
    bool exit;
    friend bool operator==(const MenuState&, const MenuState&) = default;
    friend void PrintTo(const MenuState& m, std::ostream* os)
    {
        *os << "start=" << m.start << " highScore=" << m.highScore << " exit=" << m.exit;
    }
};

TEST_F(WindowFixture, MenuItemsAreLiveAsTheGameAllows)
{
    auto menu = [&] {
        return MenuState{form.mnuFileS->isEnabled(), form.mnuFileH->isEnabled(), form.mnuFileE->isEnabled()};
    };
    EXPECT_EQ(menu(), (MenuState{true, true, true})) << "idle";
    MenuState countdown{};
    // Runs on the first pass of the event loop, which start() enters during the countdown; after
    // start() the game is already in play. Had it not run, countdown would still be all false and
    // the check on exit would fail.
    QTimer::singleShot(0, &form, [&] { countdown = menu(); });
    start();
    EXPECT_EQ(countdown, (MenuState{false, false, true})) << "countdown";
    EXPECT_EQ(menu(), (MenuState{true, false, true})) << "playing";
    playOut();
    EXPECT_EQ(menu(), (MenuState{true, true, true})) << "over";
}

TEST_F(WindowFixture, TabGoesThroughTheButtonsInOrderAndSpaceAnswers)
{
    // Word 1 in ink 2: the ink is the answer, so the second button is right. Button i stands for
    // ink i + 1.
    random.question(1, 2);
    form.activateWindow();
    // Focus needs an active window; before that focusWidget() may be null and the key clicks below
    // would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    start();
    EXPECT_EQ(QApplication::focusWidget(), form.Command1[0]) << "the buttons come with the focus on the first";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.Command1[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.Command1[2]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.Command1[0]) << "only the buttons take the focus";

    QTest::keyClick(form.Command1[0], Qt::Key_Return);
    EXPECT_EQ(game.record().Score, 0) << "Return presses no button";
    form.Command1[1]->setFocus();
    QTest::keyClick(form.Command1[1], Qt::Key_Space);
    EXPECT_EQ(game.record().Score, 5) << "Space answers with the focused button";
    EXPECT_EQ(form.Label2->text(), QStringLiteral("5"));
}

TEST_F(WindowFixture, StartDuringPlayBeginsAFreshCountdown)
{
    random.question(1, 1);
    start();
    // A right answer and one tick by hand give the running game a score and a moved clock, so the
    // 0 and 30 read later show a reset.
    form.Command1[0]->click();
    game.Timer2_Timer();
    QString word;
    QString score;
    bool buttonsHidden = false;
    // Read inside the countdown: once start() returns, the first question has replaced the "3".
    // The initial values would fail the checks if this did not run.
    QTimer::singleShot(0, &form, [&] {
        word = form.Label1->text();
        score = form.Label2->text();
        buttonsHidden = !form.Command1[0]->isVisible() && !form.ProgressBar1->isVisible();
    });
    start();
    EXPECT_EQ(word, QStringLiteral("3"));
    EXPECT_EQ(score, QStringLiteral("0"));
    EXPECT_TRUE(buttonsHidden);
    EXPECT_EQ(form.Label3->text(), QStringLiteral("30"));
    EXPECT_EQ(table, ScoreTable{}) << "the abandoned game is not ranked";
    EXPECT_EQ(folder.read(), "") << "nor saved";
}

TEST_F(WindowFixture, ClickingAHiddenButtonDoesNothing)
{
    QTest::mouseClick(form.Command1[0], Qt::LeftButton);
    EXPECT_EQ(game.record().Score, 0);
    EXPECT_EQ(form.Label2->text(), QStringLiteral("0"));
}

// The coarse kind may tick up to 5 % early: a game would end a second and a
// half short.
TEST_F(WindowFixture, TimersAreOfThePreciseKind)
{
    // QTimer is coarse by default, so the precise kind has to be set on both timers.
    EXPECT_EQ(form.Timer1.timerType(), Qt::PreciseTimer);
    EXPECT_EQ(form.Timer2.timerType(), Qt::PreciseTimer);
}

TEST_F(WindowFixture, AnAnswerStartsTheNextQuestionsTickAfreshOnTheRealTimer)
{
    random.question(1, 1);
    start();
    QTest::qWait(300);
    // 300 ms of a 1000 ms tick are gone, so at most 700 remain. Without that, the check for more
    // than 900 could pass on a timer that was never restarted; the missing 100 ms are slack for a
    // slow run.
    ASSERT_LE(form.Timer1.remainingTime(), 700);
    const int clockLeft = form.Timer2.remainingTime();
    form.Command1[0]->click();
    EXPECT_GT(form.Timer1.remainingTime(), 900) << "the new question's 5 lasts a whole tick";
    EXPECT_LE(form.Timer2.remainingTime(), clockLeft) << "the game clock keeps its own phase";
}

TEST_F(WindowFixture, QuestionShowsTheWordInItsInk)
{
    // Word and ink differ, so a mix-up shows: swapped, the label would read 青 in red.
    random.question(3, 1);
    start();
    EXPECT_EQ(form.Label1->text(), QStringLiteral("赤"));
    EXPECT_EQ(form.Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(form.Command1[2]->isVisible());
    EXPECT_TRUE(form.ProgressBar1->isVisible());
    EXPECT_TRUE(form.Timer1.isActive());
    EXPECT_TRUE(form.Timer2.isActive());
}

} // namespace saihan::test
