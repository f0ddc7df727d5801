// The baseline of bench/start-bench.sh: a bare Qt Widgets window of the main
// window's size. It ends as velkoran does with VELKORAN_QUIT_AFTER_SHOW=1,
// printing the moment it was shown, so that both starts end at the same sign.
// With --label it shows one line of text, the least a window with any text
// costs (the font system's start).

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    const bool withLabel = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(441, 250);
    if (withLabel) (new QLabel(QStringLiteral("Erzeugtes Passwort:"), &window))->move(16, 16);
    window.show();
    // Shown, the window has its native window; the expose event comes later,
    // from the event loop.
    QuitAfterFirstExpose quit;
    window.windowHandle()->installEventFilter(&quit);
    return app.exec();
}
