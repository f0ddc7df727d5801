#include "app/Unit11.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

TEST(SplashWindow, ShowsItsDesignAndCannotBeClosed) {
    TLoading splash;
    EXPECT_EQ(splash.windowTitle(), "Das Programm wird geladen...");
    EXPECT_EQ(splash.size(), QSize(280, 192));
    EXPECT_EQ(splash.Status(), "Initialisiere Hauptfenster...");
    EXPECT_EQ(splash.findChild<QLabel*>("Label2")->text(), "Bitte haben Sie einen Augenblick Geduld!");
    EXPECT_TRUE(splash.findChild<QLabel*>("Label2")->font().bold());
    EXPECT_EQ(splash.findChild<QLabel*>("Info")->geometry(), QRect(8, 168, 265, 17));
    EXPECT_FALSE(splash.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(splash.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(splash.StaysOnTop());
}

TEST(SplashWindow, SwitchesLayersAndStaysVisible) {
    TLoading splash;
    splash.show();
    splash.SetStayOnTop(false);
    EXPECT_FALSE(splash.StaysOnTop());
    EXPECT_TRUE(splash.isVisible());
    splash.SetStatus("Suche PlugIns...");
    EXPECT_EQ(splash.Status(), "Suche PlugIns...");
    splash.SetStayOnTop(true);
    EXPECT_TRUE(splash.StaysOnTop());
    EXPECT_TRUE(splash.isVisible());
}

}  // namespace
