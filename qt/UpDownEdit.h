#pragma once
// An edit field with an attached up-down spinner, in one control: the
// spin box's line edit is the field, its value the spinner's position.

#include <QSpinBox>

class UpDownEdit : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    // The full stop is the spinners' thousands separator: the field takes
    // it, and the value is read without it ("1.5" is 15).
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;
};
