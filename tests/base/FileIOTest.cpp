#include "base/FileIO.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "FileBytes.h"
#include "TempDir.h"

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::size_t EntriesIn(const std::string& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

// Runs `write` as a user who may not create files in `dir` but owns `file`:
// root passes every permission check, so as root the write runs in a child
// under the unprivileged "nobody"; otherwise the directory loses its write bit.
int WriteWhereTheDirectoryIsReadOnly(const std::string& dir, const std::string& file, mode_t fileMode,
                                     const std::function<int()>& write) {
    chmod(file.c_str(), fileMode);
    if (geteuid() != 0) {
        chmod(dir.c_str(), 0555);
        const int result = write();
        chmod(dir.c_str(), 0755);
        return result;
    }
    constexpr uid_t kNobody = 65534;
    chmod(dir.c_str(), 0755);
    if (chown(file.c_str(), kNobody, kNobody) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(255);
        _exit(write());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileIO, ReadOnlyDirectoryStillTakesAFileThatMayBeWritten) {
    struct Case { const char* name; mode_t mode; int result; const char* content; };
    const Case cases[] = {
        {"writable file: overwritten in place, whole", 0644, 0, "new"},
        {"read-only file: refused and kept", 0444, EACCES, "old content that is longer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("VELKORAN.INI");
        WriteBytes(path, "old content that is longer");
        const int result = WriteWhereTheDirectoryIsReadOnly(dir.Path(), path, c.mode,
                                                            [&path] { return fileio::WriteAtomically(path, "new"); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ReadBytes(path), c.content);
        EXPECT_EQ(FileNamesIn(dir.Path()), std::vector<std::string>{"VELKORAN.INI"});
    }
}

TEST(FileIO, ReplacesContentAndKeepsPermissions) {
    TempDir dir;
    const std::string path = dir.File("a.txt");
    WriteBytes(path, "old content that is longer");
    chmod(path.c_str(), 0640);
    ASSERT_EQ(fileio::WriteAtomically(path, "new"), 0);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);  // no temporary file left behind
}

TEST(FileIO, RefusesReadOnlyFilesAndKeepsThem) {
    TempDir dir;
    const std::string path = dir.File("a.txt");
    WriteBytes(path, "keep");
    chmod(path.c_str(), 0444);
    EXPECT_FALSE(fileio::IsWritable(path));
    EXPECT_EQ(fileio::WriteAtomically(path, "new"), EACCES);
    EXPECT_EQ(ReadBytes(path), "keep");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(FileIO, MustNotExistRefusesAnExistingFile) {
    TempDir dir;
    const std::string path = dir.File("list.txt");
    ASSERT_EQ(fileio::WriteAtomically(path, "first", true), 0);
    EXPECT_EQ(fileio::WriteAtomically(path, "second", true), EEXIST);
    EXPECT_EQ(ReadBytes(path), "first");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(FileIO, FollowsSymbolicLinksInsteadOfReplacingThem) {
    TempDir dir;
    const std::string target = dir.File("target.ini");
    const std::string link = dir.File("link.ini");
    const std::string dangling = dir.File("dangling.ini");
    WriteBytes(target, "old");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(symlink("made-later.ini", dangling.c_str()), 0);
    ASSERT_EQ(fileio::WriteAtomically(link, "new"), 0);
    ASSERT_EQ(fileio::WriteAtomically(dangling, "made"), 0);
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(ReadBytes(dir.File("made-later.ini")), "made");
}

TEST(FileIO, MissingDirectoryIsAnError) {
    TempDir dir;
    EXPECT_EQ(fileio::WriteAtomically(dir.File("none/x"), "x"), ENOENT);
    std::string out;
    EXPECT_EQ(fileio::ReadAll(dir.File("none/x"), out), ENOENT);
}

TEST(FileIO, ReadsRegularFilesOnlyWithoutEverBlocking) {
    TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir.File("big");
    {
        std::ofstream(big) << "";
        std::filesystem::resize_file(big, 5 * 1024 * 1024);  // sparse: no 5 MB written
    }
    WriteBytes(dir.File("small"), "abc");
    struct Case { const char* name; std::string path; std::size_t limit; int error; };
    const Case cases[] = {
        {"named pipe, no writer", fifo, fileio::kNoLimit, fileio::kNotRegularFile},
        {"device that never ends", "/dev/zero", fileio::kNoLimit, fileio::kNotRegularFile},
        {"directory", dir.Path(), fileio::kNoLimit, EISDIR},
        {"larger than the limit", big, 4 * 1024 * 1024, EFBIG},
        {"at the limit", dir.File("small"), 3, 0},
        {"one past the limit", dir.File("small"), 2, EFBIG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "left over";
        EXPECT_EQ(fileio::ReadAll(c.path, out, c.limit), c.error);
        EXPECT_EQ(out, c.error == 0 ? "abc" : "");
    }
}

TEST(FileIO, TargetsThatAreNoRegularFilesAreNamedForWhatTheyAre) {
    EXPECT_EQ(fileio::WriteAtomically("/dev/full", "x"), fileio::kNotRegularFile);
    EXPECT_EQ(fileio::DescribeError(fileio::kNotRegularFile),
              "Das Ziel ist keine gewöhnliche Datei (etwa ein Gerät oder eine benannte Pipe)");
    TempDir dir;
    EXPECT_EQ(fileio::WriteAtomically(dir.Path(), "x"), EISDIR);
}

TEST(FileIO, AWriteRemovesWhatAKilledWriteOfTheSameTargetLeft) {
    TempDir dir;
    const std::string target = dir.File("liste.txt");
    WriteBytes(dir.File(".liste.txt.velkoran-Ab3dE9"), "half a list");  // ours, left by a killed write
    WriteBytes(dir.File(".liste.txt.backup"), "the user's own");           // the same length, not ours
    WriteBytes(dir.File(".liste.txt.velkoran-toolong"), "not our pattern");
    WriteBytes(dir.File(".andere.txt.velkoran-Ab3dE9"), "another target's");
    ASSERT_EQ(fileio::WriteAtomically(target, "whole list"), 0);
    EXPECT_EQ(ReadBytes(target), "whole list");
    EXPECT_EQ(FileNamesIn(dir.Path()), (std::vector<std::string>{".andere.txt.velkoran-Ab3dE9", ".liste.txt.backup",
                                                                  ".liste.txt.velkoran-toolong", "liste.txt"}));
}

TEST(FileIO, NewFilesGetTheUmaskAndNothingIsLeftBeside) {
    TempDir dir;
    const mode_t old = umask(022);
    ASSERT_EQ(fileio::WriteAtomically(dir.File("neu"), "x", true), 0);
    ASSERT_EQ(fileio::WriteAtomically(dir.File("neu2"), "y"), 0);
    umask(old);
    EXPECT_EQ(ModeOf(dir.File("neu")), 0644u);
    EXPECT_EQ(ModeOf(dir.File("neu2")), 0644u);
    EXPECT_EQ(FileNamesIn(dir.Path()), (std::vector<std::string>{"neu", "neu2"}));
}

}  // namespace
