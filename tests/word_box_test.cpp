/*
 * Checks that the word's box keeps a light ground and fully drawn inks under each desktop palette,
 * while an ordinary label takes the desktop's colours. Each case's palette is set on the
 * application before the test body runs and the earlier one is put back afterwards. The body plays
 * through the fixture's form, grabs parts of the client area as pictures and judges them by their
 * pixels.
 */
#include "support/case_name.h"
#include "support/window_fixture.h"

#include "toolkit/palette.h"
#include "ui/qt/word_label.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace saihan::test {

// Desktops as their palettes reach the program.
struct DesktopCase {
    const char* name;
    // A function, so that QApplication::style() is asked when a test is built, not while the
    // static table is initialised.
    QPalette (*palette)();
};

QPalette darkPalette(QColor window, QColor text)
{
    QPalette dark(text, window);
    // setColor without a group sets the active, inactive and disabled colours alike.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, window);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, text);
    return dark;
}

const DesktopCase kDesktops[] = {
    {"Default", [] { return QApplication::style()->standardPalette(); }},
    {"BreezeDark", [] { return darkPalette(QColor(0x31, 0x36, 0x3b), QColor(0xfc, 0xfc, 0xfc)); }},
    {"BlackHighContrast", [] { return darkPalette(Qt::black, Qt::white); }},
};

// The application's palette for one test, and the one before it afterwards.
class DesktopPalette {
public:
    // The old palette is saved in the initialiser, before the body replaces it.
    explicit DesktopPalette(const QPalette& palette) : before_(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~DesktopPalette() { QApplication::setPalette(before_); }
    DesktopPalette(const DesktopPalette&) = delete;
    DesktopPalette& operator=(const DesktopPalette&) = delete;

private:
    QPalette before_;
};

// How many pixels of the picture are exactly `colour`.
int pixelsOf(const QImage& picture, QColor colour)
{
    // Only exact matches count, so the blended edge pixels of smoothed glyphs are left out.
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixelColor(x, y) == colour;
    }
    return count;
}

class WordBoxTest : public WindowFixture, public ::testing::WithParamInterface<DesktopCase> {
protected:
    // Built after the base classes and destroyed before them, so the old palette is back before
    // WindowFixture's destructor runs.
    DesktopPalette desktop{GetParam().palette()};
    const QColor ground{240, 240, 240}; // a default desktop's window face

    // The part of the client area that `control` covers, as drawn in the window.
    QImage shownPart(const QWidget* control) { return form.centralWidget()->grab(control->geometry()).toImage(); }

    // The word's box drawn: its ground all round and `ink` in the middle.
    void expectDrawnIn(QColor ink, const std::string& shown)
    {
        const QImage box = shownPart(form.Label1);
        EXPECT_EQ(box.pixelColor(0, 0).name(), ground.name()) << shown << ": the box's ground is not the light one";
        EXPECT_EQ(box.pixelColor(box.width() - 1, box.height() - 1).name(), ground.name()) << shown;
        // The box is 1575 twips wide, 105 pixels at a device pixel ratio of 1, so there more than
        // 105 pixels must have the exact ink.
        EXPECT_GT(pixelsOf(box, ink), box.width()) << shown << ": its ink is not drawn whole on the box";
    }
};

TEST_P(WordBoxTest, CountdownAndInksStandOnTheLightGroundWhileTheRestFollowsTheDesktop)
{
    const QColor window = QApplication::palette().color(QPalette::Window);
    random.question(1, 1);
    QString countdown;
    // Queued before start(), to run while start() handles events; had it not run by then,
    // countdown would still be empty and the assertion below would fail.
    QTimer::singleShot(0, &form, [&] {
        countdown = form.Label1->text();
        expectDrawnIn(Qt::black, "the countdown");
    });
    start();
    ASSERT_EQ(countdown, QStringLiteral("3"));
    expectDrawnIn(QColor(0, 0, 255), "a blue word");
    for (const auto& [ink, colour] : {std::pair{2, PaletteEntry::LightYellow}, std::pair{3, PaletteEntry::LightRed}}) {
        random.question(1, ink);
        form.Command1[0]->click();
        const Rgb rgb = paletteColour(colour);
        expectDrawnIn(QColor(rgb.red, rgb.green, rgb.blue), "a word in ink " + std::to_string(ink));
    }

    // The contrast to the box: under BreezeDark this corner must be #31363b, not #f0f0f0.
    const QImage caption = shownPart(form.Label4);
    EXPECT_EQ(caption.pixelColor(0, 0).name(), window.name()) << "スコア stands on the desktop's own window colour";
    EXPECT_EQ(form.Label4->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
}

INSTANTIATE_TEST_SUITE_P(Desktops, WordBoxTest, ::testing::ValuesIn(kDesktops), caseName);

} // namespace saihan::test
