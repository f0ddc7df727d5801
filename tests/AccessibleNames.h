#pragma once
// What a screen reader says for the controls of a window: every control the
// keyboard can reach has to tell what it is by its accessible name.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAbstractItemView>
#include <QComboBox>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

struct FocusableControl {
    QWidget* widget;
    QString name;  // as the accessibility interface reports it
};

// True when a screen reader meets `w` at all: Qt leaves some inner parts of
// its controls out of the accessibility tree (a spin box's own field).
inline bool InAccessibilityTree(QWidget* w) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
    QAccessibleInterface* parent =
        w->parentWidget() != nullptr ? QAccessible::queryAccessibleInterface(w->parentWidget()) : nullptr;
    return accessible != nullptr && parent != nullptr && parent->indexOfChild(accessible) >= 0;
}

// Every control of `window` that can take the focus and shows when the window
// does, enabled or not, with its accessible name; a drop-down list's popup
// list counts as a control of its own.
inline std::vector<FocusableControl> FocusableControls(QWidget* window) {
    std::vector<FocusableControl> controls;
    auto add = [&controls](QWidget* w) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        controls.push_back({w, accessible != nullptr ? accessible->text(QAccessible::Name) : QString()});
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(window)) continue;
        if (!InAccessibilityTree(w)) continue;
        add(w);
        if (auto* combo = qobject_cast<QComboBox*>(w)) add(combo->view());
    }
    return controls;
}

// The focusable controls without a name, as "class objectName", for the
// failure message.
inline std::vector<std::string> UnnamedControls(QWidget* window) {
    std::vector<std::string> unnamed;
    for (const FocusableControl& c : FocusableControls(window)) {
        if (c.name.trimmed().isEmpty()) {
            unnamed.push_back(std::string(c.widget->metaObject()->className()) + " " +
                              c.widget->objectName().toStdString());
        }
    }
    return unnamed;
}

// The accessible name of the control `objectName` of `window`.
inline std::string AccessibleNameOf(QWidget* window, const char* objectName) {
    QWidget* w = window->findChild<QWidget*>(QString::fromLatin1(objectName));
    if (w == nullptr) return "<no control " + std::string(objectName) + ">";
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
    return accessible != nullptr ? accessible->text(QAccessible::Name).toStdString() : std::string();
}
