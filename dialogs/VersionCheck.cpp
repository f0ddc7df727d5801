/*
 * Decides at start-up whether to warn about an old widget library and whether the program goes on.
 * RunVersionCheck reads the stored choice and the version, shows the dialog if needed, then writes
 * the choice back. The dialog takes its number from the same kept version.
 */
#include "dialogs/VersionCheck.h"

#include <QString>
#include <memory>

#include "qt/Platform.h"
#include "base/SettingsFile.h"
#include "base/Paths.h"
#include "dialogs/Unit6.h"

namespace {

std::uint32_t keptVersion = 0;

}  // namespace

std::uint32_t CommonControlsVersion() {
    // A failed read gives 0 and is tried again next time.
    if (keptVersion == 0) keptVersion = CurrentPlatform().WidgetLibraryVersion();
    return keptVersion;
}

void ForgetCommonControlsVersion() { keptVersion = 0; }

QString VersionText(std::uint32_t version) {
    // The minor half prints unpadded, so 0x00040005 gives "4.5".
    return QString::asprintf("%d.%d", static_cast<int>(version >> 16), static_cast<int>(version & 0xFFFFu));
}

bool RunVersionCheck(QWidget* mainWindow, const std::function<void(bool onTop)>& setSplashOnTop) {
    const std::int32_t dontShow = settings::ReadInt(SettingsFile, kSectionSettings, kKeyDontShow, 0);
    const std::uint32_t version = CommonControlsVersion();
    // The packed halves compare as one number: 5.0 (0x50000) passes, 4.70 (0x40046) does not. A
    // failed read, 0, warns too.
    if (dontShow != 0 || version >= kMinimumWidgetLibraryVersion) return true;

    // The warning must not hide behind the splash window.
    if (setSplashOnTop) setSplashOnTop(false);
    int result = 0;
    bool dontShowAgain = false;
    {
        const auto dialog = std::make_unique<TKonflikt>(mainWindow);
        result = dialog->exec();
        dontShowAgain = dialog->DontShowAgain();
    }
    if (const int error = settings::WriteInt(SettingsFile, kSectionSettings, kKeyDontShow, dontShowAgain ? 1 : 0))
        ReportSettingsWriteError(mainWindow, error);
    // The close box gives 0 and so goes on like "&Weiter".
    if (result == TKonflikt::kQuit) return false;
    if (setSplashOnTop) setSplashOnTop(true);
    return true;
}
