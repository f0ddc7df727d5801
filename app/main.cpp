// The entry routine of the window program.

#include <QIcon>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/Application.h"
#include "qt/Fonts.h"
#include "qt/KeyGuard.h"
#include "qt/QuitAfterFirstExpose.h"
#include "qt/Platform.h"
#include "app/Unit1.h"
#include "app/Unit11.h"
#include "base/Paths.h"
#include "base/ProcessGuard.h"
#include "VelkoranIcons.h"
#include "VelkoranVersion.h"

namespace {

const char* const kHelpText = R"(Aufruf: velkoran [--help | --version]

Velkoran ist ein Passwort-Generator: Er erzeugt Passwörter aus Zeichen-Typen
und einer Längenangabe oder aus einem Muster, einzeln oder als Liste. Dies ist
das Fensterprogramm; alles Weitere wird in seinen Fenstern eingestellt, es
nimmt keine anderen Optionen an.

  --help     zeigt diese Hilfe
  --version  zeigt die Version des Programms

Wo die Dateien liegen: Ist das Verzeichnis des Programms beschreibbar (eine
eigene Kopie, das Build-Verzeichnis), liegen die Einstellungen VELKORAN.INI
und die Codetabelle VELKORAN.COD neben dem Programm, sonst und bei einem
installierten Programm (dessen Hilfe in ../share/velkoran liegt) in
$XDG_CONFIG_HOME/velkoran, ohne diese Variable in ~/.config/velkoran; das
Verzeichnis wird beim ersten Start angelegt. PlugIns (PLUGIN??.DLL) werden
nur neben dem Programm gesucht.

Passwörter auf der Kommandozeile: velkoran-cli --help
Mehr in den Handbuchseiten: man velkoran, man velkoran-cli
)";

// --help and --version answer before any window exists, so they need no
// display; every other argument is left to Qt and otherwise ignored.
bool AnsweredOnCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelpText, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("velkoran " VELKORAN_VERSION "\n", stdout);
            return true;
        }
    }
    return false;
}

// With VELKORAN_QUIT_AFTER_SHOW=1 the program ends once its main window is
// shown: bench/start-bench.sh times the start to the moment a user sees it.
bool QuitAfterShowAsked() {
    const char* value = std::getenv("VELKORAN_QUIT_AFTER_SHOW");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    processguard::ProtectSecrets();
    if (AnsweredOnCommandLine(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
    // The pictures live in a static library, which the linker would drop.
    Q_INIT_RESOURCE(velkoran);
    SetProgramDirectory(FindProgramDirectory());
    VelkoranApplication app(argc, argv);
    InstallAltLetterGuard(app);
    LoadQtTranslations();
    LoadProgramFonts();

    std::unique_ptr<TLoading> splash = ShowSplashIfWanted(SettingsFile);

    QApplication::setApplicationName(QStringLiteral("Velkoran"));
    QIcon icon;
    for (int size : kIconSizes) {
        icon.addFile(QStringLiteral(":/images/icons/velkoran-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);

    try {
        TForm1 form(splash.get());
        splash.reset();
        if (form.CreationEnded()) return 0;
        form.show();
        QuitAfterFirstExpose quitAfterShow;
        if (QuitAfterShowAsked()) form.windowHandle()->installEventFilter(&quitAfterShow);
        form.activateWindow();
        app.exec();
    } catch (const std::exception& error) {
        CurrentPlatform().ShowError(nullptr, QString::fromUtf8(error.what()));
    }
    return 0;
}
