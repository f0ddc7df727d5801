#pragma once
// What the window tests share: a control found by its name, alone or through
// a fixture over one window; the table of a window's controls with their
// places and captions; and (through EngineStateGuard.h) the engine's state
// put back around a test.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QSpinBox>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "EngineStateGuard.h"

// The child of `root` named `name`. A missing one fails the test with its
// name and gives null.
template <typename T>
T* FindChild(const QObject& root, const char* name) {
    T* child = root.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// A fixture over one window, named by Root(): its controls by name, for the
// tests and for the rows of their tables, which act on the fixture.
class FormTest : public ::testing::Test {
public:
    template <typename T = QWidget>
    T* Child(const char* name) const { return FindChild<T>(Root(), name); }
    QPushButton* Button(const char* name) const { return Child<QPushButton>(name); }
    QCheckBox* Box(const char* name) const { return Child<QCheckBox>(name); }
    QRadioButton* Radio(const char* name) const { return Child<QRadioButton>(name); }
    QLineEdit* Field(const char* name) const { return Child<QLineEdit>(name); }
    QSpinBox* Spin(const char* name) const { return Child<QSpinBox>(name); }
    QAction* Action(const char* name) const { return Child<QAction>(name); }

protected:
    virtual QObject& Root() const = 0;
};

// One control of a designed window: its geometry within its parent and its
// caption in UTF-8, null where the control has none to check.
struct LayoutRow {
    const char* name;
    QRect rect;
    const char* text = nullptr;
};

// What a control shows as its caption: its text, or a group's title.
inline QString Caption(const QWidget& control) {
    const QVariant text = control.property("text");
    return (text.isValid() ? text : control.property("title")).toString();
}

// Checks each row's control below `root`: there, at its geometry, with its
// caption. A window's own checks come in `more(control, row)`, under the same
// trace; their rows may carry fields of their own beside name, rect and text.
template <typename T = QWidget, typename Rows, typename More>
void ExpectLayout(const QObject& root, const Rows& rows, More more) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        T* control = FindChild<T>(root, row.name);
        if (control == nullptr) continue;
        EXPECT_EQ(control->geometry(), row.rect);
        if (row.text != nullptr) {
            EXPECT_EQ(Caption(*control), QString::fromUtf8(row.text));
        }
        more(*control, row);
    }
}

template <typename T = QWidget, typename Rows>
void ExpectLayout(const QObject& root, const Rows& rows) {
    ExpectLayout<T>(root, rows, [](const T&, const auto&) {});
}
