#include "app/Unit11.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include "qt/DialogPlacement.h"
#include "qt/Fonts.h"
#include "app/ProgramSettings.h"
#include "ui_Unit11.h"

TLoading::TLoading() : QWidget(nullptr), ui(std::make_unique<Ui::TLoading>()) {
    ui->setupUi(this);
    // No title bar at all: nothing to close it with, and no caption to cut.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFont(DialogFont());
    ui->Label2->setFont(DialogFont(true));
    setFixedSize(280, 192);
    CenterOnScreen(this);
}

TLoading::~TLoading() = default;

void TLoading::SetStatus(const QString& text) {
    ui->Info->setText(text);
    ui->Info->repaint();
    emit StatusChanged(text);
}

QString TLoading::Status() const { return ui->Info->text(); }

void TLoading::SetStayOnTop(bool onTop) {
    if (StaysOnTop() == onTop) return;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // In place: setWindowFlags would hide the window, and shown again it is
    // not painted before start-up ends, a black rectangle meanwhile.
    overrideWindowFlags(flags);
    if (QWindow* window = windowHandle()) window->setFlags(flags);
}

bool TLoading::StaysOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

std::unique_ptr<TLoading> ShowSplashIfWanted(const std::string& settingsPath) {
    if (!ReadShowSplash(settingsPath)) return nullptr;
    auto splash = std::make_unique<TLoading>();
    splash->show();
    // Start-up keeps the event loop waiting, so the window must be on the
    // screen before it goes on; a window manager takes a moment to map it.
    QElapsedTimer waited;
    waited.start();
    while (!(splash->windowHandle() && splash->windowHandle()->isExposed()) && waited.elapsed() < 2000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    splash->repaint();
    QApplication::processEvents();
    return splash;
}
