// Installs the build into a temporary root (DESTDIR and a prefix), as a
// packager or `cmake --install --prefix ~/.local` would, and uses the
// installed command line the way a user of an installed program does: its
// bin directory read-only, its data in the user's own directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "FileBytes.h"
#include "ProcessRunner.h"
#include "TempDir.h"

namespace {

// The environment of a user with `home` and no XDG_CONFIG_HOME.
std::vector<std::string> UserEnvironment(const std::string& home) {
    std::vector<std::string> env;
    for (const std::string& entry : CurrentEnvironment()) {
        if (entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0) continue;
        env.push_back(entry);
    }
    env.push_back("HOME=" + home);
    env.push_back("LC_ALL=C");
    return env;
}

TEST(Install, PutsEveryFileInItsPlace) {
    TempDir root;
    ProcessRun install;
    install.program = VELKORAN_CMAKE;
    install.args = {"--install", VELKORAN_BUILD_DIR, "--prefix", "/opt/velkoran"};
    install.environment = CurrentEnvironment();
    install.environment.push_back("DESTDIR=" + root.Path());
    const ProcessOutcome installed = RunProcess(install);
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;

    const std::string prefix = root.Path() + "/opt/velkoran";
    for (const char* file : {"bin/velkoran-cli", "share/velkoran/VELKORAN.HLP", "share/man/man1/velkoran-cli.1",
                             "share/bash-completion/completions/velkoran-cli", "include/velkoran/velkoran_plugin.h",
                             "share/cmake/VelkoranPlugin/VelkoranPluginConfig.cmake",
                             "share/pkgconfig/velkoran-plugin.pc"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/" + file)) << file;
    }
#ifdef VELKORAN_WITH_GUI
    for (const char* file : {"bin/velkoran", "share/applications/org.example.Velkoran.desktop",
                             "share/metainfo/org.example.Velkoran.metainfo.xml", "share/man/man1/velkoran.1",
                             "share/icons/hicolor/48x48/apps/velkoran.png",
                             "share/icons/hicolor/scalable/apps/velkoran.svg"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/" + file)) << file;
    }
#endif
    // Nothing of the user's lands in the installed tree.
    EXPECT_FALSE(std::filesystem::exists(prefix + "/bin/VELKORAN.INI"));

    // The user's side: data under ~/.config/velkoran, first with a bin
    // directory the user may write (as ~/.local/bin), then with a read-only one.
    const std::string bin = prefix + "/bin";
    const std::string home = root.Path() + "/home";
    std::filesystem::create_directories(home);
    const std::string data = home + "/.config/velkoran";

    ProcessRun table;
    table.program = bin + "/velkoran-cli";
    table.args = {"--new-code-table"};
    table.environment = UserEnvironment(home);
    table.input = std::string(100, 'x');
    const ProcessOutcome made = RunProcess(table);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(ReadBytes(data + "/VELKORAN.COD").size(), 414u);
    EXPECT_FALSE(std::filesystem::exists(bin + "/VELKORAN.COD"));

    ASSERT_EQ(chmod(bin.c_str(), 0555), 0);
    WriteBytes(data + "/VELKORAN.INI", "[Einstellungen]\r\nOption=0\r\nMuster=abc\\00\r\n");
    ProcessRun list = table;
    list.args = {"--count", "2"};
    list.input.clear();
    const ProcessOutcome built = RunProcess(list);
    EXPECT_EQ(built.exitCode, 0) << built.err;
    EXPECT_EQ(built.out, "abc\\\nabc\\\n");  // the user's settings: pattern mode, their pattern

    ProcessRun help = table;
    help.args = {"--help"};
    help.input.clear();
    EXPECT_NE(RunProcess(help).out.find("~/.config/velkoran"), std::string::npos);
    chmod(bin.c_str(), 0755);
}

}  // namespace
