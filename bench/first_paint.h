#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <sys/resource.h>

// Ends the program right after `window` has painted for the first time and
// prints the run's peak resident memory.
class QuitAfterFirstPaint : public QObject {
public:
    explicit QuitAfterFirstPaint(QWidget& window) : window_(window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint && !done_) {
            done_ = true;
            window_.removeEventFilter(this);
            QTimer::singleShot(0, [] {
                rusage usage{};
                ::getrusage(RUSAGE_SELF, &usage);
                std::printf("rss_kb %ld\n", usage.ru_maxrss);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget& window_;
    bool done_ = false;
};
