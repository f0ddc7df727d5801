/*
 * Checks the start-up warning about an old widget library: when RunVersionCheck shows the
 * TKonflikt dialog, what each answer returns and stores, and how the dialog looks and behaves. The
 * first fixture runs the whole check with a settings file in a temporary directory; a timer finds
 * the dialog while the check waits on it, notes its state and gives the answer. The second fixture
 * builds the dialog directly. The version is taken from the fake platform and then kept for the
 * run, so ForgetCommonControlsVersion must be called before a test or a round sets another one.
 */
#include "dialogs/Unit6.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "FakePlatform.h"
#include "FileBytes.h"
#include "FormTest.h"
#include "TempDir.h"
#include "base/Paths.h"
#include "dialogs/VersionCheck.h"

namespace {

// The major part fills the upper 16 bits, so plain number order is version order: 4.71 is 262215,
// 4.72 is 262216, 5.0 is 327680 and 3.99 is 196707. Both parts must stay within 65535.
constexpr std::uint32_t Version(std::uint32_t major, std::uint32_t minor) { return (major << 16) | minor; }

QPushButton* Button(QWidget& dialog, const char* name) { return FindChild<QPushButton>(dialog, name); }
QCheckBox* Box(QWidget& dialog) { return FindChild<QCheckBox>(dialog, "CheckBox1"); }
QLabel* VersionLabel(QWidget& dialog) { return FindChild<QLabel>(dialog, "Version"); }

// The user's answers to the warning.
void Continue(TKonflikt& d) { QTest::mouseClick(Button(d, "Button1"), Qt::LeftButton); }
void Quit(TKonflikt& d) { QTest::mouseClick(Button(d, "Button2"), Qt::LeftButton); }
// Closes without a button, as the window's own close box does; the program is then expected to go
// on.
void CloseBox(TKonflikt& d) { d.close(); }
// Changes the box but leaves the dialog open, so an answer has to follow it.
void Tick(TKonflikt& d) { QTest::mouseClick(Box(d), Qt::LeftButton); }

// What the test saw of the warning while it was open.
struct SeenWarning {
    // Values are copied here because the dialog no longer exists when the test looks at them. The
    // order of the fields is the order of the braces in Check.
    QString version;
    std::vector<bool> splashCalls;  // the layer changes made before it showed
    QWidget* parent;
    bool modal;
    bool ticked;
    QPoint position;
};

class VersionCheckTest : public ::testing::Test {
protected:
    // Directory and kept version are global state. Both are set for each test, so no result
    // depends on which test ran before.
    void SetUp() override {
        previousDirectory = ProgramDirectory;
        SetProgramDirectory(dir.Path());
        ForgetCommonControlsVersion();
    }
    // Later tests get back the directory they had, and no version from this fake stays behind for
    // them.
    void TearDown() override {
        ForgetCommonControlsVersion();
        SetProgramDirectory(previousDirectory);
    }

    // Runs the check as the main window's creation does, with a splash
    // window or without; a warning that shows is recorded and answered with
    // `answer`.
    bool Check(const std::function<void(TKonflikt&)>& answer = Continue, bool withSplash = true) {
        // Makes seen describe this run alone, so a size of 1 means one warning now. splashCalls is
        // not cleared here; a test that runs the check several times and looks at it must do so
        // itself.
        seen.clear();
        QTimer watch;
        // The check blocks in the dialog's own event loop, where this timer still fires, so
        // polling finds the dialog from inside the call.
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<TKonflikt*>(QApplication::activeModalWidget());
            // Too early, or no warning is coming: the timer tries again after 5 ms, and ends with
            // this function if the check returns first.
            if (dialog == nullptr || !dialog->isVisible()) return;
            // Stopped before anything below handles events. Waiting for the window or sending the
            // answer could otherwise fire the timer again and answer the same dialog twice.
            watch.stop();
            // Keys go to the active window, as the user's do.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            // splashCalls is copied at this moment, which separates the calls made before the
            // warning from those that follow the answer.
            seen.push_back({VersionLabel(*dialog)->text(), splashCalls, dialog->parentWidget(), dialog->isModal(),
                            Box(*dialog)->isChecked(), dialog->pos()});
            // The answer has to close the dialog, for the timer is stopped and nobody else will;
            // the check would not return.
            answer(*dialog);
        });
        watch.start();
        // Passes an empty callback, which stands for a start without a splash window.
        if (!withSplash) return RunVersionCheck(&mainWindow, {});
        return RunVersionCheck(&mainWindow, [this](bool onTop) { splashCalls.push_back(onTop); });
    }

    bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    FakePlatform platform;
    ScopedPlatform scopedPlatform{platform};
    TempDir dir;
    std::string previousDirectory;
    QWidget mainWindow;
    std::vector<bool> splashCalls;
    std::vector<SeenWarning> seen;
};

TEST_F(VersionCheckTest, WarnsOnlyAboutVersionsBelow472WhileDontShowIs0) {
    // A null settings means that no file exists, a null label that no warning may come. The file's
    // text is written out byte by byte, with its line ends.
    struct Case { const char* name; std::uint32_t version; const char* settings; const char* label; };
    const Case cases[] = {
        {"4.71 without a settings file", Version(4, 71), nullptr, "4.71"},
        {"4.71 with DontShow=0", Version(4, 71), "[Einstellungen]\r\nDontShow=0\r\n", "4.71"},
        {"3.99: an older major", Version(3, 99), nullptr, "3.99"},
        {"an unreadable version", 0, nullptr, "0.0"},
        {"4.72", Version(4, 72), nullptr, nullptr},
        {"5.80", Version(5, 80), nullptr, nullptr},
        {"5.0: a newer major with a small minor", Version(5, 0), nullptr, nullptr},
        {"4.70 with DontShow=1", Version(4, 70), "[Einstellungen]\r\nDontShow=1\r\n", nullptr},
        {"0.0 with DontShow=1", 0, "[Einstellungen]\r\nDontShow=1\r\n", nullptr},
        {"4.70 with DontShow=-1: any value but 0", Version(4, 70), "[einstellungen]\r\ndontshow=-1\r\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the version of the round before would still be used, and the new value
        // below would go unnoticed.
        ForgetCommonControlsVersion();
        // Does nothing when no file is there, so the first round needs no special case.
        std::filesystem::remove(SettingsFile);
        if (c.settings) WriteBytes(SettingsFile, c.settings);
        platform.widgetLibraryVersion = c.version;
        splashCalls.clear();

        EXPECT_TRUE(Check());
        if (c.label) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].version, c.label);
            // Holds for both kinds of warned case: the default answer leaves the box unticked and
            // stores 0, and the file is created when there was none.
            EXPECT_EQ(ReadBytes(SettingsFile), "[Einstellungen]\r\nDontShow=0\r\n");
        } else {
            EXPECT_TRUE(seen.empty());
            // Nothing else happens: no write, no layer change.
            if (c.settings) {
                // Byte for byte the same, so even the lower-case names in the last case are
                // neither rewritten nor put in order.
                EXPECT_EQ(ReadBytes(SettingsFile), c.settings);
            } else {
                EXPECT_FALSE(Exists(SettingsFile));
            }
            EXPECT_TRUE(splashCalls.empty());
        }
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(VersionCheckTest, EveryWayOfClosingStoresTheCheckBoxAndOnlyBeendenEndsTheProgram) {
    // goesOn is the result expected of the check, stored the value of DontShow it must leave
    // behind.
    struct Case {
        const char* name;
        std::function<void(TKonflikt&)> answer;
        bool goesOn;
        const char* stored;
    };
    const Case cases[] = {
        {"Weiter", Continue, true, "0"},
        {"ticked, Weiter", [](TKonflikt& d) { Tick(d); Continue(d); }, true, "1"},
        {"close box", CloseBox, true, "0"},
        {"ticked, close box", [](TKonflikt& d) { Tick(d); CloseBox(d); }, true, "1"},
        {"Esc", [](TKonflikt& d) { QTest::keyClick(&d, Qt::Key_Escape); }, true, "0"},
        {"Programm beenden", Quit, false, "0"},
        {"ticked, Programm beenden", [](TKonflikt& d) { Tick(d); Quit(d); }, false, "1"},
    };
    platform.widgetLibraryVersion = Version(4, 71);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A value of 0 left by an earlier case would not show a wrong write.
        WriteBytes(SettingsFile, "[Einstellungen]\r\nWin_X=5\r\nDontShow=0\r\n");
        splashCalls.clear();

        // The answer alone decides the result. The tick changes just the stored value, which is
        // why most ways of closing are tried with and without it.
        EXPECT_EQ(Check(c.answer), c.goesOn);
        ASSERT_EQ(seen.size(), 1u);
        // The file holds DontShow=0 at this point, so the box has to open unticked.
        EXPECT_FALSE(seen[0].ticked);
        // The splash window leaves the top layer before the warning shows and
        // returns to it only when the start-up goes on.
        EXPECT_EQ(seen[0].splashCalls, std::vector<bool>{false});
        // A start that goes on gives {false, true}; one that ends leaves the splash window down
        // and gives {false}.
        const std::vector<bool> expectedCalls = c.goesOn ? std::vector<bool>{false, true} : std::vector<bool>{false};
        EXPECT_EQ(splashCalls, expectedCalls);
        // Win_X=5 stands in for the other settings: storing the choice must replace one value and
        // keep the rest of the section.
        EXPECT_EQ(ReadBytes(SettingsFile), std::string("[Einstellungen]\r\nWin_X=5\r\nDontShow=") + c.stored + "\r\n");
        // Destroyed once it has closed.
        EXPECT_TRUE(mainWindow.findChildren<TKonflikt*>().empty());
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(VersionCheckTest, TickingTheBoxSilencesTheWarningAtTheNextStart) {
    platform.widgetLibraryVersion = Version(4, 70);
    EXPECT_TRUE(Check([](TKonflikt& d) { Tick(d); Continue(d); }));
    ASSERT_EQ(seen.size(), 1u);

    ForgetCommonControlsVersion();  // a new run
    splashCalls.clear();
    EXPECT_TRUE(Check());
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(splashCalls.empty());
    // The second run shows nothing and so writes nothing; the 1 is the one stored by the first.
    EXPECT_EQ(ReadBytes(SettingsFile), "[Einstellungen]\r\nDontShow=1\r\n");
}

TEST_F(VersionCheckTest, WorksWithoutASplashWindow) {
    platform.widgetLibraryVersion = Version(4, 71);
    EXPECT_TRUE(Check(Continue, false));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FALSE(Check(Quit, false));
    // Again 1 and not 2, since Check empties the list at its start.
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(VersionCheckTest, WarningIsOwnedByTheMainWindowModalAndCentredOnTheScreen) {
    // A small window in the corner, so that a dialog centred over its owner would land elsewhere
    // than one centred on the screen.
    mainWindow.setGeometry(10, 10, 100, 50);
    platform.widgetLibraryVersion = Version(4, 71);
    EXPECT_TRUE(Check());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].parent, &mainWindow);
    EXPECT_TRUE(seen[0].modal);
    // The available area leaves out panels and may not begin at 0, hence left() and top(). With an
    // area of 800 by 600 at the origin the dialog of 394 by 212 stands at (203, 194).
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(seen[0].position, QPoint(screen.left() + (screen.width() - 394) / 2,
                                       screen.top() + (screen.height() - 212) / 2));
}

TEST_F(VersionCheckTest, TheFirstVersionReadIsKeptForTheRun) {
    platform.widgetLibraryVersion = Version(4, 71);
    // This first call fixes 4.71 for the run. Had the check asked again it would have got 4.72 and
    // shown nothing.
    EXPECT_EQ(CommonControlsVersion(), Version(4, 71));
    // The library cannot change while the program runs; a second answer
    // changes neither the check nor the label.
    platform.widgetLibraryVersion = Version(4, 72);
    EXPECT_TRUE(Check());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].version, "4.71");
    platform.widgetLibraryVersion = Version(4, 0);
    // Built without the check, the dialog still shows the kept 4.71 and not the 4.0 the fake would
    // now report.
    TKonflikt dialog(&mainWindow);
    EXPECT_EQ(VersionLabel(dialog)->text(), "4.71");
}

TEST_F(VersionCheckTest, AFailedReadIsNotKept) {
    platform.widgetLibraryVersion = 0;
    EXPECT_TRUE(Check());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].version, "0.0");
    // No ForgetCommonControlsVersion here, on purpose: a kept 0 would come back from the next
    // call, whereas 6.4 shows that the platform was asked again.
    platform.widgetLibraryVersion = Version(6, 4);
    EXPECT_EQ(CommonControlsVersion(), Version(6, 4));
    EXPECT_TRUE(Check());
    EXPECT_TRUE(seen.empty());
}

TEST_F(VersionCheckTest, AStoreThatFailsIsReportedAndTheChoiceStillCounts) {
    platform.widgetLibraryVersion = Version(4, 71);
    WriteBytes(SettingsFile, "[Einstellungen]\r\nDontShow=0\r\n");
    // Read-only for everyone, so that storing the tick is refused.
    ASSERT_EQ(chmod(SettingsFile.c_str(), 0444), 0);
    // The failed store does not turn "Programm beenden" into going on: the result is still false.
    EXPECT_FALSE(Check([](TKonflikt& d) { Tick(d); Quit(d); }));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Die Einstellungen konnten nicht in der Datei „" + SettingsFile +
                                             "“ gespeichert werden: Zugriff verweigert.");
    EXPECT_EQ(platform.messages[0].caption, "Fehler");
    EXPECT_EQ(ReadBytes(SettingsFile), "[Einstellungen]\r\nDontShow=0\r\n");
}

TEST_F(VersionCheckTest, KeyboardAloneAnswersTheWarning) {
    platform.widgetLibraryVersion = Version(4, 71);
    // Enter on the button that has the focus when the warning opens.
    QString focused;
    EXPECT_TRUE(Check([&](TKonflikt& d) {
        focused = QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Reached just when Enter did not close the dialog. It ends the wait with the opposite
        // answer, so the test fails instead of hanging.
        if (d.isVisible()) d.done(TKonflikt::kQuit);
    }));
    EXPECT_EQ(focused, "Button1");
    EXPECT_EQ(ReadBytes(SettingsFile), "[Einstellungen]\r\nDontShow=0\r\n");

    // Alt+H ticks the box (a mnemonic clicks a moment later) and moves the
    // focus there; Tab twice reaches "Programm &beenden", Enter presses it.
    EXPECT_FALSE(Check([&](TKonflikt& d) {
        QTest::keyClick(&d, Qt::Key_H, Qt::AltModifier);
        // Waits in steps of 10 ms, about a second at most, and goes on as soon as the box is
        // ticked.
        for (int i = 0; i < 100 && !Box(d)->isChecked(); ++i) QTest::qWait(10);
        // The focus is read anew for each key: the first Tab leads from the check box to Button1,
        // the second from there to Button2.
        for (int i = 0; i < 2; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focused = QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Again the answer opposite to the expected one, so a key that had no effect cannot pass
        // unseen.
        if (d.isVisible()) d.done(TKonflikt::kGoOn);
    }));
    EXPECT_EQ(focused, "Button2");
    EXPECT_EQ(ReadBytes(SettingsFile), "[Einstellungen]\r\nDontShow=1\r\n");

    // The box ticked by Alt+H or by a click, then Enter: the start goes on.
    const std::pair<const char*, std::function<void(TKonflikt&)>> ticks[] = {
        {"Alt+H", [](TKonflikt& d) { QTest::keyClick(&d, Qt::Key_H, Qt::AltModifier); }},
        {"a click", [](TKonflikt& d) { QTest::mouseClick(Box(d), Qt::LeftButton, {}, QPoint(6, Box(d)->height() / 2)); }},
    };
    for (const auto& [name, tick] : ticks) {
        SCOPED_TRACE(name);
        // The round before has stored 1, which would keep the warning from showing at all.
        WriteBytes(SettingsFile, "[Einstellungen]\r\nDontShow=0\r\n");
        // Written as tick = tick because before C++20 a lambda may not capture a name from a
        // structured binding directly; this makes a copy of its own.
        EXPECT_TRUE(Check([&, tick = tick](TKonflikt& d) {
            tick(d);
            for (int i = 0; i < 100 && !Box(d)->isChecked(); ++i) QTest::qWait(10);
            // Read before Enter is sent, as the dialog and its focus are gone afterwards.
            focused = QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (d.isVisible()) d.done(TKonflikt::kQuit);
        }));
        // The check box does not use up Enter, so the key goes to the default button and the start
        // goes on.
        EXPECT_EQ(focused, "CheckBox1");
        EXPECT_EQ(ReadBytes(SettingsFile), "[Einstellungen]\r\nDontShow=1\r\n");
    }
}

// For the dialog on its own, made without the check: no settings are read or written here, and the
// result of the dialog plays no part.
class KonfliktTest : public ::testing::Test {
protected:
    // The dialog takes its number from the kept version, so one left by another test would show up
    // in its label.
    void SetUp() override { ForgetCommonControlsVersion(); }
    void TearDown() override { ForgetCommonControlsVersion(); }

    FakePlatform platform;
    ScopedPlatform scopedPlatform{platform};
    QWidget owner;
};

TEST_F(KonfliktTest, VersionLabelReadsMajorDotMinor) {
    struct Case { const char* name; std::uint32_t version; const char* text; };
    // The parts are printed as plain numbers, so 4.7 and 4.70 are different versions. The largest
    // case fills all 32 bits and would show a part cut short or read as negative.
    const Case cases[] = {
        {"4.70", Version(4, 70), "4.70"},
        {"minor 0", Version(4, 0), "4.0"},
        {"no version", 0, "0.0"},
        {"minor below 10 has no leading zero", Version(4, 7), "4.7"},
        {"largest parts", Version(65535, 65535), "65535.65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each round, as the dialog made below would otherwise show the first case's
        // number again.
        ForgetCommonControlsVersion();
        platform.widgetLibraryVersion = c.version;
        TKonflikt dialog(&owner);
        QLabel* label = VersionLabel(dialog);
        EXPECT_EQ(label->text(), c.text);
        // Sized to the number, inside its group.
        EXPECT_EQ(label->pos(), QPoint(37, 17));
        // The label has to grow with its text: "65535.65535" needs far more room than "4.0".
        EXPECT_GE(label->width(), label->sizeHint().width());
    }
}

TEST_F(KonfliktTest, LayoutFollowsTheDesign) {
    platform.widgetLibraryVersion = Version(4, 71);
    TKonflikt dialog(&owner);
    EXPECT_EQ(dialog.windowTitle(), "Möglicher Versionskonflikt festgestellt");
    EXPECT_EQ(dialog.size(), QSize(394, 212));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(dialog.font().pixelSize(), 13);  // the bitmap font's cell of 11-pixel characters

    const LayoutRow controls[] = {
        {"StaticText1", {8, 8, 377, 41},
         "Sie haben eine veraltete Version der Datei COMCTL32.DLL installiert. Es kann dadurch zu Darstellungs- "
         "und eventuell auch Programmfehlern kommen. Es wird empfohlen, ein Update zu installieren."},
        {"StaticText2", {8, 56, 377, 57},
         "Dieses erhalten Sie in der Regel mit jedem neueren Internet Explorer (von Microsoft offenbar empfohlene "
         "Variante). Außerdem sind einige Versionen der Datei auch separat im Internet erhältlich, als Beginn für "
         "Ihre Suche können Sie folgende URL verwenden:"},
        {"GroupBox1", {8, 136, 121, 73}, "Gemeldete Version"},
        {"Label2", {8, 48, 105, 13}, "(soll: 4.72 oder höher)"},
        {"CheckBox1", {144, 144, 193, 17}, "Diesen &Hinweis nicht mehr zeigen"},
        {"Button1", {144, 184, 89, 25}, "&Weiter"},
        {"Button2", {256, 184, 129, 25}, "Programm &beenden"},
    };
    // Runs for labels, group, check box and buttons alike, so the callback takes a plain QWidget
    // and sorts out the labels itself.
    ExpectLayout(dialog, controls, [](QWidget& widget, const LayoutRow&) {
        // Every text is whole in its place.
        if (auto* label = qobject_cast<QLabel*>(&widget)) {
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height());
            } else {
                EXPECT_LE(label->sizeHint().width(), label->width());
            }
        } else {
            // For the other controls the preferred width covers text and decoration together.
            EXPECT_LE(widget.sizeHint().width(), widget.width());
        }
    });
    EXPECT_EQ(VersionLabel(dialog)->parentWidget()->objectName(), "GroupBox1");
    EXPECT_TRUE(VersionLabel(dialog)->font().bold());
    EXPECT_EQ(VersionLabel(dialog)->font().pixelSize(), 19);
    // No settings are involved here, so unticked is the state the dialog starts with by itself.
    EXPECT_FALSE(Box(dialog)->isChecked());
    // A focused button takes Enter; elsewhere Enter goes on, never ends the program.
    EXPECT_TRUE(Button(dialog, "Button1")->autoDefault());
    EXPECT_TRUE(Button(dialog, "Button1")->isDefault());
    EXPECT_FALSE(Button(dialog, "Button2")->isDefault());

    auto* link = dialog.findChild<QLabel*>("Label1");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), "https://www.qt.io/download-open-source");
    EXPECT_EQ(link->pos(), QPoint(9, 116));
    // An upper limit instead of an exact width, because the width of the text depends on the font
    // in use.
    EXPECT_LE(link->width(), 326);
    EXPECT_EQ(link->toolTip(), "Web-Browser starten");
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->font().family(), dialog.font().family());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

TEST_F(KonfliktTest, TheLinkOpensItsAddressOrSaysWhyNotAndTheWarningStaysOpen) {
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opens" : "fails");
        platform.urls.clear();
        platform.messages.clear();
        // Set before the click, as the fake gives this answer when the address is opened.
        platform.openUrlResult = opens;
        TKonflikt dialog(&owner);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QLabel* link = dialog.findChild<QLabel*>("Label1");
        // geometry() counts from the label's parent, and the click needs window coordinates. The
        // two agree because the label lies directly on the dialog; inside a group the point would
        // have to be mapped.
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, link->geometry().center());

        EXPECT_EQ(platform.urls, std::vector<std::string>{"https://www.qt.io/download-open-source"});
        if (opens) {
            EXPECT_TRUE(platform.messages.empty());
        } else {
            ASSERT_EQ(platform.messages.size(), 1u);
            EXPECT_EQ(platform.messages[0].text, "Es ist ein Fehler beim Starten des Internet-Browsers aufgetreten.");
            EXPECT_EQ(platform.messages[0].caption, "Fehler");
            EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
            EXPECT_TRUE(platform.messages[0].hasOwner);
        }
        // Following the link is no answer to the warning, whether it opened or not, so the dialog
        // has to wait on.
        EXPECT_TRUE(dialog.isVisible());
    }
}

}  // namespace
