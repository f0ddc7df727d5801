#pragma once
// The end point of bench/start-bench.sh, for velkoran and its bare baseline
// alike: installed on a window's QWindow, it prints the moment the window has
// been exposed, painted and synced with the display ("shown
// SECONDS.MICROSECONDS" since the epoch) and ends the program. Header-only, so
// that the baseline needs nothing of the program's.

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>

class QuitAfterFirstExpose : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window != nullptr && window->isExposed()) {
            // Queued: the window paints on this expose event after the filters.
            QTimer::singleShot(0, [] {
                QGuiApplication::sync();
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                std::printf("shown %lld.%06ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }
};
