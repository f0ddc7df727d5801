// The baseline of bench/start-bench.sh: a bare Qt Widgets window of the main
// window's size. It ends as velkoran does with VELKORAN_QUIT_AFTER_SHOW=1,
// printing the moment it was shown, so that both starts end at the same sign.
// With --label it shows one line of text, the least a window with any text
// costs (the font system's start).

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <QWindow>
#include <cstring>

#include "qt/QuitAfterFirstExpose.h"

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
