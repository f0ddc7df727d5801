/*
 * Filters the key presses of the whole application through one object, which drops Alt plus a
 * printable character when the receiver is a text field.
 */
#include "qt/KeyGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

class AltLetterGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        if (!(modifiers & Qt::AltModifier) || (modifiers & (Qt::ControlModifier | Qt::MetaModifier))) return false;
        // Alt+D carries the text "d" and goes on to the check below; Alt+Left carries none and
        // Alt+Backspace a control character, so both pass.
        if (key->text().isEmpty() || !key->text().at(0).isPrint()) return false;
        // Only the fields that would type it; buttons and lists keep their keys.
        return qobject_cast<QLineEdit*>(watched) != nullptr || qobject_cast<QAbstractSpinBox*>(watched) != nullptr ||
               qobject_cast<QPlainTextEdit*>(watched) != nullptr || qobject_cast<QTextEdit*>(watched) != nullptr;
    }
};

}  // namespace

void InstallAltLetterGuard(QApplication& application) {
    static AltLetterGuard* guard = nullptr;
    if (guard != nullptr) return;
    // The application owns the guard as its parent; the static pointer keeps a second call from
    // adding another.
    guard = new AltLetterGuard(&application);
    application.installEventFilter(guard);
}
