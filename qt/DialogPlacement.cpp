/*
 * Computes a dialog's position from its owner's or the screen's rectangle and moves it there,
 * leaving it where it is when there is no owner or screen.
 */
#include "qt/DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QPoint PlaceOverOwner(const QRect& ownerFrame, const QSize& ownerClient, const QSize& dialogClient,
                      bool clampToZero) {
    // A 420x330 frame around a 400x300 client area gives 20x30, so a 200x100 dialog counts as
    // 220x130.
    const QSize decoration = ownerFrame.size() - ownerClient;
    const QSize dialogFrame = dialogClient + decoration;
    // Halves are truncated toward zero, which C++ division does.
    int top = ownerFrame.top() + (ownerFrame.height() - dialogFrame.height()) / 2;
    int left = ownerFrame.left() + (ownerFrame.width() - dialogFrame.width()) / 2;
    if (clampToZero) {
        top = top < 0 ? 0 : top;
        left = left < 0 ? 0 : left;
    }
    return {left, top};
}

void CenterOverOwner(QWidget* dialog, const QWidget* owner, bool clampToZero) {
    if (owner == nullptr) return;
    // move() places a window's outer frame, as the result is meant.
    dialog->move(PlaceOverOwner(owner->frameGeometry(), owner->size(), dialog->size(), clampToZero));
}

void CenterOnScreen(QWidget* dialog) {
    const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // The available area can start away from 0,0, beside a panel or on a second screen, so its own
    // corner is added.
    dialog->move(area.left() + (area.width() - dialog->width()) / 2,
                 area.top() + (area.height() - dialog->height()) / 2);
}
