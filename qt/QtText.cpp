/*
 * Converts text between Windows-1252 bytes and Qt strings, and holds edit fields to text the
 * program can store. The guard hooks a field's change signal, tests the new text for storable
 * characters and then for length, and on refusal restores the last accepted text before reporting
 * why.
 */
#include "qt/QtText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <memory>

#include "qt/Platform.h"
#include "base/Cp1252.h"

QString FromProgramText(const std::string& text) {
    return QString::fromStdString(cp1252::ToUtf8(text));
}

std::string ToProgramText(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (char32_t c : text.toStdU32String()) {
        const int byte = cp1252::FromCodepoint(c);
        // A negative result means no byte exists; 0 is skipped too, so the output holds no NUL.
        if (byte > 0) out += static_cast<char>(byte);
    }
    return out;
}

bool IsProgramText(const QString& text, char32_t* bad) {
    for (char32_t c : text.toStdU32String()) {
        if (cp1252::FromCodepoint(c) < 0 || c == U'\r' || c == U'\n') {
            if (bad) *bad = c;
            return false;
        }
    }
    return true;
}

QString UnstorableCharacterMessage(char32_t character) {
    if (character == U'\r' || character == U'\n') {
        return QStringLiteral("Zeilenumbrüche kann dieses Feld nicht aufnehmen.");
    }
    cp1252::ConversionError error;
    error.codepoint = character;
    return QString::fromStdString(cp1252::DescribeError(error));
}

QString TooLongMessage(int capacity, int length) {
    return QStringLiteral("Dieses Feld nimmt höchstens %1 Zeichen auf; der Text hätte %2 Zeichen. "
                          "Er wurde nicht übernommen.")
        .arg(capacity)
        .arg(length);
}

void GuardProgramText(QLineEdit* edit, int capacity) {
    // The last text the field held that the program can store.
    auto accepted = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, accepted, capacity](const QString& text) {
        char32_t bad = 0;
        QString refusal;
        if (!IsProgramText(text, &bad)) {
            refusal = UnstorableCharacterMessage(bad);
        } else if (capacity > 0 && text.size() > capacity) {
            // The character check comes first, so each character left is a single UTF-16 unit and
            // size() counts the bytes to store. Capacity 0 sets no limit.
            refusal = TooLongMessage(capacity, static_cast<int>(text.size()));
        } else {
            *accepted = text;
            return;
        }
        // Read before setText moves the cursor. Typing one bad character into "abc" after the "a"
        // gives cursor 2 and sizes 4 and 3, so it returns to 1.
        const int cursor = edit->cursorPosition() - static_cast<int>(text.size() - accepted->size());
        edit->setText(*accepted);
        edit->setCursorPosition(std::max(0, cursor));
        ShowRefusal(edit->window(), refusal);
    });
}

QChar TypedCharacter(const QKeyEvent& event) {
    // Tested ahead of the modifiers and isPrint(), which would otherwise turn it into null.
    if (event.key() == Qt::Key_Backspace) return QLatin1Char('\b');
    if ((event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) return {};
    const QString text = event.text();
    if (text.isEmpty() || !text.front().isPrint()) return {};
    return text.front();
}
