#pragma once
// The boundary between the program's Windows-1252 texts and Qt's strings,
// and the guard that keeps unstorable characters out of edit fields.

#include <QString>
#include <string>

class QKeyEvent;
class QLineEdit;

// Windows-1252 bytes to a QString.
QString FromProgramText(const std::string& text);

// A QString to Windows-1252 bytes; characters without a byte are dropped.
// Fields guarded below never hold any.
std::string ToProgramText(const QString& text);

// True when every character of `text` has a Windows-1252 byte and is no line
// break; otherwise `bad` receives the first offending character.
bool IsProgramText(const QString& text, char32_t* bad = nullptr);

// A German message naming a character the program cannot store.
QString UnstorableCharacterMessage(char32_t character);

// A German message for text longer than a field's capacity.
QString TooLongMessage(int capacity, int length);

// Refuses an edit of `edit` that would put a character into it that the
// program cannot store (outside Windows-1252, or a line break), or, with a
// capacity, more characters than it holds: the field keeps its previous
// text and the user is told why. Nothing is cut or replaced silently.
void GuardProgramText(QLineEdit* edit, int capacity = 0);

// The character a key press types, as a key filter sees it: a printable
// character, or backspace; null for editing keys such as Delete (which X11
// sends with the text 0x7F), arrows, function keys and shortcuts.
QChar TypedCharacter(const QKeyEvent& event);
