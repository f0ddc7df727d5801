#pragma once
// Everything the windows ask of the desktop goes through here: message
// boxes and questions, the standard error display, help, opening addresses
// and the clock. Tests install a fake that records and answers.

#include <QString>

#include "VelkoranVersion.h"
#include <cstdint>

class QKeyEvent;
class QPrinter;
class QTextDocument;
class QWidget;

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

class Platform {
public:
    virtual ~Platform() = default;

    // A modal message box; `owner` may be null for the system's plain kind.
    virtual MessageAnswer ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                                      MessageIcon icon, MessageButtons buttons = MessageButtons::Ok) = 0;

    // The application's standard error display, for an error that escaped a
    // dialog or an event handler.
    virtual void ShowError(QWidget* owner, const QString& text) = 0;

    // Opens the help file at a topic number.
    virtual void ShowHelp(QWidget* owner, int topic) = 0;

    // Opens a web or "mailto:" address; false when nothing could open it.
    virtual bool OpenUrl(const QString& url) = 0;

    // The save dialog (no overwrite question of its own; a folder that does
    // not exist and a write-protected file are refused while it stays open):
    // the chosen file's path, or empty when the user cancelled.
    virtual QString ChooseSaveFile(QWidget* owner, const QString& title, const QString& filter) = 0;

    // The print dialog for `printer` (printer and number of copies); true
    // when the user confirmed it.
    virtual bool ChoosePrinter(QWidget* owner, QPrinter& printer) = 0;

    // One print job of `document` on `printer`; false when it failed.
    virtual bool PrintDocument(QPrinter& printer, QTextDocument& document) = 0;

    // The version of the widget library the windows rely on: the major
    // number in the high 16 bits, the minor in the low 16 bits; 0 when it
    // cannot be read. Here Qt's runtime version, on Windows the file version
    // of comctl32.dll.
    virtual std::uint32_t WidgetLibraryVersion() = 0;

    // 32 bits from the system's entropy source; false when it cannot be read.
    virtual bool SystemEntropy(std::uint32_t& seed) = 0;

    // Whole seconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t NowSeconds() = 0;
    // The millisecond part (0..999) of the current local time.
    virtual int LocalMilliseconds() = 0;
};

// "6.4.2" → major 6 in the high half, minor 4 in the low half; 0 when the
// text is no version.
std::uint32_t ParseWidgetLibraryVersion(const char* text);

// The platform in use: the desktop's, unless a test installed its own.
Platform& CurrentPlatform();

// The desktop's own platform, whatever is installed.
Platform& TheDesktopPlatform();

// Installs `platform` (not owned) until the returned guard is destroyed.
class ScopedPlatform {
public:
    explicit ScopedPlatform(Platform& platform);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    Platform* previous_;
};

// The kinds of message the windows show, each with its caption and icon.

// A refusal of the user's input: caption "Fehler", the warning icon (the
// pattern editor and its name dialog use the error icon).
void ShowRefusal(QWidget* owner, const QString& text, MessageIcon icon = MessageIcon::Warning);

// A question with the buttons Ja and Nein and the question icon; true for Ja.
bool AskYesNo(QWidget* owner, const QString& text, const QString& caption);

// A completion or a cancelled run: the information icon, caption
// "Information" unless another is given ("Vorgang beendet").
void ShowCompletion(QWidget* owner, const QString& text, const QString& caption = QStringLiteral("Information"));

// The help key of every window: F1 alone (from the keypad too), never with
// Shift, Ctrl, Alt or Meta, which the fields may use for keys of their own.
bool IsHelpKey(const QKeyEvent& event);

// A window's help topic, opened over the window by its help button and by
// the help key.
class WindowHelp {
public:
    WindowHelp(QWidget* window, int topic) : window_(window), topic_(topic) {}

    void Show() const;
    // For the window's key handling: opens the topic on the help key and
    // says whether it did.
    bool OpenOnHelpKey(const QKeyEvent& event) const;

private:
    QWidget* window_;
    int topic_;
};

// Loads Qt's own German texts (standard buttons, file and print dialogs,
// shortcut names such as "Strg+Z"), whatever the system's language: the
// program speaks German. False when the translation is not installed.
bool LoadQtTranslations();

// Tells the user that the settings file could not be written, and why.
void ReportSettingsWriteError(QWidget* owner, int error);

// The application's title, the caption of the standard error display.
inline constexpr const char* kApplicationTitle = "Velkoran " VELKORAN_VERSION;
