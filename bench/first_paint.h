#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

// Ends the program right after `window` has painted for the first time and
// prints the peak resident memory and the CPU time so far. Both the game and its floor end
// through std::exit, as the game's own exit does, so neither pays for a
// teardown that the other skips.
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
                auto toMs = [](timeval t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
                std::printf("cpu_ms %.3f\n", toMs(usage.ru_utime) + toMs(usage.ru_stime));
                std::fflush(stdout);
                std::exit(EXIT_SUCCESS);
            });
        }
        return false;
    }

private:
    QWidget& window_;
    bool done_ = false;
};
