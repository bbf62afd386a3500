#include "ui/qt/unmaximizable.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace saihan {

namespace {

// Qt 6.4's own title bar on Wayland offers a maximize button even to a
// fixed-size window, which would then answer the compositor's maximized
// state with its own size, a protocol error that ends the program. So the
// fixed size is lifted the moment a maximize is asked for, the window
// follows the compositor, is asked back to its normal state, and takes its
// fixed size again.
class FixedSizeLift {
public:
    explicit FixedSizeLift(QWidget& window) : window_(window) {}

    bool lifted() const { return lifted_; }

    void lift()
    {
        if (lifted_)
            return;
        lifted_ = true;
        minimum_ = window_.minimumSize();
        maximum_ = window_.maximumSize();
        if (QLayout* layout = window_.layout()) {
            constraint_ = layout->sizeConstraint();
            layout->setSizeConstraint(QLayout::SetDefaultConstraint);
        }
        window_.setMinimumSize(0, 0);
        window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // In case the compositor never answers with a maximized state.
        QTimer::singleShot(1000, &window_, [this] {
            if (!(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                restore();
        });
    }

    void restore()
    {
        if (!lifted_)
            return;
        lifted_ = false;
        window_.setMinimumSize(minimum_);
        window_.setMaximumSize(maximum_);
        if (QLayout* layout = window_.layout())
            layout->setSizeConstraint(constraint_);
        window_.resize(minimum_);
    }

private:
    QWidget& window_;
    bool lifted_ = false;
    QSize minimum_;
    QSize maximum_;
    QLayout::SizeConstraint constraint_ = QLayout::SetDefaultConstraint;
};

class Unmaximizable : public QObject {
public:
    explicit Unmaximizable(QWidget& window) : QObject(&window), lift_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show)
            followOwnTitleBar(*window);
        // Undone once the change that brought it has been handled.
        if (event->type() == QEvent::WindowStateChange && (window->windowState() & Qt::WindowMaximized)) {
            QTimer::singleShot(0, window,
                               [window] { window->setWindowState(window->windowState() & ~Qt::WindowMaximized); });
        }
        if (event->type() == QEvent::Resize && lift_.lifted() &&
            !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            QTimer::singleShot(0, window, [this] { lift_.restore(); });
        }
        // Some maximize by resizing alone, with no change of state.
        if (event->type() == QEvent::Resize && window->minimumSize() == window->maximumSize() &&
            window->size() != window->minimumSize()) {
            QTimer::singleShot(0, window, [window] {
                if (window->size() != window->minimumSize())
                    window->resize(window->minimumSize());
            });
        }
        return false;
    }

private:
    // Qt's title bar asks its window to be maximized before the compositor
    // answers, which is the moment to lift the fixed size.
    void followOwnTitleBar(QWidget& window)
    {
        QWindow* handle = window.windowHandle();
        if (following_ || !handle || QGuiApplication::platformName() != QLatin1String("wayland"))
            return;
        following_ = true;
        connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen)
                lift_.lift();
        });
    }

    FixedSizeLift lift_;
    bool following_ = false;
};

} // namespace

void keepFromMaximizing(QWidget& window)
{
    window.installEventFilter(new Unmaximizable(window));
}

} // namespace saihan
