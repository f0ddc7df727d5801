#pragma once
// The boundary between the program's Windows-1252 texts and Qt's strings,
// and the guard that keeps unstorable characters out of edit fields.

#include <QString>
#include <string>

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

// Refuses an edit of `edit` that would put a character into it that the
// program cannot store (outside Windows-1252, or a line break): the field
// keeps its previous text and the user is told which character it was.
void GuardProgramText(QLineEdit* edit);
