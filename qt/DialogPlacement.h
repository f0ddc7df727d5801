#pragma once
// Where a dialog opens: centred over its owner window, or on the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The outer top-left corner of a dialog centred over its owner: top = owner's
// top + (owner's height - dialog's height) / 2, left likewise, halves
// truncated toward zero, all measured on the outer frames. The dialog is not
// shown yet, so its frame is taken to be as thick as the owner's. With
// `clampToZero` a negative result becomes 0.
QPoint PlaceOverOwner(const QRect& ownerFrame, const QSize& ownerClient, const QSize& dialogClient,
                      bool clampToZero);

// Moves `dialog` to that place over `owner`.
void CenterOverOwner(QWidget* dialog, const QWidget* owner, bool clampToZero);

// Centred on the screen that holds the dialog (or the primary screen).
void CenterOnScreen(QWidget* dialog);
