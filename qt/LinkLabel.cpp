#include "qt/LinkLabel.h"

#include <QMouseEvent>
#include <QPalette>

#include "qt/Platform.h"

void OpenLink(QWidget* owner, const QString& target, const QString& failure) {
    if (!CurrentPlatform().OpenUrl(target))
        ShowRefusal(owner, failure);
}

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(palette);
    // Only the underline is set here; family and size still come from the dialog.
    QFont underlined;
    underlined.setUnderline(true);
    setFont(underlined);
}

void LinkLabel::SetLink(const QString& address, const QString& hint) {
    setText(address);
    setToolTip(hint);
    // Sized to the text, so that only a click on the address itself counts.
    adjustSize();
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click) emit clicked();
}

void LinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // Not passed on: QWidget would take the second press for a press, and its
    // release for another click.
    if (event->button() != Qt::LeftButton) return;
    pressed_ = false;
    emit doubleClicked();
}
