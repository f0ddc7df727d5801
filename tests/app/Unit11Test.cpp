#include "app/Unit11.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QWindow>

#include "FileBytes.h"
#include "TempDir.h"
#include "VelkoranIcons.h"

// The pictures live in the program's static library, as in the program.
static void InitProgramResources() { Q_INIT_RESOURCE(velkoran); }

namespace {

// The list the build renders, compiles in and installs is the list the
// program asks for, each picture at its size.
TEST(ProgramIcon, EverySizeIsCompiledInAtItsSize) {
    InitProgramResources();
    for (const int size : kIconSizes) {
        SCOPED_TRACE(size);
        const QImageReader icon(QStringLiteral(":/images/icons/velkoran-%1.png").arg(size));
        EXPECT_EQ(icon.size(), QSize(size, size));
    }
}

TEST(SplashWindow, ShowsItsDesignAndCannotBeClosed) {
    TLoading splash;
    EXPECT_EQ(splash.windowTitle(), "Das Programm wird geladen...");
    EXPECT_EQ(splash.size(), QSize(280, 192));
    EXPECT_EQ(splash.Status(), "Initialisiere Hauptfenster...");
    EXPECT_EQ(splash.findChild<QLabel*>("Label2")->text(), "Bitte haben Sie einen Augenblick Geduld!");
    EXPECT_TRUE(splash.findChild<QLabel*>("Label2")->font().bold());
    EXPECT_EQ(splash.findChild<QLabel*>("Info")->geometry(), QRect(8, 168, 265, 17));
    // A splash window without any title bar.
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.windowType(), Qt::SplashScreen);
    EXPECT_TRUE(splash.StaysOnTop());
}

// Hidden in between, the splash would not be painted again before start-up
// ends.
class HideCounter : public QObject {
public:
    int hides = 0;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Hide) ++hides;
        return false;
    }
};

TEST(SplashWindow, SwitchesLayersAndStaysVisible) {
    TLoading splash;
    splash.show();
    HideCounter counter;
    splash.installEventFilter(&counter);
    splash.SetStayOnTop(false);
    EXPECT_FALSE(splash.StaysOnTop());
    EXPECT_TRUE(splash.isVisible());
    splash.SetStatus("Suche PlugIns...");
    EXPECT_EQ(splash.Status(), "Suche PlugIns...");
    splash.SetStayOnTop(true);
    EXPECT_TRUE(splash.StaysOnTop());
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.windowHandle()->flags(), splash.windowFlags());
    EXPECT_EQ(counter.hides, 0);
}

TEST(SplashWindow, ShownOnlyWhenStartWindowIsOne) {
    TempDir dir;
    const std::string path = dir.File("VELKORAN.INI");
    EXPECT_NE(ShowSplashIfWanted(path), nullptr) << "no settings file";
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"2", false}, {"-1", false}};
    for (const auto& [value, shown] : cases) {
        WriteBytes(path, std::string("[Einstellungen]\r\nStartWindow=") + value + "\r\n");
        const std::unique_ptr<TLoading> splash = ShowSplashIfWanted(path);
        EXPECT_EQ(splash != nullptr, shown) << value;
        if (splash) {
            EXPECT_TRUE(splash->isVisible());
        }
    }
}

}  // namespace
