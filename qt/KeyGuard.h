#pragma once
// Alt with a letter is a window's mnemonic or nothing: when no control of the
// window answers to it, Qt hands the key to the focused field, which would
// type the letter ("d" for Alt+D). This guard, installed on the application,
// swallows such keys before a text field sees them. AltGr (Ctrl+Alt where
// the system reports it so) still types "@", "€" and the like.

class QApplication;

void InstallAltLetterGuard(QApplication& application);
