// The main of every window test: an offscreen QApplication, then the tests.
// Test discovery runs this program at build time without the test
// environment, so the platform is chosen here too.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "qt/Platform.h"
#include "qt/Fonts.h"
#include "qt/KeyGuard.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        static std::string runtime = "/tmp/velkoran-runtime-" + std::to_string(getuid());
        mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    InstallAltLetterGuard(app);
    // As the program does: Qt's own texts in German.
    LoadQtTranslations();
    LoadProgramFonts();
    return RUN_ALL_TESTS();
}
