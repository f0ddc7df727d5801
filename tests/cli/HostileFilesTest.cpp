// Settings and code-table files as an attacker or an unlucky user leaves
// them: the command line ends promptly with the right result or a clear
// message, and never changes the file.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "CliProgram.h"
#include "CodeTableBytes.h"
#include "FileBytes.h"
#include "ProcessRunner.h"
#include "TempDir.h"

namespace {

// What a file looked like, to show that nothing changed it.
struct Snapshot {
    bool exists = false;
    mode_t type = 0;
    off_t size = 0;
    std::string bytes;  // regular files up to 1 MiB
};

// Uses lstat, so a symbolic link is described itself and not its target; the link that points to
// itself can still be recorded this way. Only regular files are read, since reading a pipe without
// a writer would block and /dev/zero has no end. Above 1 MiB the bytes stay empty, so the 64 MB
// files are compared by type and size alone. When lstat fails the defaults come back, and two
// missing paths count as the same.
Snapshot Take(const std::string& path) {
    Snapshot shot;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return shot;
    shot.exists = true;
    shot.type = st.st_mode & S_IFMT;
    shot.size = st.st_size;
    if (S_ISREG(st.st_mode) && st.st_size <= 1024 * 1024) shot.bytes = ReadBytes(path);
    return shot;
}

bool Same(const Snapshot& a, const Snapshot& b) {
    return a.exists == b.exists && a.type == b.type && a.size == b.size && a.bytes == b.bytes;
}

// One row of a test table. An empty stdoutIs skips the comparison of stdout, and an empty
// stderrHas is found in whatever text the program wrote, so such a row says nothing about stderr.
struct Hostile {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // returns the path to use
    int exitCode;
    std::string stdoutIs;  // exact, when not empty
    std::string stderrHas;
};

class HostileFilesTest : public ::testing::Test {
protected:
    ProcessOutcome Run(const std::vector<std::string>& args) const {
        ProcessRun run;
        run.program = CliProgram();
        run.args = args;
        run.environment = CliEnvironment();
        // Not a speed goal: a program that hangs must not hang the tests.
        run.timeout = std::chrono::seconds(20);
        return RunProcess(run);
    }

    // The flag decides which option gets the file under test. With settings, the path goes to
    // --settings beside a good code table, and no --pattern is given, so a Muster value from the
    // file can show in the output. Otherwise the path goes to --code-table, the settings file
    // named is one never created, and the pattern "ok" gives a known output.
    void Check(const Hostile& c, bool settings) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string table = dir.File("good.cod");
        WriteBytes(table, TableBytes(KnownTable()));
        const std::string path = c.make(dir);
        // Must come after make, which creates the file, and before Run, so that a difference at
        // the end can only arise while the program runs.
        const Snapshot before = Take(path);
        const std::vector<std::string> args =
            settings ? std::vector<std::string>{"--settings", path, "--code-table", table, "--seed", "1", "--stir",
                                                "1,2,3,4"}
                     : std::vector<std::string>{"--settings", dir.File("none.ini"), "--code-table", path,
                                                "--seed", "1", "--stir", "1,2,3,4", "--pattern", "ok"};
        const ProcessOutcome outcome = Run(args);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
        if (!c.stdoutIs.empty()) EXPECT_EQ(outcome.out, c.stdoutIs);
        EXPECT_NE(outcome.err.find(c.stderrHas), std::string::npos) << outcome.err;
        EXPECT_TRUE(Same(before, Take(path)));
    }
};

// Nothing opens the other end, so a plain blocking open for reading would wait until the timeout
// in Run ends it.
std::string Fifo(const TempDir& dir) {
    const std::string path = dir.File("f");
    mkfifo(path.c_str(), 0600);
    return path;
}
// The target is relative and resolves in the link's own directory, back to the link, so following
// it fails with too many levels of links.
std::string Loop(const TempDir& dir) {
    const std::string path = dir.File("loop");
    symlink("loop", path.c_str());
    return path;
}
// Growing the file by resize_file adds bytes that read as zero, without a 64 MB buffer in the
// test. 64u << 20 is 67108864 bytes, of which only start is written.
std::string Sparse(const TempDir& dir, std::uintmax_t size, const std::string& start) {
    const std::string path = dir.File("big");
    WriteBytes(path, start);
    std::filesystem::resize_file(path, size);
    return path;
}
// The maker holds its own copy of the bytes, as it runs later, inside Check. Content with a zero
// byte must come in as a std::string built with a length, because a plain literal would be cut at
// the first zero.
std::function<std::string(const TempDir&)> Text(std::string bytes) {
    return [bytes](const TempDir& dir) {
        const std::string path = dir.File("file");
        WriteBytes(path, bytes);
        return path;
    };
}

TEST_F(HostileFilesTest, SettingsFiles) {
    // Common start of the messages; each failing row adds its own reason, so a wrong reason fails
    // the test too.
    const std::string unreadable = "kann nicht gelesen werden";
    const Hostile cases[] = {
        {"a named pipe: no file, defaults", Fifo, 0, "", ""},
        {"a device that never ends: no file", [](const TempDir&) { return std::string("/dev/zero"); }, 0, "", ""},
        {"a directory: no file", [](const TempDir& d) { return d.Path(); }, 0, "", ""},
        {"a symbolic link to itself", Loop, 1, "", unreadable + ": Zu viele symbolische Verknüpfungen"},
        {"64 MB", [](const TempDir& d) { return Sparse(d, 64u << 20, "[Einstellungen]\r\n"); }, 1, "",
         unreadable + ": Die Datei ist zu groß (höchstens 4 MiB)."},
        {"zero bytes in a value cut it", Text(std::string("[Einstellungen]\r\nOption=0\r\nMuster=ab\0cd\r\n", 39)), 0,
         "ab\n", ""},
        {"the UTF-8 mark before the first section", Text("\xEF\xBB\xBF[Einstellungen]\r\nOption=0\r\nMuster=\xC3\xA4\r\n"),
         0, "\xC3\xA4\n", ""},
        {"repeated sections and keys: the first counts",
         Text("[Einstellungen]\r\nOption=0\r\nMuster=eins\r\nMuster=zwei\r\n[Einstellungen]\r\nMuster=drei\r\n"), 0,
         "eins\n", ""},
        {"numbers far out of range", Text("[Einstellungen]\r\nMin=-99999999999\r\nMax=99999999999\r\nZahlen=0\r\n"
                                          "Grossbuchstaben=0\r\n"),
         0, "", ""},
    };
    for (const auto& c : cases) Check(c, true);
    if (geteuid() != 0) {  // root reads files without read rights
        Check({"no read rights",
               [](const TempDir& d) {
                   const std::string path = Text("[Einstellungen]\r\n")(d);
                   // Rights are removed only after the content is written, since writing needs
                   // them.
                   chmod(path.c_str(), 0);
                   return path;
               },
               1, "", unreadable + ": Zugriff verweigert"},
              true);
    }
}

// Unlike a settings file, a pipe, device or directory given as the code table ends with exit code
// 1. Once the magic is there, the length no longer matters: a missing, short or overlong table
// still gives "ok".
TEST_F(HostileFilesTest, CodeTables) {
    const std::string missing = "Auf die Codetabellen-Datei konnte nicht zugegriffen werden.";
    const Hostile cases[] = {
        {"a named pipe", Fifo, 1, "", missing},
        {"a device", [](const TempDir&) { return std::string("/dev/zero"); }, 1, "", missing},
        {"a directory", [](const TempDir& d) { return d.Path(); }, 1, "", missing},
        {"a symbolic link to itself", Loop, 1, "", missing},
        {"no magic", Text(std::string(414, 'x')), 1, "", missing},
        {"the magic alone", Text("VELKORAN10CODE"), 0, "ok\n", ""},
        {"a short table", Text(TableBytes(KnownTable(), 3)), 0, "ok\n", ""},
        {"a long table", Text(TableBytes(KnownTable()) + std::string(5000, '\xFF')), 0, "ok\n", ""},
        {"64 MB behind the table", [](const TempDir& d) { return Sparse(d, 64u << 20, TableBytes(KnownTable())); }, 0,
         "ok\n", ""},
    };
    for (const auto& c : cases) Check(c, false);
}

// Calls Run directly, as the target is a device and not a file made for the case. Writes to
// /dev/full fail as if the disk were full, yet the message has to name the kind of target, and
// --force must not get past that.
TEST_F(HostileFilesTest, OutputToADeviceSaysWhatIsWrong) {
    TempDir dir;
    const std::string table = dir.File("good.cod");
    WriteBytes(table, TableBytes(KnownTable()));
    const ProcessOutcome outcome = Run({"--settings", dir.File("none.ini"), "--code-table", table, "--pattern", "ok",
                                        "--output", "/dev/full", "--force"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("„/dev/full“ konnte nicht geschrieben werden: Das Ziel ist keine gewöhnliche Datei"),
              std::string::npos)
        << outcome.err;
}

}  // namespace
