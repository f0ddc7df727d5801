// The entry routine of the window program.

#include <QIcon>
#include <memory>

#include "app/Application.h"
#include "qt/Fonts.h"
#include "qt/KeyGuard.h"
#include "qt/Platform.h"
#include "app/Unit1.h"
#include "app/Unit11.h"
#include "base/Paths.h"
#include "base/ProcessGuard.h"

int main(int argc, char** argv) {
    processguard::ProtectSecrets();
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
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/images/icons/velkoran-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);

    try {
        TForm1 form(splash.get());
        splash.reset();
        if (form.CreationEnded()) return 0;
        form.show();
        form.activateWindow();
        app.exec();
    } catch (const std::exception& error) {
        CurrentPlatform().ShowError(nullptr, QString::fromUtf8(error.what()));
    }
    return 0;
}
