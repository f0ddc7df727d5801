// Example plug-in "Zwischenablage": a menu entry that copies the password
// to the clipboard and clears the clipboard after 30 seconds if it still
// holds that password, as password managers do. Built as PLUGIN02.DLL.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include "Cp1252Text.h"
#include "velkoran_plugin.h"

namespace {

const char* const kTitle = "Zwischenablage";
constexpr int kClearAfterMs = 30 * 1000;

// Lives from the first copy until _DoClose: nothing of the plug-in may
// outlive that call, since the library is unloaded right after it.
QTimer* clearTimer = nullptr;
QString copiedPassword;

bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Leaves the clipboard alone when the user has copied something else since.
void ClearIfStillOurs() {
    if (!copiedPassword.isEmpty() && QGuiApplication::clipboard()->text() == copiedPassword) {
        QGuiApplication::clipboard()->clear();
    }
    copiedPassword.clear();
}

void Copy(const QString& password) {
    auto* data = new QMimeData;
    data->setText(password);
    // Asks clipboard managers not to keep the password in their history.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
    copiedPassword = password;
    if (clearTimer == nullptr) {
        clearTimer = new QTimer(QCoreApplication::instance());
        clearTimer->setObjectName(QStringLiteral("ZwischenablageLeeren"));
        clearTimer->setSingleShot(true);
        clearTimer->setInterval(kClearAfterMs);
        QObject::connect(clearTimer, &QTimer::timeout, ClearIfStillOurs);
    }
    clearTimer->start();  // a new copy counts its 30 seconds anew
}

}  // namespace

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _GetDLLMenu(char* caption, char* hint) {
    example::CopyWindows1252(QStringLiteral("&Passwort in die Zwischenablage"), caption, VELKORAN_MENU_BUFFER_SIZE);
    example::CopyWindows1252(QStringLiteral("Kopiert das Passwort und leert die Zwischenablage nach 30 Sekunden"),
                             hint, VELKORAN_MENU_BUFFER_SIZE);
}

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoMenuClick(void* mainWindow, const char* /*settingsPath*/) {
    if (!HaveWidgets()) return;
    auto* window = static_cast<QWidget*>(mainWindow);
    const QLineEdit* field = window != nullptr ? window->findChild<QLineEdit*>(QStringLiteral("Passwort")) : nullptr;
    if (field != nullptr && !field->text().isEmpty()) {
        Copy(field->text());
        return;
    }
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(kTitle),
                    field == nullptr ? QStringLiteral("Das Passwortfeld des Hauptfensters wurde nicht gefunden.")
                                     : QStringLiteral("Es wurde noch kein Passwort erzeugt."),
                    QMessageBox::Ok, window);
    box.exec();
}

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoClose(void* /*mainWindow*/, int32_t /*zero*/,
                                                        const char* /*settingsPath*/) {
    if (!HaveWidgets()) return;
    delete clearTimer;
    clearTimer = nullptr;
    ClearIfStillOurs();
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
