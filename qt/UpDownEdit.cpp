#include "qt/UpDownEdit.h"

namespace {

QString WithoutSeparators(QString text) { return text.remove(QLatin1Char('.')); }

}  // namespace

QValidator::State UpDownEdit::validate(QString& text, int& pos) const {
    QString digits = WithoutSeparators(text);
    int digitsPos = pos - static_cast<int>(text.left(pos).count(QLatin1Char('.')));
    const QValidator::State state = QSpinBox::validate(digits, digitsPos);
    if (state == QValidator::Invalid || digits == text) return state;
    // A separator stays while the user types; the value decides at the end.
    return QValidator::Intermediate;
}

int UpDownEdit::valueFromText(const QString& text) const { return QSpinBox::valueFromText(WithoutSeparators(text)); }

void UpDownEdit::fixup(QString& input) const {
    input = WithoutSeparators(input);
    QSpinBox::fixup(input);
}
