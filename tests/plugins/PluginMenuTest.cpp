/*
 * Checks the menu built from loaded plug-in libraries: which entries appear and in what order,
 * what they carry, what choosing one calls, and what removal and the disabled switch do. Each test
 * sets up a rig that installs test libraries under chosen names in its own program directory and
 * loads them, then calls Build() itself. The plug-in table, the list of created items, the program
 * directory and the disabled flag are global, so rigs must not overlap in time. Calls into the
 * libraries are read back from a log file whose path travels in an environment variable.
 */
#include "plugins/PluginMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FileBytes.h"
#include "KeyTyping.h"
#include "TempDir.h"
#include "TestPlugins.h"
#include "base/Paths.h"
#include "plugins/Unit_DLL_Liste.h"

namespace fs = std::filesystem;

namespace {


// A built test plug-in and the name it is installed under.
using Install = std::pair<const char*, const char*>;

// A program directory with plug-ins in it, loaded, and a stand-in for the
// main window with the popup menu and its hidden item "PlugIns".
class PluginRig {
public:
    explicit PluginRig(const std::vector<Install>& installs) {
        savedDirectory_ = ProgramDirectory;
        SetProgramDirectory(dir_.Path());
        // Set before LoadPlugins(), so that calls made while loading and building can reach the
        // log too. Tests that check clicks therefore empty it first.
        setenv("VELKORAN_TEST_PLUGIN_LOG", log_.c_str(), 1);
        // A copy, not a link: the loader takes two links to one file for one library.
        for (const auto& [built, name] : installs) InstallTestPlugin(built, dir_.Path(), name);
        popupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
        popupMenu1->addAction(QStringLiteral("Ü&ber das Programm"));
        addin1 = popupMenu1->addMenu(QStringLiteral("PlugIns"));
        // Starts hidden, so a test that finds it visible knows that BuildPluginMenu() showed it.
        addin1->menuAction()->setVisible(false);
        popupMenu1->addSeparator();
        popupMenu1->addAction(QStringLiteral("Beenden"));
        LoadPlugins();
    }
    ~PluginRig() {
        // Must come first: while the flag is set, RemovePluginMenu() does nothing, and the entries
        // of this rig would stay listed in PluginMenuItems for the next test.
        PluginsDisabled = false;
        // Runs while the menus still exist. The entries are children of popupMenu1, which dies
        // with mainWindow after this body, and PluginMenuItems would then hold dangling pointers.
        // A test may have removed them already; with a count of 0 the menu is left alone.
        RemovePluginMenu(addin1);
        UnloadPlugins();
        SetProgramDirectory(savedDirectory_);
        unsetenv("VELKORAN_TEST_PLUGIN_LOG");
    }
    PluginRig(const PluginRig&) = delete;
    PluginRig& operator=(const PluginRig&) = delete;

    void Build() { BuildPluginMenu(addin1, &mainWindow); }

    std::vector<std::string> Calls() const { return CallLog(log_); }
    // A log that does not exist yet is no error, fs::remove() then just returns false.
    void ClearCalls() const { fs::remove(log_); }

    // The captions under "PlugIns", a separator as "-".
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const QAction* entry : addin1->actions()) {
            captions.push_back(entry->isSeparator() ? "-" : entry->text().toStdString());
        }
        return captions;
    }

    // The library handle at a table index, as the number an entry keeps in its data().
    static long long Tag(int index) { return reinterpret_cast<std::intptr_t>(PluginTable.handles[index]); }

    // Declared before popupMenu1, which takes it as parent. Qt's parent ownership deletes both
    // menus along with this widget, so the rig never deletes them itself.
    QWidget mainWindow;
    QMenu* popupMenu1 = new QMenu(&mainWindow);
    QMenu* addin1 = nullptr;

private:
    TempDir dir_;
    // Built from dir_, so it has to be declared after it.
    std::string log_ = dir_.File("calls.log");
    std::string savedDirectory_;
};

TEST(PluginMenu, HoldsTheEntriesOfThePluginsThatNameOneThenTheListEntry) {
    struct MenuCase {
        const char* name;
        std::vector<Install> installs;
        bool visible;
        std::vector<std::string> captions;
    };
    // Without plug-ins even the separator and the list entry are missing. The last case installs
    // 7, 5 and 3 in that order; the expected captions run 3, then 7, so the order of installing
    // does not count, and 5 is skipped because its library names no entry.
    const MenuCase cases[] = {
        {"no plug-in", {}, false, {}},
        {"none names an entry", {{"PLUGIN2.DLL", "PLUGIN1.DLL"}}, true, {"-", "Installierte PlugIns..."}},
        {"only the second names one",
         {{"PLUGIN2.DLL", "PLUGIN1.DLL"}, {"PLUGIN1.DLL", "PLUGIN2.DLL"}},
         true,
         {"Eintrag PLUGIN2.DLL", "-", "Installierte PlugIns..."}},
        {"two in table order",
         {{"PLUGIN1.DLL", "PLUGIN7.DLL"}, {"PLUGIN3.DLL", "PLUGIN5.DLL"}, {"PLUGIN1.DLL", "PLUGIN3.DLL"}},
         true,
         {"Eintrag PLUGIN3.DLL", "Eintrag PLUGIN7.DLL", "-", "Installierte PlugIns..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PluginRig rig(c.installs);
        rig.Build();
        EXPECT_EQ(rig.addin1->menuAction()->isVisible(), c.visible);
        EXPECT_EQ(rig.Captions(), c.captions);
        // Every entry under "PlugIns" is one the program made, in order.
        ASSERT_EQ(PluginMenuItems.count, static_cast<int>(c.captions.size()));
        for (int i = 0; i < PluginMenuItems.count; ++i) {
            // value(i) yields null past the end, so a menu that is too short fails the comparison
            // instead of being read out of bounds.
            EXPECT_EQ(PluginMenuItems.items[i], rig.addin1->actions().value(i));
            // Shown in the submenu but owned by the popup menu: clearing addin1 would take the
            // entries out without deleting them.
            EXPECT_EQ(PluginMenuItems.items[i]->parent(), rig.popupMenu1);
        }
    }
}

TEST(PluginMenu, EntriesCarryTheirPluginsHintAndHandle) {
    PluginRig rig({{"PLUGIN2.DLL", "PLUGIN1.DLL"}, {"PLUGIN1.DLL", "PLUGIN2.DLL"}});
    rig.Build();
    const QList<QAction*> entries = rig.addin1->actions();
    ASSERT_EQ(entries.size(), 3);

    EXPECT_EQ(entries[0]->statusTip(), "Hinweis PLUGIN2.DLL");
    EXPECT_EQ(entries[0]->toolTip(), "Hinweis PLUGIN2.DLL");
    // Menu position and table index differ here: the library at index 0 names no entry, so the
    // first entry belongs to index 1.
    EXPECT_EQ(entries[0]->data().toLongLong(), PluginRig::Tag(1));

    EXPECT_TRUE(entries[1]->isSeparator());
    EXPECT_TRUE(entries[1]->text().isEmpty());
    // An unset QVariant also converts to 0, so this holds whether the separator has a zero tag or
    // none.
    EXPECT_EQ(entries[1]->data().toLongLong(), 0);

    EXPECT_EQ(entries[2]->statusTip(), "Informationen über installierte PlugIns");
    EXPECT_EQ(entries[2]->toolTip(), "Informationen über installierte PlugIns");
    EXPECT_EQ(entries[2]->data().toLongLong(), kPluginListTag);
    // The menu has nowhere else to show the hints.
    EXPECT_TRUE(rig.addin1->toolTipsVisible());
}

TEST(PluginMenu, CaptionAndHintComeFromWindows1252) {
    // The hex escape ends at the dot, so the installed name holds the single byte 0xC4, which is
    // not valid UTF-8 there.
    PluginRig rig(std::vector<Install>{{"PLUGIN1.DLL", "PLUGIN\xC4.DLL"}});
    rig.Build();
    ASSERT_EQ(rig.addin1->actions().size(), 3);
    // The plug-in names its entry after its file; 0xC4 is the A-umlaut.
    EXPECT_EQ(rig.addin1->actions()[0]->text(), QStringLiteral("Eintrag PLUGINÄ.DLL"));
}

TEST(PluginMenu, ChoosingAnEntryCallsDoMenuClickOfThatLibraryOnly) {
    PluginRig rig({{"PLUGIN1.DLL", "PLUGIN1.DLL"}, {"PLUGIN2.DLL", "PLUGIN2.DLL"}, {"PLUGIN1.DLL", "PLUGIN3.DLL"}});
    rig.Build();
    ASSERT_EQ(rig.Captions(), (std::vector<std::string>{"Eintrag PLUGIN1.DLL", "Eintrag PLUGIN3.DLL", "-",
                                                        "Installierte PlugIns..."}));
    // The part of a log line after the file name: the function, the window passed as owner, and
    // the settings path.
    const std::string arguments =
        "|_DoMenuClick|" + PointerText(static_cast<QWidget*>(&rig.mainWindow)) + "|" + PluginSettingsPath();
    struct ClickCase {
        const char* name;
        int entry;
        std::string call;
    };
    // PLUGIN2.DLL names no entry, so entry 1 belongs to the third library. Choosing by menu
    // position instead of handle would call the second one.
    const ClickCase cases[] = {
        {"the first plug-in's entry", 0, "PLUGIN1.DLL" + arguments},
        {"the third plug-in's entry", 1, "PLUGIN3.DLL" + arguments},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.ClearCalls();
        rig.addin1->actions()[c.entry]->trigger();
        // Comparing the whole log also rules out a second call or a call into another library.
        EXPECT_EQ(rig.Calls(), std::vector<std::string>{c.call});
    }
}

TEST(PluginMenu, EntryOfAPluginThatThrowsLeavesTheOthersWorking) {
    PluginRig rig({{"PLUGIN4.DLL", "PLUGIN1.DLL"}, {"PLUGIN1.DLL", "PLUGIN2.DLL"}});
    rig.Build();
    // The throwing plug-in still named an entry; it wrote nothing into it.
    ASSERT_EQ(rig.Captions(), (std::vector<std::string>{"", "Eintrag PLUGIN2.DLL", "-", "Installierte PlugIns..."}));
    rig.ClearCalls();
    rig.addin1->actions()[0]->trigger();
    // Reached only if the exception from the first click does not escape trigger().
    rig.addin1->actions()[1]->trigger();
    const std::vector<std::string> calls = rig.Calls();
    ASSERT_EQ(calls.size(), 2u);
    // rfind() with position 0 can match only at the start, so a result of 0 means the line begins
    // with this text.
    EXPECT_EQ(calls[0].rfind("PLUGIN1.DLL|_DoMenuClick|", 0), 0u);
    EXPECT_EQ(calls[1].rfind("PLUGIN2.DLL|_DoMenuClick|", 0), 0u);
}

TEST(PluginMenu, ListEntryOpensThePluginListOverTheMainWindow) {
    PluginRig rig({{"PLUGIN2.DLL", "PLUGIN1.DLL"}, {"PLUGIN1.DLL", "PLUGIN2.DLL"}});
    rig.Build();
    QPointer<TDLLList> shown;
    int rows = -1;
    QWidget* owner = nullptr;
    // Armed before the trigger, which does not return until the modal list is closed. The values
    // are copied out here because the dialog is gone afterwards.
    WhenModal([&](QWidget* modal) {
        shown = qobject_cast<TDLLList*>(modal);
        if (shown) {
            rows = shown->StringGrid1()->rowCount();
            owner = shown->parentWidget();
        }
        // Closes whatever window is modal, even one of another type; rows then stays -1 and the
        // test fails instead of hanging.
        modal->close();
    });
    rig.addin1->actions().last()->trigger();
    // Both libraries are listed, although only one of them named a menu entry.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(owner, &rig.mainWindow);
    // Destroyed once closed.
    EXPECT_TRUE(shown.isNull());
}

TEST(PluginMenu, RemovingTakesDownEveryEntryAndKeepsPlugInsVisible) {
    PluginRig rig({{"PLUGIN1.DLL", "PLUGIN1.DLL"}, {"PLUGIN2.DLL", "PLUGIN2.DLL"}});
    rig.Build();
    // A QPointer turns null when its object is deleted, which tells real deletion from merely
    // taking the action out of the menu.
    std::vector<QPointer<QAction>> created;
    for (int i = 0; i < PluginMenuItems.count; ++i) created.emplace_back(PluginMenuItems.items[i]);
    ASSERT_EQ(created.size(), 3u);

    RemovePluginMenu(rig.addin1);
    EXPECT_TRUE(rig.addin1->actions().isEmpty());
    EXPECT_EQ(PluginMenuItems.count, 0);
    for (const auto& entry : created) EXPECT_TRUE(entry.isNull());
    EXPECT_TRUE(rig.addin1->menuAction()->isVisible());
}

TEST(PluginMenu, RemovingWithoutCreatedEntriesLeavesTheMenuAlone) {
    PluginRig rig(std::vector<Install>{});
    rig.Build();
    // An action the plug-in code did not create, so it is not in PluginMenuItems and has to
    // survive the removal.
    QAction* other = rig.addin1->addAction(QStringLiteral("fremd"));
    RemovePluginMenu(rig.addin1);
    EXPECT_EQ(rig.addin1->actions(), QList<QAction*>{other});
}

TEST(PluginMenu, DisabledPluginsBuildCallAndRemoveNothing) {
    PluginRig rig(std::vector<Install>{{"PLUGIN1.DLL", "PLUGIN1.DLL"}});
    rig.Build();
    ASSERT_EQ(PluginMenuItems.count, 3);
    QAction* entry = rig.addin1->actions()[0];
    QAction* listEntry = rig.addin1->actions()[2];
    rig.ClearCalls();

    PluginsDisabled = true;
    QMenu other;
    other.menuAction()->setVisible(false);
    BuildPluginMenu(&other, &rig.mainWindow);
    EXPECT_TRUE(other.actions().isEmpty());
    EXPECT_FALSE(other.menuAction()->isVisible());
    EXPECT_EQ(PluginMenuItems.count, 3);

    // Called directly with entries made while plug-ins were still enabled, so the flag has to be
    // checked at the click as well as at building.
    PluginMenuClick(&rig.mainWindow, entry);
    bool listOpened = false;
    // Closes the list should it open anyway, so that the test ends.
    QTimer guard;
    guard.setInterval(10);
    QObject::connect(&guard, &QTimer::timeout, [&listOpened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            listOpened = true;
            modal->close();
        }
    });
    // Started before the calls, since an open modal dialog would block them; its own event loop
    // still runs the timer, which closes it and sets listOpened.
    guard.start();
    PluginMenuClick(&rig.mainWindow, listEntry);
    ShowPluginList(&rig.mainWindow);
    EXPECT_FALSE(listOpened);

    // Leaves all 3 entries in place; the rig's destructor takes them down after clearing the flag.
    RemovePluginMenu(rig.addin1);
    EXPECT_EQ(rig.addin1->actions().size(), 3);
    EXPECT_TRUE(rig.Calls().empty());
}

}  // namespace
