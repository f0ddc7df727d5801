/*
 * Places a dialog by adding half the leftover width and height to the reference area's corner, so
 * its size must be final before the call.
 */
#include "app/DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterOverOwner(QWidget* dialog, const QWidget* owner, bool clampToZero) {
    if (owner == nullptr) return;
    const QRect frame = owner->frameGeometry();
    // Halves are truncated toward zero, which C++ division does.
    int top = frame.top() + (frame.height() - dialog->height()) / 2;
    // Owner at left 20 and 301 wide, dialog 400 wide: 20 + (-99 / 2) = -29, which clamping turns
    // into 0.
    int left = frame.left() + (frame.width() - dialog->width()) / 2;
    if (clampToZero) {
        top = top < 0 ? 0 : top;
        left = left < 0 ? 0 : left;
    }
    dialog->move(left, top);
}

void CenterOnScreen(QWidget* dialog) {
    const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    dialog->move(area.left() + (area.width() - dialog->width()) / 2,
                 area.top() + (area.height() - dialog->height()) / 2);
}
