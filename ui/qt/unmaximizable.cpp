#include "ui/qt/unmaximizable.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace saihan {

namespace {

class Unmaximizable : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        // Undone once the change that brought it has been handled.
        if (event->type() == QEvent::WindowStateChange && (window->windowState() & Qt::WindowMaximized)) {
            QTimer::singleShot(0, window,
                               [window] { window->setWindowState(window->windowState() & ~Qt::WindowMaximized); });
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
};

} // namespace

void keepFromMaximizing(QWidget& window)
{
    window.installEventFilter(new Unmaximizable(&window));
}

} // namespace saihan
