/*
 * Tests the plug-in host without a main window: which files it loads and in what order, how calls
 * and texts pass between program and plug-in, and when libraries are released. Real built plug-ins
 * are copied under chosen names into a temporary program directory and log each call to a file,
 * whose lines the tests compare. The loaded handles sit in the global `PluginTable`, beside other
 * global state such as `PluginsDisabled` and the program directory, so the fixture resets all of
 * it around each test. The usual sequence is install, `LoadPlugins`, calls, `UnloadPlugins`.
 * Environment variables steer what the plug-ins answer.
 */
#include "plugins/PluginHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FileBytes.h"
#include "TempDir.h"
#include "TestPlugins.h"
#include "app/ProgramSettings.h"
#include "base/Paths.h"

namespace fs = std::filesystem;

namespace {

const std::string kBuilt = std::string(VELKORAN_TEST_PLUGIN_DIR) + "/";

// For a path without a slash `find_last_of` gives `npos`, and adding 1 wraps it to 0, so the whole
// name is returned.
std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// What the main window does when a plug-in closes it, as the host sees it:
// every plug-in hears of the close, then the libraries are unloaded.
int tableCountAfterUnload = -1;
void CloseTheWindow() {
    // The null window makes these `_DoClose` lines differ from those of a test that passes
    // `mainWindow`.
    CallPlugins(entry::kDoClose, static_cast<void*>(nullptr), 0, PluginSettingsPath());
    UnloadPlugins();
    // Records what the host shows while the plug-in's call is still running. The initial -1 means
    // that this function never ran.
    tableCountAfterUnload = PluginTable.count;
}

// A plug-in's call that reaches another plug-in, whose call closes the window.
dynlib::Handle secondPlugin = nullptr;
void ClickTheSecondPlugin() {
    // `secondPlugin` has to be set by the test before the first plug-in is clicked.
    CallPluginEntry(secondPlugin, entry::kDoMenuClick, static_cast<void*>(nullptr), PluginSettingsPath());
}

// Hands the test plug-in built with TEST_PLUGIN_CALLS_HOST the host function
// its "_DoMenuClick" calls.
void SetHostCall(dynlib::Handle library, void (*call)()) {
    using SetHostCallEntry = void (*)(void (*)());
    const auto set = reinterpret_cast<SetHostCallEntry>(dynlib::Symbol(library, "TestPluginSetHostCall"));
    // Null means that the library was built without this hook. The assertion leaves only this
    // helper, so the calling test carries on with the failure recorded.
    ASSERT_NE(set, nullptr);
    set(call);
}

// Gives each test an empty program directory and a log outside it, and offers the host's calls
// grouped as the main window makes them. `Calls` leaves the log as it is, so a test that checks
// several rounds has to call `ClearCalls` in between.
class PluginHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program directory is global; the old value is kept so that `TearDown` can hand it
        // back.
        savedDirectory_ = ProgramDirectory;
        SetProgramDirectory(programDir.Path());
        setenv("VELKORAN_TEST_PLUGIN_LOG", log_.c_str(), 1);
        // Switches set in the surrounding environment would change answers or output, so each test
        // starts without them.
        unsetenv("VELKORAN_TEST_PLUGIN_CANCLOSE");
        unsetenv("VELKORAN_TEST_PLUGIN_WIDE_ANSWER");
        unsetenv("VELKORAN_PLUGIN_DEBUG");
    }

    void TearDown() override {
        // Must come before `UnloadPlugins`, which does nothing while the host is disabled;
        // libraries would otherwise stay loaded into the next test.
        PluginsDisabled = false;
        UnloadPlugins();
        SetProgramDirectory(savedDirectory_);
        unsetenv("VELKORAN_TEST_PLUGIN_LOG");
        unsetenv("VELKORAN_TEST_PLUGIN_CANCLOSE");
        unsetenv("VELKORAN_TEST_PLUGIN_WIDE_ANSWER");
        unsetenv("VELKORAN_PLUGIN_DEBUG");
    }

    // Copies a built test plug-in ("PLUGIN1.DLL") into the program's
    // directory under `name`. A copy, not a link: the loader takes two
    // links to one file for one library.
    void Install(const std::string& built, const std::string& name) {
        InstallTestPlugin(built, programDir.Path(), name);
    }

    std::vector<std::string> Calls() const {
        return CallLog(log_);
    }
    void ClearCalls() const { fs::remove(log_); }

    // What LoadPlugins skipped, one "path: reason" each.
    static std::vector<std::string> Skipped() {
        std::vector<std::string> lines;
        for (const SkippedPlugin& skipped : SkippedPlugins()) lines.push_back(skipped.path + ": " + skipped.reason);
        return lines;
    }

    // The file names of the loaded libraries, in table order.
    static std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        // The names come from the paths of the loaded libraries and not from the directory, so a
        // file that was merely found does not show up here.
        for (int i = 0; i < PluginTable.count; ++i) names.push_back(FileName(dynlib::PathOf(PluginTable.handles[i])));
        return names;
    }

    // The host's part of the main window's creation, first activation and
    // close, in the main window's order.
    void StartUp() {
        LoadPlugins();
        CallPlugins("_InformProgrammName", "Velkoran");
        CallPlugins("_InformProgrammInternalName", "VELKORAN");
        CallPlugins("_InformProgrammVersion", "1.1");
        CallPlugins("_InformProgrammArt", 1);
        CallPlugins("_InformPlugInRevision", 1, 2);
        // The texts are thrown away. Only the `_GetDLLMenu` calls matter, which belong between the
        // inform calls and `_DoCreate`.
        for (int i = 0; i < PluginTable.count; ++i) {
            std::string caption, hint;
            PluginMenuTexts(PluginTable.handles[i], caption, hint);
        }
        CallPlugins("_DoCreate", mainWindow, 0, PluginSettingsPath());
    }
    void FirstActivation() { CallPlugins("_DoFirstActivate", mainWindow, 0, PluginSettingsPath()); }
    bool CloseRequest() { return PluginsCanClose(mainWindow, 0, PluginSettingsPath()); }
    void Close() {
        // Plug-ins can hear of the close only while they are loaded, so this has to come before
        // the unloading.
        CallPlugins("_DoClose", mainWindow, 0, PluginSettingsPath());
        UnloadPlugins();
    }

    // A call line as the test plug-ins write it.
    std::string Call(const std::string& plugin, const std::string& entry, const std::string& arguments = "") const {
        // `arguments` brings its own leading bar for each value: "|1|2" after
        // `_InformPlugInRevision` gives "PLUGIN1.DLL|_InformPlugInRevision|1|2".
        return plugin + "|" + entry + arguments;
    }
    // The line of the calls that take the window, a zero and the settings path. It uses the
    // current `SettingsFile`, so the expectation has to be built while the same program directory
    // is set as during the call.
    std::string LifeCall(const std::string& plugin, const std::string& entry) const {
        return Call(plugin, entry, "|" + PointerText(mainWindow) + "|0|" + SettingsFile);
    }

    TempDir programDir;
    // Any object will do as the window: the host passes the address on and the test plug-ins print
    // it, so a distinct non-null value is enough.
    int mainWindowObject = 0;
    void* mainWindow = &mainWindowObject;

private:
    TempDir logDir_;
    std::string log_ = logDir_.File("calls.log");
    std::string savedDirectory_;
};

TEST_F(PluginHostTest, NoDllOfOneAloneSwitchesTheHostOff) {
    struct NoDllCase {
        const char* name;
        const char* settings;
        bool disabled;
    };
    // Only the exact value 1 disables the host. Other non-zero numbers such as 2 and -1 leave it
    // on, as does an absent key.
    const NoDllCase cases[] = {
        {"noDLL=1", "[Einstellungen]\r\nnoDLL=1\r\n", true},
        {"noDLL=2", "[Einstellungen]\r\nnoDLL=2\r\n", false},
        {"noDLL=-1", "[Einstellungen]\r\nnoDLL=-1\r\n", false},
        {"noDLL=0", "[Einstellungen]\r\nnoDLL=0\r\n", false},
        {"no key", "[Einstellungen]\r\nMin=6\r\n", false},
    };
    Install("PLUGIN1.DLL", "PLUGIN1.DLL");
    setenv("VELKORAN_TEST_PLUGIN_CANCLOSE", "PLUGIN1.DLL=0", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(SettingsFile, c.settings);
        // The flag has to be set before `StartUp`, because `LoadPlugins` looks at it.
        PluginsDisabled = ReadMainWindowSettings(SettingsFile).pluginsDisabled;
        EXPECT_EQ(PluginsDisabled, c.disabled);
        StartUp();
        FirstActivation();
        EXPECT_EQ(PluginTable.count, c.disabled ? 0 : 1);
        EXPECT_EQ(Calls().empty(), c.disabled);
        // The plug-in refuses: only a host that asks nobody lets the window close.
        EXPECT_EQ(CloseRequest(), c.disabled);
        Close();
        PluginsDisabled = false;
        ClearCalls();
    }
}

TEST_F(PluginHostTest, WhileDisabledNothingReachesLoadedPlugins) {
    Install("PLUGIN1.DLL", "PLUGIN1.DLL");
    setenv("VELKORAN_TEST_PLUGIN_CANCLOSE", "PLUGIN1.DLL=0", 1);
    LoadPlugins();
    ASSERT_EQ(PluginTable.count, 1);
    // Here the switch is thrown after loading, so each host function has to look at it for itself;
    // an empty table is not what keeps the calls away.
    PluginsDisabled = true;
    CallPlugins("_DoCreate", mainWindow, 0, PluginSettingsPath());
    // The loaded plug-in is set to refuse, so a true result shows that it was not asked.
    EXPECT_TRUE(CloseRequest());
    UnloadPlugins();
    LoadPlugins();
    EXPECT_TRUE(Calls().empty());
    // The plug-in is still in the table, which is why `TearDown` enables the host again before it
    // unloads.
    EXPECT_EQ(PluginTable.count, 1);  // neither unloaded nor searched again
}

TEST_F(PluginHostTest, LoadsExactlyTheMatchingNamesByTheirFullPaths) {
    // A match is "PLUGIN", up to two further characters and ".DLL", in any case. The other names
    // each break one part: three characters, something in front, something behind, and another
    // ending.
    for (const char* name : {"PLUGIN.DLL", "plugin3.dll", "PLUGIN12.DLL", "PLUGIN123.DLL", "MYPLUGIN1.DLL",
                             "PLUGIN1.DLL.bak", "PLUGIN1.SO"}) {
        Install("PLUGIN1.DLL", name);
    }
    LoadPlugins();
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"PLUGIN.DLL", "PLUGIN12.DLL", "plugin3.dll"}));
    for (int i = 0; i < PluginTable.count; ++i) {
        // `ProgramDirectory` already ends with a slash, so the name can simply be appended.
        EXPECT_EQ(dynlib::PathOf(PluginTable.handles[i]), ProgramDirectory + Loaded()[i]);
    }
}

TEST_F(PluginHostTest, LoadsInNameOrderWithCaseIgnored) {
    for (const char* name : {"PLUGIN2.DLL", "plugin1.dll", "Plugin10.dll", "PLUGIN.DLL"}) Install("PLUGIN1.DLL", name);
    LoadPlugins();
    // The comparison goes character by character and knows no numbers: "plugin1." precedes
    // "Plugin10" because "." sorts before "0", and "Plugin10" precedes "PLUGIN2" because "1" sorts
    // before "2".
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"PLUGIN.DLL", "plugin1.dll", "Plugin10.dll", "PLUGIN2.DLL"}));
}

TEST_F(PluginHostTest, NameOrderComparesBytesWithAsciiLettersUpperCased) {
    // "." before the digits, the digits before the letters, "_" after them,
    // bytes above 127 last; names equal but for case go by their bytes.
    const std::vector<std::string> order = {
        "PLUGIN.DLL", "PLUGIN1.DLL", "plugin1.dll", "PLUGIN10.DLL", "plugin2.dll", "PLUGINa.DLL",
        "PLUGINZ9.DLL", "PLUGIN_.DLL", "PLUGIN\xC3\x84.DLL", "PLUGIN\xC3\xA4.DLL"};
    // Installed out of order, so that the result cannot come from the order of creation. "PLUGINa"
    // before "PLUGINZ9" and both before "PLUGIN_" works only with letters upper-cased: a raw "a"
    // (0x61) would sort after "_" (0x5F). Ä and ä stay distinct, since only ASCII letters are
    // folded.
    for (const char* name : {"PLUGIN\xC3\xA4.DLL", "PLUGIN_.DLL", "plugin2.dll", "PLUGIN10.DLL", "PLUGINZ9.DLL",
                             "plugin1.dll", "PLUGIN\xC3\x84.DLL", "PLUGINa.DLL", "PLUGIN1.DLL", "PLUGIN.DLL"}) {
        Install("PLUGIN3.DLL", name);
    }
    LoadPlugins();
    EXPECT_EQ(Loaded(), order);
}

TEST_F(PluginHostTest, OnlyLibrariesThatLoadCountTowardTheHundred) {
    // Three files that are no libraries come first in name order.
    for (const char* name : {"PLUGIN.DLL", "PLUGIN0.DLL", "PLUGIN0A.DLL"}) WriteBytes(programDir.File(name), "Kein PlugIn");
    // Makes `PLUGIN00.DLL` to `PLUGIN99.DLL`, exactly one hundred real libraries. If the unusable
    // files used up places, `PLUGIN99.DLL` would not be reached.
    for (int i = 0; i < 100; ++i) Install("PLUGIN3.DLL", (i < 10 ? "PLUGIN0" : "PLUGIN") + std::to_string(i) + ".DLL");
    Install("PLUGIN3.DLL", "PLUGIN_.DLL");  // the hundred and first library, last in name order
    LoadPlugins();
    ASSERT_EQ(PluginTable.count, 100);
    const std::vector<std::string> loaded = Loaded();
    EXPECT_EQ(loaded.front(), "PLUGIN00.DLL");
    EXPECT_EQ(loaded.back(), "PLUGIN99.DLL");
    // The one after the hundredth is neither loaded nor named.
    const std::string reason = ": Die Datei ist keine vollständige Bibliothek für dieses System";
    EXPECT_EQ(Skipped(), (std::vector<std::string>{programDir.File("PLUGIN.DLL") + reason,
                                                   programDir.File("PLUGIN0.DLL") + reason,
                                                   programDir.File("PLUGIN0A.DLL") + reason}));
}

TEST_F(PluginHostTest, NeverLoadsFromTheCurrentDirectory) {
    TempDir elsewhere;
    InstallTestPlugin("PLUGIN1.DLL", elsewhere.Path(), "PLUGIN1.DLL");
    Install("PLUGIN2.DLL", "PLUGIN2.DLL");
    const fs::path saved = fs::current_path();
    // The current directory now holds a plug-in with a matching name, which would show up in the
    // table if a bare name were searched for there.
    fs::current_path(elsewhere.Path());
    LoadPlugins();
    // Kept in a variable, because the table is emptied before the checks at the end.
    const std::vector<std::string> fromProgramDirectory = Loaded();
    UnloadPlugins();
    // Where the system cannot tell the program's directory, "./" stands in.
    SetProgramDirectory("./");
    LoadPlugins();
    // With "./" the search would have found `PLUGIN1.DLL` in the current directory; a relative
    // program directory therefore loads nothing at all.
    const int fromRelativeDirectory = PluginTable.count;
    // Restored before the checks and before `elsewhere` is removed, so the process is not left in
    // a deleted directory.
    fs::current_path(saved);
    EXPECT_EQ(fromProgramDirectory, std::vector<std::string>{"PLUGIN2.DLL"});
    EXPECT_EQ(fromRelativeDirectory, 0);
}

TEST_F(PluginHostTest, MatchesThatDoNotLoadLeaveNoGap) {
    // A directory whose name matches; it must be passed over like the unreadable files.
    fs::create_directory(programDir.File("PLUGIN0.DLL"));
    // Opening a pipe would wait for a writer for ever.
    ASSERT_EQ(mkfifo(programDir.File("PLUGIN02.DLL").c_str(), 0600), 0);
    WriteBytes(programDir.File("PLUGIN00.DLL"), "Kein PlugIn");
    // The start of a real library, cut off.
    WriteBytes(programDir.File("PLUGIN01.DLL"), ReadBytes(kBuilt + "PLUGIN1.DLL").substr(0, 200));
    Install("PLUGIN3.DLL", "PLUGIN1.DLL");
    Install("PLUGIN3.DLL", "PLUGIN2.DLL");
    LoadPlugins();
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"PLUGIN1.DLL", "PLUGIN2.DLL"}));
    // Five matching entries failed to load or were cut off before the two good ones, yet those
    // fill places 0 and 1 and the place behind them stays null.
    EXPECT_EQ(PluginTable.handles[2], nullptr);
}

TEST_F(PluginHostTest, ACopyCutShortIsSkippedAndTheOthersLoad) {
    // An interrupted copy: the loader would map segments past the file's end.
    const std::string whole = ReadBytes(kBuilt + "PLUGIN3.DLL");
    // The first cut ends inside the first block of 4096 bytes, the others exactly on a block's
    // border.
    const std::size_t cuts[] = {1000, 4096, 8192};
    for (std::size_t i = 0; i < 3; ++i) {
        WriteBytes(programDir.File("PLUGIN0" + std::to_string(i) + ".DLL"), whole.substr(0, cuts[i]));
    }
    Install("PLUGIN3.DLL", "PLUGIN1.DLL");
    LoadPlugins();
    EXPECT_EQ(Loaded(), std::vector<std::string>{"PLUGIN1.DLL"});
    const std::string reason = "Die Datei ist keine vollständige Bibliothek für dieses System";
    EXPECT_EQ(Skipped(), (std::vector<std::string>{programDir.File("PLUGIN00.DLL") + ": " + reason,
                                                   programDir.File("PLUGIN01.DLL") + ": " + reason,
                                                   programDir.File("PLUGIN02.DLL") + ": " + reason}));
}

TEST_F(PluginHostTest, RefusesAPluginSomeoneElseMayHaveChanged) {
    // A user number that is meant to be neither root nor the account running the tests.
    constexpr uid_t kOtherUser = 4711;
    struct RefusalCase {
        const char* name;
        void (*change)(const std::string& folder, const std::string& file);
        const char* reason;  // null: loaded
        bool needsRoot;      // only root gives a file away
    };
    // Loading requires that file and folder belong to root or the current user, that neither group
    // nor others may write to them, and that the file is no symbolic link. In 0775 the group's
    // write bit is set, in 0757 that of the others. The sticky bit in 01777 makes no difference to
    // the refusal.
    const RefusalCase cases[] = {
        {"untouched copy", [](const std::string&, const std::string&) {}, nullptr, false},
        {"file owned by root", [](const std::string&, const std::string& file) { chown(file.c_str(), 0, 0); },
         nullptr, true},
        {"file writable by the group",
         [](const std::string&, const std::string& file) { chmod(file.c_str(), 0775); },
         "Die Datei darf von anderen Benutzern geändert werden", false},
        {"file writable by everyone",
         [](const std::string&, const std::string& file) { chmod(file.c_str(), 0757); },
         "Die Datei darf von anderen Benutzern geändert werden", false},
        {"file of another user",
         [](const std::string&, const std::string& file) { lchown(file.c_str(), kOtherUser, kOtherUser); },
         "Die Datei gehört einem anderen Benutzer", true},
        {"folder writable by the group",
         [](const std::string& folder, const std::string&) { chmod(folder.c_str(), 0775); },
         "Der Programmordner darf von anderen Benutzern geändert werden", false},
        {"folder writable by everyone, sticky like /tmp",
         [](const std::string& folder, const std::string&) { chmod(folder.c_str(), 01777); },
         "Der Programmordner darf von anderen Benutzern geändert werden", false},
        {"folder of another user",
         [](const std::string& folder, const std::string&) { chown(folder.c_str(), kOtherUser, kOtherUser); },
         "Der Programmordner gehört einem anderen Benutzer", true},
        {"a link to a copy beside",
         [](const std::string& folder, const std::string& file) {
             // The link points to the untouched copy with its proper owner and mode, so the
             // refusal can only be due to the link itself.
             fs::rename(file, folder + "/copy");
             fs::create_symlink("copy", file);
         },
         "Die Datei ist eine symbolische Verknüpfung", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without root these owner changes would fail and the file would load, so the row is
        // passed over.
        if (c.needsRoot && geteuid() != 0) continue;
        // The pointer difference is the row's index, so each case gets a folder of its own: the
        // third uses "2".
        const std::string folder = programDir.File(std::to_string(&c - cases));
        // The mode gives nobody but the owner the right to write. A umask can only take rights
        // away, so the starting state is one the host accepts.
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        InstallTestPlugin("PLUGIN1.DLL", folder, "PLUGIN1.DLL");
        c.change(folder, folder + "/PLUGIN1.DLL");
        // Set directly and not through `SetProgramDirectory`, so only the place searched for
        // plug-ins changes while `SettingsFile` keeps its path.
        ProgramDirectory = folder + "/";
        LoadPlugins();
        if (c.reason == nullptr) {
            EXPECT_EQ(Loaded(), std::vector<std::string>{"PLUGIN1.DLL"});
            EXPECT_EQ(Skipped(), std::vector<std::string>{});
        } else {
            EXPECT_EQ(Loaded(), std::vector<std::string>{});
            EXPECT_EQ(Skipped(), std::vector<std::string>{folder + "/PLUGIN1.DLL: " + c.reason});
        }
        // The next case starts from an empty table only if this one has released its library.
        UnloadPlugins();
    }
}

TEST_F(PluginHostTest, ALibraryThatDoesNotLoadIsRecordedWithTheLoadersReason) {
    Install("PLUGIN7.DLL", "PLUGIN1.DLL");  // needs a function no library defines
    Install("PLUGIN3.DLL", "PLUGIN2.DLL");
    LoadPlugins();
    EXPECT_EQ(Loaded(), std::vector<std::string>{"PLUGIN2.DLL"});
    ASSERT_EQ(SkippedPlugins().size(), 1u);
    EXPECT_EQ(SkippedPlugins()[0].path, programDir.File("PLUGIN1.DLL"));
    const std::string& reason = SkippedPlugins()[0].reason;
    // Only the fixed beginning and the name of the undefined function are checked, because the
    // words around that name come from the system's loader.
    EXPECT_EQ(reason.rfind("Die Bibliothek ließ sich nicht laden: ", 0), 0u) << reason;
    EXPECT_NE(reason.find("VelkoranTestMissingFunction"), std::string::npos) << reason;

    // Each search starts a new list.
    UnloadPlugins();
    fs::remove(programDir.File("PLUGIN1.DLL"));
    LoadPlugins();
    EXPECT_EQ(Skipped(), std::vector<std::string>{});
}

TEST_F(PluginHostTest, TheDebugSwitchTellsSkippedFilesAndCaughtExceptions) {
    WriteBytes(programDir.File("PLUGIN0.DLL"), "Kein PlugIn");
    Install("PLUGIN4.DLL", "PLUGIN1.DLL");  // every entry point throws
    // The expected output of one round: a line for the file skipped by `LoadPlugins`, then one for
    // the exception caught during `_DoMenuClick`, ending with the exception's own text.
    const std::string told =
        "Velkoran: PlugIn übersprungen: " + programDir.File("PLUGIN0.DLL") +
        ": Die Datei ist keine vollständige Bibliothek für dieses System\n"
        "Velkoran: PlugIn " + programDir.File("PLUGIN1.DLL") +
        ": _DoMenuClick endete mit einer Ausnahme: _DoMenuClick fails\n";
    struct DebugCase {
        const char* value;  // null: not set
        std::string told;
    };
    // Only the value "1" turns the messages on; "0", "2" and an unset variable all keep the host
    // silent.
    const DebugCase cases[] = {{nullptr, ""}, {"0", ""}, {"2", ""}, {"1", told}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "not set");
        if (c.value != nullptr) setenv("VELKORAN_PLUGIN_DEBUG", c.value, 1); else unsetenv("VELKORAN_PLUGIN_DEBUG");
        // Started before `LoadPlugins`, since the skipped file is reported while loading and the
        // exception only by the later call.
        testing::internal::CaptureStderr();
        LoadPlugins();
        CallPlugins("_DoMenuClick", mainWindow, PluginSettingsPath());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
        UnloadPlugins();
    }
}

TEST_F(PluginHostTest, LibrariesAreReleasedInTableOrder) {
    // PLUGIN8.DLL logs a line when it is unloaded, which is what makes the order of release
    // visible.
    for (const char* name : {"PLUGIN3.DLL", "plugin1.dll", "PLUGIN2.DLL"}) Install("PLUGIN8.DLL", name);
    LoadPlugins();
    ASSERT_EQ(PluginTable.count, 3);
    UnloadPlugins();
    // The table's name order, neither the order of installation nor the reverse of loading.
    EXPECT_EQ(Calls(), (std::vector<std::string>{Call("plugin1.dll", "unloaded"), Call("PLUGIN2.DLL", "unloaded"),
                                                 Call("PLUGIN3.DLL", "unloaded")}));
}

TEST_F(PluginHostTest, APluginThatClosesTheWindowIsReleasedOnlyAfterItsCallReturns) {
    Install("PLUGIN8.DLL", "PLUGIN1.DLL");
    Install("PLUGIN8.DLL", "PLUGIN2.DLL");
    LoadPlugins();
    ASSERT_EQ(PluginTable.count, 2);
    // From now on clicking the first plug-in calls back into the host, which closes and unloads
    // from within that very call.
    SetHostCall(PluginTable.handles[0], &CloseTheWindow);
    // The variable is global and may hold the result of another test.
    tableCountAfterUnload = -1;
    EXPECT_TRUE(CallPluginEntry(PluginTable.handles[0], entry::kDoMenuClick, mainWindow, PluginSettingsPath()));
    EXPECT_EQ(tableCountAfterUnload, 0);  // emptied at once: nothing new is called
    // The line "back" comes from plug-in code that runs after `UnloadPlugins` has returned. It can
    // only be written if the library is still mapped, so the real release has to wait until the
    // click has ended. The second library waits as well, and both go in table order.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           Call("PLUGIN1.DLL", "_DoMenuClick", "|" + PointerText(mainWindow) + "|" + SettingsFile),
                           Call("PLUGIN1.DLL", "_DoClose", "|" + PointerText(nullptr) + "|0|" + SettingsFile),
                           Call("PLUGIN2.DLL", "_DoClose", "|" + PointerText(nullptr) + "|0|" + SettingsFile),
                           Call("PLUGIN1.DLL", "_DoMenuClick", "|back"),
                           Call("PLUGIN1.DLL", "unloaded"),
                           Call("PLUGIN2.DLL", "unloaded"),
                       }));
}

TEST_F(PluginHostTest, AClosingCallNestedInAnotherWaitsForTheOutermost) {
    Install("PLUGIN8.DLL", "PLUGIN1.DLL");
    Install("PLUGIN8.DLL", "PLUGIN2.DLL");
    LoadPlugins();
    ASSERT_EQ(PluginTable.count, 2);
    // Sets up a chain: the first plug-in's click calls the second, and the second's click closes
    // the window.
    secondPlugin = PluginTable.handles[1];
    SetHostCall(PluginTable.handles[0], &ClickTheSecondPlugin);
    SetHostCall(PluginTable.handles[1], &CloseTheWindow);
    EXPECT_TRUE(CallPluginEntry(PluginTable.handles[0], entry::kDoMenuClick, mainWindow, PluginSettingsPath()));
    // Two plug-in calls are open when the unloading is asked for. The return of the inner one
    // releases nothing, because the first plug-in still has to write its "back"; both libraries go
    // after the outer call has returned.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           Call("PLUGIN1.DLL", "_DoMenuClick", "|" + PointerText(mainWindow) + "|" + SettingsFile),
                           Call("PLUGIN2.DLL", "_DoMenuClick", "|" + PointerText(nullptr) + "|" + SettingsFile),
                           Call("PLUGIN1.DLL", "_DoClose", "|" + PointerText(nullptr) + "|0|" + SettingsFile),
                           Call("PLUGIN2.DLL", "_DoClose", "|" + PointerText(nullptr) + "|0|" + SettingsFile),
                           Call("PLUGIN2.DLL", "_DoMenuClick", "|back"),
                           Call("PLUGIN1.DLL", "_DoMenuClick", "|back"),
                           Call("PLUGIN1.DLL", "unloaded"),
                           Call("PLUGIN2.DLL", "unloaded"),
                       }));
}

TEST_F(PluginHostTest, EachInformCallReachesTheWholeTableBeforeTheNext) {
    Install("PLUGIN1.DLL", "PLUGIN1.DLL");
    Install("PLUGIN2.DLL", "PLUGIN2.DLL");
    Install("PLUGIN3.DLL", "PLUGIN3.DLL");
    StartUp();
    // PLUGIN3.DLL does not appear, since it exports only `_DoClose`; an absent entry point is
    // passed over without an error. `_GetDLLMenu` is logged only for the first plug-in for the
    // same reason.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           Call("PLUGIN1.DLL", "_InformProgrammName", "|Velkoran"),
                           Call("PLUGIN2.DLL", "_InformProgrammName", "|Velkoran"),
                           Call("PLUGIN1.DLL", "_InformProgrammInternalName", "|VELKORAN"),
                           Call("PLUGIN2.DLL", "_InformProgrammInternalName", "|VELKORAN"),
                           Call("PLUGIN1.DLL", "_InformProgrammVersion", "|1.1"),
                           Call("PLUGIN2.DLL", "_InformProgrammVersion", "|1.1"),
                           Call("PLUGIN1.DLL", "_InformProgrammArt", "|1"),
                           Call("PLUGIN2.DLL", "_InformProgrammArt", "|1"),
                           Call("PLUGIN1.DLL", "_InformPlugInRevision", "|1|2"),
                           Call("PLUGIN2.DLL", "_InformPlugInRevision", "|1|2"),
                           Call("PLUGIN1.DLL", "_GetDLLMenu", "||"),  // both buffers preset empty
                           LifeCall("PLUGIN1.DLL", "_DoCreate"),
                           LifeCall("PLUGIN2.DLL", "_DoCreate"),
                       }));
}

TEST_F(PluginHostTest, APluginWithOnlyDoCloseIsCalledOnceAtClose) {
    Install("PLUGIN1.DLL", "PLUGIN1.DLL");
    // The library that exports only `_DoClose` is installed under the second name, and the log
    // uses the installed name.
    Install("PLUGIN3.DLL", "PLUGIN2.DLL");
    StartUp();
    FirstActivation();
    EXPECT_TRUE(CloseRequest());
    Close();
    std::vector<std::string> closeOnly;
    for (const std::string& line : Calls()) {
        if (line.rfind("PLUGIN2.DLL|", 0) == 0) closeOnly.push_back(line);
    }
    EXPECT_EQ(closeOnly, std::vector<std::string>{LifeCall("PLUGIN2.DLL", "_DoClose")});
    // It is second of two in the table, so its `_DoClose` is the last call of the run.
    EXPECT_EQ(Calls().back(), LifeCall("PLUGIN2.DLL", "_DoClose"));
    EXPECT_EQ(PluginTable.count, 0);
}

TEST_F(PluginHostTest, CloseQuestionStopsAtTheFirstNo) {
    struct CloseCase {
        const char* name;
        const char* answers;
        bool closes;
        std::vector<std::string> asked;
    };
    // The answers are bytes in which only 0 refuses, so 2 and 255 agree. `asked` lists who is
    // questioned up to and including the first refusal. `PLUGIN2.DLL` never appears there, because
    // it has no such entry point.
    const CloseCase cases[] = {
        {"first refuses", "PLUGIN1.DLL=0", false, {"PLUGIN1.DLL"}},
        {"first agrees at a later request", "PLUGIN1.DLL=1", true, {"PLUGIN1.DLL", "PLUGIN3.DLL"}},
        {"last refuses", "PLUGIN3.DLL=0", false, {"PLUGIN1.DLL", "PLUGIN3.DLL"}},
        {"any non-zero byte agrees", "PLUGIN1.DLL=2,PLUGIN3.DLL=255", true, {"PLUGIN1.DLL", "PLUGIN3.DLL"}},
    };
    Install("PLUGIN1.DLL", "PLUGIN1.DLL");
    Install("PLUGIN3.DLL", "PLUGIN2.DLL");  // no _DoCanClose: agrees
    Install("PLUGIN1.DLL", "PLUGIN3.DLL");
    LoadPlugins();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCalls();
        // Read by the plug-ins at each call, so one loading serves all cases.
        setenv("VELKORAN_TEST_PLUGIN_CANCLOSE", c.answers, 1);
        EXPECT_EQ(CloseRequest(), c.closes);
        std::vector<std::string> expected;
        for (const std::string& plugin : c.asked) expected.push_back(LifeCall(plugin, "_DoCanClose"));
        EXPECT_EQ(Calls(), expected);
    }
}

TEST_F(PluginHostTest, OnlyTheLowEightBitsOfTheCloseAnswerCount) {
    struct WideCase {
        const char* answer;
        bool closes;
    };
    // The low byte decides: 0x100 and 0xFF00 end in 00 and refuse, 0x101 ends in 01 and agrees.
    const WideCase cases[] = {{"0x100", false}, {"0x101", true}, {"0xFF00", false}, {"1", true}, {"0", false}};
    Install("PLUGIN6.DLL", "PLUGIN6.DLL");
    LoadPlugins();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        setenv("VELKORAN_TEST_PLUGIN_WIDE_ANSWER", c.answer, 1);
        EXPECT_EQ(CloseRequest(), c.closes);
    }
}

TEST_F(PluginHostTest, AThrowingPluginNeitherStopsTheProgramNorTheOthers) {
    Install("PLUGIN4.DLL", "PLUGIN1.DLL");
    Install("PLUGIN1.DLL", "PLUGIN2.DLL");
    StartUp();
    FirstActivation();
    // False tells the caller that the entry point threw. The same call to the second plug-in
    // succeeds, so the exception has not harmed the host.
    EXPECT_FALSE(CallPluginEntry(PluginTable.handles[0], entry::kDoMenuClick, mainWindow, PluginSettingsPath()));
    EXPECT_TRUE(CallPluginEntry(PluginTable.handles[1], entry::kDoMenuClick, mainWindow, PluginSettingsPath()));
    std::string caption = "alt", hint = "alt";
    // Still true, because the entry point exists. The texts become empty, the buffers' preset
    // value, and the old "alt" does not survive.
    EXPECT_TRUE(PluginMenuTexts(PluginTable.handles[0], caption, hint));
    EXPECT_EQ(caption, "");
    EXPECT_EQ(hint, "");
    // The preset "?" remains, since the plug-in threw without writing a name.
    EXPECT_EQ(PluginText(PluginTable.handles[0], entry::kDoIdentName), "?");
    // It cannot refuse by failing, or the program could never be closed.
    setenv("VELKORAN_TEST_PLUGIN_CANCLOSE", "PLUGIN1.DLL=0", 1);
    EXPECT_TRUE(CloseRequest());
    Close();
    std::vector<std::string> entries[2];
    for (const std::string& line : Calls()) {
        // "PLUGIN1.DLL|" has 12 characters, so the entry's name starts at 12 and runs to the next
        // bar. This depends on both installed names being 11 characters long.
        const std::string entry = line.substr(12, line.find('|', 12) - 12);
        entries[line.rfind("PLUGIN1.DLL|", 0) == 0 ? 0 : 1].push_back(entry);
    }
    // The throwing plug-in logs each call before it fails, and it goes on receiving the later
    // ones: an exception does not take it out of the table.
    const std::vector<std::string> expected = {
        "_InformProgrammName", "_InformProgrammInternalName", "_InformProgrammVersion", "_InformProgrammArt",
        "_InformPlugInRevision", "_GetDLLMenu", "_DoCreate", "_DoFirstActivate", "_DoMenuClick",
        "_GetDLLMenu", "_DoIdentName", "_DoCanClose", "_DoClose"};
    EXPECT_EQ(entries[0], expected);
    std::vector<std::string> second = expected;
    // Removes positions 9 and 10, the second `_GetDLLMenu` and `_DoIdentName`, so that only the
    // calls made to both plug-ins remain.
    second.erase(second.begin() + 9, second.begin() + 11);  // the test asked the first alone for these
    EXPECT_EQ(entries[1], second);
}

TEST_F(PluginHostTest, StopsAtOneHundredLibraries) {
    std::vector<std::string> names;
    // Together 105 names, five more than the table takes: `PLUGIN00.DLL` to `PLUGIN99.DLL` and
    // then `PLUGIN0.DLL` to `PLUGIN4.DLL`.
    for (int i = 0; i < 100; ++i) names.push_back((i < 10 ? "PLUGIN0" : "PLUGIN") + std::to_string(i) + ".DLL");
    for (int i = 0; i < 5; ++i) names.push_back("PLUGIN" + std::to_string(i) + ".DLL");
    for (const std::string& name : names) Install("PLUGIN3.DLL", name);
    LoadPlugins();
    ASSERT_EQ(PluginTable.count, 100);
    // In name order PLUGIN4.DLL comes before PLUGIN40.DLL, so the last five
    // two-digit names are the ones left out.
    const std::vector<std::string> loaded = Loaded();
    EXPECT_EQ(loaded.front(), "PLUGIN0.DLL");
    EXPECT_EQ(loaded.back(), "PLUGIN94.DLL");
    Close();
    // These libraries export `_DoClose` alone, so one line from each loaded library gives exactly
    // 100.
    EXPECT_EQ(Calls().size(), 100u);
}

TEST_F(PluginHostTest, BuffersArePresetAndReadBackWithinTheirBounds) {
    Install("PLUGIN1.DLL", "PLUGIN1.DLL");
    Install("PLUGIN2.DLL", "PLUGIN2.DLL");
    Install("PLUGIN5.DLL", "PLUGIN5.DLL");
    LoadPlugins();
    // The handles follow name order, so 0, 1 and 2 are PLUGIN1, PLUGIN2 and PLUGIN5.
    const dynlib::Handle full = PluginTable.handles[0], bare = PluginTable.handles[1], overlong = PluginTable.handles[2];

    std::string caption, hint;
    ASSERT_TRUE(PluginMenuTexts(full, caption, hint));
    EXPECT_EQ(caption, "Eintrag PLUGIN1.DLL");
    EXPECT_EQ(hint, "Hinweis PLUGIN1.DLL");
    ASSERT_TRUE(PluginMenuTexts(overlong, caption, hint));
    // The plug-in writes more than fits. What comes back is cut to 499 characters, and for the
    // identification texts below to 999.
    EXPECT_EQ(caption, std::string(499, 'X'));
    EXPECT_EQ(hint, std::string(499, 'X'));
    caption = "alt";
    // Without `_GetDLLMenu` the result is false and the caller's string keeps its old content,
    // unlike the case where the entry point exists but throws.
    EXPECT_FALSE(PluginMenuTexts(bare, caption, hint));
    EXPECT_EQ(caption, "alt");

    const PluginEntry<VelkoranDoIdentNameFn> texts[] = {entry::kDoIdentName, entry::kDoIdentVersion,
                                                        entry::kDoDesignedFor, entry::kDoLicence};
    const char* const written[] = {"Name PLUGIN1.DLL", "Version PLUGIN1.DLL", "Erstellt f\xFCr PLUGIN1.DLL",
                                   "Lizenz PLUGIN1.DLL"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(texts[i].name);
        // Emptied in each round, so that the log check sees only the one call made just before it.
        ClearCalls();
        EXPECT_EQ(PluginText(full, texts[i]), written[i]);
        EXPECT_EQ(Calls(), std::vector<std::string>{Call("PLUGIN1.DLL", texts[i].name, "|?")});  // preset "?"
        EXPECT_EQ(PluginText(overlong, texts[i]), std::string(999, 'X'));
        // A plug-in without the entry point yields "?", the same text as one that leaves the
        // buffer as it was.
        EXPECT_EQ(PluginText(bare, texts[i]), "?");
    }
}

TEST_F(PluginHostTest, ArgumentsReachThePluginAsTheInterfaceTypes) {
    Install("PLUGIN1.DLL", "PLUGIN1.DLL");
    LoadPlugins();
    // The arguments are deliberately not of the interface's types: a scoped enumeration, a `bool`,
    // a `short`, a pointer to const and a bare `nullptr`. The host has to convert each one before
    // the call, or the plug-in would read something else; the log shows the converted values, such
    // as 1 for `Kind::Program` and for `true`.
    enum class Kind { Program = 1 };
    const short minor = 2;
    CallPlugins("_InformProgrammArt", Kind::Program);
    CallPlugins("_InformPlugInRevision", true, minor);
    CallPluginEntry(PluginTable.handles[0], "_DoMenuClick", static_cast<const void*>(mainWindow), PluginSettingsPath());
    CallPlugins("_DoCreate", nullptr, 0, PluginSettingsPath());
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           Call("PLUGIN1.DLL", "_InformProgrammArt", "|1"),
                           Call("PLUGIN1.DLL", "_InformPlugInRevision", "|1|2"),
                           Call("PLUGIN1.DLL", "_DoMenuClick", "|" + PointerText(mainWindow) + "|" + SettingsFile),
                           Call("PLUGIN1.DLL", "_DoCreate", "|" + PointerText(nullptr) + "|0|" + SettingsFile),
                       }));
}

TEST_F(PluginHostTest, MenuTextsAreOneLineEach) {
    struct MenuTextCase {
        const char* name;
        const char* written;
        const char* read;
    };
    // Each line end, be it LF, CR LF or CR, becomes one space. In the last text LF and CR count
    // separately because they stand in the opposite order, giving two spaces after "a"; the two CR
    // LF pairs give two after "b", and the final LF gives one after "c". "&&" passes through
    // unchanged.
    const MenuTextCase cases[] = {
        {"one line", "Suchen && Ersetzen", "Suchen && Ersetzen"},
        {"LF", "Zeile 1\nZeile 2", "Zeile 1 Zeile 2"},
        {"CR LF", "Zeile 1\r\nZeile 2", "Zeile 1 Zeile 2"},
        {"CR", "Zeile 1\rZeile 2", "Zeile 1 Zeile 2"},
        {"LF CR and a blank line", "a\n\rb\r\n\r\nc\n", "a  b  c "},
    };
    Install("PLUGIN1.DLL", "PLUGIN1.DLL");
    LoadPlugins();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("VELKORAN_TEST_PLUGIN_CAPTION", c.written, 1);
        setenv("VELKORAN_TEST_PLUGIN_HINT", c.written, 1);
        std::string caption, hint;
        ASSERT_TRUE(PluginMenuTexts(PluginTable.handles[0], caption, hint));
        EXPECT_EQ(caption, c.read);
        EXPECT_EQ(hint, c.read);
    }
    // The fixture does not reset these two variables, so the test does it itself.
    unsetenv("VELKORAN_TEST_PLUGIN_CAPTION");
    unsetenv("VELKORAN_TEST_PLUGIN_HINT");
}

TEST_F(PluginHostTest, APathWindows1252CannotWriteReachesPluginsEmpty) {
    struct FolderCase {
        const char* name;
        const char* folder;    // as the file system spells it, UTF-8 or not
        const char* received;  // the folder in the path a plug-in receives; null: no path at all
    };
    // "ö" becomes the single byte F6 and "€" the byte 80. A Cyrillic letter, an "o" followed by a
    // separate combining diaeresis, and a byte that is not valid UTF-8 have no counterpart, and
    // then the whole path is empty rather than shortened or filled with substitutes.
    const FolderCase cases[] = {
        {"ASCII", "prog", "prog"},
        {"umlaut", "pr\xC3\xB6g", "pr\xF6g"},
        {"euro sign", "prog-\xE2\x82\xAC", "prog-\x80"},
        {"Cyrillic letter", "prog-\xD0\xB6\xC3\xA4", nullptr},
        {"combining diaeresis", "pro\xCC\x88g", nullptr},
        {"no UTF-8", "prog-\xF6", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = programDir.File(c.folder);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        SetProgramDirectory(folder);
        ASSERT_EQ(SettingsFile, folder + "/VELKORAN.INI");
        InstallTestPlugin("PLUGIN1.DLL", folder, "PLUGIN1.DLL");
        LoadPlugins();
        // The library itself loads from any of these folders, since opening it uses the file
        // system's own spelling; only the paths given to plug-ins are converted.
        ASSERT_EQ(PluginTable.count, 1);
        const std::string received = c.received ? programDir.Path() + "/" + c.received + "/" : "";
        const std::string settingsPath = c.received ? received + "VELKORAN.INI" : "";
        EXPECT_EQ(std::string(PluginSettingsPath()), settingsPath);
        EXPECT_EQ(PluginFilePath(PluginTable.handles[0]), c.received ? received + "PLUGIN1.DLL" : "");
        CallPluginEntry(PluginTable.handles[0], entry::kDoMenuClick, mainWindow, PluginSettingsPath());
        // The plug-in is still called when the path cannot be written; it then receives an empty
        // string as its last argument.
        EXPECT_EQ(Calls(), std::vector<std::string>{Call("PLUGIN1.DLL", "_DoMenuClick",
                                                         "|" + PointerText(mainWindow) + "|" + settingsPath)});
        // Unloads while the folder is still the current one and empties the log, so that the next
        // folder's library and its single call stand alone.
        UnloadPlugins();
        ClearCalls();
    }
}

TEST_F(PluginHostTest, PathsReachPluginsInWindows1252) {
    Install("PLUGIN1.DLL", "PLUGIN1.DLL");
    LoadPlugins();
    EXPECT_EQ(PluginFilePath(PluginTable.handles[0]), ProgramDirectory + "PLUGIN1.DLL");
    EXPECT_EQ(std::string(PluginSettingsPath()), SettingsFile);
    // Compares the two pointers, not the texts: a plug-in that keeps the pointer goes on pointing
    // at the host's buffer.
    EXPECT_EQ(PluginSettingsPath(), PluginSettingsPath());  // one buffer for the whole run

    // A program in a folder whose UTF-8 name holds an umlaut.
    const std::string folder = programDir.File("J\xC3\xBCrgen");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    SetProgramDirectory(folder);
    // The path follows the new program directory, with "ü" as the one byte FC instead of the two
    // bytes C3 BC.
    EXPECT_EQ(std::string(PluginSettingsPath()), programDir.Path() + "/J\xFCrgen/VELKORAN.INI");
}

}  // namespace
