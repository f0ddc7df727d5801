// Example plug-in "Zeichenstatistik": a menu entry that shows how many
// characters of each class the password in the main window holds, its
// length, and how strong passwords of the main window's settings are (asked
// of the program through _InformStrengthQuery). Built as PLUGIN01.DLL.

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

#include "Cp1252Text.h"
#include "velkoran_plugin.h"

namespace {

const char* const kTitle = "Zeichenstatistik";

// The program's strength function; null for a program that hands none over.
VelkoranStrengthQuery strengthQuery = nullptr;

// The program's estimate for its current settings, or nothing.
QString StrengthText() {
    if (strengthQuery == nullptr) return {};
    static char text[8192];
    text[0] = '\0';
    strengthQuery(nullptr, text, static_cast<int32_t>(sizeof text));
    return example::FromWindows1252(text);
}

struct ClassCounts {
    int lowercase = 0;
    int uppercase = 0;
    int digits = 0;
    int umlauts = 0;
    int spaces = 0;
    int others = 0;
};

// The classes of the main window's check boxes; whatever fits none of
// them (the special characters, but also "ß") counts as special.
ClassCounts CountClasses(const QString& password) {
    ClassCounts counts;
    for (const QChar ch : password) {
        const char16_t c = ch.unicode();
        if (c >= u'a' && c <= u'z') ++counts.lowercase;
        else if (c >= u'A' && c <= u'Z') ++counts.uppercase;
        else if (c >= u'0' && c <= u'9') ++counts.digits;
        else if (QStringLiteral("ÄÖÜäöü").contains(ch)) ++counts.umlauts;
        else if (c == u' ') ++counts.spaces;
        else ++counts.others;
    }
    return counts;
}

QString StatisticsText(const QString& password) {
    const ClassCounts c = CountClasses(password);
    return QStringLiteral("Das Passwort ist %1 Zeichen lang.\n\n"
                          "Kleinbuchstaben: %2\n"
                          "Großbuchstaben: %3\n"
                          "Zahlen: %4\n"
                          "Umlaute: %5\n"
                          "Leerzeichen: %6\n"
                          "Sonderzeichen: %7")
        .arg(password.size())
        .arg(c.lowercase)
        .arg(c.uppercase)
        .arg(c.digits)
        .arg(c.umlauts)
        .arg(c.spaces)
        .arg(c.others);
}

// Only a Qt window program can show a message box.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void ShowInformation(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(kTitle), text, QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _GetDLLMenu(char* caption, char* hint) {
    example::CopyWindows1252(QStringLiteral("&Zeichenstatistik..."), caption, VELKORAN_MENU_BUFFER_SIZE);
    example::CopyWindows1252(QStringLiteral("Zeigt, wie viele Zeichen jeder Art das Passwort enthält"), hint,
                             VELKORAN_MENU_BUFFER_SIZE);
}

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoMenuClick(void* mainWindow, const char* /*settingsPath*/) {
    if (!HaveWidgets()) return;
    // The host hands over its main window, a QWidget of the same Qt.
    auto* window = static_cast<QWidget*>(mainWindow);
    const QLineEdit* field = window != nullptr ? window->findChild<QLineEdit*>(QStringLiteral("Passwort")) : nullptr;
    if (field == nullptr) {
        ShowInformation(window, QStringLiteral("Das Passwortfeld des Hauptfensters wurde nicht gefunden."));
    } else {
        QString text = field->text().isEmpty() ? QStringLiteral("Es wurde noch kein Passwort erzeugt.")
                                               : StatisticsText(field->text());
        const QString strength = StrengthText();
        if (!strength.isEmpty()) text += QStringLiteral("\n\nPasswörter der aktuellen Einstellungen:\n") + strength;
        ShowInformation(window, text);
    }
}

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformStrengthQuery(VelkoranStrengthQuery query) {
    strengthQuery = query;
}

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoClose(void* /*mainWindow*/, int32_t /*zero*/,
                                                       const char* /*settingsPath*/) {
    // The program's function must not be called once the window is gone.
    strengthQuery = nullptr;
}

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoIdentName(char* text) {
    example::CopyWindows1252(QString::fromUtf8(kTitle), text, VELKORAN_TEXT_BUFFER_SIZE);
}

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoIdentVersion(char* text) {
    example::CopyWindows1252(QStringLiteral("1.0"), text, VELKORAN_TEXT_BUFFER_SIZE);
}

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoDesignedFor(char* text) {
    example::CopyWindows1252(QStringLiteral(VELKORAN_PROGRAM_NAME " " VELKORAN_PROGRAM_VERSION), text, VELKORAN_TEXT_BUFFER_SIZE);
}

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoLicence(char* text) {
    example::CopyWindows1252(QStringLiteral("Beispiel-PlugIn, frei verwendbar"), text, VELKORAN_TEXT_BUFFER_SIZE);
}

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoShowAbout(const char* /*settingsPath*/) {
    if (!HaveWidgets()) return;
    // Called from the plug-in list, which is the active window then.
    QMessageBox::about(QApplication::activeWindow(), QStringLiteral("Über Zeichenstatistik"),
                       QStringLiteral("Zeichenstatistik 1.0\n\n"
                                      "Ein Beispiel-PlugIn für " VELKORAN_PROGRAM_NAME " " VELKORAN_PROGRAM_VERSION
                                      ": zählt die Kleinbuchstaben, "
                                      "Großbuchstaben, Zahlen, Umlaute, Leerzeichen und Sonderzeichen des "
                                      "erzeugten Passworts.\n\n"
                                      "Frei verwendbar."));
}
