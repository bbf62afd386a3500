// The toolkit's contract on Qt's real widgets, offscreen.
#include "toolkit_contract.h"

#include "support/case_name.h"
#include "ui/qt/main_window.h"
#include "ui/qt/qt_toolkit.h"
#include "ui/qt/value_bar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace saihan::test {

std::vector<std::uint32_t> pixelsOf(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        pixels.insert(pixels.end(), line, line + rgb.width());
    }
    return pixels;
}

class QtUnderTest final : public ToolkitUnderTest {
public:
    QtUnderTest()
    {
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    Toolkit& toolkit() override { return qt; }
    std::string caption(Label which) override { return label(which)->text().toStdString(); }
    int points(Label which) override { return label(which)->font().pointSize(); }
    Rgb ink(Label which) override
    {
        const QColor colour = label(which)->palette().color(QPalette::WindowText);
        return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                static_cast<std::uint8_t>(colour.blue())};
    }
    int left(Label which) override { return label(which)->x(); }
    int width(Label which) override { return label(which)->width(); }
    std::vector<std::uint32_t> shownPixels(Label which) override
    {
        QApplication::processEvents();
        QLabel* target = label(which);
        const QPoint corner = target->mapTo(&form, QPoint(0, 0));
        return pixelsOf(form.screen()
                            ->grabWindow(form.winId(), corner.x(), corner.y(), target->width(), target->height())
                            .toImage());
    }
    std::vector<std::uint32_t> freshPixels(Label which) override
    {
        QLabel* target = label(which);
        target->repaint();
        return shownPixels(which);
    }
    std::string buttonCaption(int index) override { return button(index)->text().toStdString(); }
    bool buttonShown(int index) override { return button(index)->isVisible(); }
    int focusedButton() override
    {
        for (int i = 0; i < 3; ++i) {
            if (QApplication::focusWidget() == button(i))
                return i;
        }
        return -1;
    }
    bool barShown() override { return form.ProgressBar1->isVisible(); }
    int barPosition() override { return form.ProgressBar1->value(); }
    bool menuEnabled(MenuItem item) override
    {
        return (item == MenuItem::mnuFileS ? form.mnuFileS : form.mnuFileH)->isEnabled();
    }
    bool timerOn(Timer timer) override { return (timer == Timer::Timer1 ? form.Timer1 : form.Timer2).isActive(); }
    std::optional<int> untilTick(Timer timer) override
    {
        return (timer == Timer::Timer1 ? form.Timer1 : form.Timer2).remainingTime();
    }
    void letTimePass(int milliseconds) override { QTest::qWait(milliseconds); }
    BoxSeen showBox(std::string_view text, std::string_view title) override
    {
        BoxSeen seen;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            watch.stop();
            seen = {box->windowTitle().toStdString(), box->text().toStdString(),
                    static_cast<int>(box->buttons().size()), box->icon() != QMessageBox::NoIcon};
            box->button(QMessageBox::Ok)->click();
        });
        watch.start(10);
        qt.messageBox(text, title);
        return seen;
    }

private:
    QLabel* label(Label which)
    {
        switch (which) {
        case Label::Label2: return form.Label2;
        case Label::Label3: return form.Label3;
        case Label::Label1: break;
        }
        return form.Label1;
    }
    QPushButton* button(int index) { return form.Command1.at(static_cast<std::size_t>(index)); }

    MainForm form;
    QtToolkit qt{form};
};

class QtToolkitContract : public ::testing::TestWithParam<ContractCase> {};

TEST_P(QtToolkitContract, Holds)
{
    QtUnderTest t;
    GetParam().check(t);
}

INSTANTIATE_TEST_SUITE_P(Cases, QtToolkitContract, ::testing::ValuesIn(toolkitContract()), caseName);

} // namespace saihan::test
