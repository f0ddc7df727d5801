// The plug-ins as the main window meets them: the calls of its creation,
// first activation, close request and close, in their order, with the main
// window's address and the settings path; the menu under "PlugIns"; and
// "noDLL".

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CodeTableBytes.h"
#include "EngineStateGuard.h"
#include "FakePlatform.h"
#include "FileBytes.h"
#include "KeyTyping.h"
#include "ProcessRunner.h"
#include "TempDir.h"
#include "TestPlugins.h"
#include "app/ProgramSettings.h"
#include "qt/QtText.h"
#include "app/Unit1.h"
#include "app/Unit11.h"
#include "base/Paths.h"
#include "engine/Common.h"
#include "lists/Unit13.h"
#include "plugins/PluginHost.h"

namespace {

// Runs the real main window in a scratch program directory. The test plug-ins append each call
// they receive to a log named by an environment variable, and the tests compare that log. A test
// installs its plug-ins and writes its settings first, then calls `Open`, because creating the
// window is what loads the plug-ins.
class MainWindowPluginsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramDirectory(dir.Path());
        WriteBytes(CodeTableFile, TableBytes(KnownTable()));
        setenv("VELKORAN_TEST_PLUGIN_LOG", log.c_str(), 1);
        // An answer inherited from the environment would change which close requests succeed.
        unsetenv("VELKORAN_TEST_PLUGIN_CANCLOSE");
    }
    void TearDown() override {
        // The window is destroyed first, while the code of any plug-in still loaded is there to be
        // called.
        form.reset();
        UnloadPlugins();
        PluginsDisabled = false;
        unsetenv("VELKORAN_TEST_PLUGIN_LOG");
        unsetenv("VELKORAN_TEST_PLUGIN_CANCLOSE");
    }

    void Install(const char* built, const char* name) { InstallTestPlugin(built, dir.Path(), name); }

    void Open(TLoading* splash = nullptr) {
        form = std::make_unique<TForm1>(splash);
        // Both timers are stopped so that their ticks cannot act on the window while a test runs
        // the event loop.
        form->findChild<QTimer*>("Timer1")->stop();
        form->findChild<QTimer*>("Timer2")->stop();
    }

    // The calls so far, "FILE|entry" with the arguments cut off, and the file emptied.
    std::vector<std::string> TakeCalls(bool withArguments = false) {
        std::vector<std::string> calls = CallLog(log);
        if (!withArguments) {
            // Cuts at the second bar: in "PLUGIN1.DLL|_DoCreate|..." the bars stand at 11 and 21,
            // and the first 21 characters stay. A line without a second bar is kept whole, since
            // `find` then returns `npos`.
            for (std::string& line : calls) line = line.substr(0, line.find('|', line.find('|') + 1));
        }
        // Removing the log makes the next call return only what happened after this one.
        std::filesystem::remove(log);
        return calls;
    }

    // The expected log line of a life call: file, entry point, window address, a zero and the
    // settings path. The address is taken as `QWidget*`, the form in which the window is handed to
    // plug-ins; a `TForm1*` need not have the same value.
    std::string Life(const char* plugin, const char* entry) const {
        return std::string(plugin) + "|" + entry + "|" + PointerText(static_cast<QWidget*>(form.get())) + "|0|" +
               SettingsFile;
    }

    EngineStateGuard engineState;
    TempDir dir;
    // The log lives outside the program directory, so it never lies among the files searched for
    // plug-ins. `logDir` has to be declared before `log`, which is built from it.
    TempDir logDir;
    std::string log = logDir.File("calls.log");
    FakePlatform platform;
    ScopedPlatform installed{platform};
    // Declared last, so that even without `TearDown` the window would be destroyed before the
    // platform and the directories it uses.
    std::unique_ptr<TForm1> form;
};

TEST_F(MainWindowPluginsTest, CreationInformsEveryPlugInThenBuildsTheMenuThenCreates) {
    Install("PLUGIN1.DLL", "PLUGIN1.DLL");  // every entry point
    Install("PLUGIN2.DLL", "PLUGIN2.DLL");  // inform calls and life, no menu entry
    Open();
    // Each inform call reaches both plug-ins before the next one starts. `_GetDLLMenu` is logged
    // for PLUGIN1.DLL alone because the other does not export it, and `_DoCreate` follows only
    // when the menu questions are done.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{
                               "PLUGIN1.DLL|_InformProgrammName",  "PLUGIN2.DLL|_InformProgrammName",
                               "PLUGIN1.DLL|_InformProgrammInternalName", "PLUGIN2.DLL|_InformProgrammInternalName",
                               "PLUGIN1.DLL|_InformProgrammVersion", "PLUGIN2.DLL|_InformProgrammVersion",
                               "PLUGIN1.DLL|_InformProgrammArt",   "PLUGIN2.DLL|_InformProgrammArt",
                               "PLUGIN1.DLL|_InformPlugInRevision", "PLUGIN2.DLL|_InformPlugInRevision",
                               "PLUGIN1.DLL|_GetDLLMenu",          "PLUGIN1.DLL|_DoCreate",
                               "PLUGIN2.DLL|_DoCreate",
                           }));

    QMenu* plugins = form->PluginsMenu();
    ASSERT_NE(plugins, nullptr);
    EXPECT_TRUE(plugins->menuAction()->isVisible());
    const QList<QAction*> entries = plugins->actions();
    // One entry from PLUGIN1.DLL, a separator, and the program's own entry; PLUGIN2.DLL adds
    // nothing.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->text(), "Eintrag PLUGIN1.DLL");
    EXPECT_TRUE(entries[1]->isSeparator());
    EXPECT_EQ(entries[2]->text(), "Installierte PlugIns...");
}

TEST_F(MainWindowPluginsTest, LifeCallsCarryTheWindowAndTheSettingsPathInTheirOrder) {
    Install("PLUGIN2.DLL", "PLUGIN2.DLL");
    Open();
    std::vector<std::string> calls = TakeCalls(true);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), Life("PLUGIN2.DLL", "_DoCreate"));
    EXPECT_EQ(calls[0], "PLUGIN2.DLL|_InformProgrammName|Velkoran");

    form->FormActivate();
    form->FormActivate();  // later activations call nothing
    // A list with a single line proves both that the first activation is reported and that the
    // second is not.
    EXPECT_EQ(TakeCalls(true), std::vector<std::string>{Life("PLUGIN2.DLL", "_DoFirstActivate")});

    form->show();
    form->close();
    EXPECT_EQ(TakeCalls(true), (std::vector<std::string>{Life("PLUGIN2.DLL", "_DoCanClose"),
                                                          Life("PLUGIN2.DLL", "_DoClose")}));
    // The table is empty as soon as `close` returns, since no plug-in call is in progress that the
    // unloading would have to wait for.
    EXPECT_EQ(PluginTable.count, 0);  // unloaded at the close
    EXPECT_TRUE(form->PluginsMenu()->actions().isEmpty());
}

TEST_F(MainWindowPluginsTest, ARefusingPlugInKeepsTheWindowOpenAndTheSettingsUnwritten) {
    Install("PLUGIN1.DLL", "PLUGIN1.DLL");
    Install("PLUGIN2.DLL", "PLUGIN2.DLL");
    Open();
    form->show();
    // Throws away the calls made during creation, so that the lists below start at the close
    // request.
    TakeCalls();
    setenv("VELKORAN_TEST_PLUGIN_CANCLOSE", "PLUGIN1.DLL=0", 1);
    form->close();
    EXPECT_TRUE(form->isVisible());
    // The settings are written only after all plug-ins have agreed, so a refused close leaves no
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(SettingsFile));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"PLUGIN1.DLL|_DoCanClose"});  // the second is not asked

    // The plug-in reads its answer from the environment at each call, so it can change its mind
    // while it stays loaded.
    setenv("VELKORAN_TEST_PLUGIN_CANCLOSE", "PLUGIN1.DLL=1", 1);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(std::filesystem::exists(SettingsFile));
    // The second request starts again at the first plug-in, and no `_DoClose` is sent until the
    // last one has been asked.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"PLUGIN1.DLL|_DoCanClose", "PLUGIN2.DLL|_DoCanClose",
                                                      "PLUGIN1.DLL|_DoClose", "PLUGIN2.DLL|_DoClose"}));
}

TEST_F(MainWindowPluginsTest, NoDllOfOneLoadsNothingYetTheSplashShowsEveryStage) {
    Install("PLUGIN1.DLL", "PLUGIN1.DLL");
    // The plug-in would refuse if it were loaded, so the successful close further down proves that
    // it was not.
    setenv("VELKORAN_TEST_PLUGIN_CANCLOSE", "PLUGIN1.DLL=0", 1);
    WriteBytes(SettingsFile, "[Einstellungen]\r\nnoDLL=1\r\n");
    TLoading splash;
    QStringList stages;
    QObject::connect(&splash, &TLoading::StatusChanged, [&stages](const QString& s) { stages << s; });
    Open(&splash);
    // The stages are reported even though nothing is searched or started for them.
    EXPECT_EQ(stages, (QStringList{"Lade Anwendung...", "Suche PlugIns...", "Aktiviere PlugIn-Startfunktionen..."}));
    EXPECT_EQ(PluginTable.count, 0);
    EXPECT_FALSE(form->PluginsMenu()->menuAction()->isVisible());
    form->show();
    form->close();  // nobody is asked, so nobody refuses
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(MainWindowPluginsTest, EveryPasswordMadeReachesThePlugInsAloneInWindows1252InOrder) {
    Install("PLUGIN9.DLL", "PLUGIN9.DLL");  // _InformPassword alone
    // "ß", two umlauts, "-", a digit: five bytes in Windows-1252, eight in UTF-8.
    WriteBytes(SettingsFile, "[Einstellungen]\r\nOption=0\r\nMuster=\xDF\\16\\16-\\02\r\n"
                             "[Listen]\r\nAnzahl=3\r\nVergleich=0\r\nUnterschiede=0\r\n");
    Open();
    ASSERT_EQ(LoadCodeTable(), 0);  // as the window's first activation does
    form->show();
    QWidget pluginWindow(form.get(), Qt::Window);  // a plug-in's window over the main window
    pluginWindow.show();
    TakeCalls();

    QTest::mouseClick(form->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    // Converted to the program's one-byte text, because the plug-in logs the password in that
    // encoding and the two are compared byte by byte.
    const std::string shown = ToProgramText(form->findChild<QLineEdit*>("Passwort")->text());

    // "Passwortliste..." runs a list of three and closes the viewer and the dialog.
    std::string listText;
    bool windowsShownDuringTheRun = false;
    QTimer viewerWatch;
    viewerWatch.setInterval(10);
    // Two modal windows are nested here: the click on "Button7" blocks in the list dialog, and the
    // click on "Button3" inside it blocks in the viewer. This timer runs in the innermost event
    // loop, reads the viewer and closes it, which lets both clicks return in turn.
    QObject::connect(&viewerWatch, &QTimer::timeout, [&] {
        if (auto* viewer = qobject_cast<TEditor*>(QApplication::activeModalWidget())) {
            // Stopped before anything else, so that the viewer is read and closed exactly once.
            viewerWatch.stop();
            listText = viewer->Text();
            // Sampled while the viewer is open, since afterwards it could no longer be told
            // whether the list run had hidden either window.
            windowsShownDuringTheRun = form->isVisible() && pluginWindow.isVisible();
            viewer->close();
        }
    });
    // Has to be set up before "Button7" is clicked, because that click does not return until the
    // dialog has closed.
    WhenModal([&viewerWatch](QWidget* listDialog) {
        viewerWatch.start();
        QTest::mouseClick(listDialog->findChild<QPushButton*>("Button3"), Qt::LeftButton);
        QTest::mouseClick(listDialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    QTest::mouseClick(form->findChild<QPushButton*>("Button7"), Qt::LeftButton);
    EXPECT_TRUE(windowsShownDuringTheRun);

    std::vector<std::string> expected = {"PLUGIN9.DLL|_InformPassword|" + shown};
    std::istringstream lines(listText);
    for (std::string line; std::getline(lines, line);) {
        ASSERT_FALSE(line.empty());
        // The list uses CR LF line ends. `getline` removes the LF, and the CR is cut off below
        // before the line is compared.
        ASSERT_EQ(line.back(), '\r');
        expected.push_back("PLUGIN9.DLL|_InformPassword|" + line.substr(0, line.size() - 1));
    }
    // One password from the main window and three from the list. The count guards against an empty
    // list text, which would make the comparison below far weaker.
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(TakeCalls(true), expected);
    for (const std::string& call : expected) {
        const std::string password = call.substr(call.rfind('|') + 1);
        ASSERT_EQ(password.size(), 5u) << password;
        EXPECT_EQ(password[0], '\xDF');
        for (const char umlaut : {password[1], password[2]}) {
            // The six bytes are Ä, Ö, Ü, ä, ö and ü in Windows-1252.
            EXPECT_NE(std::string("\xC4\xD6\xDC\xE4\xF6\xFC").find(umlaut), std::string::npos) << password;
        }
        EXPECT_EQ(password[3], '-');
    }
}

TEST_F(MainWindowPluginsTest, TheCloseWritesTheSettingsBeforeDoCloseAndNothingAfter) {
    Install("PLUGIN3.DLL", "PLUGIN3.DLL");  // _DoClose alone
    Open();
    form->show();
    form->findChild<QSpinBox*>("UpDown1")->setValue(9);
    // What a plug-in writes while the window runs: a key of the main window's
    // and a section of its own.
    const std::string ownSection = "[MeinPlugIn]\r\nZaehler = 7 ; eigene Notiz\r\n";
    // Replaces the file behind the window's back: `Min` now differs from the 9 in the window, and
    // the extra section is one the program does not own.
    WriteBytes(SettingsFile, "[Einstellungen]\r\nMin=42\r\n" + ownSection);
    const std::string atClose = logDir.File("at-close.ini");
    // At `_DoClose` the test plug-in first copies the settings file to this path and then
    // overwrites the original with the text set below. The copy shows the state before the call,
    // the file itself the state after it.
    setenv("VELKORAN_TEST_PLUGIN_SETTINGS_COPY", atClose.c_str(), 1);
    setenv("VELKORAN_TEST_PLUGIN_SETTINGS_WRITE", "[Einstellungen]\r\nMin=33\r\n", 1);
    form->close();
    unsetenv("VELKORAN_TEST_PLUGIN_SETTINGS_COPY");
    unsetenv("VELKORAN_TEST_PLUGIN_SETTINGS_WRITE");
    ASSERT_FALSE(form->isVisible());

    // At _DoClose the window's value had replaced the plug-in's, and its own section stood unchanged.
    const std::string seen = ReadBytes(atClose);
    // `rfind` with position 0 can match only at the very start, so this tests a prefix: the
    // window's 9 has replaced the 42.
    EXPECT_EQ(seen.rfind("[Einstellungen]\r\nMin=9\r\n", 0), 0u) << seen;
    EXPECT_NE(seen.find(ownSection), std::string::npos) << seen;
    // What the plug-in wrote at _DoClose is what the next start reads.
    EXPECT_EQ(ReadBytes(SettingsFile), "[Einstellungen]\r\nMin=33\r\n");
    EXPECT_EQ(ReadMainWindowSettings(SettingsFile).minimum, 33);
}

// `setHostCall` takes a plain function pointer, which cannot carry a captured window, so the
// lambda reads it from here. It has to be set before the plug-in is clicked.
TForm1* closingForm = nullptr;

TEST_F(MainWindowPluginsTest, AWindowClosedInsideAPlugInsCallClosesAfterTheCallReturned) {
    Install("PLUGIN8.DLL", "PLUGIN8.DLL");
    Open();
    form->show();
    ASSERT_EQ(PluginTable.count, 1);
    using SetHostCall = void (*)(void (*)());
    auto setHostCall = reinterpret_cast<SetHostCall>(dynlib::Symbol(PluginTable.handles[0], "TestPluginSetHostCall"));
    ASSERT_NE(setHostCall, nullptr);
    closingForm = form.get();
    setHostCall([] { closingForm->close(); });
    TakeCalls();

    CallPlugins("_DoMenuClick", static_cast<QWidget*>(form.get()), PluginSettingsPath());
    EXPECT_TRUE(form->isVisible());  // not inside the call
    // Runs the event loop until the postponed close has taken place.
    QTRY_VERIFY(!form->isVisible());
    // The "back" line is written when the host function has returned into the plug-in. It stands
    // before `_DoClose` and "unloaded", so the library was not removed while its own code was
    // still running.
    EXPECT_EQ(TakeCalls(true), (std::vector<std::string>{
                                   "PLUGIN8.DLL|_DoMenuClick|" + PointerText(static_cast<QWidget*>(form.get())) + "|" +
                                       SettingsFile,
                                   "PLUGIN8.DLL|_DoMenuClick|back",
                                   Life("PLUGIN8.DLL", "_DoClose"),
                                   "PLUGIN8.DLL|unloaded",
                               }));
    EXPECT_EQ(PluginTable.count, 0);
}

TEST_F(MainWindowPluginsTest, APlugInThatIsNotLoadedIsNamedOnceWithTheReason) {
    Install("PLUGIN2.DLL", "PLUGIN2.DLL");
    WriteBytes(dir.File("PLUGIN3.DLL"), "kein Programm");
    Open();
    EXPECT_EQ(PluginTable.count, 1);
    // The refused file is reported in a single message, and the other plug-in is loaded all the
    // same.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Diese PlugIns wurden nicht geladen:\n\n" + dir.File("PLUGIN3.DLL") +
                                             "\nDie Datei ist keine vollständige Bibliothek für dieses System.\n");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
}

TEST_F(MainWindowPluginsTest, TheStatisticsPlugInShowsTheStrengthTheCommandLineShows) {
    std::filesystem::copy_file(std::string(VELKORAN_EXAMPLE_PLUGIN_DIR) + "/PLUGIN01.DLL", dir.File("PLUGIN01.DLL"));
    WriteBytes(SettingsFile, "[Einstellungen]\r\nOption=0\r\nMuster=\\32\\01$03$02\r\n"
                             "Sonderzeichen_Auswahl=#+\r\n");
    Open();
    ASSERT_EQ(PluginTable.count, 1);
    ASSERT_EQ(LoadCodeTable(), 0);  // as the window's first activation does
    QString shown;
    QTimer watch;
    watch.setInterval(10);
    // The menu click blocks in the plug-in's message box, so its text can only be read from a
    // timer running in the box's own event loop.
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->close();
        }
    });
    watch.start();
    CallPlugins("_DoMenuClick", static_cast<QWidget*>(form.get()), PluginSettingsPath());
    watch.stop();
    const QString header = QStringLiteral("Passwörter der aktuellen Einstellungen:\n");
    ASSERT_TRUE(shown.contains(header)) << shown.toStdString();
    // Takes everything after the header. Both sides of the comparison are trimmed, so a differing
    // line end at the close of the text does not matter.
    const std::string fromPlugIn = shown.mid(shown.indexOf(header) + header.size()).trimmed().toStdString();

    ProcessRun run;
    run.program = VELKORAN_CLI_PATH;
    // The command line gets the same settings and code table as the window, so both strengths are
    // computed from the same input.
    run.args = {"--settings", SettingsFile, "--code-table", CodeTableFile, "--strength"};
    const ProcessOutcome cli = RunProcess(run);
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    EXPECT_EQ(fromPlugIn, QString::fromStdString(cli.out).trimmed().toStdString());
    // Two empty texts would also be equal; this makes sure that a strength was actually shown.
    EXPECT_NE(fromPlugIn.find("Bit"), std::string::npos);
}

}  // namespace
