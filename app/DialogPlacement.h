#pragma once
// Where a dialog opens: centred over its owner window, or on the screen.

class QWidget;

// top = owner's top + (owner's height - own height) / 2, left likewise, each
// halved toward zero. With `clampToZero` a negative result becomes 0.
void CenterOverOwner(QWidget* dialog, const QWidget* owner, bool clampToZero);

// Centred on the screen that holds the dialog (or the primary screen).
void CenterOnScreen(QWidget* dialog);
