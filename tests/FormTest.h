#pragma once
// What the window tests share: a control found by its name, and (through
// EngineStateGuard.h) the engine's state put back around a test.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

#include "EngineStateGuard.h"

// The child of `root` named `name`. A missing one fails the test with its
// name and gives null.
template <typename T>
T* FindChild(const QObject& root, const char* name) {
    T* child = root.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}
