#pragma once
// The check at start-up for an outdated widget library: warns with
// TKonflikt when the library is older than 4.72, unless the user asked not
// to be warned again ("DontShow").

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

inline constexpr const char* kKeyDontShow = "DontShow";

// 4.72: major 4 in the high half, minor 72 in the low half.
inline constexpr std::uint32_t kMinimumWidgetLibraryVersion = (4u << 16) | 72u;

// The widget library's version as the platform reports it. The first
// non-zero answer is kept for the rest of the run, so that the check and
// the warning always show the same number.
std::uint32_t CommonControlsVersion();

// Forgets the kept version; for tests, which change the platform's answer.
void ForgetCommonControlsVersion();

// "%d.%d" of major and minor: 4.70, 4.0, 0.0.
QString VersionText(std::uint32_t version);

// Runs the check during the main window's creation. While the warning is
// open the splash window is moved to the normal layer (`setSplashOnTop` may
// be empty when there is none). Writes "DontShow" from the warning's check
// box whenever the warning was shown. False when the user chose "Programm
// &beenden": the caller ends the program before anything else happens.
bool RunVersionCheck(QWidget* mainWindow, const std::function<void(bool onTop)>& setSplashOnTop);
