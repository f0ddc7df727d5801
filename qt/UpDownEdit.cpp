/*
 * A spin box that tolerates full stops in its text and can filter typed keys. Key presses are
 * checked on both routes into the field, while validation, fixup and value reading strip the stops
 * before handing over to QSpinBox.
 */
#include "qt/UpDownEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "qt/QtText.h"

namespace {

QString WithoutSeparators(QString text) { return text.remove(QLatin1Char('.')); }

int DigitsOf(int value) {
    int digits = 1;
    // Division truncates toward zero, so negatives need no negation; 1500 takes three steps and
    // gives 4, and 0 gives 1.
    for (; value >= 10 || value <= -10; value /= 10) ++digits;
    return digits;
}

}  // namespace

UpDownEdit::UpDownEdit(QWidget* parent) : QSpinBox(parent) { lineEdit()->installEventFilter(this); }

bool UpDownEdit::AcceptsTyped(QChar typed) const {
    if (!filtered_) return true;
    const QLineEdit* field = lineEdit();
    const bool digit = typed >= QLatin1Char('0') && typed <= QLatin1Char('9');
    // Full stops count toward the length: with a maximum of 999, "1.5" is already full. A
    // selection lets the digit through because typing replaces it.
    if (digit && field->text().size() >= DigitsOf(maximum()) && !field->hasSelectedText()) return false;
    return digit || typed == QLatin1Char('.') || typed == QLatin1Char('\b');
}

// Only typed characters meet the filter; Delete, arrows, Enter, Escape, Tab
// and shortcuts do what they always do.
bool UpDownEdit::Refuses(const QKeyEvent& key) const {
    const QChar typed = TypedCharacter(key);
    return !typed.isNull() && !AcceptsTyped(typed);
}

void UpDownEdit::keyPressEvent(QKeyEvent* event) {
    // Accepted although refused, so that the key does not travel on to the parent widget.
    if (Refuses(*event)) return event->accept();
    QSpinBox::keyPressEvent(event);
}

bool UpDownEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && Refuses(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QSpinBox::eventFilter(watched, event);
}

QValidator::State UpDownEdit::validate(QString& text, int& pos) const {
    QString digits = WithoutSeparators(text);
    // The cursor shifts left by the stops before it: in "1.500", position 3 becomes 2 in "1500".
    int digitsPos = pos - static_cast<int>(text.left(pos).count(QLatin1Char('.')));
    const QValidator::State state = QSpinBox::validate(digits, digitsPos);
    if (state == QValidator::Invalid || digits == text) return state;
    // A separator stays while the user types; the value decides at the end.
    return QValidator::Intermediate;
}

int UpDownEdit::valueFromText(const QString& text) const { return QSpinBox::valueFromText(WithoutSeparators(text)); }

// Runs when editing ends on Intermediate text; without the stops, "1.500" can then validate as
// Acceptable.
void UpDownEdit::fixup(QString& input) const {
    input = WithoutSeparators(input);
    QSpinBox::fixup(input);
}
