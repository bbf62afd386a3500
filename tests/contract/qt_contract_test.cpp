// The toolkit's contract on Qt's real widgets, offscreen, at the scale that
// QT_SCALE_FACTOR sets. Offscreen a window is active when Qt makes it so, and
// there is no window manager to raise one: that the toolkit never asks for
// its window to come forward shows only in what Qt itself does.
#include "toolkit_contract.h"

#include "support/case_name.h"
#include "support/expected_box.h"
#include "toolkit/form_design.h"
#include "ui/qt/main_window.h"
#include "ui/qt/qt_toolkit.h"
#include "ui/qt/value_bar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QLabel>
#include <QMessageBox>
#include <QPaintDevice>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace saihan::test {

// Flattens an image row by row, top to bottom, into one 32-bit number per pixel. Converting to
// RGB32 first gives images of different formats the same layout, so that two vectors can be
// compared directly.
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

// Runs the contract on a real MainForm. Changes go in through QtToolkit, while the answers are
// read from the widgets themselves, so a case compares what it set with what Qt holds.
class QtUnderTest final : public ToolkitUnderTest {
public:
    // The focus cases need an active window, and activation arrives through events, so the
    // constructor waits for it.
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
    // Widget coordinates are device-independent in Qt, so the scale factor plays no part here;
    // only shownPixels has to apply it.
    int pixels(int twips) override { return twips / design::kTwipsPerPixelAt96Dpi; }
    std::optional<std::vector<std::uint32_t>> shownPixels(Label which) override
    {
        // Pending layout and paint events must run first, or the backing store would still hold
        // the picture from before the last change.
        QApplication::processEvents();
        // What the window shows is its backing store, in the screen's pixels.
        // Offscreen, grabWindow cuts a part of it at the wrong scale when the
        // scale is not 1.
        const QPaintDevice* store = form.backingStore()->paintDevice();
        // The cast below is valid only for a QImage. Any other store fails the test and gives an
        // empty vector, not nullopt, which the contract would take for a toolkit that draws
        // nothing and skip.
        if (store->devType() != QInternal::Image) {
            ADD_FAILURE() << "the window's backing store is no image";
            return std::vector<std::uint32_t>{};
        }
        const auto& shown = *static_cast<const QImage*>(store);
        const QLabel* target = label(which);
        const QRectF place(target->mapTo(&form, QPoint(0, 0)), target->size());
        // The label's place is in the form's logical units and the image is in device pixels: at a
        // scale of 1.5, a label at x 10 and 20 wide is cut from x 15, 30 wide.
        const qreal scale = shown.devicePixelRatio();
        return pixelsOf(shown.copy(QRectF(place.topLeft() * scale, place.size() * scale).toRect()));
    }
    std::optional<std::vector<std::uint32_t>> freshPixels(Label which) override
    {
        QLabel* target = label(which);
        // repaint draws the whole label at once, whatever part Qt had marked as dirty, which gives
        // the reference for the ordinary update.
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
        // Reached as well when the other window has the keyboard, since focusWidget is then none
        // of the three buttons.
        return -1;
    }
    bool barShown() override { return form.ProgressBar1->isVisible(); }
    std::optional<int> barPosition() override { return form.ProgressBar1->value(); }
    std::optional<std::pair<int, int>> barRange() override
    {
        return std::pair(form.ProgressBar1->minimum(), form.ProgressBar1->maximum());
    }
    std::optional<bool> barText() override { return form.ProgressBar1->isTextVisible(); }
    bool menuEnabled(MenuItem item) override
    {
        return (item == MenuItem::mnuFileS ? form.mnuFileS : form.mnuFileH)->isEnabled();
    }
    // A second top-level window of this same process plays the other program; waiting until it is
    // active lets the caller check the focus straight away.
    void switchAway() override
    {
        elsewhere.show();
        elsewhere.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    }
    void comeBack() override
    {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    bool windowActive() override { return form.isActiveWindow(); }
    bool elsewhereInFront() override
    {
        // Both the active widget window and the focus window must be the other one, so a switch
        // that is only half done does not count.
        return QApplication::activeWindow() == &elsewhere && QGuiApplication::focusWindow() == elsewhere.windowHandle();
    }
    void post(std::function<void()> event) override
    {
        // Queued, the event waits for the event loop even though the caller is on the form's own
        // thread; a direct call would run it inside post.
        QMetaObject::invokeMethod(&form, std::move(event), Qt::QueuedConnection);
    }
    void watchTicks(std::function<void(Timer)> tick) override
    {
        // A new watcher replaces the old one. An empty function only disconnects, which Ticks
        // relies on in its destructor, because its callback holds a pointer to the object being
        // destroyed.
        for (const QMetaObject::Connection& connection : ticks_)
            QObject::disconnect(connection);
        ticks_.clear();
        if (!tick)
            return;
        // The lambda has no receiver object, so it runs directly in the thread that emits timeout,
        // which lets the contract check the thread of a tick.
        ticks_.push_back(QObject::connect(&form.Timer1, &QTimer::timeout, [tick] { tick(Timer::Timer1); }));
        ticks_.push_back(QObject::connect(&form.Timer2, &QTimer::timeout, [tick] { tick(Timer::Timer2); }));
    }
    void letTimePass(int milliseconds) override { QTest::qWait(milliseconds); }
    // The box is read and closed from a timer that fires while messageBox is running events, so
    // the timer has to be started before the call. The handler fills seen by reference, and it is
    // returned once the box has closed.
    BoxSeen showBox(std::string_view text, std::string_view title) override
    {
        const ExpectedBox expected;
        BoxSeen seen;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A tick that comes before the box is up finds no modal message box and leaves the
            // timer running for another look 10 ms later.
            if (!box)
                return;
            // Stopping first keeps a later tick from handling the same box again; the box is read
            // before the click that closes it.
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
        // Label1 breaks out of the switch to this return, so every path returns a label, and
        // without a default a compiler can warn of an enumerator left out.
        return form.Label1;
    }
    QPushButton* button(int index) { return form.Command1.at(static_cast<std::size_t>(index)); }

    // The form is declared before the toolkit that is built on it, so it is constructed first and
    // destroyed last.
    MainForm form;
    QtToolkit qt{form};
    QWidget elsewhere;
    std::vector<QMetaObject::Connection> ticks_;
};

class QtToolkitContract : public ::testing::TestWithParam<ContractCase> {};

TEST_P(QtToolkitContract, Holds)
{
    // Each case gets a new window and toolkit, so no caption, timer or focus carries over from
    // another case.
    QtUnderTest t;
    GetParam().check(t);
}

INSTANTIATE_TEST_SUITE_P(Cases, QtToolkitContract, ::testing::ValuesIn(toolkitContract()), caseName);

} // namespace saihan::test
