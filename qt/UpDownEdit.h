#pragma once
// An edit field with an attached up-down spinner, in one control: the
// spin box's line edit is the field, its value the spinner's position.

#include <QSpinBox>

class QLineEdit;

class UpDownEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit UpDownEdit(QWidget* parent = nullptr);

    // The field itself, for its name, its menu and its accessible name.
    QLineEdit* Field() const { return lineEdit(); }

    // Turns the key filter on: a typed digit is refused once the field holds
    // as many characters as the largest value has digits and nothing in it
    // is selected; besides digits only the full stop and Backspace pass.
    void FilterTypedKeys() { filtered_ = true; }
    // Whether `typed` may enter the field as it stands now.
    bool AcceptsTyped(QChar typed) const;

protected:
    // The full stop is the spinners' thousands separator: the field takes
    // it, and the value is read without it ("1.5" is 15).
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;

    // Keys reach the field through the spin box, or straight where they are
    // sent to the field itself; both ways meet the filter.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Refuses(const QKeyEvent& key) const;

    bool filtered_ = false;
};
